#!/usr/bin/env bash
# Builds the concurrency tests with ThreadSanitizer (in build-tsan/) and runs them: host
# threads saving and restoring state while audio runs and the message thread edits, through
# the processor and through the built Torvel.vst3, and the window opened and closed while
# audio runs. Any report fails the run.
# Usage: scripts/tsan.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-tsan"

"$root/scripts/install-deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
flags="-fsanitize=thread -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread -DTORVEL_BUILD_BENCHMARKS=OFF
targets=(concurrency_tests vst3_host_tests)
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# ThreadSanitizer needs a fixed memory layout on kernels with wide address randomisation.
run() { setarch "$(uname -m)" -R xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; }
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export HOME="$build/home"
mkdir -p "$HOME"

run "$build/tests/core/concurrency_tests"
run "$build/tests/integration/vst3_host_tests_artefacts/RelWithDebInfo/vst3_host_tests" \
    --gtest_filter='*Worker*'
echo "ThreadSanitizer: no reports"
