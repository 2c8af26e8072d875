#!/usr/bin/env bash
# Configures and builds in Release with Ninja and ccache.
# Usage: scripts/build.sh [build-dir [target ...]]   (default: build, every target)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
targets=("${@:2}")

"$root/scripts/install-deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# JUCE's sources are found through a stable path, so hashing with relative paths lets a
# fresh clone in another folder reuse the cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
