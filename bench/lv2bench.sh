#!/usr/bin/env bash
# lv2bench (lilv-utils) figures for the LV2 edition in the build tree beside
# LSP's stereo limiter (lsp-plugins-lv2): each run through lilv at lv2bench's
# settings (its own input, controls at their defaults), blocks of 64 frames,
# best of a few runs, as time per frame and as a ratio to Vorn Out's.
#
#   bench/lv2bench.sh [BUILD_DIR]      (default build/x86_64)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/x86_64}
bundles=$(realpath -m "$build/lib/lv2")  # lilv takes absolute paths only
block=64
frames=4800000
runs=3
command -v lv2bench >/dev/null || { echo "lv2bench.sh: lv2bench is missing: install lilv-utils" >&2; exit 1; }
[ -f "$bundles/vornout.lv2/manifest.ttl" ] || { echo "lv2bench.sh: no LV2 bundle in $bundles: build $build first" >&2; exit 1; }

# label|URI
plugins=(
  "Vorn Out (LV2, this build)|https://tamberlyn.example/plugins/vornout"
  "LSP Limiter Stereo (lsp-plugins-lv2)|http://lsp-plug.in/plugins/lv2/limiter_stereo"
)

# Best time, in seconds, of $frames frames through plug-in $1.
best_seconds() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(LV2_PATH="$bundles:/usr/lib/lv2" lv2bench -f -b "$block" -n "$frames" "$1" 2>/dev/null |
        awk -v uri="$1" '$4 == uri { print $3 }')
    [ -n "$t" ] || return 1
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

echo "lv2bench, blocks of $block, $frames frames, best of $runs"
printf '%-40s %12s %12s %10s\n' "plug-in" "seconds" "ns/frame" "ratio"
reference=""
for entry in "${plugins[@]}"; do
  label=${entry%%|*}
  uri=${entry#*|}
  if ! seconds=$(best_seconds "$uri"); then
    printf '%-40s %12s\n' "$label" "not found"
    continue
  fi
  [ -n "$reference" ] || reference=$seconds
  awk -v l="$label" -v s="$seconds" -v n="$frames" -v r="$reference" \
    'BEGIN { printf "%-40s %12.6f %12.2f %10.2f\n", l, s, s / n * 1e9, s / r }'
done
