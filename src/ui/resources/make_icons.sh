#!/bin/sh
# Renders the program's PNG icons from their SVG drawings (ImageMagick).
# The PNGs are kept in the repository; run this after changing an SVG.
set -eu
cd "$(dirname "$0")"
render() { convert -background none -density "$3" "$1" -resize "$2x$2" "PNG32:$4"; }
render player_playing.svg 16 96 player_playing.png
render player_watching.svg 16 96 player_watching.png
for size in 16 32 48 64 128 256; do
  render murmur.svg "$size" 288 "murmur-$size.png"
done
cp murmur-64.png murmur.png
