#!/usr/bin/env bash
# Makes the Debian package torvel_<version>_amd64.deb from a Release build: the VST3 and LV2
# plug-ins, the standalone program with its menu entry and icon, torvel-render with its manual
# page, the licence and the user manual (HTML, English and Spanish).
# Usage: scripts/package.sh [--no-build] [build-dir]   (default: build)
#   --no-build   package what the build folder holds (the tests do this after the one build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_first=1
if [[ ${1:-} == --no-build ]]; then
    build_first=0
    shift
fi
build="$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)"

if ((build_first)); then
    "$root/scripts/build.sh" "$build" Torvel_VST3 Torvel_LV2 Torvel_Standalone torvel-render torvel-render_man
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
artefacts="$build/Torvel_artefacts/Release"
work="$build/deb"
tree="$work/root"
deb="$build/torvel_${version}_amd64.deb"
rm -rf "$work" "$deb"
mkdir -p "$tree/DEBIAN"

# Files are 0644 and folders 0755 whatever the umask; programs get 0755 below.
put() { install -D -m 0644 "$1" "$tree/$2"; }
put_tree() { mkdir -p "$tree/$2" && cp -r "$1/." "$tree/$2/"; }

# What dh_strip does: no symbols, comments or notes in what is installed.
strip_elf() { strip --remove-section=.comment --remove-section=.note "$@"; }

put_tree "$artefacts/VST3/Torvel.vst3" usr/lib/vst3/Torvel.vst3
put_tree "$artefacts/LV2/Torvel.lv2" usr/lib/lv2/Torvel.lv2
install -D -m 0755 "$artefacts/Standalone/Torvel" "$tree/usr/bin/torvel"
install -D -m 0755 "$build/tools/render/torvel-render" "$tree/usr/bin/torvel-render"
find "$tree/usr/lib" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +
strip_elf --strip-unneeded "$tree"/usr/lib/vst3/Torvel.vst3/Contents/*/Torvel.so "$tree"/usr/lib/lv2/Torvel.lv2/*.so
strip_elf "$tree/usr/bin/torvel" "$tree/usr/bin/torvel-render"

# The standalone program in the desktop's menu, with the maker's emblem as its icon.
put "$root/packaging/debian/torvel.desktop" usr/share/applications/torvel.desktop
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$tree/usr/share/icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$root/resources/emblema_pequeno.svg" \
        -o "$tree/usr/share/icons/hicolor/${size}x${size}/apps/torvel.png"
    chmod 0644 "$tree/usr/share/icons/hicolor/${size}x${size}/apps/torvel.png"
done
put "$root/resources/emblema_pequeno.svg" usr/share/icons/hicolor/scalable/apps/torvel.svg

# Manual pages: made by the build from a program's own --help where it has one (help2man),
# otherwise written by hand in docs/man; the licence, the changelog and the user manual.
mkdir -p "$tree/usr/share/man/man1"
for page in torvel torvel-render; do
    if [[ -f $build/man/$page.1 ]]; then
        gzip -9n <"$build/man/$page.1" >"$tree/usr/share/man/man1/$page.1.gz"
    elif [[ -f $root/docs/man/$page.1.md ]]; then
        pandoc -s -f markdown-smart -t man "$root/docs/man/$page.1.md" | gzip -9n >"$tree/usr/share/man/man1/$page.1.gz"
    else
        echo "no manual page for $page: neither $build/man/$page.1 nor docs/man/$page.1.md" >&2
        exit 1
    fi
done
doc="$tree/usr/share/doc/torvel"
put "$root/packaging/debian/copyright" usr/share/doc/torvel/copyright
gzip -9n <"$root/packaging/debian/changelog" >"$doc/changelog.gz"
"$root/scripts/docs.sh" --html "$doc"
for document in "$root"/packaging/debian/doc-base/*; do
    put "$document" "usr/share/doc-base/$(basename "$document")"
done
put "$root/packaging/debian/lintian-overrides" usr/share/lintian/overrides/torvel
find "$tree/usr/share" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +

# Dependencies: what the programs and plug-ins link, and the X libraries the framework opens
# at run time (dpkg-shlibdeps cannot see those).
mkdir -p "$work/shlibs/debian"
printf 'Source: torvel\n\nPackage: torvel\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
linked="$(cd "$work/shlibs" && dpkg-shlibdeps -O "$tree/usr/bin/torvel" "$tree/usr/bin/torvel-render" \
    "$tree"/usr/lib/vst3/Torvel.vst3/Contents/*/Torvel.so "$tree"/usr/lib/lv2/Torvel.lv2/*.so 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p')"
[[ -n $linked ]] || { cat "$work/shlibdeps.log" >&2; echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
opened="libx11-6, libxcursor1, libxext6, libxinerama1, libxrandr2, libxrender1"

sed -e "s/@VERSION@/$version/" \
    -e "s/@INSTALLED_SIZE@/$(du -sk "$tree/usr" | cut -f1)/" \
    -e "s/@DEPENDS@/$linked, $opened/" \
    "$root/packaging/debian/control.in" >"$tree/DEBIAN/control"
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
echo "Debian package: $deb ($(du -k "$deb" | cut -f1) KiB)"
