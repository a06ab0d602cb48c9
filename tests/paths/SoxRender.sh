#!/usr/bin/env bash
# sox's ladspa effect renders a file through the LADSPA edition as a user
# first writes the command: sox IN OUT ladspa vornout.so vornout VOLUME VORN,
# the controls in port order, any left out at its default. sox carries audio
# as 32-bit integers: it hands the plug-in float converted from them rounded
# to 25 bits (steps of 2^-24), and writes float files the same way. The test
# signal is made on that grid (passed through sox once, after which sox
# passes it untouched), so that the plug-in gets the file's samples; OUT,
# 32-bit float as IN, must then be vornhost's rendering at the same settings
# within one such step, its rounding. With -b 16 and no dither (-D) it is
# within half a 16-bit step. Skipped (77) without sox (Debian package sox)
# or its ladspa effect.
# Usage: SoxRender.sh <vornhost> <vornout.lv2> <LADSPA vornout.so>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=$(realpath "$3")
# One step of the 25-bit samples sox writes into a float file (2^-24).
sox_float_step=0.0000000597
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package sox" sox
if ! grep -q '^ladspa MODULE' <<<"$(sox --help-effect ladspa 2>&1)"; then
  echo "skipped: this sox has no ladspa effect"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# sox looks for the library in LADSPA_PATH alone when it is set: only ours.
export LADSPA_PATH="${ladspa%/*}"
library=${ladspa##*/}

# The test signal on sox's grid, which sox passes through untouched.
in="$tmp/input.wav"
groove "$tmp/groove.wav"
sox -V1 "$tmp/groove.wav" "$in"
sox -V1 "$in" "$tmp/again.wav"
"$vornhost" compare "$in" "$tmp/again.wav" >/dev/null || fail "sox does not pass its own float samples through"

# sox's options before the input | before the output | the effect's arguments | vornhost's settings for the
# same sound | largest difference allowed
renders=(
  "||$library vornout 0 80|--param Vorn=80|$sox_float_step"
  "||$library vornout -2.5 100|--param Vorn=100 --param Volume=-2.5|$sox_float_step"
  "||${library%.so} -3|--param Volume=-3|$sox_float_step"
  "-D|-b 16|$library vornout 0 80|--param Vorn=80|0.0000153"
)
for row in "${renders[@]}"; do
  IFS='|' read -r global format effect reference tolerance <<<"$row"
  read -r -a global <<<"$global"
  read -r -a format <<<"$format"
  read -r -a effect <<<"$effect"
  out="$tmp/sox.wav"
  sox "${global[@]}" "$in" "${format[@]}" "$out" ladspa "${effect[@]}" >"$tmp/sox.log" 2>&1 ||
    fail "sox failed with ladspa ${effect[*]}"
  reference "$in" "$reference"
  echo "sox ${global[*]:+${global[*]} }in.wav ${format[*]:+${format[*]} }out.wav ladspa ${effect[*]}:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "sox's rendering with ${format[*]:-float output} and ladspa ${effect[*]} is not vornhost's ($reference)"
done
