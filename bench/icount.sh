#!/usr/bin/env bash
# Instructions per stereo frame through the built plug-in on every
# architecture, for loud input at "Vorn" 100 %, quiet input and a moving
# "Vorn", in blocks of 16, 64 and 512 frames: each build's vornout_blocks
# (bench/BlockCount.cpp) loads its vornout.so as a host does and runs 98,304
# frames (about two seconds at 48 kHz) between two marks, after a second of
# warm-up. Counted are the plug-in's own instructions (processReplacing and
# setParameter with all they call inside it) and those of the system's
# libraries that the plug-in calls, per frame, so every block's fixed cost is
# in. The host's own code (its block loop, its answer to the time query) and
# the library calls the host makes itself (its memmove of the inputs, its
# integer conversions, the loader's thread-local lookups) are left out: a
# library call counts for its caller.
#
# x86_64 by callgrind; aarch64 and armhf by qemu-user with the counter
# plug-in (bench/InsnCount.c). armhf twice: on a Cortex-A15 (NEON) and on a
# Cortex-R5F (VFPv3-D16, no NEON), so both of the plug-in's paths are counted.
# qemu runs them on the target's own loader and libraries, as the cross
# builds' tests do (cmake/toolchain-*.cmake says why).
# Instructions executed, unlike time under qemu, are the same on every run.
#
#   bench/icount.sh [X86_64_BUILD AARCH64_BUILD ARMHF_BUILD]
#       (default build/x86_64 build/aarch64 build/armhf)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

x86_64=${1:-build/x86_64}
aarch64=${2:-build/aarch64}
armhf=${3:-build/armhf}
counter=$x86_64/bench/insn_count.so
needed=("$counter")
for build in "$x86_64" "$aarch64" "$armhf"; do needed+=("$build/bench/vornout_blocks" "$build/host/vornout.so"); done
for file in "${needed[@]}"; do
  [ -e "$file" ] || { echo "icount.sh: $file is missing: build it first (./build.sh bench)" >&2; exit 1; }
done

# Loud, "Vorn" 100 %, blocks of 64: x86_64 and armhf without NEON are to stay
# at or under their figures before the NEON group loop came in.
x86_64_today=72.7
armhf_plain_today=173.0
aarch64_target=45
armhf_neon_target=45

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inclusive cost of the calls that the program's functions make into
# objects other than itself and the plug-in, from callgrind's file: "ob=" and
# "fn=" name the caller, "cob=" the callee's object (the caller's when left
# out), and the line after "calls=" holds the call's inclusive cost. The
# start-up frame below main, whose call reaches everything, is no caller here.
# shellcheck disable=SC2016 # an awk program, expanded by awk
host_calls='
  function named(text, table,   id, name) {
    id = text; sub(/\).*/, "", id); sub(/^\(/, "", id)
    name = text; sub(/^\([0-9]+\) ?/, "", name)
    if (name != "") table[id] = name
    return table[id]
  }
  /^ob=/ { caller = named(substr($0, 4), objects); callee = caller; next }
  /^fn=/ { function_ = named(substr($0, 4), functions); next }
  /^cob=/ { callee = named(substr($0, 5), objects); next }
  /^cfn=/ { named(substr($0, 5), functions); next }
  /^calls=/ { call = 1; next }
  call {
    if (caller == program && function_ != "(below main)" && callee != program && callee != plugin) sum += $2
    call = 0; callee = caller
  }
  END { print sum + 0 }'

# count ARCH CASE FRAMES: instructions per frame of one case on one architecture.
count() {
  local arch=$1 case=$2 block=$3 build total frames
  case $arch in
    x86_64) build=$x86_64 ;;
    aarch64) build=$aarch64 ;;
    armhf-*) build=$armhf ;;
  esac
  local run=("$build/bench/vornout_blocks" "$build/host/vornout.so" "$case" "$block")
  case $arch in
    x86_64)
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" --toggle-collect='*countedBlocks*' \
        "${run[@]}" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
      # Every instruction collected, less those of the driver's own functions
      # and of the calls they make into other libraries than the plug-in.
      local own calls
      own=$(callgrind_annotate --threshold=100 "$work/callgrind" | awk -v program="[$(realpath "${run[0]}")]" '
        function count(field) { gsub(",", "", field); return field + 0 }
        /PROGRAM TOTALS/ { all = count($1) }
        index($0, program) { host += count($1) }
        END { print all - host }')
      calls=$(awk -v program="$(realpath "${run[0]}")" -v plugin="$(realpath "${run[1]}")" "$host_calls" "$work/callgrind")
      total=$((own - calls))
      ;;
    aarch64) total=$(qemu_count "${run[@]}" -- qemu-aarch64) ;;
    armhf-neon) total=$(qemu_count "${run[@]}" -- qemu-arm -cpu cortex-a15) ;;
    armhf-plain) total=$(qemu_count "${run[@]}" -- qemu-arm -cpu cortex-r5f) ;;
  esac
  frames=$(awk '{ print $2 }' "$work/out")
  awk -v n="$total" -v f="$frames" 'BEGIN { printf "%.1f", n / f }'
}

# qemu_count PROGRAM ARGS... -- QEMU OPTIONS...: the count the counter plug-in reports.
qemu_count() {
  local program=() total
  while [ "$1" != "--" ]; do program+=("$1"); shift; done
  shift
  "$@" -d plugin -plugin "$counter" "${program[@]}" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  total=$(awk '/instructions of the library between the marks/ { print $2 }' "$work/err")
  [ -n "$total" ] || { echo "icount.sh: no count from the counter plug-in:" >&2; cat "$work/err" >&2; return 1; }
  echo "$total"
}

arches=(x86_64 aarch64 armhf-neon armhf-plain)
printf 'Instructions per stereo frame through processReplacing at 48 kHz (the plug-in and the library calls it makes);\n'
printf 'x86_64 by callgrind, ARM by qemu-user'"'"'s instruction count, the same on every run:\n\n'
printf '%-22s %6s %9s %9s %11s %12s\n' "case" "block" "x86_64" "aarch64" "armhf NEON" "armhf plain"
for case in loud quiet moving; do
  case $case in
    loud) label='loud, "Vorn" 100 %' ;;
    quiet) label='quiet, "Vorn" 100 %' ;;
    moving) label='"Vorn" moving' ;;
  esac
  for block in 16 64 512; do
    figures=()
    for arch in "${arches[@]}"; do figures+=("$(count "$arch" "$case" "$block")"); done
    printf '%-22s %6s %9s %9s %11s %12s\n' "$label" "$block" "${figures[@]}"
    label=""
    if [ "$case" = loud ] && [ "$block" = 64 ]; then
      printf '%-22s %6s %9s %9s %11s %12s\n' "  target, at most" "" \
        "$x86_64_today" "$aarch64_target" "$armhf_neon_target" "$armhf_plain_today"
      loud64=("${figures[@]}")
    fi
  done
done

printf '\nLoud, "Vorn" 100 %%, blocks of 64, against the targets:\n'
names=(x86_64 aarch64 "armhf NEON" "armhf plain")
limits=("$x86_64_today (today's)" "$aarch64_target" "$armhf_neon_target" "$armhf_plain_today (today's)")
for i in "${!names[@]}"; do
  awk -v name="${names[$i]}" -v n="${loud64[$i]}" -v limit="${limits[$i]}" 'BEGIN {
    split(limit, most, " ")
    printf "  %-12s %6.1f, at most %s: %s\n", name, n, limit, n <= most[1] ? "met" : "not met"
  }'
done
