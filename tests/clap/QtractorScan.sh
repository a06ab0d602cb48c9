#!/bin/sh
# Qtractor's plug-in scanner reads "CLAP:<file>" lines on standard input and
# answers one line per plug-in: CLAP|name|audio in:out|MIDI in:out|parameters
# in:out|... It must list Vorn Out with two audio channels each way, no MIDI
# and the parameters the table gives the CLAP edition (as <param_count>
# prints their number). Skipped (77) without the scanner (Debian package
# qtractor).
# Usage: QtractorScan.sh <qtractor_plugin_scan> <vornout.clap> <param_count>
scanner=$1
plugin=$2
if [ ! -x "$scanner" ]; then
  echo "skipped: no $scanner (Debian package qtractor)"
  exit 77
fi
params=$("$3") || exit 1
line=$(echo "CLAP:$plugin" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|')
expected="CLAP|Vorn Out|2:2|0:0|$params:0|"
case "$line" in
  "$expected"*)
    echo "$line"
    exit 0
    ;;
esac
echo "expected a line starting with $expected, the scanner wrote: $line"
exit 1
