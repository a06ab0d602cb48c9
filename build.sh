#!/usr/bin/env bash
# One entry point for newcomers and CI, over the presets in CMakePresets.json.
#   ./build.sh demo   build x86_64's plug-in and vornhost, then render the demo through the plug-in
#   ./build.sh test   install what is missing, build all three architectures and the sanitized builds,
#                     run every test
#   ./build.sh bench  build x86_64 and what the ARM builds' counts need, then time the plug-in, count its
#                     instructions on every architecture and compare it with peers
set -euo pipefail
cd "$(dirname "$0")"

DEMO_PACKAGES=(cmake ninja-build g++ libsndfile1-dev libebur128-dev lv2-dev liblilv-dev)
BENCH_PACKAGES=("${DEMO_PACKAGES[@]}" libgtest-dev libbenchmark-dev valgrind lilv-utils
  zam-plugins dpf-plugins-vst lsp-plugins-vst lsp-plugins-lv2)
# The ARM builds' instruction counts: their cross builds, run under qemu-user.
BENCH_CROSS_PACKAGES=(g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  libsndfile1-dev:arm64 libebur128-dev:arm64 liblilv-dev:arm64
  libsndfile1-dev:armhf libebur128-dev:armhf liblilv-dev:armhf)
TEST_PACKAGES=("${BENCH_PACKAGES[@]}" gnuplot-nox clang-format locales
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  libsndfile1-dev:arm64 libebur128-dev:arm64 liblilv-dev:arm64
  libsndfile1-dev:armhf libebur128-dev:armhf liblilv-dev:armhf sordi dpf-source qtractor
  clang-14 libclang-rt-14-dev llvm-14)

log() { printf '==> %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages PACKAGE...: those not installed yet.
install_packages() {
  local missing=()
  # The ARM builds of the offline host link libsndfile and libebur128 built for their target.
  for a in arm64 armhf; do
    if printf '%s\n' "$@" | grep -q ":$a\$"; then
      dpkg --print-foreign-architectures | grep -qx "$a" || as_root dpkg --add-architecture "$a"
    fi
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

vornhost() {
  build/x86_64/tools/vornhost/vornhost "$@"
}

case "${1:-}" in
  test)
    install_packages "${TEST_PACKAGES[@]}"
    generate_test_locale
    check_format
    # x86_64 first: the ARM builds' cross_renders test compares with its renders.
    for preset in x86_64 aarch64 armhf asan tsan; do build "$preset"; done
    test_preset asan
    cat build/asan/tests/fuzz/*.summary
    for preset in tsan x86_64 aarch64 armhf; do test_preset "$preset"; done
    ;;
  demo)
    install_packages "${DEMO_PACKAGES[@]}"
    build demo
    log "rendering a demo groove through build/x86_64/host/vornout.so"
    vornhost demo build/x86_64/host/vornout.so out/demo --param Vorn --values 0,25,50,80,100 --force
    ;;
  bench)
    install_packages "${BENCH_PACKAGES[@]}" "${BENCH_CROSS_PACKAGES[@]}"
    build x86_64 bench
    build_targets x86_64 worst_block insn_count vornout_blocks editions_bench vornout_lv2_bundle vornout_clap
    for preset in aarch64 armhf; do build_targets "$preset" vornout_blocks; done
    log "timing blocks through build/x86_64/host/vornout.so"
    build/x86_64/bench/vornout_bench
    log "timing each block of a long run with \"Vorn\" moving"
    build/x86_64/bench/worst_block
    log "counting instructions"
    bench/callgrind.sh build/x86_64
    log "counting instructions on every architecture"
    bench/icount.sh build/x86_64 build/aarch64 build/armhf
    log "rendering loud stereo through the plug-in and its peers"
    bench/peers.sh build/x86_64
    log "timing the LV2 edition beside the VST 2 library and an LV2 peer"
    build/x86_64/bench/editions_bench
    bench/lv2bench.sh build/x86_64
    ;;
  *)
    echo "usage: $0 demo|test|bench" >&2
    exit 2
    ;;
esac
