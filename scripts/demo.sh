#!/usr/bin/env bash
# Builds Torvel, installs the plug-ins for the current user and renders the built-in demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/build.sh" "$build"

artefacts="$build/Torvel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Torvel.vst3" "$HOME/.lv2/Torvel.lv2"
cp -r "$artefacts/VST3/Torvel.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Torvel.lv2" "$HOME/.lv2/"

out="$root/out"
mkdir -p "$out"
"$build/tools/render/torvel-render" "$out/torvel-demo.wav"

echo
echo "VST3 plug-in:   $HOME/.vst3/Torvel.vst3"
echo "LV2 plug-in:    $HOME/.lv2/Torvel.lv2"
echo "Standalone app: $artefacts/Standalone/Torvel"
echo "Rendered demo:  $out/torvel-demo.wav"
