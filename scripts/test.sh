#!/usr/bin/env bash
# Checks the formatting, then builds everything and runs every test, three ways; installs missing Debian
# packages first. Every build treats compiler warnings as errors.
#   0.                  every C/C++ file is as clang-format (the root .clang-format) would write it.
#   1. build/           Release: the whole suite, every real-host check included (scripts/deps.sh test
#                       installs the hosts, and CALVANE_REQUIRE_REAL_HOSTS=1 makes a missing one fail).
#   2. build-sanitize/  AddressSanitizer + UndefinedBehaviorSanitizer (g++): the whole suite again; the
#                       content render check runs its quick form; real-host and valgrind runs skip.
#   3. build-tsan/      ThreadSanitizer (g++): the whole suite again, the four-thread instance test
#                       (tests/reliability/ThreadSafetyTest.cpp) and the editor's thread test among it;
#                       the content render check runs its quick form; real-host and valgrind runs skip.
#   4. build-fuzz/      clang with libFuzzer: every fuzz target for CALVANE_FUZZ_SECONDS (default 20)
#                       on its seed corpus; any finding fails. CALVANE_FUZZ_SECONDS=0 skips this step.
# Longer fuzzing by hand: fuzz/run-long.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
fuzzSeconds=${CALVANE_FUZZ_SECONDS:-20}
started=$SECONDS
step() { printf '\n==== %s  (%d s so far)\n' "$*" $((SECONDS - started)); }

step "Formatting"
git ls-files -z '*.cpp' '*.h' '*.c' '*.hpp' | xargs -0 clang-format --dry-run --Werror

step "Release build and tests"
# Both named: scripts/main.sh builds into the same folder with them off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVANE_BUILD_TESTS=ON -DCALVANE_BUILD_BENCH=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j "$jobs"
CALVANE_REQUIRE_REAL_HOSTS=1 ctest --test-dir build --output-on-failure -j "$jobs"

# -O1 keeps the reports exact and the build quick; -g1 gives reports their file and line.
checkingFlags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
               -DCALVANE_SANITIZE=address,undefined -DCALVANE_BUILD_BENCH=OFF -DCALVANE_BUILD_TESTS=ON
               -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

step "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-sanitize "${checkingFlags[@]}"
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/support/lsan.supp":print_suppressions=0 \
CALVANE_CONTENT_QUICK=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900

step "ThreadSanitizer build and tests"
cmake -S . -B build-tsan "${checkingFlags[@]}" -DCALVANE_SANITIZE=thread
cmake --build build-tsan -j "$jobs"
# The thread tests are this step's reason to be: a build that lost them fails here.
threadTests=$(ctest --test-dir build-tsan -N -R '^(ThreadSafety|EditorThreads)\.' | grep -c 'Test *#' || true)
[ "$threadTests" -ge 2 ] || { echo "ThreadSanitizer build without its thread tests"; exit 1; }
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$PWD/tests/support/tsan.supp" \
CALVANE_CONTENT_QUICK=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900

if [ "$fuzzSeconds" != 0 ]; then
    step "Fuzzing: every target for ${fuzzSeconds} s"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz "${checkingFlags[@]}" \
        -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
        -DCALVANE_FUZZ=ON -DCALVANE_FUZZ_SECONDS="$fuzzSeconds"
    cmake --build build-fuzz -j "$jobs" --target calvane_fuzz_programs
    ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"
fi
step "All passed"
