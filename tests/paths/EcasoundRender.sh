#!/usr/bin/env bash
# ecasound renders a file through the LV2 edition in a batch command, as a
# script would: ecasound -x -f:f32_le -i IN -o OUT -elv2:URI,VOLUME,VORN,ENABLED
# must write vornhost's rendering at the same settings, to the bit, and the
# input itself with the bypass (ENABLED 0). ecasound sets every control not
# given to 0, the bypass included, so the command gives all three; without
# -f:f32_le it writes 16-bit samples, within one 16-bit step of vornhost's
# rendering. Each output is written over a longer file (-x truncates it). A
# mono source into both inputs, as a guitar chain has it: a one-channel file
# copied onto a second channel (-chcopy:1,2) before the plug-in must give
# vornhost's rendering of the one-channel file, which feeds every input.
# Skipped (77) without ecasound (Debian package ecasound).
# Usage: EcasoundRender.sh <vornhost> <vornout.lv2>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
uri=https://tamberlyn.example/plugins/vornout
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package ecasound" ecasound

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# ecasound keeps its settings under HOME; only our bundle for lilv to find.
export HOME="$tmp/home" LV2_PATH="${bundle%/*}"
mkdir -p "$HOME"

# The test signal, and a longer file for each output to replace.
in="$tmp/input.wav"
groove "$in"
"$vornhost" render "$bundle" "$in" "$tmp/longer.wav" --tail 2 >/dev/null

# ecasound's format option | -elv2 controls (vol, vorn, enabled) | vornhost's settings for the same sound
# ("input": the bypass passes the input) | largest difference allowed
renders=(
  "-f:f32_le|0,80,1|--param Vorn=80|0"
  "-f:f32_le|-2.5,100,1|--param Vorn=100 --param Volume=-2.5|0"
  "-f:f32_le|0,80,0|input|0"
  "|0,80,1|--param Vorn=80|0.0000306"
)
for row in "${renders[@]}"; do
  IFS='|' read -r format controls reference tolerance <<<"$row"
  out="$tmp/ecasound.wav"
  cp "$tmp/longer.wav" "$out"
  ecasound -q -x ${format:+"$format"} -i "$in" -o "$out" "-elv2:$uri,$controls" >"$tmp/ecasound.log" 2>&1 ||
    fail "ecasound failed with ${format:-no format} and -elv2:$uri,$controls"
  reference "$in" "$reference"
  echo "ecasound ${format:-(16-bit output)} -elv2:...,$controls:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "ecasound's rendering with ${format:-no format} and $controls is not vornhost's ($reference)"
done

# The mono source: the test signal made one channel by ecasound itself.
ecasound -q -x -f:f32_le,1,48000 -i "$in" -o "$tmp/mono.wav" >"$tmp/ecasound.log" 2>&1 ||
  fail "ecasound did not make the mono file"
reference "$tmp/mono.wav" "--param Vorn=80 --param Volume=-2.5"
ecasound -q -x -f:f32_le,2,48000 -i "$tmp/mono.wav" -chcopy:1,2 -o "$tmp/mono-out.wav" -elv2:"$uri",-2.5,80,1 \
  >"$tmp/ecasound.log" 2>&1 || fail "ecasound failed on the mono file"
echo "ecasound -chcopy:1,2 -elv2:...,-2.5,80,1 on a mono file:"
"$vornhost" compare "$expected" "$tmp/mono-out.wav" || fail "the mono source through both inputs is not vornhost's rendering"
