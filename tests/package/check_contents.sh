#!/usr/bin/env bash
# The Debian package's contents, unpacked into a scratch root: every file where the manual says,
# with the permissions Debian expects (programs 0755, everything else 0644, folders 0755, all
# owned by root), nothing outside /usr, programs and plug-ins stripped, dependencies declared,
# a menu entry that validates, the emblem as the icon in every size, and manual pages that read.
# Usage: check_contents.sh PACKAGE.deb UNPACKED-ROOT
set -euo pipefail
deb="$1" root="$2"

status=0
fail() { echo "FAIL: $*"; status=1; }

# path, mode, what `file` says of it
expected=(
    "usr/bin/torvel                                         755 ELF 64-bit LSB pie executable, x86-64"
    "usr/bin/torvel-render                                  755 ELF 64-bit LSB pie executable, x86-64"
    "usr/lib/vst3/Torvel.vst3/Contents/x86_64-linux/Torvel.so 644 ELF 64-bit LSB shared object, x86-64"
    "usr/lib/lv2/Torvel.lv2/libTorvel.so                    644 ELF 64-bit LSB shared object, x86-64"
    "usr/lib/lv2/Torvel.lv2/manifest.ttl                    644 text"
    "usr/lib/lv2/Torvel.lv2/dsp.ttl                         644 text"
    "usr/lib/lv2/Torvel.lv2/ui.ttl                          644 text"
    "usr/share/applications/torvel.desktop                  644 text"
    "usr/share/icons/hicolor/scalable/apps/torvel.svg       644 SVG"
    "usr/share/man/man1/torvel.1.gz                         644 gzip compressed data, max compression"
    "usr/share/man/man1/torvel-render.1.gz                  644 gzip compressed data, max compression"
    "usr/share/doc/torvel/copyright                         644 text"
    "usr/share/doc/torvel/changelog.gz                      644 gzip compressed data, max compression"
    "usr/share/doc/torvel/manual.html                       644 HTML document"
    "usr/share/doc/torvel/manual.es.html                    644 HTML document"
    "usr/share/doc/torvel/manual.css                        644 text"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/torvel.png 644 PNG image data, $size x $size, 8-bit/color RGBA")
done

for entry in "${expected[@]}"; do
    read -r path mode description <<<"$entry"
    file="$root/$path"
    if [[ ! -f $file ]]; then
        fail "$path is missing"
        continue
    fi
    [[ $(stat -c %a "$file") == "$mode" ]] || fail "$path has mode $(stat -c %a "$file"), not $mode"
    [[ $(file -b "$file") == *"$description"* ]] || fail "$path is $(file -b "$file"), not $description"
done

# Owners and modes as the package states them (the unpacked copy belongs to whoever unpacked it).
while read -r perms owner _ _ _ path; do
    path="${path#./}"
    [[ $owner == root/root ]] || fail "$path belongs to $owner"
    case "$perms" in
        drwxr-xr-x | -rw-r--r--) ;;
        -rwxr-xr-x) [[ $path == usr/bin/* ]] || fail "$path is executable" ;;
        *) fail "$path has permissions $perms" ;;
    esac
    [[ $path == usr/* || $path == "" ]] || fail "$path lies outside /usr"
done < <(dpkg-deb -c "$deb")

# Stripped: no symbol tables or debugging sections in what is installed.
while read -r elf; do
    [[ $(file -b "$elf") == *", stripped"* ]] || fail "${elf#$root/} is not stripped"
done < <(find "$root/usr" -type f \( -name '*.so' -o -path '*/usr/bin/*' \))

# Dependencies from what the binaries link, and the X libraries the window opens at run time.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libgcc-s1 libfreetype6 libasound2 libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxrender1; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == torvel && $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || fail "not torvel for amd64"
[[ $(basename "$deb") == "torvel_$(dpkg-deb -f "$deb" Version)_amd64.deb" ]] || fail "file name $(basename "$deb")"

# The menu entry validates and starts the program with the emblem as its icon.
desktop="$root/usr/share/applications/torvel.desktop"
desktop-file-validate "$desktop" || fail "torvel.desktop does not validate"
grep -qx 'Exec=torvel' "$desktop" && grep -qx 'Icon=torvel' "$desktop" || fail "torvel.desktop does not start torvel with its icon"

# The manual pages read without a warning from man.
for page in torvel torvel-render; do
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)"
    [[ -z $warnings ]] || fail "man $page: $warnings"
done
# The installed torvel-render's page names every option the installed program's --help names.
page_text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/torvel-render.1.gz" 2>/dev/null)"
options="$("$root/usr/bin/torvel-render" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)"
[[ -n $options ]] || fail "the installed torvel-render lists no options"
for option in $options; do
    grep -q -- "$option" <<<"$page_text" || fail "the torvel-render page lacks $option"
done

# The user manual's pages link their pictures, which lie beside them.
for page in manual manual.es; do
    while read -r picture; do
        [[ -f $root/usr/share/doc/torvel/$picture ]] || fail "$page.html shows $picture, which is not installed"
    done < <(grep -o '<img src="[^"]*"' "$root/usr/share/doc/torvel/$page.html" | sed 's/<img src="//; s/"$//')
done

if ((status == 0)); then
    echo "$(dpkg-deb -c "$deb" | grep -vc '/$') files in $(basename "$deb"), all where they belong"
    echo "Depends: $depends"
fi
exit "$status"
