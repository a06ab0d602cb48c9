#!/usr/bin/env bash
# ffmpeg renders a file through Vorn Out as a user first writes the command:
# with its lv2 filter, the LV2 edition by URI, its controls by symbol
# (ffmpeg -i IN -af 'lv2=p=URI:c=vorn=80' -c:a pcm_f32le OUT); given the
# LADSPA library, with its ladspa filter, the LADSPA edition by file and
# label, its controls by position (-af 'ladspa=file=vornout:plugin=vornout:
# controls=c1=80'). Either must write vornhost's rendering at the same
# settings, to the bit, and with LV2's bypass (enabled=0) the input itself.
# The lv2 filter activates the plug-in before it connects any control and
# connects them only before each block, so this holds only if the first
# block starts at the controls it finds; the ladspa filter connects them
# before it activates. ffmpeg hands either filter planar float converted
# exactly from the file's samples (16-bit ones too) and, without -c:a,
# writes 16-bit samples rounded to the nearest step: within half a 16-bit
# step of vornhost's rendering. Skipped (77) without ffmpeg (Debian package
# ffmpeg) or its filter.
# Usage: FfmpegRender.sh <vornhost> <vornout.lv2> [<LADSPA vornout.so>]
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=${3:+$(realpath "$3")}
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package ffmpeg" ffmpeg

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# input | the filter (-af) | output codec (none: ffmpeg's default) | vornhost's settings for the same sound
# ("input": the bypass passes the input) | largest difference allowed
if [ -n "$ladspa" ]; then
  filter=ladspa
  # Only our library for the filter to find (it looks in LADSPA_PATH first, then in ~/.ladspa, /usr/local/lib/ladspa
  # and /usr/lib/ladspa), named as there without .so.
  export LADSPA_PATH="${ladspa%/*}"
  plugin="ladspa=file=$(basename "$ladspa" .so):plugin=vornout"
  renders=(
    "input.wav;$plugin:controls=c1=80;pcm_f32le;--param Vorn=80;0"
    "input.wav;$plugin:c=-3.5|25;pcm_f32le;--param Vorn=25 --param Volume=-3.5;0"
    "input16.wav;$plugin:c=c1=80;pcm_f32le;--param Vorn=80;0"
    "input.wav;$plugin:c=c1=80;;--param Vorn=80;0.0000153"
  )
else
  filter=lv2
  # Only our bundle for lilv to find.
  export LV2_PATH="${bundle%/*}"
  # The URI as the filter graph takes it: its colon escaped once for the graph, once for the filter's options.
  plugin='lv2=p=https\\://tamberlyn.example/plugins/vornout'
  renders=(
    "input.wav;$plugin:c=vorn=80;pcm_f32le;--param Vorn=80;0"
    "input.wav;$plugin:c=vorn=25|vol=-3.5;pcm_f32le;--param Vorn=25 --param Volume=-3.5;0"
    "input.wav;$plugin:c=vorn=80|enabled=0;pcm_f32le;input;0"
    "input16.wav;$plugin:c=vorn=80;pcm_f32le;--param Vorn=80;0"
    "input.wav;$plugin:c=vorn=80;;--param Vorn=80;0.0000153"
  )
fi

if ! grep -q "^Filter $filter\$" <<<"$(ffmpeg -hide_banner -h "filter=$filter" 2>&1)"; then
  echo "skipped: this ffmpeg has no $filter filter"
  exit 77
fi

# The test signal, 32-bit float, and the same in 16-bit samples.
in="$tmp/input.wav"
groove "$in"
ffmpeg -nostdin -hide_banner -loglevel error -i "$in" -c:a pcm_s16le "$tmp/input16.wav"

for row in "${renders[@]}"; do
  IFS=';' read -r input af codec reference tolerance <<<"$row"
  out="$tmp/ffmpeg.wav"
  ffmpeg -nostdin -hide_banner -y -i "$tmp/$input" -af "$af" ${codec:+-c:a "$codec"} "$out" >"$tmp/ffmpeg.log" 2>&1 ||
    fail "ffmpeg failed with -af $af"
  reference "$tmp/$input" "$reference"
  echo "ffmpeg -i $input -af $af${codec:+ -c:a $codec}:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "ffmpeg's rendering of $input with -af $af and ${codec:-its default codec} is not vornhost's ($reference)"
done
