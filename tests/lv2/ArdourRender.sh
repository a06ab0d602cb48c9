#!/usr/bin/env bash
# Ardour 7 runs the LV2 edition headless: ardour7-lua builds a session
# (ArdourSession.lua) with the test signal on a stereo track and Vorn Out on
# it at a factory preset and another Vorn setting, and ardour7-export renders
# it. The export must be the input as vornhost renders it at the same
# settings, and louder than the input. Skipped (77) without Ardour (Debian
# package ardour).
# Usage: ArdourRender.sh <vornhost> <vornout.lv2>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
preset="Max Vorn"
vorn=80

if ! command -v ardour7-lua >/dev/null || ! command -v ardour7-export >/dev/null; then
  echo "skipped: no ardour7-lua or ardour7-export (Debian package ardour)"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Ardour writes its configuration and caches under these; English names for
# its editing operations (ArdourSession.lua relies on one).
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data"
export LC_ALL=C LANGUAGE=C
export LV2_PATH="${bundle%/*}"
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$here/ArdourPlayer.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

fail() {
  echo "FAILED: $*"
  exit 1
}

# Ardour 7.3 now and then corrupts its heap, hangs, or exports the session
# a few samples early (seen with ardour7-export and with ardour7-lua's own
# export, under load). Such an attempt is shown and made again, twice at most.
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
  echo "$1 ended with status $status"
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

# The test signal: vornhost's 10 s groove, stereo 32-bit float at 48 kHz.
"$vornhost" demo "$bundle" "$tmp/signal" --param Vorn --values 0 >/dev/null
in="$tmp/signal/demo-input.wav"

build_session() {
  rm -rf "$tmp/session"
  run_ardour "$tmp/session.log" ardour7-lua "$here/ArdourSession.lua" "$tmp/session" "$in" "$preset" "$vorn"
}
retry "ardour7-lua built no session" build_session
grep '^Vorn' "$tmp/session.log"

# Ardour lists every preset the bundle has.
listed=$(sed -n 's/^preset: //p' "$tmp/session.log" | sort)
expected=$("$vornhost" info "$bundle" --json | sed -n 's/^ *"programs": \[\(.*\)\]$/\1/p' | sed 's/", "/\n/g; s/"//g' | sort)
[ -n "$expected" ] || fail "vornhost lists no presets for $bundle"
[ "$listed" = "$expected" ] || fail "Ardour lists the presets [$listed], the bundle has [$expected]"

# The same length, rate and channels as the input, and the samples of
# vornhost's rendering at the preset and Vorn setting. Not to the bit: Ardour
# sets the controls after activating the plug-in, which glides to them and
# retunes its filters only once the glide has moved 0.2 % of Vorn, so they
# may settle up to that far off (-66 dBFS here). Vorn 1 % or Volume 0.1 dB
# off differ by -53 and -44 dBFS.
"$vornhost" render "$bundle" "$in" "$tmp/expected.wav" --program "$preset" --param "Vorn=$vorn" >/dev/null
out="$tmp/export.wav"
export_session() {
  rm -f "$out"
  run_ardour "$tmp/export.log" ardour7-export -b float -o "$out" "$tmp/session" vornout || return 1
  [ -f "$out" ] || fail "ardour7-export wrote no $out"
  "$vornhost" compare "$tmp/expected.wav" "$out" --tolerance 0.001
}
retry "Ardour's export is not vornhost's rendering" export_session

# Louder than the input: 0.9 LU at this setting (integrated loudness, the
# measure's 4th figure).
"$vornhost" measure "$in" "$out" | tee "$tmp/measure.txt"
awk 'NR == 2 { before = $10 } NR == 3 { after = $10 } END { exit !(after > before + 0.5) }' "$tmp/measure.txt" ||
  fail "the export is not louder than the input"
