#!/bin/sh
# Renders every action icon at 16, 22 and 32 px on a light panel (actions/) and
# on a dark panel (actions-dark/), and the program's icon at its PNG sizes,
# into one contact sheet to check legibility by eye. Writes nothing in the tree.
# Usage: make-contact-sheet.sh [OUT.png [ZOOM]]
#   OUT   default /tmp/oru6-icons-sheet.png
#   ZOOM  whole-number enlargement without smoothing (default 1), so that single
#         pixels of the small sizes can be judged
# Needs rsvg-convert (librsvg2-bin) and ImageMagick (convert, montage).
set -eu
export LC_ALL=C
cd "$(dirname "$0")"
out=${1:-/tmp/oru6-icons-sheet.png}
zoom=${2:-1}
LIGHT='#f6f5f4'
DARK='#303030'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/strips"

# tile SVG SIZE BACKGROUND CELL OUT: the icon rendered at SIZE, centred in a
# CELL x CELL square of the panel colour.
tile() {
  rsvg-convert -w "$2" -h "$2" -b "$3" "$1" -o "$work/r.png"
  convert "$work/r.png" -background "$3" -gravity center -extent "$4x$4" "$5"
}

for f in actions/*.svg; do
  name=$(basename "$f" .svg)
  set --
  for s in 16 22 32; do
    tile "$f" "$s" "$LIGHT" 40 "$work/l$s.png"
    set -- "$@" "$work/l$s.png"
  done
  for s in 16 22 32; do
    tile "actions-dark/$name.svg" "$s" "$DARK" 40 "$work/d$s.png"
    set -- "$@" "$work/d$s.png"
  done
  convert "$@" +append "$work/strips/$name.png"
done

# The program's icon: every PNG size on both panels.
set --
for bg in "$LIGHT" "$DARK"; do
  for s in 16 22 24 32 48 64; do
    n=$((${n:-0} + 1))
    tile app/oru6.svg "$s" "$bg" 72 "$work/app$n.png"
    set -- "$@" "$work/app$n.png"
  done
done
convert "$@" +append "$work/app-strip.png"

cd "$work"
montage -label '%t' strips/*.png -font DejaVu-Sans -background white -fill black -pointsize 11 \
  -geometry +6+4 -tile 3x "$work/actions.png"
convert actions.png -background white app-strip.png -gravity west -append \
  +repage -sample "$((zoom * 100))%" "$out"
echo "$out"
