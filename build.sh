#!/usr/bin/env bash
# One entry point for newcomers and CI.
#   ./build.sh demo   build, then render the demo through the plug-in
#   ./build.sh test   install what is missing, build all three architectures, run every test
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
)

log() { printf '==> %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build_arch() {
  local arch=$1 dir=build/$1
  local args=(-S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
  [ -n "${TOOLCHAIN[$arch]}" ] && args+=("-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN[$arch]}")
  log "configuring and building $arch"
  cmake "${args[@]}" >/dev/null
  cmake --build "$dir"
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
    for arch in "${ARCHES[@]}"; do test_arch "$arch"; done
    ;;
  demo)
    install_packages
    build_arch x86_64
    log "built: $(ls build/x86_64/framework)"
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
