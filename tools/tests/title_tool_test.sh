#!/bin/sh
# oru6-tool build-title, rtf-text and rtf-rewrite: existing targets, attached
# files outside the source's directory, devices, a killed build.
# Usage: title_tool_test.sh PATH-TO-oru6-tool
set -eu
tool=$1
here=$(dirname "$0")
. "$here/tool_test_lib.sh"
cd "$root"

# --- Existing targets: a title is replaced only with --force; anything else
# never.
mkdir src
printf '@info source=English\n@topic one\n@keyword one\nfirst\n' > src/t.txt
expect "build" "wrote t.m14" build-title src/t.txt -o t.m14
before=$(cksum < t.m14)
expect_fail "existing title" "t.m14 exists already; it is not replaced" build-title src/t.txt -o t.m14
[ "$(cksum < t.m14)" = "$before" ] || fail "the existing title was changed"
printf '@info source=English\n@topic two\n@keyword two\nsecond\n' > src/t.txt
expect "forced" "wrote t.m14" build-title src/t.txt -o t.m14 --force
expect "forced result" "second" title-lookup t.m14 two
printf 'a user dictionary' > words.mdb
expect_fail "not a title" "words.mdb exists and is not a title; it is never replaced" \
  build-title src/t.txt -o words.mdb --force
[ "$(cat words.mdb)" = "a user dictionary" ] || fail "a file that is not a title was replaced"

# --- Attached files: relative to the source's directory, regular files only.
mkdir src/sub
ln -s /dev/zero src/zero
printf 'secret' > secret.txt
for case in "/etc/hostname|outside the source's directory" \
            "../secret.txt|outside the source's directory" \
            "sub|is a directory, not a regular file" "zero|is a device, not a regular file"; do
  file=${case%%|*} pattern=${case#*|}
  printf '@baggage x=%s\n@topic t\n' "$file" > src/bag.txt
  expect_fail "@baggage $file" "src/bag.txt: line 1: .*$pattern" build-title src/bag.txt -o bag.m14
done
[ -e bag.m14 ] && fail "a refused source left a title"

# --- Devices are refused, never read until memory runs out.
expect_fail "source from /dev/zero" "/dev/zero is a device, not a regular file" build-title /dev/zero -o z.m14
expect_fail "rtf-text of /dev/zero" "/dev/zero is a device, not a regular file" rtf-text /dev/zero
expect_fail "rtf-rewrite of /dev/zero" "/dev/zero is a device, not a regular file" rtf-rewrite /dev/zero
status=0
out=$("$tool" rtf-text - < /dev/zero 2>&1) || status=$?
[ "$status" = 1 ] && printf '%s\n' "$out" | grep -q "standard input: larger than 67108864 bytes" ||
  fail "rtf-text of endless standard input: status $status: $out"
printf '{\\rtf1 hello}' > h.rtf
expect "rtf-text" "^hello$" rtf-text h.rtf

# --- A killed build leaves its temporary file; the next build removes it.
awk 'BEGIN { print "@info source=English"
             for (i = 0; i < 300000; i++) printf "@topic w%06d\n@keyword w%06d\ntext %d\n", i, i, i }' \
  > src/big.txt
mkdir out
kill_at "the build while writing" '*writing topics 10%*' build-title src/big.txt -o out/big.m14
[ -e out/big.m14 ] && fail "a killed build left out/big.m14"
ls out | grep -q '^big\.m14\.tmp' || fail "no temporary file while the build ran: $(ls out)"
expect "build after a kill" "wrote out/big.m14" build-title src/big.txt -o out/big.m14
[ "$(ls out)" = "big.m14" ] || fail "left beside the title: $(ls out)"
echo "title tool tests passed"
