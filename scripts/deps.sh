#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only those that are missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

# What building the plug-ins and the command-line programs needs (scripts/main.sh), and xdg-open, with
# which the editor opens the manual, the user folders and the web page.
packages=(
    build-essential cmake pkg-config
    libyaml-cpp-dev
    libcairo2-dev libx11-dev libfreetype-dev libfontconfig-dev
    libsndfile1-dev lv2-dev
    xdg-utils
    libjack-jackd2-dev
)
# What only the tests, benchmarks and fuzz programs need (scripts/test.sh), including every real host the
# checks in tests/hosts/ drive: Ardour 7 (headless and GUI), jalv with JACK and ecasound, lv2file,
# Qtractor, and the X tools and ImageMagick the GUI checks click and compare with.
if [ "${1:-build}" = test ]; then
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
               clang clang-format libclang-rt-14-dev llvm xvfb x11-utils xauth fonts-dejavu-core lilv-utils liblilv-dev sordi
               valgrind python3
               ardour jalv jackd2 ecasound lv2file qtractor xdotool imagemagick util-linux)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
