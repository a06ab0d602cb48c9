#!/usr/bin/env bash
# The shipped PipeWire configuration (lv2/pipewire/vornout-sink.conf) puts the
# LV2 edition on a "Vorn Out" sink: PipeWire and WirePlumber run headless in a
# D-Bus session of their own (dbus-run-session), with a private runtime and
# configuration directory, so that no configuration installed on the machine
# adds a chain of its own; a null sink stands in for the sound card. The test
# sets Vorn on the running chain with pw-cli as the README says, plays a file
# into the sink with pw-play and records the null sink with pw-record: the
# recording, lined up, must be vornhost's rendering of the file at that
# setting, to the bit. Then the same with the bypass set (enabled 0): the
# input itself. Skipped (77) without pipewire, pw-cli, pw-play and pw-record
# (Debian packages pipewire, pipewire-bin), wireplumber or dbus-run-session
# (dbus-daemon).
# Usage: PipeWireSink.sh <vornhost> <vornout.lv2> <path_audio> <vornout-sink.conf>
# shellcheck disable=SC2317 # the functions in the session run through wait_for, retry and the trap
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
path_audio=$3
config=$(realpath "$4")
vorn=80
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian packages pipewire, wireplumber and dbus-daemon" pipewire pw-cli pw-play pw-record pw-link wireplumber \
  dbus-run-session

# In the D-Bus session (below): PipeWire with the configuration, WirePlumber,
# then the checks.
if [ -n "${VORNOUT_PIPEWIRE_TEST:-}" ]; then
  tmp=$VORNOUT_PIPEWIRE_TEST
  # WirePlumber, a client, before PipeWire.
  trap stop_started EXIT

  # The nodes named $1, and whether there is one.
  nodes_named() { pw-cli ls Node 2>/dev/null | grep -c "node.name = \"$1\"" || true; }
  has_node() { [ "$(nodes_named "$1")" -ge 1 ]; }
  # Whether output port $1 is linked to input port $2.
  linked() { pw-link -l | awk -v from="$1" -v to="$2" '$0 == from { at = 1; next } /^[^ ]/ { at = 0 } at && $2 == to { found = 1 } END { exit !found }'; }

  pipewire >"$tmp/pipewire.log" 2>&1 &
  started+=($!)
  wait_for "Vorn Out sink" has_node effect_input.vornout
  wireplumber >"$tmp/wireplumber.log" 2>&1 &
  started+=($!)
  wait_for "link from the chain to the test output" linked effect_output.vornout:output_FR vorn-test-out:playback_FR

  # One chain, the sink its users choose by name.
  [ "$(nodes_named effect_input.vornout)" -eq 1 ] || fail "$(nodes_named effect_input.vornout) Vorn Out sinks"
  sink=$(pw-cli info effect_input.vornout)
  grep -q 'node.description = "Vorn Out"' <<<"$sink" || fail "the sink is not described as \"Vorn Out\": $sink"
  grep -q 'media.class = "Audio/Sink"' <<<"$sink" || fail "effect_input.vornout is no Audio/Sink: $sink"

  # play CONTROL VALUE EXPECTED: the control set as the README says, the file
  # played into the sink and recorded from the test output; status 0 when the
  # recording, lined up, is EXPECTED.
  play() {
    local control=$1 value=$2 expected=$3 recorder shown
    pw-cli set-param effect_input.vornout Props "{ params = [ \"vornout:$control\" $value ] }" >/dev/null
    shown=$(pw-cli enum-params effect_input.vornout Props | grep -A1 "String \"vornout:$control\"" | tail -n 1)
    echo "vornout:$control: $shown"
    [[ $shown =~ Float\ $value(\.0*)?$ ]] || fail "vornout:$control reads '$shown' after setting it to $value"
    rm -f "$tmp/recording.wav"
    pw-record --format f32 --rate 48000 --channels 2 --target vorn-test-out -P '{ stream.capture.sink = true }' \
      "$tmp/recording.wav" >"$tmp/pw-record.log" 2>&1 &
    recorder=$!
    started+=("$recorder")
    wait_for "recording" linked vorn-test-out:monitor_FR pw-record:input_FR
    pw-play --target effect_input.vornout "$tmp/input.wav"
    sleep 0.5
    kill -INT "$recorder"
    wait "$recorder" || true
    "$path_audio" aligned "$expected" "$tmp/recording.wav" 0
  }
  # On this shared machine the graph now and then misses a cycle under load
  # and the recording loses a stretch. Such an attempt is shown and made
  # again, twice at most, after a second for the chain's tail to die away.
  retry() {
    for _ in 1 2 3; do
      "$@" && return 0
      sleep 1
    done
    fail "the recording after setting vornout:$2 to $3 is not $4, lined up, 3 times"
  }
  retry play vorn "$vorn" "$tmp/expected.wav"
  retry play enabled 0 "$tmp/input.wav"
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Only this build's bundle for lilv to find; PipeWire reads its configuration
# from PIPEWIRE_CONFIG_DIR alone, here $XDG_CONFIG_HOME/pipewire, where a
# user's ~/.config/pipewire would be, and WirePlumber keeps its state (stream
# volumes, default devices) under XDG_STATE_HOME.
export LV2_PATH="${bundle%/*}" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
export XDG_RUNTIME_DIR="$tmp/runtime" PIPEWIRE_RUNTIME_DIR="$tmp/runtime"
export PIPEWIRE_CONFIG_DIR="$XDG_CONFIG_HOME/pipewire"
mkdir -p "$HOME" "$XDG_STATE_HOME" "$PIPEWIRE_CONFIG_DIR/pipewire.conf.d"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for file in pipewire.conf client.conf client-rt.conf; do
  [ -f "/usr/share/pipewire/$file" ] || fail "no /usr/share/pipewire/$file"
  cp "/usr/share/pipewire/$file" "$PIPEWIRE_CONFIG_DIR/"
done
# The configuration as a user copies it, and a null sink with a higher
# priority than the Vorn Out sink, which WirePlumber makes the default output.
cp "$config" "$PIPEWIRE_CONFIG_DIR/pipewire.conf.d/"
cat >"$PIPEWIRE_CONFIG_DIR/pipewire.conf.d/test-output.conf" <<'EOF'
context.objects = [
    {   factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = "vorn-test-out"
            node.description = "Test output"
            media.class      = Audio/Sink
            audio.position   = [ FL FR ]
            priority.session = 3000
            priority.driver  = 3000
        }
    }
]
EOF

# The test signal: 3 s of vornhost's groove, stereo 32-bit float at 48 kHz,
# then 0.1 s of silence (pw-play leaves out a file's last 1536 frames), and
# vornhost's rendering of it.
groove "$tmp/groove.wav"
"$path_audio" excerpt "$tmp/groove.wav" "$tmp/input.wav" 3 0.1
reference "$tmp/input.wav" "--param Vorn=$vorn"

VORNOUT_PIPEWIRE_TEST=$tmp dbus-run-session -- bash "$0" "$@"
