#!/bin/sh
# Runs lane_paths_render on an emulated ARM processor with NEON and on one
# without, checks that each took the lanes meant for it, and compares the two
# renders byte for byte.
# Usage: CompareLanePaths.sh WORK_DIR RENDERER EMULATOR [EMULATOR_ARGS...]
set -eu
work=$1 renderer=$2 emulator=$3
shift 3
mkdir -p "$work"
for cpu in cortex-a15:neon cortex-r5f:plain; do
  model=${cpu%:*} expected=${cpu#*:}
  offered=$("$emulator" -cpu "$model" "$@" "$renderer" "$work/$expected.raw")
  if [ "$offered" != "$expected" ]; then
    echo "on $model the effect was offered '$offered' lanes, not '$expected'"
    exit 1
  fi
done
if cmp "$work/neon.raw" "$work/plain.raw"; then
  echo "NEON and plain lanes: the same $(wc -c <"$work/neon.raw") bytes"
else
  exit 1
fi
