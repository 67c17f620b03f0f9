#!/bin/sh
# oru6-tool on a demo library in a fresh data root: the library commands must
# show real look-ups. Usage: tool_test.sh PATH-TO-oru6-tool
set -eu
tool=$1
. "$(dirname "$0")/../../tools/tests/tool_test_lib.sh"

expect "empty library" "no dictionaries" list
"$tool" lookup house >/dev/null 2>&1 && fail "lookup without dictionaries succeeded"

expect "demo" "English-Czech title" demo-library
expect "demo again keeps files" "kept" demo-library
expect "list" "slovicka.mdb *user" list
expect "lookup" "^\[freedict-eng-ces.m14\] house$" lookup house
expect "lookup shortens" "^\[freedict-eng-ces.m14\] house$" lookup housx
expect "lookup Czech" "horse" lookup kůň --dict freedict-ces-eng.m14
expect "group search" "slovicka.mdb" global house
expect "match grades" "first 5 letters$" global house

# Columns line up in characters, also after names with accents (Slovíčka).
same_width() {
  n=$(printf '%s\n' "$1" | while IFS= read -r line; do
        printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m
      done | sort -u | wc -l)
  [ "$n" = 1 ] || fail "$2: columns do not line up:
$3"
}
out=$("$tool" list)
same_width "$(printf '%s\n' "$out" | grep ' -> ' | sed 's/ [A-Za-z]* -> .*//')" list "$out"
out=$("$tool" global house)
same_width "$(printf '%s\n' "$out" | sed 's/\(exact\|first .*\|match\)$//')" global "$out"
expect "language search" "exact" global kůň --lang --dict freedict-ces-eng.m14
expect "full text" "white horse" fulltext "horse AND white" --scope 0 --dict freedict-eng-ces.m14
out=$("$tool" fulltext "white AND (" --scope 0 --dict freedict-eng-ces.m14 2>&1) &&
  fail "a malformed query succeeded: $out"
printf '%s\n' "$out" | grep -q "not valid" || fail "malformed query not reported: $out"
"$tool" lookup house --dict nothere.mdb >/dev/null 2>&1 && fail "unknown --dict succeeded"

# A file that does not open is left out and named, not listed blank.
books=$XDG_DATA_HOME/oru6/books
echo garbage >"$books/bad.mdb"
expect "damaged user dictionary left out" "left out: .*bad.mdb (cannot be opened" list
out=$("$tool" list 2>/dev/null)
printf '%s\n' "$out" | grep -q ' bad.mdb ' && fail "a damaged file is listed: $out"
"$tool" lookup house --dict bad.mdb >/dev/null 2>&1 && fail "lookup in a damaged file succeeded"
rm "$books/bad.mdb"

# The dictionary chosen cannot be remembered: said, and the exit status fails.
lock=$XDG_CONFIG_HOME/oru6/settings.reg.lock
rm -f "$lock" && mkdir "$lock"
out=$("$tool" lookup kůň --dict freedict-ces-eng.m14 2>&1) && fail "unsaved choice succeeded: $out"
printf '%s\n' "$out" | grep -q "Nastavení se nepodařilo uložit: .*settings.reg.lock" ||
  fail "unsaved choice not reported: $out"
[ "$(printf '%s\n' "$out" | grep -c "Nastavení")" = 1 ] || fail "reported more than once: $out"
rmdir "$lock"
echo "tool test passed"
