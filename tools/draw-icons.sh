#!/bin/sh
# Renders the program icon resources/icons/zolva.svg to the RGBA PNG sizes the program and its
# package carry. The PNGs are committed; run this again after changing the drawing.
# Needs: rsvg-convert (Debian's librsvg2-bin).
set -eu

icons="$(cd "$(dirname "$0")/.." && pwd)/resources/icons"
for size in 16 24 32 48 64 256; do
  rsvg-convert --width="$size" --height="$size" --format=png \
    --output="$icons/zolva-$size.png" "$icons/zolva.svg"
done
