# shellcheck shell=bash
# shellcheck disable=SC2154 # vornhost, bundle and tmp are set by the test that sources this
# Sourced by every path test and by bench/jackbench.sh, which set `vornhost`,
# `bundle` and their scratch directory `tmp`: the programs a test needs, how
# it fails and waits, its test signal and the renderings a program's must
# match, and the servers and clients it started (JACK, PipeWire, their
# clients), each of whose PIDs it appends to `started`.
started=()

# need PACKAGES PROGRAM...: skipped (77) unless every PROGRAM is installed;
# PACKAGES names the Debian packages that have them.
need() {
  local program
  for program in "${@:2}"; do
    if ! command -v "$program" >/dev/null; then
      echo "skipped: no $program ($1)"
      exit 77
    fi
  done
}

# fail MESSAGE: the test fails, showing the end of each log it wrote.
fail() {
  local log
  echo "FAILED: $*"
  for log in "$tmp"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $log"
    tail -n 20 "$log"
  done
  exit 1
}

# wait_for WHAT COMMAND...: until the command succeeds, 10 s at most.
wait_for() {
  local what=$1 tries
  shift
  for ((tries = 0; tries < 100; tries++)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "no $what after 10 s"
}

# groove FILE: the test signal, vornhost's 10 s demo groove, stereo 32-bit
# float at 48 kHz.
groove() {
  "$vornhost" demo "$bundle" "$tmp/demo" --param Vorn --values 0 >/dev/null
  mv "$tmp/demo/demo-input.wav" "$1"
}

# reference SIGNAL SETTINGS: sets `expected` to what a program's rendering of
# SIGNAL must be: SIGNAL itself for "input" (the bypass passes it), else
# vornhost's rendering of it with SETTINGS (its options) in $tmp/expected.wav,
# which must not be SIGNAL once more.
reference() {
  local settings
  if [ "$2" = input ]; then
    expected=$1
    return
  fi
  read -r -a settings <<<"$2"
  expected="$tmp/expected.wav"
  "$vornhost" render "$bundle" "$1" "$expected" "${settings[@]}" --force >/dev/null
  if "$vornhost" compare "$1" "$expected" >/dev/null 2>&1; then fail "vornhost's rendering with $2 is the input"; fi
}

# stop PID: asked to end, then made to after 5 s.
stop() {
  local tries
  kill "$1" 2>/dev/null || return 0
  for ((tries = 0; tries < 50; tries++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Ends what was started newest first, clients before the servers they use.
stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
  started=()
}
