#!/bin/sh
# Writes, from actions/ (the one source of the action icons):
#   actions-dark/  the same drawings with light strokes, for dark themes
#   icons.qrc      the Qt resource list of all icons, under the prefix /icons
#                  (so the program loads ":/icons/actions/edit-copy.svg")
# Never edit actions-dark/ or icons.qrc by hand.
# Usage: make-variants.sh          regenerate both
#        make-variants.sh --check  fail if either is not what this script would
#                                  write, or a source uses a colour other than
#                                  the ink
set -eu
export LC_ALL=C
cd "$(dirname "$0")"

INK_LIGHT_THEME='#2e3436'   # dark strokes, for light panels
INK_DARK_THEME='#eeeeec'    # light strokes, for dark panels

# A drawing with any other colour would not follow the theme: refuse it.
bad=""
for f in actions/*.svg; do
  if grep -i -o '#[0-9a-f]\{3,6\}' "$f" | grep -v -i -x "$INK_LIGHT_THEME" >/dev/null; then
    bad="$bad $f"
  fi
done
if [ -n "$bad" ]; then
  echo "make-variants: colours other than $INK_LIGHT_THEME in:$bad" >&2
  exit 1
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/actions-dark"
for f in actions/*.svg; do
  sed "s/$INK_LIGHT_THEME/$INK_DARK_THEME/gi" "$f" >"$out/actions-dark/$(basename "$f")"
done

{
  echo '<!DOCTYPE RCC>'
  echo '<!-- Written by make-variants.sh; do not edit. -->'
  echo '<RCC version="1.0">'
  echo '  <qresource prefix="/icons">'
  echo '    <file>app/oru6.svg</file>'
  for f in actions/*.svg; do
    echo "    <file>$f</file>"
  done
  for f in actions/*.svg; do
    echo "    <file>actions-dark/$(basename "$f")</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} >"$out/icons.qrc"

if [ "${1:-}" = "--check" ]; then
  if ! diff -r "$out/actions-dark" actions-dark >/dev/null 2>&1 ||
     ! cmp -s "$out/icons.qrc" icons.qrc; then
    echo "make-variants: actions-dark/ or icons.qrc is out of date; run data/icons/make-variants.sh" >&2
    exit 1
  fi
  exit 0
fi

rm -rf actions-dark
cp -r "$out/actions-dark" actions-dark
cp "$out/icons.qrc" icons.qrc
