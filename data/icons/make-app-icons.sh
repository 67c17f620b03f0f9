#!/bin/sh
# Writes the program's icon into the hicolor theme layout from its one source,
# app/oru6.svg: the SVG as hicolor/scalable/apps/oru6.svg and PNG renderings at
# every fixed size. The results are committed, so that building and packaging
# need none of the tools used here.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
export LC_ALL=C
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || {
  echo "make-app-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
}

mkdir -p hicolor/scalable/apps
cp app/oru6.svg hicolor/scalable/apps/oru6.svg
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${n}x${n}/apps"
  rsvg-convert -w "$n" -h "$n" app/oru6.svg -o "hicolor/${n}x${n}/apps/oru6.png"
done
