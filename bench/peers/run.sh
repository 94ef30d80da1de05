#!/usr/bin/env bash
# Calvane against its two peers, in one run: the start-up program ("Basic Echoes: All-Round Echo", the
# LV2 port defaults) against Calf Vintage Delay "base", and everything switched on against LSP
# Artistic Delay "features" (the settings of peerbench's peers.conf). Interleaved rounds, every run
# pinned to one core, the same music signal; prints ns per stereo frame and the per-round ratios
# (ours / peer) with their median, for 44.1 and 48 kHz at blocks 64 and 256.
#
# usage: bench/peers/run.sh [BUILD_DIR] [--rounds N] [--seconds S] [--core C] [--rates "44100 48000"]
#                           [--blocks "64 256"] [--callgrind]
#   BUILD_DIR   the project's build folder (default build); the LV2 bundle is built there
#   --callgrind also counts instructions per frame (valgrind) for every configuration at 48 kHz/256
#
# peerbench is a measuring tool kept outside the product: it is copied to a scratch folder and built
# there; the product never contains or calls it. The peers are Debian packages (calf-plugins,
# lsp-plugins-lv2); as root the script installs what is missing with peerbench's install_deps.sh list.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build"
rounds=7
seconds=30
core=2
rates="44100 48000"
blocks="64 256"
callgrind=0
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --rates) rates="$2"; shift 2 ;;
    --blocks) blocks="$2"; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    -h | --help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 64 ;;
    *) build="$(cd "$1" && pwd)"; shift ;;
    esac
done

tool="${PEERBENCH_DIR:-/work/shared/tools/peerbench}"
[ -f "$tool/peerbench.cpp" ] || { echo "run.sh: peerbench not found in $tool (set PEERBENCH_DIR)" >&2; exit 1; }
scratch="$(mktemp -d "${TMPDIR:-/tmp}/calvane-peers.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cp -r "$tool" "$scratch/peerbench"
chmod -R u+w "$scratch/peerbench"

calf=http://calf.sourceforge.net/plugins/VintageDelay
lsp=http://lsp-plug.in/plugins/lv2/art_delay_stereo
ours=https://quillmark.com/lv2/calvane

if ! pkg-config --exists lilv-0 sndfile || ! lv2ls 2>/dev/null | grep -qx "$calf" || ! lv2ls 2>/dev/null | grep -qx "$lsp"; then
    if [ "$(id -u)" = 0 ]; then
        # Only the packages these four configurations need, from peerbench's own list.
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends g++ pkg-config liblilv-dev lv2-dev libsndfile1-dev \
            lilv-utils valgrind calf-plugins lsp-plugins-lv2 >/dev/null
    else
        echo "run.sh: needs liblilv-dev, libsndfile1-dev, lilv-utils, calf-plugins and lsp-plugins-lv2" \
            "(see $tool/install_deps.sh)" >&2
        exit 1
    fi
fi
(cd "$scratch/peerbench" && sh build.sh >/dev/null)
pb="$scratch/peerbench/peerbench"

# Our bundle, built as it ships.
[ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target CalvaneLv2 calvane_lv2_bundle >/dev/null
[ -f "$build/lv2/Calvane.lv2/Calvane.so" ] || { echo "run.sh: no LV2 bundle in $build/lv2" >&2; exit 1; }
export LV2_PATH="$build/lv2:/usr/lib/lv2"

# name | URI | settings (from peers.conf for the peers; ours mirror bench/dsp's "everything on")
conf_name=(calf_base ours_default lsp_features ours_full)
conf_uri=("$calf" "$ours" "$lsp" "$ours")
conf_sets=(
    "$(awk '$1 == "calf_vintage_delay" && $2 == "base" { $1 = $2 = $3 = ""; print }' "$tool/peers.conf")"
    ""
    "$(awk '$1 == "lsp_art_delay_stereo" && $2 == "features" { $1 = $2 = $3 = ""; print }' "$tool/peers.conf")"
    "line_1_on=1 line_2_on=1 pitch_1=1 pitch_2=0 depth_1=0.7 depth_2=0.5 div_1=0.4 div_2=0.2 env_time_1=0.9 env_time_2=0.15 ana_drift=0.8 tape_comp=1 crossfeed=0.5 feed_1=0.6 feed_2=0.6 time_2=0.3 triplets_2=1"
)

run_one() { # index rate block -> ns per frame
    local i=$1 rate=$2 block=$3 kv
    local -a args=()
    for kv in ${conf_sets[$i]}; do args+=(--set "$kv"); done
    taskset -c "$core" "$pb" "${conf_uri[$i]}" "${args[@]}" --scenario music --seconds "$seconds" \
        --rate "$rate" --block "$block" --quiet-log |
        awk '/^RESULT/ { for (f = 1; f <= NF; ++f) if ($f ~ /^status=/ && $f != "status=ok") bad = $f;
                         for (f = 1; f <= NF; ++f) if ($f ~ /^ns_per_frame=/) { sub(/.*=/, "", $f); v = $f } }
             END { if (bad != "" || v == "") { print "FAILED " bad > "/dev/stderr"; exit 1 } print v }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3g-%.3g", lo, hi }'; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), pinned to core $core; $rounds rounds of $seconds s of music"
printf '%-6s %-5s | %-22s %-22s %-22s %-22s | %-22s %-22s\n' rate block "calf base ns" "ours default ns" \
    "lsp features ns" "ours full ns" "default/calf" "full/lsp"
for rate in $rates; do
    for block in $blocks; do
        declare -A ns=()
        for r in $(seq 1 "$rounds"); do
            for i in 0 1 2 3; do ns[$i,$r]=$(run_one "$i" "$rate" "$block"); done
        done
        cells=()
        for i in 0 1 2 3; do
            values=$(for r in $(seq 1 "$rounds"); do echo "${ns[$i,$r]}"; done)
            cells+=("$(printf '%.1f (%s)' "$(echo "$values" | median)" "$(echo "$values" | range)")")
        done
        for pair in "1 0" "3 2"; do
            set -- $pair
            ratios=$(for r in $(seq 1 "$rounds"); do awk -v a="${ns[$1,$r]}" -v b="${ns[$2,$r]}" 'BEGIN { print a / b }'; done)
            cells+=("$(printf '%.3f (%s)' "$(echo "$ratios" | median)" "$(echo "$ratios" | range)")")
            echo "rounds $rate/$block ${conf_name[$1]}/${conf_name[$2]}:" $ratios >>"$scratch/rounds.txt"
        done
        printf '%-6s %-5s | %-22s %-22s %-22s %-22s | %-22s %-22s\n' "$rate" "$block" "${cells[@]}"
        unset ns
    done
done
echo "per-round ratios:"
cat "$scratch/rounds.txt"

if [ "$callgrind" = 1 ]; then
    echo "callgrind, 48 kHz, block 256, 3 s of music (instructions per frame inside run()):"
    for i in 0 1 2 3; do
        args=()
        for kv in ${conf_sets[$i]}; do args+=(--set "$kv"); done
        out="$scratch/cg.$i"
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$pb" "${conf_uri[$i]}" \
            "${args[@]}" --scenario music --seconds 3 --rate 48000 --block 256 --no-fork --quiet-log >/dev/null 2>&1
        total=$(awk '/^summary:/ { print $2 }' "$out")
        printf '  %-14s %d\n' "${conf_name[$i]}" $((total / 144000))
    done
fi
