#!/bin/sh
# Checks, on the system it runs on (an older board's, say), that every edition
# of the plug-in loads and renders there exactly as vornhost rendered it on the
# build machine. Builds the repository's own loaders of the five formats and a
# small render program with this system's compiler (installing, as root, what
# it lacks), renders the input through each edition as REFERENCES_DIR/renders
# lists, and compares each render with the reference, bit for bit.
# Usage: RenderOnThisSystem.sh PLUGINS_DIR REFERENCES_DIR
#   PLUGINS_DIR     the plug-ins as a build lays them out (host/vornout.so, lib/vst3/, lib/lv2/,
#                   clap/, lib/ladspa/): a copy of build/<architecture> with those folders
#   REFERENCES_DIR  what tests/older/MakeReferences.sh made from the same build
# RENDER_CHECK=PROGRAM uses an already built render program; JOBS=N compiles N files at a time.
# Prints a line per render; exits 1 when any edition fails to load or renders otherwise.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PLUGINS_DIR REFERENCES_DIR" >&2; exit 2; }
plugins=$1 references=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck disable=SC1091 # the system's own
. /etc/os-release
echo "system: ${PRETTY_NAME:-unknown}, $(uname -m), glibc $(getconf GNU_LIBC_VERSION | cut -d' ' -f2)"

# What the loaders need: a C++17 compiler, lilv (with the LV2 headers) and LADSPA's header.
packages="g++ pkg-config liblilv-dev lv2-dev ladspa-sdk"
have_tools() {
  command -v g++ >/dev/null && command -v pkg-config >/dev/null && pkg-config --exists lilv-0 &&
    [ -f /usr/include/ladspa.h ]
}

check=${RENDER_CHECK:-}
if [ -z "$check" ]; then
  if ! have_tools; then
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
      echo "needs $packages: install them (apt-get install $packages) or run this as root" >&2
      exit 2
    fi
    started=$(date +%s)
    apt-get update -q >/dev/null
    # shellcheck disable=SC2086 # one word per package
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $packages >/dev/null
    echo "installed $packages in $(($(date +%s) - started)) s"
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  started=$(date +%s)
  # -Wno-psabi: armhf's notes that GCC 7.1 changed how some arguments are passed.
  flags="-std=c++17 -O2 -Wno-psabi -I$repo -I$repo/tools $(pkg-config --cflags lilv-0)"
  # shellcheck disable=SC2016 # expanded by the inner shell
  printf '%s\n' "$repo"/tools/pluginhost/*.cpp "$repo"/tools/vsthost/*.cpp "$repo"/interfaces/Vst3Text.cpp \
    "$repo"/tests/older/RenderCheck.cpp |
    xargs -P "${JOBS:-$(nproc)}" -I{} sh -c 'g++ $1 -c "$2" -o "$3/$(basename "$2" .cpp).o"' - "$flags" {} "$work"
  check=$work/render_check
  # shellcheck disable=SC2046 # pkg-config's flags, one word each
  g++ -o "$check" "$work"/*.o $(pkg-config --libs lilv-0) -ldl
  echo "built the render program with $(g++ --version | head -n 1) in $(($(date +%s) - started)) s"
fi

failed=0
started=$(date +%s)
while read -r edition block reference settings; do
  # shellcheck disable=SC2086 # one word per setting
  "$check" "$plugins/$edition" "$references/input.wav" "$references/$reference" "$block" $settings ||
    failed=$((failed + 1))
done <"$references/renders"
renders=$(wc -l <"$references/renders")
echo "$((renders - failed)) of $renders renders identical to the references, in $(($(date +%s) - started)) s"
[ "$failed" = 0 ]
