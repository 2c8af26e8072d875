#!/usr/bin/env bash
# Makes the Windows installer Torvel-<version>-setup.exe with NSIS, on the build machine: the
# built Torvel.vst3 bundle (its module stripped), the user manual as HTML, the licence, the
# notices of what is built in, and the emblem as the installer's icon.
# Usage: scripts/windows-installer.sh BUNDLE VERSION OUTPUT.exe
# (The Windows build runs it: scripts/windows.sh makes build-win/Torvel-<version>-setup.exe.)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$1" version="$2" output="$3"
stage="$(dirname "$output")/installer"
rm -rf "$stage" "$output"
mkdir -p "$stage"

cp -r "$bundle" "$stage/Torvel.vst3"
x86_64-w64-mingw32-strip --strip-all "$stage/Torvel.vst3/Contents/x86_64-win/Torvel.vst3"
"$root/scripts/docs.sh" --html "$stage/manual"
# Windows line ends, so that any text editor shows the licence as it should.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
sed 's/$/\r/' "$root/packaging/debian/copyright" >"$stage/copyright.txt"

for size in 16 24 32 48 256; do
    rsvg-convert -w "$size" -h "$size" "$root/resources/emblema_pequeno.svg" -o "$stage/icon-$size.png"
done
icotool --create --raw="$stage/icon-256.png" -o "$stage/torvel.ico" "$stage"/icon-{16,24,32,48}.png

# The manual's files, one by one, for the install section and for the uninstaller, which removes
# only what was installed.
{
    echo '!macro InstallManual'
    (cd "$stage/manual" && find . -type f | sed 's#^\./##' | sort) | while read -r file; do
        folder="$(dirname "$file")"
        [[ $folder == . ]] && folder="" || folder="\\${folder//\//\\}"
        echo "    SetOutPath \"\$INSTDIR$folder\""
        echo "    File \"$stage/manual/$file\""
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro UninstallManual'
    (cd "$stage/manual" && find . -type f | sed 's#^\./##' | sort) | while read -r file; do
        echo "    Delete \"\$INSTDIR\\${file//\//\\}\""
    done
    (cd "$stage/manual" && find . -mindepth 1 -type d | sed 's#^\./##' | sort -r) | while read -r folder; do
        echo "    RMDir \"\$INSTDIR\\${folder//\//\\}\""
    done
    echo '!macroend'
} >"$stage/files.nsh"

makensis -V2 -NOCD "-DVERSION=$version" "-DSTAGE=$stage" "-DOUTFILE=$output" "$root/packaging/windows/Torvel.nsi"
echo "Windows installer: $output ($(du -k "$output" | cut -f1) KiB)"
