#!/usr/bin/env bash
# One entry point for newcomers and CI, over the presets in CMakePresets.json. It builds for the
# machine it runs on (amd64, arm64 or armhf Debian) natively, into build/<architecture>.
#   ./build.sh demo         build the plug-in and vornhost, then render the demo through the plug-in
#   ./build.sh test         build natively, cross-build the other architectures Debian has cross
#                           compilers for here, build the sanitized builds, run every test
#   ./build.sh bench        build natively, then time the plug-in, count its instructions (on every
#                           architecture, from an amd64 machine) and compare it with peers
#   ./build.sh deps [demo|test|bench]
#                           install what that command needs (default: test), which it does first
#   ./build.sh plan COMMAND print COMMAND's steps: what it would install, build and test, and what
#                           it skips
# VORNOUT_MACHINE_ARCH=amd64|arm64|armhf plans or builds as if on that machine (default: dpkg's).
set -euo pipefail
cd "$(dirname "$0")"

log() { printf '==> %s\n' "$*"; }

# The machine's own architecture is the one dpkg installs for, which is also its compiler's
# target: uname names the kernel's processor, aarch64 for a 32-bit system on a 64-bit kernel.
machine_arch=${VORNOUT_MACHINE_ARCH:-$(dpkg --print-architecture)}

# Per machine: its folder under build/, its native presets (with tests and benchmarks, demo,
# bench), the cross builds Debian 12 has compilers for there (preset:architecture:compiler), and
# the sanitized builds Debian's clang 14 runs there: the address sanitizer with the fuzz targets
# and the thread sanitizer on the 64-bit architectures; on armhf, where the address sanitizer and
# libFuzzer abort at start-up (a check in their stack unwinder, even for an empty program), the
# undefined-behaviour sanitizer alone.
case "$machine_arch" in
  amd64)
    native=x86_64 native_preset=x86_64 demo_preset=demo bench_preset=bench
    crosses=(aarch64:arm64:g++-aarch64-linux-gnu armhf:armhf:g++-arm-linux-gnueabihf)
    sanitized_presets=(asan tsan) test_skips=()
    ;;
  arm64)
    native=aarch64 native_preset=aarch64-native demo_preset=demo-aarch64 bench_preset=bench-aarch64
    crosses=(armhf:armhf:g++-arm-linux-gnueabihf x86_64-cross:amd64:g++-x86-64-linux-gnu)
    sanitized_presets=(asan tsan) test_skips=()
    ;;
  armhf)
    native=armhf native_preset=armhf-native demo_preset=demo-armhf bench_preset=bench-armhf
    crosses=()
    sanitized_presets=(ubsan)
    test_skips=("the aarch64 and x86_64 cross builds: Debian 12 has no cross compilers for them on armhf"
      "the asan build and the fuzz targets: clang 14's address sanitizer and libFuzzer abort at start-up on armhf"
      "the tsan build: Debian's clang 14 has no thread sanitizer for armhf"
      "the NEON lanes in the ubsan build: clang 14 builds NEON only for whole files (armhf-native tests them)")
    ;;
  *)
    echo "$0: builds on amd64, arm64 and armhf Debian machines, not on '$machine_arch'" >&2
    exit 2
    ;;
esac

# The plug-in formats' own headers, LV2's and LADSPA's, are the same for every architecture; ladspa-sdk also
# brings analyseplugin, which the LADSPA tests run.
DEMO_PACKAGES=(cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev ladspa-sdk liblilv-dev)
BENCH_PACKAGES=("${DEMO_PACKAGES[@]}" libgtest-dev libbenchmark-dev valgrind lilv-utils
  zam-plugins dpf-plugins-vst lsp-plugins-vst lsp-plugins-lv2)
# The LV2 edition live on JACK (bench/jackbench.sh, tests/paths): jalv on a JACK server, ecasound playing
# and recording.
BENCH_PACKAGES+=(jackd2 jalv ecasound)
TEST_PACKAGES=("${BENCH_PACKAGES[@]}" gnuplot-nox clang-format locales ardour sordi dpf-source qtractor
  clang-14 libclang-rt-14-dev llvm-14)
