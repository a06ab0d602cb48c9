# shellcheck shell=bash
# Sourced by the Ardour tests: Ardour 7 from Debian (package ardour), run
# headless in a temporary home of its own, and how its tools are run and
# retried. Defines $tmp (removed on exit), ardour_require, fail, run_ardour,
# retry, vst3_scan and declared.

# ardour_require TOOL...: skipped (77) without them.
ardour_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null && [ ! -x "$tool" ]; then
      echo "skipped: no $tool (Debian package ardour)"
      exit 77
    fi
  done
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Ardour writes its configuration, plug-in caches and presets under these:
# nothing of the machine's own is read or changed. English names for its
# editing operations (ArdourSession.lua relies on one).
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data"
export LC_ALL=C LANGUAGE=C
mkdir -p "$HOME"
# Ardour reads every LV2 bundle installed as it starts, seconds with large
# collections; an empty LV2_PATH leaves it none (the LV2 test sets its own).
export LV2_PATH="$tmp/lv2"
mkdir -p "$LV2_PATH"

fail() {
  echo "FAILED: $*"
  exit 1
}

# Ardour 7.3 now and then corrupts its heap, hangs, or exports the session
# a few samples early (seen with ardour7-export and with ardour7-lua's own
# export, under load, with either edition). ardour7-export aborts on a
# double free as it ends while its thread loading the MIDNAM files of
# /usr/share/ardour7/patchfiles still runs (which, under valgrind, writes
# into Ardour's error stream after exit destroyed it), or waits forever for
# its butler thread as the export starts; no plug-in code is on any stack.
# Such an attempt is shown and made again, twice at most.
attempts=3

# run_ardour LOG COMMAND...: status 0 when it succeeds, 1 when it died by a
# signal or hung; a plain failure fails the test.
run_ardour() {
  local log=$1 status=0
  shift
  timeout -k 5 60 "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && return 0
  if [ "$status" -ne 124 ] && [ "$status" -lt 128 ]; then
    cat "$log"
    fail "$1 ended with status $status"
  fi
  echo "$1 ended with status $status, after:"
  tail -n 3 "$log"
  return 1
}

# retry WHAT COMMAND...: the command, attempted up to $attempts times.
retry() {
  local what=$1 attempt
  shift
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    "$@" && return 0
  done
  fail "$what, $attempts times"
}

# Ardour's VST 3 scanner, which loads a bundle in a process of its own and
# describes it in a cache file under $XDG_CACHE_HOME/ardour7/vst/. Ardour's
# tools started without a window list only the VST 3 plug-ins in that cache,
# so a bundle scanned here is the only one they find, whatever the machine
# has installed.
vst3_scanner=/usr/lib/ardour7/ardour-vst3-scanner

# vst3_scan BUNDLE LOG: scanned verbosely into the cache, the scanner's
# output in LOG.
vst3_scan() {
  # Ardour's tools take a cache file only if it is newer than the bundle by
  # whole seconds: a bundle built within the current second waits for the next.
  local newest
  newest=$(find "$1" -printf '%T@\n' | sort -n | tail -n 1)
  while [ "$(date +%s)" -le "${newest%.*}" ]; do
    sleep 0.1
  done
  if ! LD_LIBRARY_PATH=/usr/lib/ardour7 run_ardour "$2" "$vst3_scanner" -v -f "$1"; then
    cat "$2"
    fail "$vst3_scanner died or hung on $1"
  fi
}

# declared IDENTITY NAME: the text Identity.h declares as NAME.
declared() {
  sed -n "s/^constexpr char $2\\[\\] = \"\\(.*\\)\";.*/\\1/p" "$1"
}
