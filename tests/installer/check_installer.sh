#!/usr/bin/env bash
# Installs, loads and uninstalls the Windows installer's Torvel in the Wine prefix WINEPREFIX,
# silently, and compares the prefix's program folders before and after.
# Usage: check_installer.sh SETUP.exe windows_host_tests.exe wine-run.sh
set -uo pipefail
setup="$1" host_tests="$2" wine_run="$3"
drive="${WINEPREFIX:?run under scripts/windows.sh}/drive_c"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvel'

status=0
fail() { echo "FAIL: $*"; status=1; }

# Everything outside the users' folders and Windows itself: what an installer may add.
program_files() { (cd "$drive" && find . \( -path ./users -o -path ./windows \) -prune -o -print | sort); }
registered() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
# Waits up to a minute for a condition (the uninstaller finishes in a copy of itself that the
# first process starts and does not wait for).
within_a_minute() { for _ in $(seq 120); do eval "$1" && return 0; sleep 0.5; done; return 1; }

before="$(program_files)"

echo "== installing: $(basename "$setup") /S"
"$wine_run" "$setup" /S || fail "the installer exited with $?"

vst3="$drive/Program Files/Common Files/VST3/Torvel.vst3"
folder="$drive/Program Files/Hornaviva/Torvel"
for file in "$vst3/Contents/x86_64-win/Torvel.vst3" "$folder/manual.html" "$folder/manual.es.html" \
    "$folder/manual.css" "$folder/LICENSE.txt" "$folder/copyright.txt" "$folder/Uninstall.exe" \
    "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Hornaviva/Torvel manual.lnk" \
    "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Hornaviva/Manual de Torvel.lnk"; do
    [[ -s $file ]] || fail "not installed: ${file#$drive/}"
done
while read -r picture; do
    [[ -s $folder/$picture ]] || fail "the manual shows $picture, which is not installed"
done < <(grep -o '<img src="[^"]*"' "$folder/manual.html" "$folder/manual.es.html" | sed 's/.*<img src="//; s/"$//' | sort -u)

[[ $(registered DisplayName) == Torvel ]] || fail "DisplayName is '$(registered DisplayName)'"
[[ $(registered Publisher) == Hornaviva ]] || fail "Publisher is '$(registered Publisher)'"
[[ $(registered DisplayVersion) == 1.6.1 ]] || fail "DisplayVersion is '$(registered DisplayVersion)'"
uninstall="$(registered QuietUninstallString)"
[[ $uninstall == '"C:\Program Files\Hornaviva\Torvel\Uninstall.exe" /S' ]] || fail "QuietUninstallString is '$uninstall'"
[[ -n $(registered UninstallString) ]] || fail "no UninstallString"
echo "registered: $(registered DisplayName) $(registered DisplayVersion) by $(registered Publisher), $(registered EstimatedSize) KiB"

echo "== loading the installed module"
TORVEL_VST3_BUNDLE='C:\Program Files\Common Files\VST3\Torvel.vst3\Contents\x86_64-win\Torvel.vst3' \
    "$wine_run" "$host_tests" --gtest_brief=1 || fail "the installed module does not pass the Windows host test"

echo "== uninstalling: $uninstall"
"$wine_run" 'C:\Program Files\Hornaviva\Torvel\Uninstall.exe' /S || fail "the uninstaller exited with $?"
within_a_minute '[[ ! -e $folder/Uninstall.exe && -z $(registered DisplayName) ]]' ||
    fail "the uninstaller did not finish within a minute"
within_a_minute '[[ $(program_files) == "$before" ]]' ||
    fail "left behind: $(comm -13 <(echo "$before") <(program_files) | tr '\n' ' ')"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller's registry key is still there"
# The uninstaller runs from a copy of itself in the user's temporary folder, which cannot delete
# itself while it runs: it is gone, or Windows removes it at the next restart.
unremoved_copies() {
    local pending copy
    pending="$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')"
    while read -r copy; do
        [[ -z $copy || $pending == *"$(basename "$(dirname "$copy")")\\$(basename "$copy")"* ]] || echo "$copy"
    done < <(find "$drive/users" -path '*/~nsu*.tmp/*' -type f 2>/dev/null)
}
within_a_minute '[[ -z $(unremoved_copies) ]]' || fail "the uninstaller's copy stays for good: $(unremoved_copies)"

((status == 0)) && echo "installed silently, loaded, uninstalled silently; nothing left behind"
exit "$status"
