#!/bin/sh
# Qtractor's plug-in scanner reads "CLAP:<file>" lines on standard input and
# answers one line per plug-in: CLAP|name|audio in:out|MIDI in:out|parameters
# in:out|... It must list Vorn Out as our own host reads the same binary
# (vornhost info): its name, its audio channels each way and its parameters,
# and no MIDI. Skipped (77) without the scanner (Debian package qtractor).
# Usage: QtractorScan.sh <qtractor_plugin_scan> <vornout.clap> <vornhost>
scanner=$1
plugin=$2
vornhost=$3
if [ ! -x "$scanner" ]; then
  echo "skipped: no $scanner (Debian package qtractor)"
  exit 77
fi
if ! info=$("$vornhost" info --json "$plugin"); then
  echo "vornhost cannot read $plugin"
  exit 1
fi
# One field of the JSON, one to a line: '  "inputs": 2,'.
field() {
  printf '%s\n' "$info" | sed -n "s/^  \"$1\": \"\{0,1\}\([^\"]*\)\"\{0,1\},\$/\1/p"
}
parameters=$(printf '%s\n' "$info" | grep -c '^ *{"index": ')
expected="CLAP|$(field name)|$(field inputs):$(field outputs)|0:0|$parameters:0|"
line=$(echo "CLAP:$plugin" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|')
case "$line" in
  "$expected"*)
    echo "$line"
    exit 0
    ;;
esac
echo "vornhost reads $parameters parameters, so expected a line starting with $expected; the scanner wrote: $line"
exit 1
