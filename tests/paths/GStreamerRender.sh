#!/usr/bin/env bash
# GStreamer's LV2 element (gst-plugins-bad) runs the LV2 edition in a
# pipeline as a user first writes it, with only Vorn set: gst-launch-1.0 must
# render a file as vornhost does at the same settings, to the bit, and pass
# it untouched with the bypass (enabled=0); gst-inspect-1.0 must show the
# element with its properties, their ranges and defaults (the bypass off), and
# the five presets. Skipped (77) without gst-launch-1.0 and gst-inspect-1.0
# (Debian package gstreamer1.0-tools) or the LV2 element
# (gstreamer1.0-plugins-bad).
# Usage: GStreamerRender.sh <vornhost> <vornout.lv2>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
element=tamberlyn-example-plugins-vornout
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package gstreamer1.0-tools" gst-launch-1.0 gst-inspect-1.0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A registry of its own, made anew, and no plug-in but ours for the LV2
# element to offer.
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache" GST_REGISTRY="$tmp/registry.bin"
export LV2_PATH="${bundle%/*}"

if ! gst-inspect-1.0 lv2 >/dev/null 2>&1; then
  echo "skipped: GStreamer has no LV2 element (Debian package gstreamer1.0-plugins-bad)"
  exit 77
fi
gst-inspect-1.0 "$element" >"$tmp/inspect.txt" 2>&1 || {
  cat "$tmp/inspect.txt"
  fail "gst-inspect-1.0 finds no $element in $bundle"
}

# property | what gst-inspect-1.0 says of its type, range and default
properties=(
  "vorn|Float. Range: 0 - 100 Default: 50"
  "vol|Float. Range: -12 - 6 Default: 0"
  "enabled|Integer. Range: 0 - 1 Default: 1"
)
for row in "${properties[@]}"; do
  IFS='|' read -r property expected <<<"$row"
  # The line after "  NAME : Label" and its flags, spaces squeezed.
  shown=$(awk -v p="$property" '$1 == p && $2 == ":" { found = 1; next } found && ++n == 2 { print; exit }' \
    "$tmp/inspect.txt" | tr -s ' ' | sed 's/^ //; s/ $//')
  echo "$property: $shown"
  [ "$shown" = "$expected" ] || fail "gst-inspect-1.0 shows $property as '$shown', expected '$expected'"
done

# Every preset the bundle has, as vornhost lists them.
listed=$(sed -n '/^Presets:/,$ s/^ *"\(.*\)"$/\1/p' "$tmp/inspect.txt" | sort)
expected=$("$vornhost" info "$bundle" --json | sed -n 's/^ *"programs": \[\(.*\)\]$/\1/p' | sed 's/", "/\n/g; s/"//g' | sort)
[ -n "$expected" ] || fail "vornhost lists no presets for $bundle"
[ "$listed" = "$expected" ] || fail "gst-inspect-1.0 lists the presets [$listed], the bundle has [$expected]"
echo "presets: $(tr '\n' ',' <<<"$listed" | sed 's/,$//; s/,/, /g')"

in="$tmp/input.wav"
groove "$in"

# element properties | vornhost's settings for the same sound ("input": the bypass passes the input)
renders=(
  "vorn=80|--param Vorn=80"
  "vorn=25 vol=-3.5|--param Vorn=25 --param Volume=-3.5"
  "vorn=80 enabled=0|input"
)
for row in "${renders[@]}"; do
  IFS='|' read -r settings reference <<<"$row"
  read -r -a props <<<"$settings"
  out="$tmp/gst.wav"
  rm -f "$out"
  gst-launch-1.0 -q filesrc location="$in" ! wavparse ! audioconvert ! audio/x-raw,format=F32LE,channels=2 ! \
    "$element" "${props[@]}" ! audioconvert ! wavenc ! filesink location="$out" >"$tmp/launch.log" 2>&1 ||
    fail "gst-launch-1.0 failed with $settings"
  reference "$in" "$reference"
  echo "$settings:"
  "$vornhost" compare "$expected" "$out" || fail "GStreamer's rendering with $settings is not vornhost's ($reference)"
done
