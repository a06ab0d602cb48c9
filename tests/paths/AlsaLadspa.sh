#!/usr/bin/env bash
# The shipped ALSA configuration (ladspa/alsa/vornout-alsa.conf) puts the
# LADSPA edition on an ALSA device, "vornout", through alsa-lib's own ladspa
# plug-in, and aplay plays a file to it as a player on a machine with no sound
# server would. alsa-lib reads only the test's configuration
# (ALSA_CONFIG_PATH): the shipped file as a user installs it, then the build's
# LADSPA folder in place of /usr/lib/ladspa and, in place of the card, ALSA's
# file plug-in, which writes what reaches it to a raw file, with a null device
# behind it: no sound card is needed. The ladspa plug-in works in 32-bit float
# and hands that on, so the file must be vornhost's rendering of the input at
# the same controls, to the bit: with the shipped controls, with them edited by
# name and played in small periods, and from a 16-bit file, which the plug in
# front converts to float exactly. Skipped (77) without aplay (Debian package
# alsa-utils; the ladspa plug-in is alsa-lib's, libasound2).
# Usage: AlsaLadspa.sh <vornhost> <vornout.lv2> <path_audio> <LADSPA vornout.so> <vornout-alsa.conf>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2") # the reference the helpers render with: every edition sounds the same
path_audio=$3
ladspa=$(realpath "$4")
config=$(realpath "$5")
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package alsa-utils" aplay

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The controls the file ships with, which a row may replace as its comments say.
shipped='controls [ 0 80 ]'
grep -qF "$shipped" "$config" || fail "$config has no '$shipped'"

# The test signal: 3 s of vornhost's groove and 0.1 s of silence, no whole
# number of aplay's periods; and the same in 16-bit samples (vornhost's bypass
# passes them).
sound=3 silence=0.1 rate=48000
length=$(awk -v sound=$sound -v silence=$silence 'BEGIN { print sound + silence }')
groove "$tmp/groove.wav"
"$path_audio" excerpt "$tmp/groove.wav" "$tmp/input.wav" "$sound" "$silence"
"$vornhost" render "$bundle" "$tmp/input.wav" "$tmp/input16.wav" --param Enabled=0 --bits 16 >/dev/null

# le BYTES VALUE: VALUE as BYTES bytes, little-endian.
le() {
  local i bytes=
  for ((i = 0; i < $1; i++)); do bytes+=$(printf '\\x%02x' $(($2 >> 8 * i & 255))); done
  printf '%b' "$bytes"
}
# float_wav RAW WAV: the file plug-in's RAW output, interleaved stereo 32-bit
# float at the input's rate, in a WAV file.
float_wav() {
  local size
  size=$(stat -c %s "$1")
  {
    printf RIFF
    le 4 $((size + 36))
    printf 'WAVEfmt '
    le 4 16                     # the format chunk's size
    le 2 3                      # IEEE float
    le 2 2                      # channels
    le 4 $rate                  # frames a second
    le 4 $((rate * 8))          # bytes a second
    le 2 8                      # bytes a frame
    le 2 32                     # bits a sample
    printf data
    le 4 "$size"
    cat "$1"
  } >"$2"
}

# input | aplay's options | the controls line | vornhost's settings for the same sound
plays=(
  "input.wav||$shipped|--param Vorn=80"
  "input.wav|--period-size=256 --buffer-size=1024|controls { \"Vorn (%)\" 25 \"Volume (dB)\" -3.5 }|--param Vorn=25 --param Volume=-3.5"
  "input16.wav||$shipped|--param Vorn=80"
)
for row in "${plays[@]}"; do
  IFS='|' read -r input options controls reference <<<"$row"
  installed=$(<"$config")
  {
    printf '%s\n' "${installed/"$shipped"/"$controls"}"
    cat <<EOF
pcm.vornout_ladspa.path "${ladspa%/*}"
pcm.!vornout_output {
    type file
    file "$tmp/output.raw"
    format raw
    slave.pcm { type null }
}
EOF
  } >"$tmp/asound.conf"
  rm -f "$tmp/output.raw"
  read -r -a aplay_options <<<"$options"
  ALSA_CONFIG_PATH="$tmp/asound.conf" timeout 20 aplay -v -D vornout "${aplay_options[@]}" "$tmp/$input" >"$tmp/aplay.log" 2>&1 ||
    fail "aplay -D vornout${options:+ $options} failed with $controls"
  # What alsa-lib set up: the plug's conversion, the controls, the periods,
  # the format reaching the file.
  echo "aplay -D vornout${options:+ $options} $input with $controls:" \
    "$(grep -m1 '^Plug PCM' "$tmp/aplay.log" || echo 'Plug PCM: none');" \
    "$(sed -n 's/^ *[0-9]* \(".*"\) = \([-0-9.]*\)$/\1 \2/p' "$tmp/aplay.log" | paste -sd ' ');" \
    "periods of $(awk '/period_size/ { print $3; exit }' "$tmp/aplay.log") frames;" \
    "$(awk '/^Final file PCM/ { at = 1 } at && /format/ { print $3; exit }' "$tmp/aplay.log") to the file"
  float_wav "$tmp/output.raw" "$tmp/output.wav"
  # aplay fills its last period with silence: the input's length of it.
  "$path_audio" excerpt "$tmp/output.wav" "$tmp/played.wav" "$length" 0
  reference "$tmp/$input" "$reference"
  "$vornhost" compare "$expected" "$tmp/played.wav" ||
    fail "what aplay${options:+ $options} played of $input through $controls is not vornhost's rendering ($reference)"
done
