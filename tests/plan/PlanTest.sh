#!/usr/bin/env bash
# What ./build.sh plans on each kind of Debian machine, without doing it (the
# steps it prints are the steps it runs): the native build in the folder named
# after the machine's architecture, the cross builds Debian has compilers for
# there, the sanitized builds its clang supports, in the order they build and
# test, the packages each command installs first and what it skips.
# Usage: PlanTest.sh BUILD_SH
set -euo pipefail
build_sh=$1
failed=0

fail() {
  printf 'FAIL %s: %s\n' "$case_name" "$*"
  failed=1
}

# plan MACHINE COMMAND: build.sh's plan as if on MACHINE, into $plan.
plan() {
  case_name="$1 $2"
  plan=$(VORNOUT_MACHINE_ARCH=$1 "$build_sh" plan "$2")
}

# field NAME: the rest of each of the plan's lines "NAME: ...", one a line.
field() { sed -n "s/^$1: \{0,1\}//p" <<<"$plan"; }

# The plan's steps as build.sh runs them, one a line: what follows the machine line.
steps() { sed 1d <<<"$plan"; }

# machine | command | native folder | its builds and tests in order | skip lines; ';' between lines
presets=(
  "amd64|test|x86_64|build: x86_64;build: aarch64;build: armhf;build: asan;build: tsan;test: asan;print fuzz summaries: asan;test: tsan;test: x86_64;test: aarch64;test: armhf|"
  "arm64|test|aarch64|build: aarch64-native;build: armhf;build: x86_64-cross;build: asan;build: tsan;test: asan;print fuzz summaries: asan;test: tsan;test: aarch64-native;test: armhf;test: x86_64-cross|"
  "armhf|test|armhf|build: armhf-native;build: ubsan;test: ubsan;test: armhf-native|the aarch64 and x86_64 cross builds: Debian 12 has no cross compilers for them on armhf;the asan build and the fuzz targets: clang 14's address sanitizer and libFuzzer abort at start-up on armhf;the tsan build: Debian's clang 14 has no thread sanitizer for armhf;the NEON lanes in the ubsan build: clang 14 builds NEON only for whole files (armhf-native tests them)"
  "amd64|demo|x86_64|build: demo|"
  "arm64|demo|aarch64|build: demo-aarch64|"
  "armhf|demo|armhf|build: demo-armhf|"
  "amd64|bench|x86_64|build: x86_64 bench;build targets: x86_64 insn_count vornout_blocks;build targets: aarch64 vornout_blocks;build targets: armhf vornout_blocks|"
  "arm64|bench|aarch64|build: aarch64-native bench-aarch64|the instruction counts of every architecture: they run from an amd64 machine (callgrind for x86_64, qemu-user for ARM)"
  "armhf|bench|armhf|build: armhf-native bench-armhf|the instruction counts of every architecture: they run from an amd64 machine (callgrind for x86_64, qemu-user for ARM)"
)
for row in "${presets[@]}"; do
  IFS='|' read -r machine command folder built skips <<<"$row"
  plan "$machine" "$command"
  [[ $(field machine) == *"native build in build/$folder" ]] || fail "machine line '$(field machine)', expected build/$folder"
  actual=$(steps | grep -E '^(build|build targets|test|print fuzz summaries):' | paste -sd';')
  [ "$actual" = "$built" ] || fail "builds and tests '$actual', expected '$built'"
  [ "$(field skip)" = "$(tr ';' '\n' <<<"$skips")" ] || fail "skips '$(field skip)', expected '$skips'"
  # The demo renders with the vornhost and the plug-in it has just built.
  if [ "$command" = demo ]; then
    others=$(steps | sed -n 's/^run: //p' | tr ' ' '\n' | grep '^build/' | grep -v "^build/$folder/" || true)
    [ -z "$others" ] || fail "renders with another build's $others"
  fi
  # What the command needs, it installs first, as ./build.sh deps does.
  deps=$(VORNOUT_MACHINE_ARCH=$machine "$build_sh" plan deps "$command" | sed 1d)
  [[ $deps == "install packages: "* ]] || fail "deps $command: $deps"
  [ "$(steps | head -n "$(wc -l <<<"$deps")")" = "$deps" ] || fail "does not begin with 'deps $command': $deps"
  # The parameter-text tests also run in a locale that writes a decimal comma.
  if [ "$command" = test ]; then
    [[ $deps == *$'\n'"generate locale: de_DE.UTF-8" ]] || fail "does not generate the de_DE.UTF-8 locale"
  fi
