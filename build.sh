#!/usr/bin/env bash
# One entry point for newcomers and CI, over the presets in CMakePresets.json. It builds for the
# machine it runs on (amd64, arm64 or armhf Debian) natively, into build/<architecture>.
#   ./build.sh demo         build the plug-in and vornhost, then render the demo through the plug-in
#   ./build.sh test         install what is missing, build natively, cross-build the other
#                           architectures Debian has cross compilers for here, build the sanitized
#                           builds, run every test
#   ./build.sh bench        build natively, then time the plug-in, count its instructions (on every
#                           architecture, from an amd64 machine) and compare it with peers
#   ./build.sh plan COMMAND print what COMMAND would install, build and test, and what it skips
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

DEMO_PACKAGES=(cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev liblilv-dev)
BENCH_PACKAGES=("${DEMO_PACKAGES[@]}" libgtest-dev libbenchmark-dev valgrind lilv-utils
  zam-plugins dpf-plugins-vst lsp-plugins-vst lsp-plugins-lv2)
# The LV2 edition live on JACK (bench/jackbench.sh, tests/paths): jalv on a JACK server, ecasound playing
# and recording.
BENCH_PACKAGES+=(jackd2 jalv ecasound)
TEST_PACKAGES=("${BENCH_PACKAGES[@]}" gnuplot-nox clang-format locales ardour sordi dpf-source qtractor
  clang-14 libclang-rt-14-dev llvm-14)
# The other programs that run the LV2 edition outside a DAW (tests/paths): GStreamer's LV2 element and the
# elements of its pipeline, PipeWire with WirePlumber in a D-Bus session of their own.
TEST_PACKAGES+=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  pipewire wireplumber dbus-daemon)

# The cross builds, with the compilers and the target's libraries they link. They build after the
# native build: their cross_renders test compares with its renders.
cross_presets=() CROSS_PACKAGES=()
if [ ${#crosses[@]} -gt 0 ]; then CROSS_PACKAGES+=(qemu-user); fi
for cross in "${crosses[@]}"; do
  IFS=: read -r preset arch compiler <<<"$cross"
  cross_presets+=("$preset")
  CROSS_PACKAGES+=("$compiler" "libsndfile1-dev:$arch" "libebur128-dev:$arch" "liblilv-dev:$arch")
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

# build CONFIGURE_PRESET [BUILD_PRESET]: configure and build, with the time it took.
build() {
  local started=$SECONDS
  log "configuring and building ${2:-$1}"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "${2:-$1}"
  log "built ${2:-$1} in $((SECONDS - started)) s"
}

# Every C++ source as the checked-in .clang-format lays it out.
check_format() {
  log "checking the formatting of the C++ sources"
  find . \( -path ./build -o -path ./out -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
}

# The parameter-text tests also run in a locale that writes a decimal comma.
generate_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return
  log "generating the de_DE.UTF-8 locale"
  as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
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

# plan COMMAND: what COMMAND installs, builds and tests on this machine, and what it skips.
plan() {
  local packages=() builds=() tests=() skips=() skip
  case "$1" in
    test)
      packages=("${TEST_PACKAGES[@]}")
      builds=("$native_preset" "${cross_presets[@]}" "${sanitized_presets[@]}")
      tests=("${sanitized_presets[@]}" "$native_preset" "${cross_presets[@]}")
      skips=("${test_skips[@]}")
      ;;
    demo) packages=("${DEMO_PACKAGES[@]}") builds=("$demo_preset") ;;
    bench) packages=("${BENCH_PACKAGES[@]}" "${BENCH_CROSS_PACKAGES[@]}") builds=("$bench_preset") ;;
    *) usage ;;
  esac
  echo "machine: $machine_arch, native build in build/$native"
  echo "packages: ${packages[*]}"
  echo "build: ${builds[*]}"
  echo "test: ${tests[*]}"
  for skip in "${skips[@]}"; do echo "skip: $skip"; done
}

usage() {
  echo "usage: $0 demo|test|bench|plan demo|test|bench" >&2
  exit 2
}

case "${1:-}" in
  test)
    install_packages "${TEST_PACKAGES[@]}"
    generate_test_locale
    check_format
    for skip in "${test_skips[@]}"; do log "skipping $skip"; done
    for preset in "$native_preset" "${cross_presets[@]}" "${sanitized_presets[@]}"; do build "$preset"; done
    for preset in "${sanitized_presets[@]}" "$native_preset" "${cross_presets[@]}"; do
      test_preset "$preset"
      # What each fuzz target found, where a build has them.
      if compgen -G "build/$preset/tests/fuzz/*.summary" >/dev/null; then cat "build/$preset"/tests/fuzz/*.summary; fi
    done
    ;;
  demo)
    install_packages "${DEMO_PACKAGES[@]}"
    build "$demo_preset"
    log "rendering a demo groove through $plugin"
    "$vornhost" demo "$plugin" out/demo --param Vorn --values 0,25,50,80,100 --force
    ;;
  bench)
    install_packages "${BENCH_PACKAGES[@]}" "${BENCH_CROSS_PACKAGES[@]}"
    build "$native_preset" "$bench_preset"
    log "timing blocks through $plugin"
    "build/$native/bench/vornout_bench"
    log "timing each block of a long run with \"Vorn\" moving"
    "build/$native/bench/worst_block"
    log "counting instructions"
    bench/callgrind.sh "build/$native"
    if [ "$machine_arch" = amd64 ]; then
      build_targets x86_64 insn_count vornout_blocks
      for preset in aarch64 armhf; do build_targets "$preset" vornout_blocks; done
      log "counting instructions on every architecture"
      bench/icount.sh build/x86_64 build/aarch64 build/armhf
    else
      log "skipping the instruction counts of every architecture: they run from an amd64 machine (callgrind for x86_64, qemu-user for ARM)"
    fi
    log "rendering loud stereo through the plug-in and its peers"
    bench/peers.sh "build/$native"
    log "timing the LV2 edition beside the VST 2 library and an LV2 peer"
    "build/$native/bench/editions_bench"
    bench/lv2bench.sh "build/$native"
    log "running the LV2 edition live on JACK, and the same graph without it"
    bench/jackbench.sh "build/$native"
    ;;
  plan) plan "${2:-}" ;;
  *) usage ;;
esac
