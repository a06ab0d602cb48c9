#!/usr/bin/env bash
# ffmpeg's lv2 filter renders a file through the LV2 edition as a user first
# writes the command: ffmpeg -i IN -af 'lv2=p=URI:c=vorn=80' -c:a pcm_f32le OUT
# must write vornhost's rendering at the same settings, to the bit, and the
# input itself with the bypass (enabled=0). The filter activates the plug-in
# before it connects any control and connects them only before each block,
# so this holds only if the first block starts at the controls it finds.
# ffmpeg hands the filter planar float converted exactly from the file's
# samples (16-bit ones too) and, without -c:a, writes 16-bit samples rounded
# to the nearest step: within half a 16-bit step of vornhost's rendering.
# Skipped (77) without ffmpeg (Debian package ffmpeg) or its lv2 filter.
# Usage: FfmpegRender.sh <vornhost> <vornout.lv2>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
# The URI as the filter graph takes it: its colon escaped once for the graph, once for the filter's options.
uri='https\\://tamberlyn.example/plugins/vornout'
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package ffmpeg" ffmpeg

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Only our bundle for lilv to find.
export LV2_PATH="${bundle%/*}"

if ! ffmpeg -hide_banner -h filter=lv2 2>&1 | grep -q '^Filter lv2'; then
  echo "skipped: this ffmpeg has no lv2 filter"
  exit 77
fi

# The test signal, 32-bit float, and the same in 16-bit samples.
in="$tmp/input.wav"
groove "$in"
ffmpeg -nostdin -hide_banner -loglevel error -i "$in" -c:a pcm_s16le "$tmp/input16.wav"

# input | -af controls (c=...) | output codec (none: ffmpeg's default) | vornhost's settings for the
# same sound ("input": the bypass passes the input) | largest difference allowed
renders=(
  "input.wav;vorn=80;pcm_f32le;--param Vorn=80;0"
  "input.wav;vorn=25|vol=-3.5;pcm_f32le;--param Vorn=25 --param Volume=-3.5;0"
  "input.wav;vorn=80|enabled=0;pcm_f32le;input;0"
  "input16.wav;vorn=80;pcm_f32le;--param Vorn=80;0"
  "input.wav;vorn=80;;--param Vorn=80;0.0000153"
)
for row in "${renders[@]}"; do
  IFS=';' read -r input controls codec reference tolerance <<<"$row"
  out="$tmp/ffmpeg.wav"
  ffmpeg -nostdin -hide_banner -y -i "$tmp/$input" -af "lv2=p=$uri:c=$controls" \
    ${codec:+-c:a "$codec"} "$out" >"$tmp/ffmpeg.log" 2>&1 ||
    fail "ffmpeg failed with c=$controls"
  reference "$tmp/$input" "$reference"
  echo "ffmpeg -i $input -af lv2=...:c=$controls${codec:+ -c:a $codec}:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "ffmpeg's rendering of $input with c=$controls and ${codec:-its default codec} is not vornhost's ($reference)"
done
