#!/usr/bin/env bash
# Builds what a user needs (the VST 2.4, VST 3, LV2 and CLAP plug-ins, the command-line programs and the
# standalone application; no tests, benchmarks or fuzz programs), installs them for this user
# (scripts/install.sh) and renders a demo phrase through several factory presets into out/. Installs missing
# Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVANE_BUILD_TESTS=OFF -DCALVANE_BUILD_BENCH=OFF
cmake --build build -j "$jobs" --target calvane_for_users

scripts/install.sh build

mkdir -p out
build/cli/calvane-phrase out/demo-phrase.wav
for preset in "Basic Echoes: Quarter Note Echo" "Stereo Images: Ping-Pong Eighths" \
              "Dub: Dub Delay" "Pitch Cascades: Octave Up Cascade" "Modulated and Tape: Worn Tape Echo"; do
    name=$(echo "${preset#*: }" | tr 'A-Z ' 'a-z-')
    # The default tail lets each echo ring out.
    build/cli/calvane-render --no-progress --preset "$preset" out/demo-phrase.wav "out/demo-$name.wav"
    echo "Rendered out/demo-$name.wav ($preset)"
done
