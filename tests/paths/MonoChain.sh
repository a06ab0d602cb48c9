#!/usr/bin/env bash
# A mono source into both of Vorn Out's inputs, as a guitar chain has it, in
# the README's ecasound command: a one-channel file, copied onto a second
# channel (-chcopy:1,2) before the LV2 edition, into a two-channel 32-bit
# float file. It must be vornhost's rendering of the one-channel file, which
# feeds it to every input, to the bit. Skipped (77) without ecasound.
# Usage: MonoChain.sh <vornhost> <vornout.lv2>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
uri=https://tamberlyn.example/plugins/vornout
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package ecasound" ecasound

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" LV2_PATH="${bundle%/*}"

# The mono source: the test groove made one channel by ecasound itself.
groove "$tmp/groove.wav"
ecasound -q -x -f:f32_le,1,48000 -i "$tmp/groove.wav" -o "$tmp/mono.wav" >"$tmp/ecasound.log" 2>&1 ||
  fail "ecasound did not make the mono file"
reference "$tmp/mono.wav" "--param Vorn=80 --param Volume=-2.5"
ecasound -q -x -f:f32_le,2,48000 -i "$tmp/mono.wav" -chcopy:1,2 -o "$tmp/out.wav" -elv2:"$uri",-2.5,80,1 \
  >"$tmp/ecasound.log" 2>&1 || fail "ecasound failed"
"$vornhost" compare "$expected" "$tmp/out.wav" || fail "the mono source through both inputs is not vornhost's rendering"
