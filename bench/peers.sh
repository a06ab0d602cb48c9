#!/usr/bin/env bash
# CPU time per stereo frame of Vorn Out's three editions and of effects from
# Debian (VST 2, LV2 and CLAP) that people use to make a mix louder or denser,
# each rendering the same 60 s of loud stereo at 48 kHz with the offline host,
# and each one's ratio to Vorn Out's: how many times cheaper Vorn Out is,
# against the target of at least 4 times cheaper than every peer, and the same
# for the cheapest peer. A plug-in's time is the render's CPU time (user and
# system, best of a few runs) less that of the copy-only plug-in, which leaves
# the plug-in's own work: the host's reading and writing of the files is the
# same for all. An LV2 plug-in's time includes lilv reading the descriptions of
# every installed bundle when vornhost starts (a few hundredths of a second).
#
#   bench/peers.sh [BUILD_DIR]      (default build/x86_64)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/x86_64}
vornhost=$build/tools/vornhost/vornhost
bench=$build/bench/vornout_bench
seconds=60
rate=48000
block=64
runs=3
# How many times cheaper than each peer Vorn Out is to be.
cheaper_target=4
for program in "$vornhost" "$bench"; do
  [ -x "$program" ] || { echo "peers.sh: $program is missing: build $build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-loud "$work/loud.wav" "$seconds"
# ZamCompX2 has a third input, its side-chain: silent here.
"$bench" --write-loud "$work/loud-sidechain.wav" "$seconds" 3

# label | plug-in file | input | vornhost options
peers=(
  "Vorn Out (\"Vorn\" 100 %)|$build/host/vornout.so|loud.wav|--param Vorn=100"
  "Vorn Out, LV2 edition|$build/lib/lv2/vornout.lv2|loud.wav|--param Vorn=100"
  "Vorn Out, CLAP edition|$build/clap/vornout.clap|loud.wav|--param Vorn=100"
  "ZaMaximX2 (zam-plugins)|/usr/lib/vst/ZaMaximX2-vst.so|loud.wav|"
  "ZamCompX2 (zam-plugins)|/usr/lib/vst/ZamCompX2-vst.so|loud-sidechain.wav|"
  "SoulForce (dpf-plugins-vst)|/usr/lib/vst/SoulForce-vst.so|loud.wav|"
  "LSP Limiter Stereo (lsp-plugins-vst)|/usr/lib/vst/lsp-plugins/limiter-stereo.so|loud.wav|"
  "LSP Compressor Stereo (lsp-plugins-vst)|/usr/lib/vst/lsp-plugins/compressor-stereo.so|loud.wav|"
  "ZaMultiCompX2, CLAP (zam-plugins)|/usr/lib/clap/ZaMultiCompX2.clap|loud.wav|"
)

# Best CPU time, in seconds, of rendering $2 through plug-in $1 with options $3.
cpu_seconds() {
  local plugin=$1 input=$2 options=$3 best="" t
  for ((run = 0; run < runs; run++)); do
    # shellcheck disable=SC2086  # options are words
    t=$( { TIMEFORMAT='%3U %3S'; time "$vornhost" render "$plugin" "$work/$input" "$work/out.wav" \
             --block "$block" --force $options >/dev/null 2>"$work/err"; } 2>&1 | awk '{print $1 + $2}') || {
      echo "peers.sh: rendering through $plugin failed: $(tail -1 "$work/err")" >&2
      return 1
    }
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$t; fi
  done
  echo "$best"
}

frames=$((seconds * rate))
baseline=$(cpu_seconds "$build/bench/vornout_passthrough.so" loud.wav "")
printf 'CPU time per stereo frame, %d s of loud stereo at %d Hz in blocks of %d through %s\n' \
  "$seconds" "$rate" "$block" "$vornhost"
printf '(best of %d renders, less the %.3f s of a copy-only plug-in)\n\n' "$runs" "$baseline"
printf '%-42s %12s %12s %12s\n' "plug-in" "ns/frame" "x Vorn Out" "target"
ours=""
cheapest=""
cheapest_label=""
for entry in "${peers[@]}"; do
  IFS='|' read -r label plugin input options <<<"$entry"
  if [ ! -e "$plugin" ]; then
    printf '%-42s %12s\n' "$label" "not installed"
    continue
  fi
  seconds_used=$(cpu_seconds "$plugin" "$input" "$options") || continue
  ns=$(awk -v t="$seconds_used" -v b="$baseline" -v n="$frames" 'BEGIN {printf "%.1f", (t - b) * 1e9 / n}')
  [ -n "$ours" ] || ours=$ns
  times=$(awk -v a="$ns" -v b="$ours" 'BEGIN {printf "%.1f", a / b}')
  # The peers, unlike Vorn Out's own editions, are held to the target.
  verdict=""
  if [[ $label != "Vorn Out"* ]]; then
    verdict=$(awk -v t="$times" -v least="$cheaper_target" 'BEGIN {print (t >= least ? "met" : "not met")}')
    if [ -z "$cheapest" ] || awk -v a="$ns" -v b="$cheapest" 'BEGIN {exit !(a < b)}'; then
      cheapest=$ns
      cheapest_label=$label
    fi
  fi
  printf '%-42s %12s %12s %12s\n' "$label" "$ns" "$times" "$verdict"
done
if [ -n "$cheapest" ]; then
  awk -v ours="$ours" -v peer="$cheapest" -v label="$cheapest_label" -v block="$block" -v least="$cheaper_target" '
    BEGIN {
      times = peer / ours
      printf "\nAt blocks of %d, Vorn Out (VST 2) is %.1f times cheaper than the cheapest peer, %s\n", block, times, label
      printf "(target: at least %d times cheaper than every peer): %s\n", least, (times >= least ? "met" : "not met")
    }'
fi
