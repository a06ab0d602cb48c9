#!/usr/bin/env bash
# ecasound, a LADSPA host from Debian, renders a file through the LADSPA
# edition in a batch command, as a script would: ecasound -x -f:f32_le -i IN
# -o OUT -el:LABEL,VOLUME,VORN (or -eli:ID,... by its unique ID) must write the
# VST 2 edition's rendering (vornhost's) at the same settings, to the bit.
# ecasound sets every control not given to 0; without -f:f32_le it writes
# 16-bit samples, within one 16-bit step. Skipped (77) without ecasound.
# Usage: EcasoundRender.sh <vornhost> <VST 2 vornout.so> <LADSPA vornout.so> <label> <unique ID>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2") # the reference the path tests' helpers render with
ladspa=$(realpath "$3")
label=$4
id=$5
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/../paths/PathTest.sh"
need "Debian package ecasound" ecasound

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# ecasound keeps its settings under HOME: there, our library's directory alone
# in place of /usr/lib/ladspa, so that an installed Vorn Out is not the one found.
export HOME="$tmp/home" LADSPA_PATH="${ladspa%/*}"
mkdir -p "$HOME/.ecasound"
echo "ladspa-plugin-directory = $LADSPA_PATH" >"$HOME/.ecasound/ecasoundrc"

in="$tmp/input.wav"
groove "$in"

# ecasound's format option | its effect option | vornhost's settings for the same sound | largest difference
renders=(
  "-f:f32_le|-el:$label,0,80|--param Vorn=80|0"
  "-f:f32_le|-el:$label,-2.5,100|--param Vorn=100 --param Volume=-2.5|0"
  "-f:f32_le|-el:$label,-3|--param Volume=-3 --param Vorn=0|0"
  "-f:f32_le|-eli:$id,0,80|--param Vorn=80|0"
  "|-el:$label,0,80|--param Vorn=80|0.0000306"
)
for row in "${renders[@]}"; do
  IFS='|' read -r format effect reference tolerance <<<"$row"
  out="$tmp/ecasound.wav"
  ecasound -q -x ${format:+"$format"} -i "$in" -o "$out" "$effect" >"$tmp/ecasound.log" 2>&1 ||
    fail "ecasound failed with ${format:-no format} and $effect"
  reference "$in" "$reference"
  echo "ecasound ${format:-(16-bit output)} $effect:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "ecasound's rendering with ${format:-no format} and $effect is not the VST 2 edition's ($reference)"
done