# LADSPA plug-ins for vornhost's tests beside ladspa-sdk's examples: a stereo one with control outputs,
# filters whose bounds follow the sample rate and whose cleanup needs an activated instance, and a
# library whose labels are URIs.
TEST_PACKAGES+=(tap-plugins swh-plugins lsp-plugins-ladspa)
# The other programs that run the LV2 edition outside a DAW (tests/paths): GStreamer's LV2 element and the
# elements of its pipeline, PipeWire with WirePlumber in a D-Bus session of their own, ffmpeg's lv2 filter.
TEST_PACKAGES+=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  pipewire wireplumber dbus-daemon ffmpeg)
# The programs that run the LADSPA edition there: aplay on an ALSA device (the ladspa plug-in is alsa-lib's
# own), a PulseAudio daemon with paplay, parecord and pactl, in a D-Bus session of their own.
TEST_PACKAGES+=(alsa-utils pulseaudio pulseaudio-utils)
# The programs that run the LADSPA edition outside a DAW (tests/paths): a Liquidsoap script, LMMS
# rendering a project headless, melt's LADSPA filter.
TEST_PACKAGES+=(liquidsoap lmms melt)
# sox's ladspa effect runs the LADSPA edition (tests/paths); the other programs there run it too.
TEST_PACKAGES+=(sox)
# The packaging zips the LV2 bundle for the boards' uploads and its test unzips it (tests/package); the
# sushi configurations' test reads them with python3 (tests/paths).
TEST_PACKAGES+=(zip unzip python3)

