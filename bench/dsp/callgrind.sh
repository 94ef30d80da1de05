#!/usr/bin/env bash
# Instructions per stereo frame for the three engine scenarios, counted by callgrind on a fixed run.
# Usage: bench/dsp/callgrind.sh <build folder> [frames]
set -euo pipefail
build=${1:?build folder}
frames=${2:-48128}
runner="$build/bench/dsp/dsp_instruction_run"
for scenario in default full tail; do
    out=$(mktemp)
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$runner" "$scenario" "$frames" \
        >/dev/null 2>"$out.log"
    collected=$(grep -o 'Collected : [0-9]*' "$out.log" | grep -o '[0-9]*$')
    processed=$(( frames / 256 * 256 ))
    echo "$scenario: $(( collected / processed )) instructions per frame ($collected / $processed)"
    rm -f "$out" "$out.log"
done
