#!/bin/sh
# Renders one input through every edition in a build with vornhost, at fixed
# settings and block sizes, as the references RenderOnThisSystem.sh compares
# another system's renders with. OUT_DIR gets the input, one render per
# edition and block size, and `renders`, a line for each: the edition's path
# in the build, the block size, the reference's file, the settings.
# Usage: MakeReferences.sh BUILD_DIR INPUT.wav OUT_DIR VORNHOST [EMULATOR...]
# (an emulator before VORNHOST runs a cross build's own vornhost).
set -eu
[ $# -ge 4 ] || { echo "usage: $0 BUILD_DIR INPUT.wav OUT_DIR VORNHOST [EMULATOR...]" >&2; exit 2; }
build=$1 input=$2 out=$3 vornhost=$4
shift 4
editions="host/vornout.so lib/vst3/vornout.vst3 lib/lv2/vornout.lv2 clap/vornout.clap lib/ladspa/vornout.so"
settings="Vorn=80 Volume=-3"
blocks="64 1"

mkdir -p "$out"
cp "$input" "$out/input.wav"
: >"$out/renders"
for edition in $editions; do
  for block in $blocks; do
    reference=$(echo "$edition" | tr / _)-block$block.wav
    params=
    for setting in $settings; do params="$params --param $setting"; done
    # shellcheck disable=SC2086 # one word per setting
    "$@" "$vornhost" render "$build/$edition" "$out/input.wav" "$out/$reference" --block "$block" --bits 32f \
      --force $params >/dev/null
    echo "$edition $block $reference $settings" >>"$out/renders"
  done
done
