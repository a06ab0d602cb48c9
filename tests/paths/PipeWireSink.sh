#!/usr/bin/env bash
# A shipped PipeWire configuration puts Vorn Out on a sink of its own:
# lv2/pipewire/vornout-sink.conf the LV2 edition on "Vorn Out", or, given the
# LADSPA library, ladspa/pipewire/vornout-ladspa-sink.conf the LADSPA edition
# on "Vorn Out (LADSPA)". PipeWire and WirePlumber run headless in a D-Bus
# session of their own (dbus-run-session), with a private runtime and
# configuration directory, so that no configuration installed on the machine
# adds a chain of its own; a null sink stands in for the sound card. The test
# sets a control on the running chain with pw-cli as the README says, plays a
# file into the sink with pw-play and records the null sink with pw-record:
# the recording, lined up, must be vornhost's rendering of the file at that
# setting, to the bit. For LV2, then a mono file, as a guitar gives, which
# PipeWire spreads onto both of the sink's channels and so both inputs: to the
# bit vornhost's rendering of the mono file, which feeds it to every input.
# Then a second control: for LV2 the bypass (enabled
# 0), the input itself; for LADSPA, which has no bypass, Volume. Skipped (77)
# without pipewire, pw-cli, pw-play and pw-record (Debian packages pipewire,
# pipewire-bin), wireplumber or dbus-run-session (dbus-daemon).
# Usage: PipeWireSink.sh <vornhost> <vornout.lv2> <path_audio> <sink.conf> [<LADSPA vornout.so>]
# shellcheck disable=SC2317 # the functions in the session run through wait_for, retry and the trap
set -euo pipefail
vornhost=$1
bundle=$(realpath "$2")
path_audio=$3
config=$(realpath "$4")
ladspa=${5:+$(realpath "$5")}
# The sink's node name and description, and the controls set in turn on the
# running chain: control | value | vornhost's settings for the sound then
# ("input": the bypass passes the input) | the file played (input.wav, or
# mono.wav, its left channel alone). A LADSPA control goes by its port's
# name, an LV2 one by its symbol.
if [ -n "$ladspa" ]; then
  node=vornout_ladspa description="Vorn Out (LADSPA)"
  plays=("Vorn (%)|80|--param Vorn=80|input.wav" "Volume (dB)|-3.5|--param Vorn=80 --param Volume=-3.5|input.wav")
else
  node=vornout description="Vorn Out"
  plays=("vorn|80|--param Vorn=80|input.wav" "vorn|80|--param Vorn=80|mono.wav" "enabled|0|input|input.wav")
