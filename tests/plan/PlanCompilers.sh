#!/usr/bin/env bash
# Builds the effect's sources, with every header they include, with each
# compiler that ./build.sh test uses on an amd64, arm64 and armhf machine, for
# that machine's architecture: what a board would find out only after its
# first builds. A compiler that is not on this machine is skipped, visibly.
# Each preset's compiler is read from the presets and toolchain files; where
# neither names one, it is the machine's g++.
# Usage: PlanCompilers.sh BUILD_SH
set -euo pipefail
build_sh=$1
source_dir=$(cd "$(dirname "$build_sh")" && pwd)
failed=0
declare -A triple=([amd64]=x86_64-linux-gnu [arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf)
declare -A tried=()

# compiler_for MACHINE PRESET: the command that builds here what PRESET builds
# on MACHINE.
compiler_for() {
  local variables toolchain compiler
  variables=$(cd "$source_dir" && cmake --preset "$2" -N)
  toolchain=$(sed -n 's/^ *CMAKE_TOOLCHAIN_FILE[^=]*="\(.*\)"$/\1/p' <<<"$variables")
  compiler=$(sed -n 's/^ *CMAKE_CXX_COMPILER="\(.*\)"$/\1/p' <<<"$variables")
  if [ -n "$toolchain" ]; then
    # A cross toolchain names its compiler by the target's triple.
    sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$toolchain"
  elif [[ $compiler == clang* ]]; then
    echo "$compiler --target=${triple[$1]}"
  else
    echo "${triple[$1]}-g++"
  fi
}

for machine in amd64 arm64 armhf; do
  # The plan's build steps, one preset each.
  builds=$(VORNOUT_MACHINE_ARCH=$machine "$build_sh" plan test | sed -n 's/^build: //p')
  if [ -z "$builds" ]; then
    echo "FAIL no build steps in the plan on $machine"
    failed=1
  fi
  for preset in $builds; do
    compiler=$(compiler_for "$machine" "$preset")
    [ -z "${tried[$compiler]:-}" ] || continue
    tried[$compiler]=1
    if ! command -v "${compiler%% *}" >/dev/null; then
      echo "skip $compiler ($preset on $machine): not on this machine"
      continue
    fi
    # clang builds for another architecture with that architecture's g++ C++
    # library, which its cross compiler brings.
    # shellcheck disable=SC2086 # the compiler's words
    if ! $compiler -std=c++17 -E -o /dev/null -x c++ - <<<'#include <cmath>' 2>/dev/null; then
      echo "skip $compiler ($preset on $machine): no C++ library for that architecture here"
      continue
    fi
    result=ok
    for source in "$source_dir"/effect/*.cpp; do
      # shellcheck disable=SC2086
      if ! $compiler -std=c++17 -O2 -ffp-contract=off -I"$source_dir" -S -o /dev/null "$source"; then
        echo "FAIL $compiler ($preset on $machine): ${source#"$source_dir"/}"
        result=FAIL failed=1
      fi
    done
    [ $result = FAIL ] || echo "ok $compiler ($preset on $machine)"
  done
done
exit $failed
