#!/bin/bash
# Redraws the MOD GUI's images, kept beside this script and copied into the
# LV2 bundle by the build: the knobs, the footswitch and the light
# (DrawImages.cpp, compiled here with zlib), then the screenshot and the
# thumbnail, the pedal as the built bundle's template and stylesheet draw it,
# rendered by headless Chromium. Run it after changing Layout.h or the look,
# then rebuild, so that the bundle gets the new images.
# Needs g++, zlib1g-dev and chromium.
# Usage: lv2/modgui/make-images.sh [build directory, default build/x86_64]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/x86_64}" && pwd)
bundle=$build/lib/lv2/vornout.lv2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

c++ -std=c++17 -O2 -Wall -Wextra -I"$root" "$here/DrawImages.cpp" -lz -o "$work/DrawImages"
"$work/DrawImages" "$here"

# The template and stylesheet from the build, written for the images just drawn.
cmake --build "$build" --target vornout_lv2_bundle > /dev/null
cp "$here"/*.png "$bundle/modgui/icon.html" "$bundle/modgui/stylesheet.css" "$work/"

# What MOD fills the template with: the GUI's brand, label and colour from
# modgui.ttl, and each knob at its port's default, from the plug-in's
# description.
field() { sed -n "s/.*modgui:$1 \"\([^\"]*\)\".*/\1/p" "$bundle/modgui.ttl"; }
knobs=$(awk '
  /lv2:symbol/  { gsub(/[";]/, "", $2); symbol = $2 }
  /lv2:default/ { default = $2 }
  /lv2:minimum/ { minimum = $2 }
  /lv2:maximum/ { maximum = $2 }
  /\]/ { if (symbol != "" && maximum != "") printf "%s\"%s\": (%s - %s) / (%s - %s),", sep, symbol, default, minimum, maximum, minimum
         symbol = ""; maximum = "" }' "$bundle/vornout.ttl")
width=$(sed -n '/^\.vornout{{{cns}}} {/,/}/s/.*width: \([0-9]*\)px.*/\1/p' "$work/stylesheet.css")
height=$(sed -n '/^\.vornout{{{cns}}} {/,/}/s/.*height: \([0-9]*\)px.*/\1/p' "$work/stylesheet.css")

sed -i -e 's/{{{ns}}}//g' -e 's/{{{cns}}}//g' -e 's|/resources/||g' "$work/stylesheet.css"
# The pedal alone: no jacks, the light on, as MOD shows an effect that runs.
pedal=$(sed -e '/mod-pedal-input\|mod-pedal-output/,$d' -e 's/{{{cns}}}//g' -e "s/{{brand}}/$(field brand)/" \
  -e "s/{{label}}/$(field label)/" -e "s/{{color}}/$(field color)/" -e 's/"vornout-light"/"vornout-light on"/' \
  "$work/icon.html")

page() {  # page <file> <scale>
  cat > "$1" << EOF
<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="stylesheet.css">
<style>html, body { margin: 0; background: transparent; overflow: hidden; } body { zoom: $2; }</style></head>
<body>
$pedal
</div>
<script>
// A knob shows the frame of its value as MOD's film widget picks it.
const turns = {${knobs}};
for (const knob of document.querySelectorAll("[mod-role=input-control-port]")) {
  const size = knob.offsetWidth;
  const image = new Image();
  image.onload = () => {
    const frames = image.naturalWidth / size;
    const frame = Math.round(turns[knob.getAttribute("mod-port-symbol")] * (frames - 1));
    knob.style.backgroundPosition = (-frame * size) + "px 0";
  };
  image.src = getComputedStyle(knob).backgroundImage.slice(5, -2);
}
</script>
</body></html>
EOF
}

shoot() {  # shoot <page> <width> <height> <png>
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --default-background-color=00000000 \
    --window-size="$2,$3" --virtual-time-budget=5000 --screenshot="$4" "file://$1" 2> /dev/null
}

page "$work/screenshot.html" 1
shoot "$work/screenshot.html" "$width" "$height" "$here/screenshot.png"
thumbnail_height=$(sed -n 's/.*kThumbnailHeight = \([0-9]*\);.*/\1/p' "$here/Layout.h")
page "$work/thumbnail.html" "$(awk "BEGIN { print $thumbnail_height / $height }")"
shoot "$work/thumbnail.html" "$(awk "BEGIN { printf \"%d\", $width * $thumbnail_height / $height + 0.5 }")" \
  "$thumbnail_height" "$here/thumbnail.png"
echo "drew $(cd "$here" && echo *.png)"