fi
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

  # The nodes named $1, and whether there is one. A pw-cli that connects to a
  # PipeWire as it ends (a configuration it fails on) waits for ever.
  nodes_named() { timeout 5 pw-cli ls Node 2>/dev/null | grep -c "node.name = \"$1\"" || true; }
  has_node() { [ "$(nodes_named "$1")" -ge 1 ]; }
  # Whether output port $1 is linked to input port $2.
  linked() { pw-link -l | awk -v from="$1" -v to="$2" '$0 == from { at = 1; next } /^[^ ]/ { at = 0 } at && $2 == to { found = 1 } END { exit !found }'; }

  # Whether the sink is there; failing at once if PipeWire ended.
  sink_up() {
    kill -0 "$pipewire" 2>/dev/null || fail "PipeWire ended"
    has_node "effect_input.$node"
  }
  # PipeWire, then WirePlumber, which links the chain to the test output.
  start() {
    pipewire >"$tmp/pipewire.log" 2>&1 &
    pipewire=$!
    started+=("$pipewire")
    wait_for "$description sink" sink_up
    wireplumber >"$tmp/wireplumber.log" 2>&1 &
    started+=($!)
    wait_for "link from the chain to the test output" linked "effect_output.$node:output_FR" vorn-test-out:playback_FR
  }
  start

  # One chain, the sink its users choose by name.
  [ "$(nodes_named "effect_input.$node")" -eq 1 ] || fail "$(nodes_named "effect_input.$node") $description sinks"
  sink=$(pw-cli info "effect_input.$node")
  grep -qF "node.description = \"$description\"" <<<"$sink" || fail "the sink is not described as \"$description\": $sink"
  grep -q 'media.class = "Audio/Sink"' <<<"$sink" || fail "effect_input.$node is no Audio/Sink: $sink"

  # set CONTROL VALUE: the control set as the README says, and read back.
  set_control() {
    local control=$1 value=$2 shown
    pw-cli set-param "effect_input.$node" Props "{ params = [ \"vornout:$control\" $value ] }" >/dev/null
    shown=$(pw-cli enum-params "effect_input.$node" Props | grep -A1 -F "String \"vornout:$control\"" | tail -n 1)
    echo "vornout:$control: $shown"
    awk -v value="$value" '{ exit !($1 == "Float" && $2 + 0 == value + 0) }' <<<"$shown" ||
      fail "vornout:$control reads '$shown' after setting it to $value"
  }
  # play FILE EXPECTED: the file played into the sink and recorded from the
  # test output; status 0 when the recording, lined up, is EXPECTED.
  play() {
    local recorder
    rm -f "$tmp/recording.wav"
    pw-record --format f32 --rate 48000 --channels 2 --target vorn-test-out -P '{ stream.capture.sink = true }' \
      "$tmp/recording.wav" >"$tmp/pw-record.log" 2>&1 &
    recorder=$!
    started+=("$recorder")
    wait_for "recording" linked vorn-test-out:monitor_FR pw-record:input_FR
    pw-play --target "effect_input.$node" "$1"
    sleep 0.5
    kill -INT "$recorder"
    wait "$recorder" || true
    "$path_audio" aligned "$2" "$tmp/recording.wav" 0
  }
  # Each control set, then the file played. On this shared machine the graph
  # now and then misses a cycle under load and the recording loses a stretch.
  # Such an attempt is shown and made again, twice at most, on PipeWire
  # started afresh with the controls set so far set again: a new chain, whose
  # first playback starts from them as the first attempt's did.
  set_so_far=()
  for row in "${plays[@]}"; do
    IFS='|' read -r control value wanted file <<<"$row"
    reference "$tmp/$file" "$wanted"
    for attempt in 1 2 3; do
      if [ "$attempt" -gt 1 ]; then
        stop_started
        start
        for earlier in "${set_so_far[@]}"; do set_control "${earlier%|*}" "${earlier##*|}"; done
      fi
      set_control "$control" "$value"
      play "$tmp/$file" "$expected" && break
      [ "$attempt" -lt 3 ] || fail "the recording of $file after setting vornout:$control to $value is not $expected ($wanted), lined up, 3 times"
    done
    set_so_far+=("$control|$value")
  done
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Only this build's bundle for lilv to find, and its LADSPA library alone in
# place of /usr/lib/ladspa; PipeWire reads its configuration from
# PIPEWIRE_CONFIG_DIR alone, here $XDG_CONFIG_HOME/pipewire, where a user's
# ~/.config/pipewire would be, and WirePlumber keeps its state (stream
# volumes, default devices) under XDG_STATE_HOME.
export LV2_PATH="${bundle%/*}" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
export XDG_RUNTIME_DIR="$tmp/runtime" PIPEWIRE_RUNTIME_DIR="$tmp/runtime"
export PIPEWIRE_CONFIG_DIR="$XDG_CONFIG_HOME/pipewire"
if [ -n "$ladspa" ]; then export LADSPA_PATH="${ladspa%/*}"; fi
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
# then 0.1 s of silence (pw-play leaves out a file's last 1536 frames);
# vornhost renders it in the session for each control set.
groove "$tmp/groove.wav"
"$path_audio" excerpt "$tmp/groove.wav" "$tmp/input.wav" 3 0.1
"$path_audio" mono "$tmp/input.wav" "$tmp/mono.wav"

VORNOUT_PIPEWIRE_TEST=$tmp dbus-run-session -- bash "$0" "$@"