# The cross builds, with the compilers and the target's libraries they link; their tests run under
# qemu-user on the target's own C and C++ runtime. They build after the native build: their
# cross_renders test compares with its renders.
cross_presets=() CROSS_PACKAGES=()
if [ ${#crosses[@]} -gt 0 ]; then CROSS_PACKAGES+=(qemu-user); fi
for cross in "${crosses[@]}"; do
  IFS=: read -r preset arch compiler <<<"$cross"
  cross_presets+=("$preset")
  CROSS_PACKAGES+=("$compiler" "libsndfile1-dev:$arch" "libebur128-dev:$arch" "liblilv-dev:$arch"
    "libc6:$arch" "libstdc++6:$arch")
done
TEST_PACKAGES+=("${CROSS_PACKAGES[@]}")
# The instruction counts of every architecture run from amd64 machines, with the ARM cross builds.
BENCH_CROSS_PACKAGES=()
if [ "$machine_arch" = amd64 ]; then BENCH_CROSS_PACKAGES=("${CROSS_PACKAGES[@]}"); fi

# The demo renders into out/demo through the native build's plug-in.
plugin=build/$native/host/vornout.so
vornhost=build/$native/tools/vornhost/vornhost

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages PACKAGE...: those not installed yet. PACKAGE:ARCH adds ARCH to dpkg's.
install_packages() {
  local missing=() arch p
  for arch in $(printf '%s\n' "$@" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$arch" || as_root dpkg --add-architecture "$arch"
  done
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# generate_locale LANGUAGE_TERRITORY.UTF-8, unless the system has it.
generate_locale() {
  locale -a 2>/dev/null | grep -qix "${1%.*}.utf8" && return
  log "generating the $1 locale"
  as_root localedef -i "${1%.*}" -f UTF-8 "$1"
}

# Every C++ source as the checked-in .clang-format lays it out.
check_format() {
  log "checking the formatting of the C++ sources"
  find . \( -path ./build -o -path ./out -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
}

# build CONFIGURE_PRESET [BUILD_PRESET]: configure and build, with the time it took.
build() {
  local started=$SECONDS
  log "configuring and building ${2:-$1}"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "${2:-$1}"
  log "built ${2:-$1} in $((SECONDS - started)) s"
}

# build_targets CONFIGURE_PRESET TARGET...: configure and build only these targets.
build_targets() {
  local preset=$1
  shift
  log "configuring $preset and building $*"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target "$@"
}

test_preset() {
  log "testing $1"
  ctest --preset "$1"
}

# The steps of a command, one record a step, "KIND: ARGUMENTS" (or "KIND" alone): plan prints
# them and run_step runs them, so that what a command plans is what it does.
steps=()
step() {
  local kind=$1
  shift
  if [ $# -gt 0 ]; then steps+=("$kind: $*"); else steps+=("$kind"); fi
}

# add_steps COMMAND [ARGUMENT]: COMMAND's steps on this machine, after those already in steps.
add_steps() {
  local skip preset
  case "$1" in
    deps)
      case "${2:-test}" in
        demo) step "install packages" "${DEMO_PACKAGES[@]}" ;;
        bench) step "install packages" "${BENCH_PACKAGES[@]}" "${BENCH_CROSS_PACKAGES[@]}" ;;
        test)
          step "install packages" "${TEST_PACKAGES[@]}"
          # The parameter-text tests also run in a locale that writes a decimal comma.
          step "generate locale" de_DE.UTF-8
          ;;
        *) usage ;;
      esac
      ;;
    test)
      add_steps deps test
      step "check formatting"
      for skip in "${test_skips[@]}"; do step skip "$skip"; done
      for preset in "$native_preset" "${cross_presets[@]}" "${sanitized_presets[@]}"; do step build "$preset"; done
      for preset in "${sanitized_presets[@]}" "$native_preset" "${cross_presets[@]}"; do
        step test "$preset"
        # What each fuzz target found: the asan build has them.
        if [ "$preset" = asan ]; then step "print fuzz summaries" "$preset"; fi
      done
      ;;
    demo)
      add_steps deps demo
      step build "$demo_preset"
      # A demo groove rendered through the plug-in at five settings.
      step run "$vornhost" demo "$plugin" out/demo --param Vorn --values 0,25,50,80,100 --force
      ;;
    bench)
      add_steps deps bench
      step build "$native_preset" "$bench_preset"
      # Blocks timed through the plug-in, then each block of a long run with "Vorn" moving.
      step run "build/$native/bench/vornout_bench"
      step run "build/$native/bench/worst_block"
      # Instructions counted under callgrind.
      step run bench/callgrind.sh "build/$native"
      if [ "$machine_arch" = amd64 ]; then
        step "build targets" x86_64 insn_count vornout_blocks
        for preset in aarch64 armhf; do step "build targets" "$preset" vornout_blocks; done
        # Instructions counted on every architecture.
        step run bench/icount.sh build/x86_64 build/aarch64 build/armhf
      else
        step skip "the instruction counts of every architecture: they run from an amd64 machine (callgrind for x86_64, qemu-user for ARM)"
      fi
      # Loud stereo rendered through the plug-in and its peers; the LV2 edition timed beside the VST 2
      # library and an LV2 peer; the LV2 edition live on JACK, and the same graph without it.
      step run bench/peers.sh "build/$native"
      step run "build/$native/bench/editions_bench"
      step run bench/lv2bench.sh "build/$native"
      step run bench/jackbench.sh "build/$native"
      ;;
    *) usage ;;
  esac
}

# run_step RECORD: one step of steps. Its arguments are words but a skip's reason.
run_step() {
  local kind=${1%%: *} rest args
  rest=${1#"$kind"}
  rest=${rest#: }
  read -r -a args <<<"$rest"
  case "$kind" in
    "install packages") install_packages "${args[@]}" ;;
    "generate locale") generate_locale "${args[@]}" ;;
    "check formatting") check_format ;;
    skip) log "skipping $rest" ;;
    build) build "${args[@]}" ;;
    "build targets") build_targets "${args[@]}" ;;
    test) test_preset "${args[@]}" ;;
    "print fuzz summaries") cat "build/${args[0]}"/tests/fuzz/*.summary ;;
    run)
      log "running $rest"
      "${args[@]}"
      ;;
    *)
      echo "$0: no such step: $1" >&2
      exit 1
      ;;
  esac
}

usage() {
  echo "usage: $0 demo|test|bench|deps [demo|test|bench]|plan COMMAND" >&2
  exit 2
}

case "${1:-}" in
  plan)
    shift
    add_steps "${1:-}" "${@:2}"
    echo "machine: $machine_arch, native build in build/$native"
    printf '%s\n' "${steps[@]}"
    ;;
  demo | test | bench | deps)
    add_steps "$@"
    for record in "${steps[@]}"; do run_step "$record"; done
    ;;
  *) usage ;;
esac
