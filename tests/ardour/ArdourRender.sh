#!/usr/bin/env bash
# Ardour 7 runs the LV2 or the VST 3 edition headless: ardour7-lua builds a
# session (ArdourSession.lua) with the test signal on a stereo track and Vorn
# Out on it, from the bundle given, at a factory preset and another Vorn
# setting, and ardour7-export renders it. The export must be the input as
# vornhost renders it at the same settings, and louder than the input. Then
# ardour7-lua opens the session again: Vorn Out must show the values it was
# saved with, and the session saved from there must render the same.
# Skipped (77) without Ardour (Debian package ardour).
# Usage: ArdourRender.sh lv2|vst3 <vornhost> <bundle> <effect/Identity.h>
set -euo pipefail
format=$1
vornhost=$2
bundle=$(realpath "$3")
identity=$4
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/ardour/Ardour.sh
source "$here/Ardour.sh"
ardour_require ardour7-lua ardour7-export
preset="Max Vorn"
vorn=80

# Ardour finds the bundle given and no other edition installed on the machine.
case "$format" in
  lv2)
    id=$(declared "$identity" kLv2Uri)
    # lilv looks in LV2_PATH alone when it is set.
    export LV2_PATH="${bundle%/*}"
    ;;
  vst3)
    ardour_require "$vst3_scanner"
    id=$(declared "$identity" kVst3ComponentId)
    # VST3_PATH becomes Ardour's VST 3 path (its setting plugin-path-vst3),
    # searched besides ~/.vst3, /usr/local/lib/vst3 and /usr/lib/vst3; of
    # all those bundles its tools take only the ones in the scanner's cache,
    # where this bundle is the only one.
    export VST3_PATH="${bundle%/*}"
    vst3_scan "$bundle" "$tmp/scan.log"
    ;;
  *)
    fail "no such format: $format"
    ;;
esac
[ -n "$id" ] || fail "Identity.h declares no id for $format"

mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$here/ArdourPlayer.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

# The test signal: vornhost's 10 s groove, stereo 32-bit float at 48 kHz.
"$vornhost" demo "$bundle" "$tmp/signal" --param Vorn --values 0 >/dev/null
in="$tmp/signal/demo-input.wav"

build_session() {
  rm -rf "$tmp/session"
  run_ardour "$tmp/session.log" ardour7-lua "$here/ArdourSession.lua" build "$tmp/session" "$format" "$id" "$in" \
    "$preset" "$vorn"
}
retry "ardour7-lua built no session" build_session
grep -E '^(plugin|preset|Vorn)' "$tmp/session.log"

# The VST 3 plug-in of the bundle given (LV2_PATH leaves an LV2 host no
# other).
if [ "$format" = vst3 ]; then
  plugin=$(sed -n 's/^plugin: //p' "$tmp/session.log")
  [ "${plugin#"$bundle"/}" != "$plugin" ] || fail "Ardour took $plugin, not the plug-in in $bundle"
fi

# Ardour lists every preset the bundle has.
listed=$(sed -n 's/^preset: //p' "$tmp/session.log" | sort)
expected=$("$vornhost" info "$bundle" --json | sed -n 's/^ *"programs": \[\(.*\)\]$/\1/p' | sed 's/", "/\n/g; s/"//g' | sort)
[ -n "$expected" ] || fail "vornhost lists no presets for $bundle"
[ "$listed" = "$expected" ] || fail "Ardour lists the presets [$listed], the bundle has [$expected]"

# Ardour shows the values the preset and the Vorn setting gave: every preset
# has Volume at 0 dB.
values="Vorn $vorn.0 %, Volume 0.0 dB"
grep -qxF "$values" "$tmp/session.log" || fail "Ardour shows $(grep '^Vorn' "$tmp/session.log"), not $values"

# The same length, rate and channels as the input, and the samples of
# vornhost's rendering at the preset and Vorn setting. Not to the bit: Ardour
# sets an LV2 plug-in's controls after activating it, which glides to them
# and retunes its filters only once the glide has moved 0.2 % of Vorn, so
# they may settle up to that far off (-66 dBFS here). Vorn 1 % or Volume 0.1
# dB off differ by -53 and -44 dBFS. (The VST 3 edition starts at the values
# its first block brings, and renders to the bit.)
"$vornhost" render "$bundle" "$in" "$tmp/expected.wav" --program "$preset" --param "Vorn=$vorn" >/dev/null

# export_session SNAPSHOT OUT: the session's snapshot rendered into OUT.
export_session() {
  rm -f "$2"
  run_ardour "$tmp/export.log" ardour7-export -b float -o "$2" "$tmp/session" "$1" || return 1
  [ -f "$2" ] || fail "ardour7-export wrote no $2"
  "$vornhost" compare "$tmp/expected.wav" "$2" --tolerance 0.001
}
out="$tmp/export.wav"
retry "Ardour's export is not vornhost's rendering" export_session vornout "$out"

# Louder than the input: 0.9 LU at this setting (integrated loudness, the
# measure's 4th figure).
"$vornhost" measure "$in" "$out" | tee "$tmp/measure.txt"
awk 'NR == 2 { before = $10 } NR == 3 { after = $10 } END { exit !(after > before + 0.5) }' "$tmp/measure.txt" ||
  fail "the export is not louder than the input"

# Opened again, Vorn Out has the values it was saved with and remembers the
# preset; saved again from there (the snapshot "reopened"), it renders the same.
reopen_session() {
  rm -f "$tmp/session/reopened.ardour"
  run_ardour "$tmp/reopen.log" ardour7-lua "$here/ArdourSession.lua" reopen "$tmp/session" "$format" "$id"
}
retry "ardour7-lua did not reopen the session" reopen_session
grep -E '^(plugin|Vorn|last preset)' "$tmp/reopen.log"
grep -qxF "$values" "$tmp/reopen.log" || fail "reopened, Ardour shows $(grep '^Vorn' "$tmp/reopen.log"), not $values"
grep -qxF "last preset: $preset" "$tmp/reopen.log" || fail "reopened, Ardour forgot the preset $preset"
retry "the reopened session's export is not vornhost's rendering" export_session reopened "$tmp/reexport.wav"
