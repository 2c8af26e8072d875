#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs each for a
# while on the seed corpora of real state chunks, preset and theme files, with a dictionary of
# XML's markup and the documents' names (without one the fuzzer rarely invents "<!DOCTYPE").
# Usage: scripts/fuzz.sh [seconds per target]   (default 600)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
build="$root/build-fuzz"

"$root/scripts/install-deps.sh"
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ -n "${missing[*]:-}" ]]; then
    sudo_cmd=(); [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORVEL_FUZZ=ON
cmake --build "$build" --target state_chunk_fuzzer preset_file_fuzzer theme_file_fuzzer

# HOME points at a scratch folder: the targets must never touch real user files.
export HOME="$build/home"
mkdir -p "$HOME"

for target in state_chunk_fuzzer preset_file_fuzzer theme_file_fuzzer; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    seeds="$root/tests/fuzz/seeds/${target%_fuzzer}"
    dictionary="$build/${target%_fuzzer}.dict"
    cat "$root/tests/fuzz/dict/xml.dict" "$root/tests/fuzz/dict/${target%_fuzzer}.dict" > "$dictionary"
    echo "== $target for $seconds s"
    # 16 KB holds thousands of nested elements, far more than the readers accept.
    "$build/tests/fuzz/$target" "$corpus" "$seeds" -dict="$dictionary" -max_len=16384 \
        -max_total_time="$seconds" -timeout=10 -print_final_stats=1 2>&1 | tee "$build/$target.log" | grep -E "^#[0-9]+ +(INITED|DONE)|stat::|ERROR|SUMMARY" || true
    if grep -q "ERROR: \|SUMMARY: " "$build/$target.log"; then
        echo "$target found a problem: see $build/$target.log"; exit 1
    fi
done
