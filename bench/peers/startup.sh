#!/usr/bin/env bash
# Start-up of one instance: Calvane's VST 2.4 module (create, effOpen, resume) against LSP Artistic
# Delay (lilv instantiate and activate) in one process: the first instance, later ones, and 16 alive
# at once with their resident memory (StartupBench.cpp says how).
#
# usage: bench/peers/startup.sh [BUILD_DIR] [--rounds N] [--core C]
# Needs liblilv-dev and lsp-plugins-lv2 (bench/peers/run.sh installs them as root).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build"
rounds=20
core=2
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    -h | --help) sed -n '2,8p' "$0"; exit 0 ;;
    *) build="$(cd "$1" && pwd)"; shift ;;
    esac
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target Calvane >/dev/null
module="$build/Calvane.vst/Contents/x86_64-linux/Calvane.so"
[ -f "$module" ] || { echo "startup.sh: no module at $module" >&2; exit 1; }
scratch="$(mktemp -d "${TMPDIR:-/tmp}/calvane-startup.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
g++ -O2 -std=c++20 -Wall -Wextra -I"$repo/abi/vst2" -o "$scratch/startup_bench" "$here/StartupBench.cpp" \
    $(pkg-config --cflags --libs lilv-0) -ldl
# A fresh home: the user folders hold nothing, as on a first install.
home="$scratch/home"
mkdir -p "$home"
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    taskset -c "$core" "$scratch/startup_bench" "$module" --rounds "$rounds"
