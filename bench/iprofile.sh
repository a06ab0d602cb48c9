#!/usr/bin/env bash
# Where the instructions that bench/icount.sh counts on an ARM build go: the
# same run of vornout_blocks under qemu-user, with the counter plug-in
# (bench/InsnCount.c) listing the library's translated blocks, summed here by
# the plug-in's function, per stereo frame, beside the system libraries' code
# the plug-in called. The parts add up to icount.sh's figure.
#
#   bench/iprofile.sh aarch64|armhf-neon|armhf-plain loud|quiet|moving FRAMES_PER_BLOCK [BUILD [X86_64_BUILD]]
#       (default build/aarch64 or build/armhf, and build/x86_64 for the counter)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

[ $# -ge 3 ] || { sed -n '8p' "$0" | sed 's/^#  *//' >&2; exit 2; }
arch=$1 case=$2 block=$3
case $arch in
  aarch64) build=${4:-build/aarch64} qemu=(qemu-aarch64) tools=aarch64-linux-gnu ;;
  armhf-neon) build=${4:-build/armhf} qemu=(qemu-arm -cpu cortex-a15) tools=arm-linux-gnueabihf ;;
  armhf-plain) build=${4:-build/armhf} qemu=(qemu-arm -cpu cortex-r5f) tools=arm-linux-gnueabihf ;;
  *) echo "iprofile.sh: no architecture \"$arch\"" >&2; exit 2 ;;
esac
counter=${5:-build/x86_64}/bench/insn_count.so
plugin=$build/host/vornout.so
for file in "$counter" "$build/bench/vornout_blocks" "$plugin"; do
  [ -e "$file" ] || { echo "iprofile.sh: $file is missing: build it first (./build.sh bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${qemu[@]}" -d plugin -plugin "$counter,blocks=on" "$build/bench/vornout_blocks" "$plugin" "$case" "$block" \
  >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
# The code's first address in the file, which the listed offsets count from
# (the lowest executable segment, as the driver reports it to the counter).
start=$(readelf -lW "$plugin" | awk '$1 == "LOAD" && / R E / { print $3; exit }')
"$tools-nm" -C -n --defined-only "$plugin" | awk '$2 ~ /^[tTwW]$/' >"$work/functions"

awk -v start="$start" -v frames="$(awk '{ print $2 }' "$work/out")" '
  function number(hex,   i, n) {
    hex = tolower(hex); sub(/^0x/, "", hex); n = 0
    for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
    return n
  }
  FNR == NR {
    address[count] = number($1) - number($1) % 2  # Thumb functions have bit 0 set
    $1 = ""; $2 = ""; sub(/^  */, ""); name[count++] = $0
    next
  }
  /^insn_count: block / {
    at = number(start) + number($3); low = 0; high = count - 1
    while (low < high) { middle = int((low + high + 1) / 2); if (address[middle] <= at) low = middle; else high = middle - 1 }
    spent[name[low]] += $4; total += $4
  }
  /^insn_count: called / { spent["(system libraries the plug-in called)"] += $3; total += $3 }
  END {
    for (f in spent) printf "%9.2f  %s\n", spent[f] / frames, f | "sort -rn"
    close("sort -rn")
    printf "%9.2f  in all, per stereo frame\n", total / frames
  }' "$work/functions" "$work/err"
