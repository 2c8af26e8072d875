#!/usr/bin/env bash
# Checks the built LV2 bundle with Debian's LV2 tools: the plug-in is listed under its
# absolute URI and offers two audio inputs and two audio outputs; its labels and version.
set -euo pipefail
bundle="$1" uri="$2" lv2ls="$3" lv2info="$4"

export LV2_PATH="$(dirname "$bundle")"

if ! "$lv2ls" | grep -qxF "$uri"; then
    echo "lv2ls does not list $uri; it lists:"; "$lv2ls"; exit 1
fi
[[ "$uri" == https://* ]] || { echo "URI is not absolute: $uri"; exit 1; }

info="$("$lv2info" "$uri")"
# lv2info prints each port's classes on the lines after "Port N:"; join them per port.
ports="$(awk '/^\tPort [0-9]+:/{if (p) print p; p=""} /^\t\tType:/{p=p" "$0} /^\t\t +http/{p=p" "$0} END{print p}' <<<"$info")"
audioIn=$(grep -c "AudioPort.*InputPort\|InputPort.*AudioPort" <<<"$ports" || true)
audioOut=$(grep -c "AudioPort.*OutputPort\|OutputPort.*AudioPort" <<<"$ports" || true)

echo "audio inputs: $audioIn, audio outputs: $audioOut"
[[ "$audioIn" -eq 2 && "$audioOut" -eq 2 ]] || { echo "$info"; exit 1; }

# Every label a host shows is non-empty (the one program included), and the bundle states
# its version.
dir="$(dirname "$bundle")/$(basename "$bundle")"
if grep -q 'rdfs:label ""' "$dir"/*.ttl; then
    echo "an empty label:"; grep -n 'rdfs:label ""' "$dir"/*.ttl; exit 1
fi
grep -q 'rdfs:label "Default"' "$dir/manifest.ttl" || { echo "the program is not named Default"; exit 1; }
for line in 'lv2:minorVersion 6 ;' 'lv2:microVersion 1 ;' 'doap:revision "1.6.1" ;'; do
    grep -qF "$line" "$dir/dsp.ttl" || { echo "dsp.ttl lacks: $line"; exit 1; }
done
echo "2 passed, 0 failed"
