#!/bin/sh
# Renders one input through this build's vornhost and plug-in, under the
# target's emulator, and through the machine's native build's, at several
# "Vorn" settings and block sizes, and compares each pair of renders exactly:
# the chain computes in the order written on every architecture.
# Usage: CompareRenders.sh NATIVE_BUILD WORK_DIR INPUT_MAKER VORNHOST PLUGIN [EMULATOR...]
# Exits 77, which CTest reports as skipped, when there is no native build.
set -eu
native=$1 work=$2 maker=$3 vornhost=$4 plugin=$5
shift 5
native_host=$native/tools/vornhost/vornhost
native_plugin=$native/host/vornout.so
if [ -z "$native" ] || [ ! -x "$native_host" ] || [ ! -f "$native_plugin" ]; then
  echo "no native vornhost and plug-in in '$native' (VORNOUT_NATIVE_BUILD) to compare with; build them first"
  exit 77
fi

mkdir -p "$work"
"$@" "$maker" "$work/input.wav"
status=0
for setting in 0:512 25:64 50:4096 80:17 100:5 100:512; do
  vorn=${setting%:*} block=${setting#*:}
  out=$work/vorn$vorn-block$block
  "$native_host" render "$native_plugin" "$work/input.wav" "$out-native.wav" --param "Vorn=$vorn" --block "$block" \
    --force >/dev/null
  "$@" "$vornhost" render "$plugin" "$work/input.wav" "$out-target.wav" --param "Vorn=$vorn" --block "$block" \
    --force >/dev/null
  printf 'Vorn %s, blocks of %s: ' "$vorn" "$block"
  "$native_host" compare "$out-native.wav" "$out-target.wav" --tolerance 0 || status=1
done
exit $status
