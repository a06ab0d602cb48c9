#!/usr/bin/env bash
# The LV2 edition live on JACK, as tests/paths/JackLive.sh runs it: a JACK
# server of its own (jackd, dummy backend, 48 kHz, periods of 256 frames), an
# ecasound client playing vornhost's demo groove in a loop and recording it,
# with jalv hosting Vorn Out (Vorn 80 %) between the two, and the same graph
# without it. For each it prints the xruns jackd reports (clients that had not
# finished their period, and periods the server itself started late) and the
# DSP load jack_cpu_load reads once a second (mean and highest). Figures only:
# a shared machine stalls now and then by itself, even idle.
#
#   bench/jackbench.sh [BUILD_DIR] [SECONDS]      (default build/x86_64, 20 s a graph)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/x86_64}
seconds=${2:-20}
period=256
rate=48000
uri=https://tamberlyn.example/plugins/vornout
vornhost=$build/tools/vornhost/vornhost
bundle=$(realpath -m "$build/lib/lv2/vornout.lv2")  # lilv takes absolute paths only
for program in jackd jack_wait jack_connect jack_cpu_load jalv ecasound; do
  command -v "$program" >/dev/null || {
    echo "jackbench.sh: $program is missing: install jackd2, jalv and ecasound" >&2
    exit 1
  }
done
if [ ! -x "$vornhost" ] || [ ! -f "$bundle/manifest.ttl" ]; then
  echo "jackbench.sh: no vornhost or LV2 bundle in $build: build it first" >&2
  exit 1
fi
[[ $seconds =~ ^[1-9][0-9]*$ ]] || {
  echo "jackbench.sh: SECONDS is a whole number of seconds, not '$seconds'" >&2
  exit 2
}

tmp=$(mktemp -d)
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/../tests/paths/PathTest.sh"
trap 'exec 3>&-; stop_started; rm -rf "$tmp"' EXIT
export JACK_NO_START_SERVER=1 HOME="$tmp/home" LV2_PATH="${bundle%/*}"
mkdir -p "$HOME"

signal="$tmp/groove.wav"
groove "$signal"

# wait_for COMMAND...: until it succeeds, 10 s at most.
wait_for() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "jackbench.sh: timed out waiting for $*" >&2
  exit 1
}

has_port() { jack_lsp | grep -qx "$1"; }

# run LABEL WITH_PLUGIN N: one graph for $seconds (with Vorn Out when
# WITH_PLUGIN is yes) on a server of its own, then its figures.
run() {
  local label=$1 with=$2 n=$3
  export JACK_DEFAULT_SERVER="vornout-bench-$$-$n"
  jackd -d dummy -r "$rate" -p "$period" >"$tmp/jackd.log" 2>&1 &
  started+=($!)
  jack_wait -w -t 10 >/dev/null 2>&1 || {
    echo "jackbench.sh: jackd did not start:" >&2
    cat "$tmp/jackd.log" >&2
    exit 1
  }
  stdbuf -oL jack_cpu_load >"$tmp/load.log" 2>&1 &
  started+=($!)
  if [ "$with" = yes ]; then
    # jalv reads commands from its standard input, here a pipe kept open.
    rm -f "$tmp/jalv.in"
    mkfifo "$tmp/jalv.in"
    jalv -x -n vornout -c vorn=80 "$uri" <"$tmp/jalv.in" >"$tmp/jalv.log" 2>&1 &
    started+=($!)
    exec 3>"$tmp/jalv.in"
    wait_for has_port vornout:out_r
  fi
  ecasound -q -G:jack,player,notransport -f:f32_le,2,"$rate" -a:play -i audioloop,"$signal" -o jack \
    -a:rec -i jack -o "$tmp/recording.wav" -x -t:"$seconds" >"$tmp/ecasound.log" 2>&1 3>&- &
  local player=$!
  started+=("$player")
  if [ "$with" = yes ]; then
    wait_for jack_connect player:out_1 vornout:in_l
    wait_for jack_connect player:out_2 vornout:in_r
    wait_for jack_connect vornout:out_l player:in_1
    wait_for jack_connect vornout:out_r player:in_2
  else
    wait_for jack_connect player:out_1 player:in_1
    wait_for jack_connect player:out_2 player:in_2
  fi
  wait "$player" || true
  exec 3>&-
  stop_started
  local late_clients late_periods
  late_clients=$(grep -c 'JackEngine::XRun' "$tmp/jackd.log" || true)
  late_periods=$(grep -c 'JackTimedDriver::Process XRun' "$tmp/jackd.log" || true)
  # The first reading covers the start; the rest, one a second.
  awk -v label="$label" -v clients="$late_clients" -v periods="$late_periods" '
    /^jack DSP load/ { if (seen++) { sum += $4; n++; if ($4 > max) max = $4 } }
    END { printf "%-34s %8d %8d %10.2f %10.2f\n", label, clients + periods, clients, n ? sum / n : 0, max }' \
    "$tmp/load.log"
}

echo "JACK: dummy backend, $rate Hz, periods of $period frames, $seconds s a graph; ecasound plays the demo groove and records it"
printf '%-34s %8s %8s %10s %10s\n' "graph" "xruns" "clients" "DSP mean %" "DSP max %"
run "without Vorn Out" no 1
run "with Vorn Out (jalv, Vorn 80 %)" yes 2
echo "(xruns: periods the server started late and clients that had not finished theirs; clients: the latter)"
