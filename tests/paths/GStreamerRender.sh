#!/usr/bin/env bash
# GStreamer runs Vorn Out in a pipeline as a user first writes it, with only
# Vorn set: its LV2 element (gst-plugins-bad) the LV2 edition, or, given the
# LADSPA library, its LADSPA element (gst-plugins-bad too) the LADSPA
# edition. gst-launch-1.0 must render a file as vornhost does at the same
# settings, to the bit, and with LV2's bypass (enabled=0) pass it untouched;
# gst-inspect-1.0 must show the element with its properties, their ranges and
# defaults as the parameter table has them (LV2's bypass off), and the LV2
# edition's five presets. Skipped (77) without gst-launch-1.0 and
# gst-inspect-1.0 (Debian package gstreamer1.0-tools) or the element
# (gstreamer1.0-plugins-bad).
# Usage: GStreamerRender.sh <vornhost> <vornout.lv2> [<LADSPA vornout.so>]
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=${3:+$(realpath "$3")}
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package gstreamer1.0-tools" gst-launch-1.0 gst-inspect-1.0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A registry of its own, made anew, and no plug-in but ours for the LV2
# element to offer.
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache" GST_REGISTRY="$tmp/registry.bin"
export LV2_PATH="${bundle%/*}"

# The element, the GStreamer plug-in that makes it; its properties: property | the parameter whose range
# and default it shows, as vornhost names it in the LV2 bundle | its type; element properties | vornhost's
# settings for the same sound ("input": the bypass passes the input).
if [ -n "$ladspa" ]; then
  # The LADSPA element names itself after the file and the label, and its
  # properties after the ports' names, in lower case, up to the unit.
  element=ladspa-vornout-so-vornout plugin=ladspa
  properties=("volume|Volume|Float" "vorn|Vorn|Float")
  renders=(
    "vorn=80|--param Vorn=80"
    "vorn=25 volume=-3.5|--param Vorn=25 --param Volume=-3.5"
  )
  # It looks in LADSPA_PATH, then in /usr/lib/ladspa and the other usual
  # places, ~/.ladspa last.
  export LADSPA_PATH="${ladspa%/*}"
else
  element=tamberlyn-example-plugins-vornout plugin=lv2
  properties=("vorn|Vorn|Float" "vol|Volume|Float" "enabled|Enabled|Integer")
  renders=(
    "vorn=80|--param Vorn=80"
    "vorn=25 vol=-3.5|--param Vorn=25 --param Volume=-3.5"
    "vorn=80 enabled=0|input"
  )
fi

# The registry made here, with the LADSPA element's log of the libraries it
# found.
if ! GST_DEBUG=ladspa:4 GST_DEBUG_NO_COLOR=1 gst-inspect-1.0 "$plugin" >/dev/null 2>"$tmp/scan.log"; then
  echo "skipped: GStreamer has no $plugin element (Debian package gstreamer1.0-plugins-bad)"
  exit 77
fi
gst-inspect-1.0 "$element" >"$tmp/inspect.txt" 2>&1 || {
  cat "$tmp/inspect.txt"
  fail "gst-inspect-1.0 finds no $element for ${ladspa:-$bundle}"
}
if [ -n "$ladspa" ]; then
  # A library of the same name found later takes the element over.
  found=$(sed -n "s/.*Found LADSPA descriptor in \(.*\/${ladspa##*/}\)$/\1/p" "$tmp/scan.log")
  if [ "$found" != "$ladspa" ]; then
    echo "skipped: GStreamer finds $(tr '\n' ' ' <<<"$found")for $element, the last of which it runs"
    exit 77
  fi
fi

info=$("$vornhost" info "$bundle" --json)
for row in "${properties[@]}"; do
  IFS='|' read -r property parameter type <<<"$row"
  # The parameter's range and default, without their unit.
  range=$(sed -n "s/.*\"name\": \"$parameter\", \"display\": \"\([^\"]*\)\".*\"atZero\": \"\([^\" ]*\)[^\"]*\", \"atOne\": \"\([^\" ]*\)[^\"]*\".*/Range: \2 - \3 Default: \1/p" <<<"$info")
  [ -n "$range" ] || fail "vornhost shows no parameter $parameter in $bundle"
  expected="$type. $range"
  # The line after "  NAME : Label" and its flags, spaces squeezed.
  shown=$(awk -v p="$property" '$1 == p && $2 == ":" { found = 1; next } found && ++n == 2 { print; exit }' \
    "$tmp/inspect.txt" | tr -s ' ' | sed 's/^ //; s/ $//')
  echo "$property: $shown"
  [ "$shown" = "$expected" ] || fail "gst-inspect-1.0 shows $property as '$shown', expected '$expected'"
done

# Every preset the bundle has, as vornhost lists them.
if [ -z "$ladspa" ]; then
  listed=$(sed -n '/^Presets:/,$ s/^ *"\(.*\)"$/\1/p' "$tmp/inspect.txt" | sort)
  expected=$(sed -n 's/^ *"programs": \[\(.*\)\]$/\1/p' <<<"$info" | sed 's/", "/\n/g; s/"//g' | sort)
  [ -n "$expected" ] || fail "vornhost lists no presets for $bundle"
  [ "$listed" = "$expected" ] || fail "gst-inspect-1.0 lists the presets [$listed], the bundle has [$expected]"
  echo "presets: $(tr '\n' ',' <<<"$listed" | sed 's/,$//; s/,/, /g')"
fi

in="$tmp/input.wav"
groove "$in"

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
