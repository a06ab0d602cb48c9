#!/usr/bin/env bash
# The sushi configurations for Elk Audio OS that the README gives, checked
# against the plug-in as sushi would meet it (sushi itself is not in Debian):
# each file is JSON; its plug-in is this build's (the VST 3 class's name and
# bundle, the LV2 URI); its initial state names only parameters the edition
# lists, as sushi names them (the VST 3 parameters' titles without the bypass
# and program parameters, which sushi takes for its own; the LV2 control
# ports' names), with normalised values, which sushi maps onto each range as
# vornhost does: rendering the test groove with them must give, to the bit,
# the rendering at the plain values the README's recipe means. And the README
# shows each file as it is.
# Usage: SushiConfig.sh <vornhost> <vornout.lv2> <vornout.vst3> <README.md> <vst3 json> <lv2 json>
set -euo pipefail
vornhost=$1
bundle=$2
vst3=$3
readme=$4
vst3_config=$5
lv2_config=$6
# What the recipe's normalised values stand for.
plain=(--param Vorn=80 --param Volume=-3)
# shellcheck source=tests/paths/PathTest.sh
. "$(dirname "$0")/PathTest.sh"
need "Debian package python3" python3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
groove "$tmp/in.wav"
reference "$tmp/in.wav" "${plain[*]}"

# check CONFIG PLUGIN: the configuration against the plug-in's own list; then
# its values rendered.
check() {
  local config=$1 plugin=$2 settings
  "$vornhost" info "$plugin" --json >"$tmp/info.json"
  python3 -m json.tool "$config" >/dev/null || fail "$config is not JSON"
  settings=$(python3 - "$config" "$tmp/info.json" "$plugin" <<'EOF'
import json, os, sys
config, info, plugin = (json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), sys.argv[3])
def fail(message):
    sys.exit(f"{sys.argv[1]}: {message}")
loaded = [p for track in config["tracks"] for p in track["plugins"]]
if len(loaded) != 1:
    fail(f"{len(loaded)} plug-ins, expected Vorn Out alone")
entry = loaded[0]
if entry["type"] == "vst3x":
    if entry["uid"] != info["name"] or os.path.basename(entry["path"]) != os.path.basename(plugin.rstrip("/")):
        fail(f"loads {entry['uid']} from {entry['path']}, not {info['name']} from {plugin}")
    theirs = {p["name"] for p in info["parameters"]
              if not {"bypass", "program change"} & set(p.get("flags", []))}
elif entry["type"] == "lv2":
    if entry["uri"] != info["id"]:
        fail(f"loads {entry['uri']}, not {info['id']}")
    theirs = {p["name"] for p in info["parameters"]}
else:
    fail(f"a plug-in of type {entry['type']}")
states = [s for s in config.get("initial_state", []) if s["processor"] == entry["name"]]
if len(states) != 1:
    fail(f"{len(states)} initial states for {entry['name']}, expected one")
for name, value in states[0]["parameters"].items():
    if name not in theirs:
        fail(f"sets '{name}', which is none of {sorted(theirs)}")
    if not 0 <= value <= 1:
        fail(f"sets {name} to {value}, not a normalised value")
    print(f"--param-norm {name}={value}", end=" ")
EOF
  ) || fail "$config does not fit $plugin"
  # Names without spaces, so the words are the options.
  # shellcheck disable=SC2086
  "$vornhost" render "$plugin" "$tmp/in.wav" "$tmp/out.wav" $settings --force >/dev/null
  "$vornhost" compare "$expected" "$tmp/out.wav" >/dev/null ||
    fail "$config's values ($settings) do not render as ${plain[*]} through $plugin"
  python3 - "$config" "$readme" <<'EOF' || fail "README.md does not show $config as it is"
import sys
sys.exit(open(sys.argv[1]).read() not in open(sys.argv[2]).read())
EOF
  echo "$config: $settings"
}
check "$vst3_config" "$vst3"
check "$lv2_config" "$bundle"
