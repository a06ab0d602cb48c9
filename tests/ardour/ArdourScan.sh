#!/usr/bin/env bash
# Ardour 7's VST 3 scanner lists the VST 3 edition: the processor class by
# the class id, name, vendor and version Identity.h declares, as an audio
# effect ("Audio Module Class", filed under Fx), with one stereo input and
# one stereo output and no side chain or MIDI. Prints what the scanner
# printed and the cache file it wrote.
# Skipped (77) without Ardour (Debian package ardour).
# Usage: ArdourScan.sh <effect/Identity.h> <vornout.vst3>
set -euo pipefail
identity=$1
bundle=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/ardour/Ardour.sh
source "$here/Ardour.sh"
ardour_require "$vst3_scanner"

id=$(declared "$identity" kVst3ComponentId)
name=$(declared "$identity" kName)
vendor=$(declared "$identity" kVendor)
version=$(declared "$identity" kVersion)
if [ -z "$id" ] || [ -z "$name" ] || [ -z "$vendor" ] || [ -z "$version" ]; then
  fail "no class id, name, vendor or version in $identity"
fi

vst3_scan "$bundle" "$tmp/scan.log"
cat "$tmp/scan.log"
grep -qF "Class: 0 '$name' 'Audio Module Class'" "$tmp/scan.log" ||
  fail "the scanner found no audio effect class named $name"
grep -qF "Found Plugin: $name" "$tmp/scan.log" || fail "the scanner did not take $name"

# One cache file, for this bundle, with one plug-in: the processor.
shopt -s nullglob
caches=("$XDG_CACHE_HOME"/ardour7/vst/*.v3i)
[ "${#caches[@]}" -eq 1 ] || fail "expected one cache file, found ${#caches[@]}"
cache=${caches[0]}
echo "$cache:"
cat "$cache"
[ "$(grep -c '<VST3Info ' "$cache")" -eq 1 ] || fail "the cache lists other than one plug-in"
grep -qF "bundle=\"$bundle\"" "$cache" || fail "the cache is not of $bundle"
info=$(grep '<VST3Info ' "$cache")
attribute() {
  sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p" <<<"$info"
}
for expected in "uid=$id" "name=$name" "vendor=$vendor" "version=$version" n_inputs=2 n_outputs=2 n_aux_inputs=0 n_aux_outputs=0 \
  n_midi_inputs=0 n_midi_outputs=0; do
  key=${expected%%=*}
  [ "$(attribute "$key")" = "${expected#*=}" ] || fail "$key is \"$(attribute "$key")\", not \"${expected#*=}\""
done
# Ardour files a plug-in by its first category: an effect, not an instrument.
category=$(attribute category)
[ "${category%%|*}" = Fx ] || fail "category \"$category\" is not an effect's (Fx)"
echo "Ardour lists $name ($id) by $vendor, $category, 2 in, 2 out"
