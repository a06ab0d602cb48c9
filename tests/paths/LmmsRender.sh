#!/usr/bin/env bash
# LMMS renders a project headless with the LADSPA edition on a sample track's
# effect chain: LmmsSampleTrack.mmp plays vornout-input.wav through Vorn Out
# at Vorn 80, and lmms render PROJECT -o OUT -f wav -s 48000 -x 1 -a must
# write vornhost's rendering of the file at Vorn 80, to the bit, from the
# song's first frame (after the file, to the end of the next bar, comes the
# plug-in's tail on silence, not compared). LMMS loads the file as float and
# runs its effects in 32-bit float in periods of 256 frames at the output
# rate times the oversampling (-x, 2 unless told); it resamples the file to
# that rate, and the mix back to the output rate, so with its default
# oversampling the rendering is not vornhost's to the bit: two sines, 110 Hz
# and 2800 Hz, where Vorn boosts, must come out at the steady levels of
# vornhost's rendering within 0.1 dB. The sample track leaves out the file's
# last period, so the test signal ends with silence. LMMS stops an effect
# whose output has stayed below about -100 dBFS for longer than its decay
# (1 ms) and drops that period, which would cut into the quiet tail: the
# test's settings turn this auto-quit off, as LMMS's settings dialog does.
# Without -a LMMS writes 16-bit samples as 32767 x rounded toward zero, read
# back as a 32768th each: within two 16-bit steps (less than 1 + |x| steps).
# Skipped (77) without lmms (Debian package lmms).
# Usage: LmmsRender.sh <vornhost> <vornout.lv2> <LADSPA vornout.so> <path_audio> <LmmsSampleTrack.mmp>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
ladspa=$(realpath "$3")
path_audio=$4
project=$(realpath "$5")
vorn=80
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package lmms" lmms

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# LMMS keeps its settings in ~/.lmmsrc.xml and looks for the project's sample
# in its working folder's samples/. It looks in LADSPA_PATH before
# /usr/lib/ladspa and takes the first vornout.so: our library, not an
# installed one.
export HOME="$tmp/home" LADSPA_PATH="${ladspa%/*}"
samples="$HOME/lmms/samples"
mkdir -p "$samples"
cat >"$HOME/.lmmsrc.xml" <<EOF
<?xml version="1.0"?>
<!DOCTYPE lmms-config-file>
<lmms>
  <paths workingdir="$HOME/lmms/"/>
  <ui disableautoquit="1"/>
</lmms>
EOF
# LMMS refuses to run as root unless told to (the test may run as root in a container).
as_root=()
if [ "$(id -u)" -eq 0 ]; then as_root=(--allowroot); fi
lmms "${as_root[@]}" --version | head -n 1

# The groove, then 0.1 s of silence for the period the sample track leaves out;
# the sines, half a second of silence then 2 s at -18 dBFS.
groove "$tmp/groove.wav"
"$path_audio" excerpt "$tmp/groove.wav" "$tmp/groove-padded.wav" 10 0.1
groove_seconds=10.1
"$path_audio" sines "$tmp/sines.wav" 0.5 2 110 2800 -18

# lmms render's options beside -f wav -s 48000 | the signal | the check (same: vornhost's rendering,
# its largest difference; levels: its steady levels, within the dB)
renders=(
  "-a -x 1|groove-padded|same 0"
  "-x 1|groove-padded|same 0.0000611"
  "|sines|levels 0.1"
)
for row in "${renders[@]}"; do
  IFS='|' read -r options signal check <<<"$row"
  read -r -a option_args <<<"$options"
  read -r kind allowed <<<"$check"
  cp "$tmp/$signal.wav" "$samples/vornout-input.wav"
  out="$tmp/lmms.wav"
  rm -f "$out"
  timeout 60 lmms "${as_root[@]}" render "$project" -o "$out" -f wav -s 48000 "${option_args[@]}" \
    >"$tmp/lmms.log" 2>&1 || fail "lmms render failed with ${options:-its default options}"
  reference "$tmp/$signal.wav" "--param Vorn=$vorn"
  echo "lmms render -f wav -s 48000 ${options:-(2x oversampling, 16-bit)} of the $signal:"
  if [ "$kind" = same ]; then
    "$path_audio" excerpt "$out" "$tmp/lmms-start.wav" "$groove_seconds" 0
    "$vornhost" compare "$expected" "$tmp/lmms-start.wav" --tolerance "$allowed" ||
      fail "LMMS's rendering with ${options:-its default options} is not vornhost's"
  else
    "$path_audio" levels "$expected" "$out" "$allowed" ||
      fail "LMMS's rendering with ${options:-its default options} is not at the levels of vornhost's"
  fi
done
