#!/usr/bin/env bash
# Instructions per stereo frame for the three engine scenarios, counted by callgrind on a fixed run.
# Usage: bench/dsp/callgrind.sh <build folder> [frames] [warm-up seconds]
# Without a warm-up the count starts 2 s after start (delay glides still moving); with 8 s or more it
# measures the steady state.
set -euo pipefail
build=${1:?build folder}
frames=${2:-48128}
warmup=${3:-0}
runner="$build/bench/dsp/dsp_instruction_run"
for scenario in default full tail; do
    out=$(mktemp)
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$runner" "$scenario" "$frames" "$warmup" \
        >/dev/null 2>"$out.log"
    collected=$(grep -o 'Collected : [0-9]*' "$out.log" | grep -o '[0-9]*$')
    processed=$(( frames / 256 * 256 ))
    echo "$scenario: $(( collected / processed )) instructions per frame ($collected / $processed)"
    rm -f "$out" "$out.log"
done
