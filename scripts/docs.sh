#!/usr/bin/env bash
# The pictures of the user manual and the README, made by the product's own snapshot tool from
# the real window after feeding it the built-in demo, and the manual as HTML.
#
# Usage: scripts/docs.sh [--snapshot TOOL] [--out DIR]
#            every picture, into docs/ (or DIR); builds torvel-snapshot unless TOOL is given
#        scripts/docs.sh --html DIR
#            docs/manual.md and docs/manual.es.md as manual.html and manual.es.html in DIR,
#            with their stylesheet and pictures beside them (pandoc)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
docs="$root/docs"

snapshot="" out="$docs" html=""
while (($#)); do
    case "$1" in
        --snapshot) snapshot="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --html) html="$2"; shift 2 ;;
        *) echo "usage: scripts/docs.sh [--snapshot TOOL] [--out DIR] | --html DIR" >&2; exit 2 ;;
    esac
done

# Every picture the given documents show, as a path inside docs/.
pictures() { grep -ohE '\]\([^) ]+\.png\)' "$@" | sed -E 's/^\]\(//; s/\)$//; s#^docs/##' | sort -u; }
manuals=("$docs/manual.md" "$docs/manual.es.md")

if [[ -n $html ]]; then
    mkdir -p "$html"
    # Links between the two manuals point at their HTML pages.
    filter="$(mktemp --suffix=.lua)"
    trap 'rm -f "$filter"' EXIT
    cat >"$filter" <<'EOF'
function Link (link)
    link.target = link.target:gsub ("^(manual[%w.]*)%.md", "%1.html")
    return link
end
EOF
    for page in manual manual.es; do
        lang=en && [[ $page == *.es ]] && lang=es
        pandoc "$docs/$page.md" --from gfm --to html5 --standalone --toc --toc-depth=2 \
            --shift-heading-level-by=-1 --css manual.css --metadata lang="$lang" --lua-filter "$filter" \
            --output "$html/$page.html"
    done
    install -m 0644 "$docs/manual.css" "$html/manual.css"
    while read -r picture; do
        install -D -m 0644 "$docs/$picture" "$html/$picture"
    done < <(pictures "${manuals[@]}")
    exit 0
fi

if [[ -z $snapshot ]]; then
    "$root/scripts/build.sh" "$root/build" torvel-snapshot
    snapshot="$root/build/tools/snapshot/torvel-snapshot"
fi
# The tool needs a display; a virtual one on a headless machine.
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --snapshot "$snapshot" --out "$out"
fi
mkdir -p "$out/images"

# The settings every picture shows: all three bands driven, a gap between low and mid.
showcase=(--set lo_calor=9 --set mid_calor=12 --set hi_calor=8 --set mid_fundir=60 --set lo_par=40
    --set hi_tipo=2 --set mid_tipo=4 --set levantar=3 --set xlow=150 --set mid_from=240 --set mid_modo=1)

shot() {
    local file="$1"
    shift
    "$snapshot" "$@" "$out/$file"
    echo "$file"
}

# The README's pictures.
shot torvel-window.png "${showcase[@]}"
shot torvel-window-jade-es.png --theme familia:jade --lang es "${showcase[@]}"
shot torvel-theme-editor.png --theme-editor "${showcase[@]}"
shot torvel-presets-menu.png --preset "factory:Vocal air" --presets-menu Vocals

# The manual's, in English (name.png) and Spanish (name.es.png).
for lang in en es; do
    suffix="" && [[ $lang == es ]] && suffix=".es"
    l=(--lang "$lang")
    shot "images/window$suffix.png" "${l[@]}" "${showcase[@]}"
    shot "images/header$suffix.png" "${l[@]}" "${showcase[@]}" --crop 0,0,1000,48
    shot "images/spectrum$suffix.png" "${l[@]}" "${showcase[@]}" --set xlow=110 --set mid_from=420 --crop 14,52,972,256
    shot "images/band-low$suffix.png" "${l[@]}" "${showcase[@]}" --scale 2 --crop 14,318,236,308
    shot "images/output$suffix.png" "${l[@]}" "${showcase[@]}" --set clip=1 --set techo=-3 --set match=1 --scale 2 --crop 746,318,240,308
    shot "images/footer$suffix.png" "${l[@]}" "${showcase[@]}" --scale 2 --crop 0,628,340,44
    shot "images/reaper-wide$suffix.png" "${l[@]}" "${showcase[@]}" --set mezcla=70 --scale 2 --reaper 240x64
    shot "images/reaper-row$suffix.png" "${l[@]}" "${showcase[@]}" --set mezcla=70 --scale 2 --reaper 120x30
    shot "images/reaper-tall$suffix.png" "${l[@]}" "${showcase[@]}" --set mezcla=70 --scale 2 --reaper 110x160
    shot "images/theme-editor$suffix.png" "${l[@]}" "${showcase[@]}" --theme-editor
    vocals=Vocals && [[ $lang == es ]] && vocals=Voz
    shot "images/presets-menu$suffix.png" "${l[@]}" --preset "factory:Vocal air" --presets-menu "$vocals"
done

# Every picture the documents link must have been made here.
missing=0
while read -r picture; do
    [[ -f $out/$picture ]] || { echo "no picture made for $picture" >&2; missing=1; }
done < <(pictures "${manuals[@]}" "$root/README.md")
exit "$missing"
