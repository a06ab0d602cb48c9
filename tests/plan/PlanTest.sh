#!/usr/bin/env bash
# What ./build.sh plans on each kind of Debian machine, without doing it: the
# native build in the folder named after the machine's architecture, the cross
# builds Debian has compilers for there, the sanitized builds its clang
# supports, the packages each command installs and what it skips.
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

# field NAME: the rest of the plan's line "NAME: ...".
field() { sed -n "s/^$1: \{0,1\}//p" <<<"$plan"; }

# machine | command | native folder | build presets | test presets | skip lines, ';' between
presets=(
  "amd64|test|x86_64|x86_64 aarch64 armhf asan tsan|asan tsan x86_64 aarch64 armhf|"
  "arm64|test|aarch64|aarch64-native armhf x86_64-cross asan tsan|asan tsan aarch64-native armhf x86_64-cross|"
  "armhf|test|armhf|armhf-native ubsan|ubsan armhf-native|the aarch64 and x86_64 cross builds: Debian 12 has no cross compilers for them on armhf;the asan build and the fuzz targets: clang 14's address sanitizer and libFuzzer abort at start-up on armhf;the tsan build: Debian's clang 14 has no thread sanitizer for armhf;the NEON lanes in the ubsan build: clang 14 builds NEON only for whole files (armhf-native tests them)"
  "amd64|demo|x86_64|demo||"
  "arm64|demo|aarch64|demo-aarch64||"
  "armhf|demo|armhf|demo-armhf||"
  "amd64|bench|x86_64|bench||"
  "arm64|bench|aarch64|bench-aarch64||"
  "armhf|bench|armhf|bench-armhf||"
)
for row in "${presets[@]}"; do
  IFS='|' read -r machine command folder builds tests skips <<<"$row"
  plan "$machine" "$command"
  [[ $(field machine) == *"native build in build/$folder" ]] || fail "machine line '$(field machine)', expected build/$folder"
  [ "$(field build)" = "$builds" ] || fail "builds '$(field build)', expected '$builds'"
  [ "$(field test)" = "$tests" ] || fail "tests '$(field test)', expected '$tests'"
  [ "$(field skip)" = "$(tr ';' '\n' <<<"$skips")" ] || fail "skips '$(field skip)', expected '$skips'"
done

# machine | command | packages it installs | patterns no package it installs may match
packages=(
  "arm64|test|g++-arm-linux-gnueabihf g++-x86-64-linux-gnu qemu-user libsndfile1-dev:amd64 liblilv-dev:armhf clang-14 libclang-rt-14-dev valgrind|g++-aarch64-* *:arm64"
  "armhf|test|g++ clang-14 libclang-rt-14-dev valgrind libgtest-dev|g++-* *:* qemu-user"
  "arm64|demo|cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev liblilv-dev|g++-* *:* clang* llvm* valgrind qemu-user zam-plugins libgtest-dev"
  "armhf|demo|cmake g++ liblilv-dev|g++-* *:* clang* valgrind qemu-user"
  "arm64|bench|libbenchmark-dev valgrind lilv-utils zam-plugins lsp-plugins-lv2 jackd2 jalv ecasound|g++-* *:* clang* qemu-user"
)
for row in "${packages[@]}"; do
  IFS='|' read -r machine command wanted unwanted <<<"$row"
  plan "$machine" "$command"
  read -r -a installed <<<"$(field packages)"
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
expected="cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev liblilv-dev libgtest-dev libbenchmark-dev
  valgrind lilv-utils zam-plugins dpf-plugins-vst lsp-plugins-vst lsp-plugins-lv2 gnuplot-nox clang-format locales ardour
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user libsndfile1-dev:arm64 libebur128-dev:arm64
  liblilv-dev:arm64 libsndfile1-dev:armhf libebur128-dev:armhf liblilv-dev:armhf sordi dpf-source qtractor
  clang-14 libclang-rt-14-dev llvm-14 gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad ecasound pipewire wireplumber dbus-daemon jackd2 jalv"
[ "$(field packages | tr ' ' '\n' | sort)" = "$(tr -s ' \n' '\n' <<<"$expected" | sed '/^$/d' | sort)" ] ||
  fail "packages '$(field packages)'"

# A machine build.sh does not build on is refused, by name.
case_name="i386 test"
if message=$(VORNOUT_MACHINE_ARCH=i386 "$build_sh" plan test 2>&1); then
  fail "planned for i386: $message"
fi
[[ $message == *"not on 'i386'"* ]] || fail "message '$message'"

exit $failed