done

# Without a command, deps installs what test needs.
plan amd64 deps
[ "$plan" = "$(VORNOUT_MACHINE_ARCH=amd64 "$build_sh" plan deps test)" ] || fail "deps alone: $plan"

# machine | command | packages it installs | patterns no package it installs may match
packages=(
  "arm64|test|g++-arm-linux-gnueabihf g++-x86-64-linux-gnu qemu-user libsndfile1-dev:amd64 liblilv-dev:armhf libc6:amd64 libstdc++6:armhf clang-14 libclang-rt-14-dev valgrind|g++-aarch64-* *:arm64"
  "armhf|test|g++ clang-14 libclang-rt-14-dev valgrind libgtest-dev ladspa-sdk tap-plugins swh-plugins lsp-plugins-ladspa|g++-* *:* qemu-user"
  "arm64|demo|cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev ladspa-sdk liblilv-dev|g++-* *:* clang* llvm* valgrind qemu-user zam-plugins libgtest-dev"
  "armhf|demo|cmake g++ liblilv-dev|g++-* *:* clang* valgrind qemu-user"
  "arm64|bench|libbenchmark-dev valgrind lilv-utils zam-plugins lsp-plugins-lv2 jackd2 jalv ecasound|g++-* *:* clang* qemu-user"
)
for row in "${packages[@]}"; do
  IFS='|' read -r machine command wanted unwanted <<<"$row"
  plan "$machine" "$command"
  read -r -a installed <<<"$(field "install packages")"
  for p in $wanted; do
    [[ " ${installed[*]} " == *" $p "* ]] || fail "does not install $p"
  done
  for p in "${installed[@]}"; do
    for pattern in $unwanted; do
      # shellcheck disable=SC2053 # a glob on purpose
      [[ $p != $pattern ]] || fail "installs $p, which it does not need"
    done
  done
done

# CI's machine: the same packages as before build.sh planned per machine.
plan amd64 test
expected="cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev ladspa-sdk liblilv-dev libgtest-dev libbenchmark-dev
  valgrind lilv-utils zam-plugins dpf-plugins-vst lsp-plugins-vst lsp-plugins-lv2 gnuplot-nox clang-format locales ardour
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user libsndfile1-dev:arm64 libebur128-dev:arm64
  liblilv-dev:arm64 libsndfile1-dev:armhf libebur128-dev:armhf liblilv-dev:armhf libc6:arm64 libstdc++6:arm64
  libc6:armhf libstdc++6:armhf sordi dpf-source qtractor
  clang-14 libclang-rt-14-dev llvm-14 gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad ecasound pipewire wireplumber dbus-daemon jackd2 jalv ffmpeg tap-plugins swh-plugins lsp-plugins-ladspa sox
  alsa-utils pulseaudio pulseaudio-utils liquidsoap lmms melt zip unzip python3"
[ "$(field "install packages" | tr ' ' '\n' | sort)" = "$(tr -s ' \n' '\n' <<<"$expected" | sed '/^$/d' | sort)" ] ||
  fail "packages '$(field "install packages")'"

# A machine build.sh does not build on is refused, by name.
case_name="i386 test"
if message=$(VORNOUT_MACHINE_ARCH=i386 "$build_sh" plan test 2>&1); then
  fail "planned for i386: $message"
fi
[[ $message == *"not on 'i386'"* ]] || fail "message '$message'"

exit $failed
