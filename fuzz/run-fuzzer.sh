#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time on a scratch corpus seeded from the repository's.
#   run-fuzzer.sh <fuzz program> <seed corpus> <work folder> <seconds> [libFuzzer options...]
# New inputs go to <work>/corpus, findings to <work>/findings/; the seeds are never written. The exit
# status is libFuzzer's: non-zero on any crash, sanitizer report, leak, timeout or out-of-memory.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work/corpus" "$work/findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$fuzzer" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" "$@"
