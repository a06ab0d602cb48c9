#!/usr/bin/env bash
# PulseAudio's module-ladspa-sink puts the LADSPA edition on a sink, "vornout",
# as the README's default.pa line does. A PulseAudio daemon of the test's own
# runs headless in a D-Bus session of its own (dbus-run-session), with a
# private runtime, state and configuration (its own daemon.conf and
# client.conf, no default.pa, no autospawn) and a null sink for the card;
# clients reach it alone (PULSE_SERVER). paplay plays a file into the vornout
# sink in 32-bit float at the sink's rate and parecord records the null sink's
# monitor: the recording, lined up, must be vornhost's rendering of the file at
# the same controls, to the bit, first with the module the startup script
# loaded, then with it loaded again by pactl with other controls. The null sink
# does not rewind (norewinds=1): on a rewind PulseAudio renders the rewound
# stretch again, which a card would play, but its monitor keeps what it had
# recorded, and the rewind when paplay starts would cut the sound's first
# milliseconds out of the recording. Skipped (77) without pulseaudio, pactl,
# paplay and parecord (Debian packages pulseaudio, pulseaudio-utils) or
# dbus-run-session (dbus-daemon).
# Usage: PulseAudioSink.sh <vornhost> <vornout.lv2> <path_audio> <LADSPA vornout.so>
# shellcheck disable=SC2317 # the functions in the session run through wait_for and the trap
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2") # the reference the helpers render with: every edition sounds the same
path_audio=$3
ladspa=$(realpath "$4")
rate=48000
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian packages pulseaudio, pulseaudio-utils and dbus-daemon" pulseaudio pactl paplay parecord dbus-run-session

# module_arguments CONTROLS: the vornout sink's, on the null sink, with control=CONTROLS.
module_arguments() { echo "sink_name=vornout sink_master=null plugin=vornout label=vornout control=$1"; }
# how the module is loaded (script: by the startup script, as from default.pa; the first row) | control= |
# vornhost's settings for the same sound
loads=(
  "script|0,80|--param Vorn=80"
  "pactl|-3.5,25|--param Vorn=25 --param Volume=-3.5"
)

# In the D-Bus session (below): the daemon, then the checks.
if [ -n "${VORNOUT_PULSEAUDIO_TEST:-}" ]; then
  tmp=$VORNOUT_PULSEAUDIO_TEST
  trap stop_started EXIT

  pulseaudio -n --daemonize=no --exit-idle-time=-1 --realtime=no --high-priority=no --use-pid-file=no \
    --log-target=stderr -F "$tmp/vornout.pa" >"$tmp/pulseaudio.log" 2>&1 &
  daemon=$!
  started+=("$daemon")
  # Whether the vornout sink is there; a daemon that ended or failed to load
  # a module of the script (it goes on without) ends the test at once.
  has_sink() {
    kill -0 "$daemon" 2>/dev/null || fail "pulseaudio ended"
    if grep -q 'Failed to load module' "$tmp/pulseaudio.log"; then fail "pulseaudio failed to load a module"; fi
    timeout 10 pactl list sinks short 2>/dev/null | grep -q "^[0-9]*	vornout	"
  }
  wait_for "vornout sink" has_sink
  echo "$(pulseaudio --version), sinks (name, module, format):"
  timeout 10 pactl list sinks short | cut -f 2-4

  # recorded BYTES: whether the recording holds BYTES.
  recorded() { [ "$(stat -c %s "$tmp/recording.wav" 2>/dev/null || echo 0)" -ge "$1" ]; }
  bytes_a_second=$((rate * 8))
  # play: the file played into the vornout sink and recorded from the null
  # sink's monitor, in 50 ms fragments, into $tmp/recording.wav.
  play() {
    local recorder
    rm -f "$tmp/recording.wav"
    parecord -d null.monitor --latency-msec=50 --format=float32le --rate=$rate --channels=2 --file-format=wav \
      "$tmp/recording.wav" >"$tmp/parecord.log" 2>&1 &
    recorder=$!
    started+=("$recorder")
    wait_for "recording" recorded $((bytes_a_second / 10))
    timeout 20 paplay -d vornout --format=float32le --rate=$rate --channels=2 "$tmp/input.wav" >"$tmp/paplay.log" 2>&1 ||
      fail "paplay failed or took 20 s"
    # paplay ends when the null sink has rendered the file's end; the monitor
    # hands it on a fragment or two later.
    wait_for "the end of the file in the recording" recorded $(($(stat -c %s "$tmp/recording.wav") + bytes_a_second / 4))
    stop "$recorder"
  }

  for row in "${loads[@]}"; do
    IFS='|' read -r loaded controls settings <<<"$row"
    if [ "$loaded" = pactl ]; then
      timeout 10 pactl unload-module module-ladspa-sink
      # shellcheck disable=SC2046 # the arguments as words, as typed
      timeout 10 pactl load-module module-ladspa-sink $(module_arguments "$controls") >/dev/null ||
        fail "pactl load-module module-ladspa-sink $(module_arguments "$controls") failed"
    fi
    reference "$tmp/input.wav" "$settings"
    play
    echo "loaded by $loaded with control=$controls:"
    "$path_audio" aligned "$expected" "$tmp/recording.wav" 0 ||
      fail "the recording through the sink with control=$controls is not vornhost's rendering ($settings), lined up"
  done
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Every place PulseAudio and its clients read or keep anything, under $tmp:
# its configuration (PULSE_CONFIG, PULSE_CLIENTCONFIG and what they would
# read from .d folders beside them), cookie (XDG_CONFIG_HOME), socket
# (XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH) and state; only this build's LADSPA
# library for it to load.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
export PULSE_RUNTIME_PATH="$tmp/runtime/pulse" PULSE_STATE_PATH="$tmp/state" PULSE_SERVER="unix:$tmp/runtime/pulse/native"
export PULSE_CONFIG="$tmp/daemon.conf" PULSE_CLIENTCONFIG="$tmp/client.conf" LADSPA_PATH="${ladspa%/*}"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$PULSE_STATE_PATH"
mkdir -m 700 "$XDG_RUNTIME_DIR"
: >"$PULSE_CONFIG"
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
# The startup script: the clients' socket, the card, and the line for default.pa.
IFS='|' read -r _ script_controls _ <<<"${loads[0]}"
cat >"$tmp/vornout.pa" <<EOF
load-module module-native-protocol-unix
load-module module-null-sink sink_name=null format=float32le rate=$rate channels=2 norewinds=1
load-module module-ladspa-sink $(module_arguments "$script_controls")
EOF

# The test signal: 2 s of vornhost's groove and 0.1 s of silence, 32-bit float
# at 48 kHz, as the sink runs.
groove "$tmp/groove.wav"
"$path_audio" excerpt "$tmp/groove.wav" "$tmp/input.wav" 2 0.1

VORNOUT_PULSEAUDIO_TEST=$tmp dbus-run-session -- bash "$0" "$@"
