#!/usr/bin/env bash
# Builds everything, installs the VST plug-in for this user and renders a demo phrase through several
# factory presets into out/. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVANE_BUILD_TESTS=ON
cmake --build build -j "$jobs"

# The bundle goes to the user's VST folder, where Linux hosts look for it.
vst_dir="${HOME}/.vst"
mkdir -p "$vst_dir"
rm -rf "$vst_dir/Calvane.vst"
cp -r build/Calvane.vst "$vst_dir/"
echo "Installed $vst_dir/Calvane.vst"

mkdir -p out
build/cli/calvane-phrase out/demo-phrase.wav
for preset in "Basic Echoes: Quarter Note Echo" "Stereo Images: Ping-Pong Eighths" \
              "Dub: Dub Delay" "Pitch Cascades: Octave Up Cascade" "Modulated and Tape: Worn Tape Echo"; do
    name=$(echo "${preset#*: }" | tr 'A-Z ' 'a-z-')
    build/cli/calvane-render --preset "$preset" --tail 4 out/demo-phrase.wav "out/demo-$name.wav"
    echo "Rendered out/demo-$name.wav ($preset)"
done
