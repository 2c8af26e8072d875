#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the benchmarks, the Debian package and the
# manual need, if missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source lv2-dev lilv-utils
    libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxsimd-dev libxtst-dev
    xvfb xauth fonts-dejavu-core
    jalv jackd2 openbox
    espeak-ng
    dpkg-dev pandoc help2man librsvg2-bin lintian desktop-file-utils file
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
