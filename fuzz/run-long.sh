#!/usr/bin/env bash
# Runs the fuzz programs for longer than the test command does, by hand.
#
#   fuzz/run-long.sh [-t SECONDS] [-j PARALLEL] [-b BUILD_FOLDER] [TARGET...]
#
#   -t  seconds per target (default 3600)
#   -j  targets run at the same time (default: the number of cores)
#   -b  the clang fuzz build (default build-fuzz, the folder scripts/test.sh uses); it is configured
#       and built here when it has no fuzz programs yet, and brought up to date otherwise
#   TARGET  preset_reader, theme_reader, set_chunk, engine_parameters, event_dispatcher, fxp_fxb,
#           au_class_info, option_parser (default: all that are built)
#
# Each target keeps its growing corpus in <build>/fuzz/long/<target>/corpus between runs, so runs add
# up; findings land in <build>/fuzz/long/<target>/findings/. The repository's seeds are never written.
# What to do with a finding is in fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3600
parallel=$(nproc)
build=build-fuzz
while getopts "t:j:b:" option; do
    case $option in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
        -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
        -DCALVANE_SANITIZE=address,undefined -DCALVANE_FUZZ=ON -DCALVANE_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)" --target calvane_fuzz_programs

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$build"/fuzz/fuzz_*; do
        [ -x "$program" ] && targets+=("${program##*/fuzz_}")
    done
fi

# The options each target runs with under ctest (dictionary, leak check), read from its test entry.
options_of() {
    ctest --test-dir "$build" -N -V -R "^Fuzz\.$1\$" 2>/dev/null |
        sed -n 's/.*Test command: //p' | tr -d '"' | tr ' ' '\n' | grep -E '^-(dict|detect_leaks)=' || true
}

run_one() {
    local target=$1 work="$build/fuzz/long/$1"
    mapfile -t extra < <(options_of "$target")
    echo "$target: ${seconds}s, corpus $work/corpus"
    if fuzz/run-fuzzer.sh "$build/fuzz/fuzz_$target" "fuzz/corpus/$target" "$work" "$seconds" "${extra[@]}" \
        > "$work.log" 2>&1; then
        echo "$target: clean ($(grep -o 'Done [0-9]* runs' "$work.log" || echo 'no summary'))"
    else
        echo "$target: FINDING, see $work.log and $work/findings/"
        return 1
    fi
}

mkdir -p "$build/fuzz/long"
status=0
running=0
for target in "${targets[@]}"; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
