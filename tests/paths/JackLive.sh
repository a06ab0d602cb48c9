#!/usr/bin/env bash
# jalv hosts the LV2 edition live on JACK as the README's recipe for a board
# does: a JACK server of its own (jackd, dummy backend, 48 kHz, periods of 256
# frames), jalv with Vorn Out, the ports connected with jack_connect between
# a test signal and a recorder (one ecasound client playing a file and
# recording), Vorn set at jalv's prompt. The test signal is two sines, 110 Hz
# on the left and 2800 Hz on the right, where Vorn boosts; the recording's
# steady level on each channel must be that of vornhost's rendering of the
# same signal at the same setting. Then a mono source, as on a guitar chain:
# the player's left port alone connected to both of Vorn Out's inputs, at the
# levels of vornhost's rendering of that one sine on both. Then the bypass set
# at the prompt (enabled 0): the input's level. Skipped (77) without jackd, jack_connect
# and jack_wait (Debian package jackd2), jalv or ecasound.
# Usage: JackLive.sh <vornhost> <vornout.lv2> <path_audio>
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
path_audio=$3
uri=https://tamberlyn.example/plugins/vornout
vorn=80
tolerance_db=0.1
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian packages jackd2, jalv and ecasound" jackd jack_connect jack_lsp jack_wait jalv ecasound

tmp=$(mktemp -d)
# The clients before the server: a client leaving a server that is gone waits.
cleanup() {
  exec 3>&-
  stop_started
  rm -rf "$tmp"
}
trap cleanup EXIT
# A server name of its own, so that the test neither meets nor starts any
# other JACK server; only this build's bundle for jalv to find.
export JACK_DEFAULT_SERVER="vornout-test-$$" JACK_NO_START_SERVER=1
export HOME="$tmp/home" LV2_PATH="${bundle%/*}"
mkdir -p "$HOME"

has_port() { jack_lsp | grep -qx "$1"; }
connect() { jack_connect "$1" "$2" >/dev/null 2>&1; }

# The test signal: half a second of silence, time to connect the ports, then
# the sines at -18 dBFS for 2 s; vornhost's rendering at the setting.
signal="$tmp/sines.wav"
"$path_audio" sines "$signal" 0.5 2 110 2800 -18
reference "$signal" "--param Vorn=$vorn"

jackd -d dummy -r 48000 -p 256 >"$tmp/jackd.log" 2>&1 &
started+=($!)
jack_wait -w -t 10 >/dev/null 2>&1 || fail "jackd did not start"

# jalv reads commands from its standard input, here a pipe the test writes.
mkfifo "$tmp/jalv.in"
# Line by line, so that the test sees its answers as they come.
stdbuf -oL jalv -x -n vornout "$uri" <"$tmp/jalv.in" >"$tmp/jalv.log" 2>&1 &
started+=($!)
exec 3>"$tmp/jalv.in"
wait_for "jalv ports" has_port vornout:out_r

# record NAME COMMAND EXPECTED [mono]: the command typed at jalv's prompt,
# then the signal through Vorn Out and recorded by an ecasound client called
# NAME (a client that just left may still hold its old name a while), at
# EXPECTED's steady levels; with mono, the player's left port feeds both inputs.
record() {
  local name=$1 command=$2 expected=$3 right=out_2 player symbol value
  if [ "${4:-}" = mono ]; then right=out_1; fi
  read -r _ symbol value <<<"$command"
  echo "$command" >&3
  # jalv answers with the control's new value.
  wait_for "'$command' at jalv's prompt" grep -Eq "(^|> )$symbol = $value(\.0+)?$" "$tmp/jalv.log"
  rm -f "$tmp/recording.wav"
  ecasound -q -G:jack,"$name",notransport -f:f32_le,2,48000 -a:play -i "$signal" -o jack \
    -a:rec -i jack -o "$tmp/recording.wav" -t:3 >"$tmp/ecasound.log" 2>&1 3>&- &
  player=$!
  started+=("$player")
  # A client's ports connect once it is active, a moment after they appear.
  wait_for "connection to Vorn Out's left input" connect "$name:out_1" vornout:in_l
  wait_for "connection to Vorn Out's right input" connect "$name:$right" vornout:in_r
  wait_for "connection from Vorn Out's left output" connect vornout:out_l "$name:in_1"
  wait_for "connection from Vorn Out's right output" connect vornout:out_r "$name:in_2"
  wait "$player" || fail "ecasound failed"
  echo "$command:"
  "$path_audio" levels "$expected" "$tmp/recording.wav" "$tolerance_db" ||
    fail "the recording after '$command' is not at the levels of $expected"
}
record player "set vorn $vorn" "$expected"
# The left sine on both channels is what the left port feeds both inputs.
"$path_audio" sines "$tmp/mono.wav" 0.5 2 110 110 -18
reference "$tmp/mono.wav" "--param Vorn=$vorn"
record mono "set vorn $vorn" "$expected" mono
record bypassed "set enabled 0" "$signal"
