# shellcheck shell=bash
# Sourced by the scripts that start servers and clients of their own (JACK,
# PipeWire, their clients): each appends a process's PID to `started`, and
# stop_started ends them newest first, clients before the servers they use.
started=()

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

stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
  started=()
}
