#!/usr/bin/env bash
# Instructions per stereo frame of the benchmark's steady case (loud input,
# "Vorn" 100 %, 48 kHz, blocks of 64 frames, clipper engaged) through
# processReplacing of the built plug-in, counted by callgrind: unlike time,
# the same on every run. Also the count for one-frame blocks, which gives the
# instructions spent once per block.
#
#   bench/callgrind.sh [BUILD_DIR]      (default build/x86_64)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/x86_64}
bench=$build/bench/vornout_bench
blocks=2000
[ -x "$bench" ] || { echo "callgrind.sh: $bench is missing: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusive instruction counts of blocks of $1 frames: the plug-in's
# processReplacing, less the host's answer to its time query (the host's own
# code), and the effect's process. Prints "plugin effect" per block.
count() {
  local frames=$1 out=$work/callgrind.$1
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*countedBlocks*' \
    "$bench" --count "$blocks" "$frames" >/dev/null 2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
  }
  callgrind_annotate --inclusive=yes "$out" | awk -v blocks="$blocks" '
    function count(line) { gsub(",", "", line); split(line, f, " "); return f[1] }
    /::processReplacing\(AEffect\*/ && /vornout\.so/ { plugin = count($0) }
    /HostCallbackLog::callback/ { host = count($0) }
    /VornOut::process\(rux::ProcessContext&\)/ { effect = count($0) }
    END { printf "%.1f %.1f\n", (plugin - host) / blocks, effect / blocks }'
}

read -r plugin64 effect64 < <(count 64)
read -r plugin1 _ < <(count 1)
awk -v p="$plugin64" -v e="$effect64" -v one="$plugin1" 'BEGIN {
  printf "Instructions per stereo frame, loud input, \"Vorn\" 100 %%, blocks of 64 (callgrind):\n"
  printf "  through processReplacing: %.1f (target at most 90)\n", p / 64
  printf "  of which the effect (VornOut::process): %.1f\n", e / 64
  printf "  per block: %.0f with one frame, less %.1f for the frame: %.0f\n", one, p / 64, one - p / 64
}'
