#!/bin/sh
# oru6-tool on copies of a title with one page zeroed (a page of the topic
# table, of the keyword index, of the metadata): the title commands and the
# library look-up must say that the title is damaged and exit non-zero, never
# print an empty entry, "no keyword found" or a rejected query.
# Usage: damaged_title_tool_test.sh PATH-TO-oru6-tool
set -eu
tool=$1
. "$(dirname "$0")/../../tools/tests/tool_test_lib.sh"

# 400 topics: the topic table and the keyword index span several pages.
src="$root/src.txt"
{
  printf '@info source=English\n@info title=Poškozený\n'
  i=0
  while [ $i -lt 400 ]; do
    printf '\n@topic word%03d\n@keyword word%03d\nword%03d common text of topic %d\n' $i $i $i $i
    i=$((i + 1))
  done
} >"$src"
good="$root/good.m14"
"$tool" build-title "$src" -o "$good" >/dev/null 2>&1 || fail "cannot build the title"

# pages TABLE TYPE: the pages of a table of the good title, in order.
pages() {
  sqlite3 -readonly "$good" \
    "SELECT pageno FROM dbstat WHERE name = '$1' AND pagetype = '$2' ORDER BY pageno"
}
# damaged NAME PAGE: a copy of the good title with PAGE zeroed.
damaged() {
  cp "$good" "$root/$1.m14"
  dd if=/dev/zero of="$root/$1.m14" bs=4096 seek=$(($2 - 1)) count=1 conv=notrunc 2>/dev/null
  echo "$root/$1.m14"
}
# refused NAME COMMAND...: the command fails and says "damaged".
refused() {
  name=$1
  shift
  if out=$("$tool" "$@" 2>&1); then fail "$name: succeeded: $out"; fi
  printf '%s\n' "$out" | grep -q "damaged" || fail "$name: damage not reported: $out"
}

# A leaf of the topic table between the first and the last (opening reads
# those two), and a word whose topic lies in it.
page=$(pages topics leaf | sed -n 2p)
word=$(dd if="$good" bs=4096 skip=$((page - 1)) count=1 2>/dev/null |
  grep -ao 'word[0-9]* common' | head -n 1 | cut -d' ' -f1)
[ -n "$word" ] || fail "no topic found in page $page"
topics=$(damaged topics "$page")
"$tool" title-lookup "$good" "$word" >/dev/null || fail "the good title fails"
refused "title-lookup, topic page" title-lookup "$topics" "$word"
refused "title-fulltext, topic page" title-fulltext "$topics" common

index=$(damaged index "$(pages wordwheels overflow | head -n 1)")
refused "title-lookup, index page" title-lookup "$index" "$word"

meta=$(damaged meta "$(pages meta leaf | head -n 1)")
refused "title-lookup, metadata page" title-lookup "$meta" "$word"

# The library look-up of the damaged title as the only dictionary.
mkdir -p "$XDG_DATA_HOME/oru6/books"
cp "$topics" "$XDG_DATA_HOME/oru6/books/damaged.m14"
refused "lookup, topic page" lookup "$word"
echo "damaged title tool test passed"
