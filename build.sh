#!/usr/bin/env bash
# One entry point for newcomers and CI.
#   ./build.sh demo   build, then render the demo through the plug-in
#   ./build.sh test   install what is missing, build all three architectures, run every test
#   ./build.sh bench  build x86_64, then time the plug-in, count its instructions and compare it with peers
set -euo pipefail
cd "$(dirname "$0")"

ARCHES=(x86_64 aarch64 armhf)
declare -A TOOLCHAIN=(
  [x86_64]=""
  [aarch64]="cmake/toolchain-aarch64-linux-gnu.cmake"
  [armhf]="cmake/toolchain-arm-linux-gnueabihf.cmake"
)
PACKAGES=(
  cmake ninja-build g++ libgtest-dev libbenchmark-dev
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  libsndfile1-dev libebur128-dev zam-plugins dpf-plugins-vst lsp-plugins-vst gnuplot-nox
  libsndfile1-dev:arm64 libebur128-dev:arm64 libsndfile1-dev:armhf libebur128-dev:armhf
  clang-14 libclang-rt-14-dev llvm-14 valgrind
)
declare -A EMULATOR=(
  [aarch64]="qemu-aarch64 -L /usr/aarch64-linux-gnu"
  [armhf]="qemu-arm -L /usr/arm-linux-gnueabihf"
)
# Renders of one input by the three builds agree within single precision.
CROSS_TOLERANCE=1e-4

log() { printf '==> %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  # The offline host links libsndfile and libebur128 built for each target.
  for a in arm64 armhf; do
    dpkg --print-foreign-architectures | grep -qx "$a" || as_root dpkg --add-architecture "$a"
  done
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# build_arch ARCH [TARGET...]: everything unless targets are named.
build_arch() {
  local arch=$1 dir=build/$1 started=$SECONDS
  shift
  local args=(-S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
  [ -n "${TOOLCHAIN[$arch]}" ] && args+=("-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN[$arch]}")
  log "configuring and building $arch"
  cmake "${args[@]}" >/dev/null
  if [ $# -gt 0 ]; then cmake --build "$dir" --target "$@"; else cmake --build "$dir"; fi
  log "built $arch in $((SECONDS - started)) s"
}

vornhost() {
  local arch=$1
  shift
  ${EMULATOR[$arch]:-} "build/$arch/tools/vornhost/vornhost" "$@"
}

# The demo groove rendered by each architecture's host and plug-in, against x86_64's.
cross_check() {
  local dir=out/cross
  log "comparing the renders of x86_64, aarch64 and armhf"
  vornhost x86_64 demo build/x86_64/host/vornout.so "$dir/x86_64" --param Vorn --values 0,25,50,80,100 --force >/dev/null
  for arch in aarch64 armhf; do
    mkdir -p "$dir/$arch"
    for vorn in 0 25 50 80 100; do
      vornhost "$arch" render "build/$arch/host/vornout.so" "$dir/x86_64/demo-input.wav" "$dir/$arch/vorn-$vorn.wav" \
        --param "Vorn=$vorn" --force >/dev/null
      vornhost x86_64 compare "$dir/x86_64/vorn-$vorn.wav" "$dir/$arch/vorn-$vorn.wav" --tolerance "$CROSS_TOLERANCE"
    done
  done | tee "$dir/compare.txt"
  log "worst cross-architecture difference: $(awk '{for (i = 1; i < NF; i++) if ($i == "difference") print $(i + 1)}' \
    "$dir/compare.txt" | sort -g | tail -1) (tolerance $CROSS_TOLERANCE)"
}

# Native builds with clang's sanitizers: address and undefined behaviour over
# the whole test suite and the fuzz targets (tests/fuzz), threads over the
# tests that run several threads (cmake/Sanitizers.cmake).
sanitized_checks() {
  local clang=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
  log "building with the address and undefined-behaviour sanitizers, and the fuzz targets"
  cmake -S . -B build/asan "${clang[@]}" -DVORNOUT_SANITIZE=address,undefined -DVORNOUT_FUZZ=ON >/dev/null
  cmake --build build/asan
  log "testing under the address and undefined-behaviour sanitizers, fuzzing each target for a minute"
  ctest --test-dir build/asan --output-on-failure -j2
  cat build/asan/tests/fuzz/*.summary
  log "building with the thread sanitizer"
  cmake -S . -B build/tsan "${clang[@]}" -DVORNOUT_SANITIZE=thread >/dev/null
  cmake --build build/tsan --target concurrency_tests reliability_tests
  log "testing under the thread sanitizer"
  ctest --test-dir build/tsan --output-on-failure -R '^(concurrency_tests|reliability_tests)$'
}

test_arch() {
  local arch=$1
  log "testing $arch"
  ctest --test-dir "build/$arch" --output-on-failure
}

case "${1:-}" in
  test)
    install_packages
    for arch in "${ARCHES[@]}"; do build_arch "$arch"; done
    sanitized_checks
    cross_check
    for arch in "${ARCHES[@]}"; do test_arch "$arch"; done
    ;;
  demo)
    install_packages
    build_arch x86_64 vornout vornhost
    log "rendering a demo groove through build/x86_64/host/vornout.so"
    vornhost x86_64 demo build/x86_64/host/vornout.so out/demo --param Vorn --values 0,25,50,80,100 --force
    ;;
  bench)
    install_packages
    build_arch x86_64
    log "timing blocks through build/x86_64/host/vornout.so"
    build/x86_64/bench/vornout_bench
    log "counting instructions"
    bench/callgrind.sh build/x86_64
    log "rendering loud stereo through the plug-in and its peers"
    bench/peers.sh build/x86_64
    ;;
  *)
    echo "usage: $0 demo|test|bench" >&2
    exit 2
    ;;
esac
