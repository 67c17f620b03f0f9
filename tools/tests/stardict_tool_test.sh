#!/bin/sh
# oru6-tool import-stardict on a dictionary made here: a title with its
# synonym, an existing target, a damaged index. Usage: stardict_tool_test.sh
# PATH-TO-oru6-tool
set -eu
tool=$1
here=$(dirname "$0")
. "$here/tool_test_lib.sh"
cd "$root"

# Two entries of type m ("cat" -> "kočka", 6 bytes; "dog" -> "pes", 3 bytes)
# and the synonym "kitty" of entry 0.
printf 'kočkapes' > zoo.dict
printf 'cat\000\000\000\000\000\000\000\000\006dog\000\000\000\000\006\000\000\000\003' > zoo.idx
printf 'kitty\000\000\000\000\000' > zoo.syn
printf "StarDict's dict ifo file\nversion=2.4.2\nbookname=Zoo\nwordcount=2\nidxfilesize=24\nsametypesequence=m\n" > zoo.ifo

expect "title" "wrote title zoo.m14: 2 headwords" import-stardict zoo.ifo -o zoo.m14 --from en --to cs
expect "look-up" "kočka" title-lookup zoo.m14 cat
expect "synonym" "kočka" title-lookup zoo.m14 kitty
expect_fail "existing title" "give --force" import-stardict zoo.ifo -o zoo.m14
expect "forced" "wrote title" import-stardict zoo.ifo -o zoo.m14 --force
printf 'not a title' > other.m14
expect_fail "foreign file kept" "never replaced" import-stardict zoo.ifo -o other.m14 --force
[ "$(cat other.m14)" = "not a title" ] || fail "a foreign file was replaced"

# A cut index: reported, nothing written.
head -c 20 zoo.idx > cut.idx
cp zoo.dict cut.dict
printf "StarDict's dict ifo file\nversion=2.4.2\nbookname=Cut\nwordcount=2\nidxfilesize=20\n" > cut.ifo
expect_fail "damaged index" "the index is damaged at byte 12" import-stardict cut.ifo -o cut.m14
[ ! -e cut.m14 ] || fail "a damaged dictionary left a title"
echo "stardict tool test passed"
