#!/usr/bin/env bash
# Liquidsoap renders a file through the LADSPA edition in a script, as a user
# writes one for a stream: ladspa.LABEL(vorn=80., once(single(IN))) written
# with output.file(%ffmpeg(format="wav", %audio(codec="pcm_f32le")), ...) must
# be vornhost's rendering at the same settings, to the bit, from its first
# frame. Liquidsoap runs the plug-in on each of its frames (1,920 samples:
# 0.04 s at 48 kHz) in 32-bit float, converted exactly from and to its own
# 64-bit samples; at its default rate, 44.1 kHz, it would resample the 48 kHz
# file, so the script sets 48 kHz, and a clock of its own that does not wait
# for real time renders the 10 s file in a moment. Its own %wav encoder writes
# 16-bit samples as 32767 x rounded toward zero, read back as a 32768th each:
# within two 16-bit steps of vornhost's rendering (less than 1 + |x| steps).
# Skipped (77) without liquidsoap (Debian package liquidsoap).
# Usage: LiquidsoapRender.sh <vornhost> <vornout.lv2> <LADSPA vornout.so> <label>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=$(realpath "$3")
label=$4
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package liquidsoap" liquidsoap

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Liquidsoap looks for LADSPA plug-ins in LIQ_LADSPA_DIRS when it is set (not
# LADSPA_PATH): our library's directory alone, not an installed Vorn Out.
export HOME="$tmp/home" LIQ_LADSPA_DIRS="${ladspa%/*}"
mkdir -p "$HOME"
liquidsoap --version | head -n 1

in="$tmp/input.wav"
groove "$in"

# the operator's controls | the output's encoder | vornhost's settings for the same sound | largest difference
renders=(
  'vorn=80.|%ffmpeg(format="wav", %audio(codec="pcm_f32le"))|--param Vorn=80|0'
  'vorn=100., volume=-2.5|%ffmpeg(format="wav", %audio(codec="pcm_f32le"))|--param Vorn=100 --param Volume=-2.5|0'
  'vorn=80.|%wav(stereo=true)|--param Vorn=80|0.0000611'
)
for row in "${renders[@]}"; do
  IFS='|' read -r controls encoder reference tolerance <<<"$row"
  out="$tmp/liquidsoap.wav"
  rm -f "$out"
  # Liquidsoap refuses to run as root unless told to (the test may run as root in a container).
  cat >"$tmp/render.liq" <<EOF
settings.init.allow_root.set(true)
settings.log.stdout.set(true)
settings.frame.audio.samplerate.set(48000)
s = ladspa.$label($controls, once(single("$in")))
clock.assign_new(sync="none", [s])
output.file($encoder, fallible=true, on_stop=shutdown, "$out", s)
EOF
  timeout 30 liquidsoap "$tmp/render.liq" >"$tmp/liquidsoap.log" 2>&1 ||
    fail "liquidsoap failed with ladspa.$label($controls) and $encoder"
  reference "$in" "$reference"
  echo "liquidsoap ladspa.$label($controls) into $encoder:"
  "$vornhost" compare "$expected" "$out" --tolerance "$tolerance" ||
    fail "Liquidsoap's rendering with $controls and $encoder is not vornhost's ($reference)"
done
