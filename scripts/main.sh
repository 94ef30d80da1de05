#!/usr/bin/env bash
# Builds everything and runs the demo. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVANE_BUILD_TESTS=ON
cmake --build build -j "$jobs"
mkdir -p out
build/cli/calvane-demo out/demo-frame.wav
