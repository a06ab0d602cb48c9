#!/usr/bin/env bash
# melt (MLT 7) renders a file through the LADSPA edition as a user writes the
# command: melt IN -filter ladspa.ID 1=80 -consumer avformat:OUT
# mlt_audio_format=f32le acodec=pcm_f32le must write vornhost's rendering at
# the same settings, to the bit. The filter sets a control by its place among
# the plug-in's controls (0 Volume, 1 Vorn), though melt -query lists them by
# port number (4, 5): 5=80 sets nothing, and a control not set starts at 0
# (MLT reads its default from the hint of the port at that place, an audio
# port's), not at the plug-in's default, so Vorn at 0 passes the input. The
# filter runs the plug-in in 32-bit float on each frame's audio (1,920
# samples: 48 kHz at the default profile's 25 frames a second); unless
# mlt_audio_format=f32le the consumer takes it as 16-bit samples, 32767 x
# rounded toward zero and read back as a 32768th each, within two 16-bit
# steps of vornhost's rendering (less than 1 + |x| steps), as in melt's
# default 16-bit file. Skipped (77) without melt (Debian package melt).
# Usage: MeltRender.sh <vornhost> <vornout.lv2> <LADSPA vornout.so> <unique ID>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=$(realpath "$3")
id=$4
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package melt" melt

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# MLT looks only in LADSPA_PATH when it is set: our library alone, not an installed Vorn Out.
export HOME="$tmp/home" LADSPA_PATH="${ladspa%/*}"
mkdir -p "$HOME"
melt --version | head -n 1

in="$tmp/input.wav"
groove "$in"

float="mlt_audio_format=f32le acodec=pcm_f32le"
# the filter's controls | the consumer's options | vornhost's settings for the same sound ("input":
# the input passes) | largest difference allowed
renders=(
  "1=80|$float|--param Vorn=80|0"
  "0=-2.5 1=100|$float|--param Vorn=100 --param Volume=-2.5|0"
  "5=80|$float|input|0"
  "1=80||--param Vorn=80|0.0000611"
)
for row in "${renders[@]}"; do
  IFS='|' read -r controls options reference tolerance <<<"$row"
  read -r -a controls_args <<<"$controls"
  read -r -a option_args <<<"$options"
  out="$tmp/melt.wav"
  rm -f "$out"
  timeout 30 melt "$in" -filter "ladspa.$id" "${controls_args[@]}" -consumer "avformat:$out" "${option_args[@]}" \
    >"$tmp/melt.log" 2>&1 || fail "melt failed with $controls and ${options:-the consumer defaults}"
  reference "$in" "$reference"
  echo "melt -filter ladspa.$id $controls -consumer avformat:... ${options:-(16-bit)}:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "melt's rendering with $controls and ${options:-the consumer defaults} is not vornhost's ($reference)"
done
