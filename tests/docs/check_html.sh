#!/usr/bin/env bash
# The manuals as the packages ship them: scripts/docs.sh --html makes both pages, each with its
# language, a table of contents, its stylesheet and every picture it shows, and links between
# the two pages that lead to the HTML pages, not to the Markdown sources, and read as the language,
# not as a file name, and links within a page that lead to one of its sections.
set -euo pipefail
root="$1" out="$2"
rm -rf "$out"
"$root/scripts/docs.sh" --html "$out"

status=0
fail() { echo "$*"; status=1; }
for page in manual manual.es; do
    html="$out/$page.html"
    lang=en && [[ $page == *.es ]] && lang=es
    [[ -s $html ]] || { fail "no $page.html"; continue; }
    grep -q "<html[^>]* lang=\"$lang\"" "$html" || fail "$page.html does not say its language is $lang"
    grep -q 'id="TOC"' "$html" || fail "$page.html has no table of contents"
    grep -q 'href="manual.css"' "$html" || fail "$page.html does not use manual.css"
    grep -q '\.md"' "$html" && fail "$page.html links a Markdown file: $(grep -o 'href="[^"]*\.md"' "$html")"
    grep -q '>manual[a-z.]*\.\(md\|html\)</a>' "$html" && fail "$page.html shows a file name as the text of a link"
    while read -r picture; do
        [[ -s $out/$picture ]] || fail "$page.html shows $picture, which is not beside it"
    done < <(grep -o '<img src="[^"]*"' "$html" | sed 's/<img src="//; s/"$//')
    while read -r anchor; do
        grep -q "id=\"$anchor\"" "$html" || fail "$page.html links #$anchor, which it does not have"
    done < <(grep -o 'href="#[^"]*"' "$html" | sed 's/href="#//; s/"$//' | sort -u)
    echo "$page.html: $(grep -c '<img ' "$html") pictures, $(grep -c '<h[23] ' "$html") sections"
done
[[ -s $out/manual.css ]] || fail "no manual.css"
exit "$status"
