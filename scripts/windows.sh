#!/usr/bin/env bash
# Cross-builds Torvel for Windows x86-64 with MinGW-w64, runs the Windows test programs
# under Wine on a virtual display (the installer among them) and packs
# Torvel-<version>-windows-x64.zip beside the installer Torvel-<version>-setup.exe.
# Usage: scripts/windows.sh [build-dir]   (default: build-win)
#
# Everything it makes stays in the build folder: the cross-built libpng, libjpeg and
# GoogleTest (deps/), the Wine prefix and the home folder Wine sees (wine/), the zip.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "${1:-$root/build-win}" && cd "${1:-$root/build-win}" && pwd)"
deps="$build/deps"
toolchain="$root/cmake/MinGWToolchain.cmake"
jobs=2

started=$SECONDS
phase() { echo "== $1 ($((SECONDS - started)) s)"; }

# --- Packages -------------------------------------------------------------------------
packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
    wine wine64 xvfb xauth zip dpkg-dev nsis icoutils
)
"$root/scripts/install-deps.sh"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    phase "installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

# --- Third-party libraries ------------------------------------------------------------
# The system's framework package takes zlib, libpng and libjpeg from the system instead of
# its own copies, also for Windows. zlib is packaged for MinGW; libpng and libjpeg-turbo
# are cross-built here as static libraries from Debian's own source packages, and
# GoogleTest from the sources that libgtest-dev installs.
build_deps() {
    local prefix="$deps/prefix" src="$deps/src" apt="$deps/apt"
    rm -rf "$deps"
    mkdir -p "$src" "$apt/lists/partial"

    # A private source list: the machine's own archive entries with deb-src instead of deb.
    local entries=()
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] && grep -q '^URIs: .*debian' "$f" && entries+=("$f")
    done
    if ((${#entries[@]})); then
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "${entries[@]}" >"$apt/debian.sources"
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/debian.list"
    fi
    local aptopts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt"
        -o "Dir::State::Lists=$apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
        -o APT::Sandbox::User=root)
    local codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    apt-get "${aptopts[@]}" update -qq
    (cd "$src" && apt-get "${aptopts[@]}" source -qq "libpng1.6/$codename" "libjpeg-turbo/$codename" >/dev/null)

    local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$toolchain"
        "-DCMAKE_INSTALL_PREFIX=$prefix" -Wno-dev -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

    local png jpeg
    png="$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*')"
    jpeg="$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*')"

    cmake -S "$png" -B "$deps/build/png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
    cmake --build "$deps/build/png" --target install -j "$jobs" >/dev/null

    # The library's Windows configuration declares `boolean` only when Windows' own headers
    # have not. The framework includes jpeglib.h inside a namespace of its own after those
    # headers and needs the declaration there too: always declare it (the same type).
    perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/$1/ or die "no boolean in jconfig.h.in\n"' \
        "$jpeg/win/jconfig.h.in"
    cmake -S "$jpeg" -B "$deps/build/jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    cmake --build "$deps/build/jpeg" --target install -j "$jobs" >/dev/null
    # The framework's JPEG code includes the library's internal header too.
    cp "$jpeg/jpegint.h" "$prefix/include/"

    cmake -S /usr/src/googletest -B "$deps/build/googletest" "${common[@]}" -DBUILD_GMOCK=ON >/dev/null
    cmake --build "$deps/build/googletest" --target install -j "$jobs" >/dev/null

    rm -rf "$deps/build" "$apt"
    touch "$prefix/.complete"
}

if [[ ! -f $deps/prefix/.complete ]]; then
    phase "cross-building libpng, libjpeg and GoogleTest"
    build_deps
fi

# --- Torvel ---------------------------------------------------------------------------
phase "configuring"
# The framework's CMake package lies in the build machine's multiarch folder, which a
# cross build does not search by itself.
juce_dir="$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DJUCE_DIR=$juce_dir" "-DTORVEL_WINDOWS_DEPS=$deps/prefix" >/dev/null
phase "building"
cmake --build "$build" --parallel "$jobs"
built=$SECONDS

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
bundle="$build/Torvel_artefacts/Release/VST3/Torvel.vst3"
module="$bundle/Contents/x86_64-win/Torvel.vst3"

# The module must stand alone: no DLLs of the compiler's runtime.
if x86_64-w64-mingw32-objdump -p "$module" | grep -Ei 'DLL Name: (libgcc|libstdc|libwinpthread)'; then
    echo "Torvel.vst3 needs the compiler's runtime DLLs" >&2
    exit 1
fi

# The module must run on any x86-64 processor (SSE2). Instructions beyond that are allowed
# only in functions of objects compiled for a wider instruction set on purpose (kernels
# chosen at run time), and only in functions that no other object defines too: the linker
# keeps one copy of an inline function, and a wide copy would then serve every caller.
check_instruction_sets() {
    local work="$build/isa-check"
    rm -rf "$work" && mkdir -p "$work"

    # (tzcnt is left out: compilers emit it for baseline code, where it runs as bsf.)
    x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$module" | awk '
        /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
        {
            n = split($0, part, "\t"); if (n < 2) next
            split(part[2], word, " "); m = word[1]
            if (part[2] ~ /%[yz]mm|%k[0-7]/ || (m ~ /^v/ && m !~ /^ver[rw]$/) ||
                m ~ /^((addsub|hadd|hsub)p[sd]|lddqu|movddup|movshdup|movsldup)$/ ||
                m ~ /^(pshufb|palignr|ph(add|sub)(w|d|sw)|pmaddubsw|pmulhrsw|psign[bwd]|pabs[bwd])$/ ||
                m ~ /^(blendv?p[sd]|pblendvb|pblendw|dpp[sd]|extractps|insertps|movntdqa|mpsadbw|packusdw)$/ ||
                m ~ /^(pcmpeqq|ptest|round[ps][sd]|phminposuw|pextr[bdq]|pinsr[bdq]|pmovsx..|pmovzx..|pmuldq|pmulld)$/ ||
                m ~ /^(pmaxs[bd]|pmaxu[wd]|pmins[bd]|pminu[wd]|pcmpestr[im]|pcmpistr[im]|pcmpgtq|crc32[bwlq]?)$/ ||
                m ~ /^(popcnt|lzcnt|andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|rorx|sarx|shlx|shrx|mulx|adcx|adox|movbe)[wlq]?$/)
                wide[name] = 1
        }
        END { for (f in wide) print f }' | sort >"$work/wide-functions"

    # Objects compiled for a wider instruction set, and every object of the module.
    awk '/^build [^ ]*\.obj: CXX_COMPILER__Torvel/ { obj = $2; sub(/:$/, "", obj) }
         /^  FLAGS = / && obj != "" { if ($0 ~ / -m(avx|fma|bmi|sse3|ssse3|sse4|popcnt|lzcnt|f16c)|-march=/) print obj; obj = "" }' \
        "$build/build.ninja" | sort -u >"$work/wide-objects"
    # (From the build file, not the folders: an object of a source since removed stays there.)
    awk '/^build CMakeFiles\/Torvel(_VST3)?\.dir\/[^ ]*\.obj: CXX_COMPILER__Torvel/ { obj = $2; sub(/:$/, "", obj); print obj }' \
        "$build/build.ninja" | sort -u >"$work/all-objects"
    comm -23 "$work/all-objects" "$work/wide-objects" >"$work/baseline-objects"

    defined() { (cd "$build" && x86_64-w64-mingw32-nm --defined-only -j $(cat "$1") 2>/dev/null) | sort -u; }
    : >"$work/wide-symbols"
    [[ -s $work/wide-objects ]] && defined "$work/wide-objects" >"$work/wide-symbols"
    defined "$work/baseline-objects" >"$work/baseline-symbols"

    local stray shared
    stray="$(comm -23 "$work/wide-functions" "$work/wide-symbols")"
    shared="$(comm -12 "$work/wide-functions" "$work/baseline-symbols")"
    echo "instructions beyond SSE2: $(wc -l <"$work/wide-functions") functions," \
        "all from $(wc -l <"$work/wide-objects") object(s) built for them: $(tr '\n' ' ' <"$work/wide-objects")"
    if [[ -n $stray || -n $shared ]]; then
        echo "Torvel.vst3 would not run on every x86-64 processor:" >&2
        [[ -n $stray ]] && echo "$stray" | x86_64-w64-mingw32-c++filt | sed 's/^/  not from a wide object: /' >&2
        [[ -n $shared ]] && echo "$shared" | x86_64-w64-mingw32-c++filt | sed 's/^/  also defined by baseline code: /' >&2
        exit 1
    fi
}
check_instruction_sets

# --- Tests under Wine -----------------------------------------------------------------
# Wine keeps its prefix in the build folder and sees a home folder of its own there, so
# its user folders (Documents, AppData) are plain folders inside the prefix and nothing
# is written to the real home. Mono and Gecko are not wanted (their installers would ask).
export WINEPREFIX="$build/wine/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$build/wine/home"
export TORVEL_WINE_RETRY_LOG="$build/wine/retries.log"
rm -f "$TORVEL_WINE_RETRY_LOG"

phase "testing under Wine"
HOME="$build/wine/home" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    set -u
    # A persistent server, started once with nothing attached to the test runner'"'"'s pipes.
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    # A new prefix links Documents, Desktop and the like to the home folder: make them
    # plain folders of the prefix.
    find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l -print0 |
        while IFS= read -r -d "" link; do rm "$link" && mkdir "$link"; done
    if find "$WINEPREFIX/drive_c/users" -maxdepth 2 -type l | grep .; then
        echo "the Wine user folders above lead out of the prefix" >&2
        wineserver -k; exit 1
    fi
    # The virtual display has no window manager: Wine then waits two seconds for each window
    # it hides to be withdrawn. Unmanaged windows are hidden at once.
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f </dev/null >/dev/null 2>&1
    cd "$1" && ctest --output-on-failure --parallel "$2" --timeout 900
    status=$?
    wineserver -k
    exit $status' windows-tests "$build" "$jobs"
tested=$SECONDS
if [[ -s $TORVEL_WINE_RETRY_LOG ]]; then
    echo "Wine failed to start a program $(wc -l <"$TORVEL_WINE_RETRY_LOG") time(s); each was started again:"
    cat "$TORVEL_WINE_RETRY_LOG"
fi

# --- Package --------------------------------------------------------------------------
# The bundle as Windows hosts expect it, its module without the symbol table (half its size).
zipfile="$build/Torvel-$version-windows-x64.zip"
staging="$build/package"
rm -rf "$staging" "$zipfile"
mkdir -p "$staging"
cp -r "$bundle" "$staging/"
x86_64-w64-mingw32-strip --strip-all "$staging/Torvel.vst3/Contents/x86_64-win/Torvel.vst3"
(cd "$staging" && zip -qr -X "$zipfile" Torvel.vst3)

echo
echo "Windows VST3 bundle: $bundle"
echo "Zip for users:       $zipfile ($(du -k "$zipfile" | cut -f1) KiB)"
echo "Installer:           $build/Torvel-$version-setup.exe ($(du -k "$build/Torvel-$version-setup.exe" | cut -f1) KiB)"
echo "Build $((built - started)) s, tests $((tested - built)) s, total $((SECONDS - started)) s"
