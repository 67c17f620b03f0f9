#!/bin/sh
# oru6-tool import-dictd and invert-dictd on dictionaries made here: 8-bit
# text, broken entries, existing targets, a killed import, bounded reads and a
# full disk. Usage: import_tool_test.sh PATH-TO-oru6-tool
set -eu
tool=$1
here=$(dirname "$0")
. "$here/tool_test_lib.sh"
. "$here/dictd_fixture.sh"
cd "$root"

# --- An 8-bit database: no 00-database-utf8 entry, Latin-1 text with a
# Windows-1252 quote, an entry past the end of the data, a control character.
add_entry latin '00-database-short' '00-database-short\n  Latin test dictionary\n'
add_entry latin 'caf\351' 'caf\351\nthe shop\222s coffee, cr\350me br\373l\351e\n'
add_entry latin 'esc\033[31m' 'esc\033[31m\nred \033[31mtext\n'
add_entry latin 'plain' 'plain\nsimple text\n'
printf 'broken\tA\tzzzz\n' >> latin.index

expect "8-bit title" "wrote title" import-dictd latin.index latin.dict -o latin.m14
for pattern in "text read as Latin-1" "languages not known from the name 'latin'" \
               "skipped 'broken': index line 5: lies past the end" \
               "repaired 'esc.*\[31m'" "1 entries skipped, 1 repaired"; do
  printf '%s\n' "$out" | grep -q -- "$pattern" || fail "8-bit title: no '$pattern' in:
$out"
done
printf '%s\n' "$out" | grep -q '? -> ?' && fail "unknown languages shown as '? -> ?'"
expect "Latin-1 headword" "the shop’s coffee, crème brûlée" title-lookup latin.m14 café
expect "8-bit user dictionary" "stored 3 entries" \
  import-dictd latin.index latin.dict --user-dict latin.mdb --from English --to cs
printf '%s\n' "$out" | grep -q "English -> Czech" || fail "--from/--to not taken:
$out"
expect "Latin-1 entry" "crème brûlée" userdict-lookup latin.mdb café
# Both importers store the same repaired text: no raw escape reaches a terminal.
expect "repaired user entry" "red �\[31mtext" userdict-lookup latin.mdb esc
expect "repaired title entry" "red �\[31mtext" title-lookup latin.m14 esc
printf '%s\n' "$out" | grep -q "$(printf '\033')" && fail "an ESC byte reached the output"
expect "inverted 8-bit title" "wrote" invert-dictd latin.index latin.dict -o latin-inv.m14

# --- Existing targets: a title is replaced only with --force; a user
# dictionary never, not even by -o --force.
before=$(cksum < latin.m14)
expect_fail "existing title" "latin.m14 exists already; it is not replaced" \
  import-dictd latin.index latin.dict -o latin.m14
printf '%s\n' "$out" | grep -q -- "--force" || fail "no hint at --force:
$out"
[ "$(cksum < latin.m14)" = "$before" ] || fail "the existing title was changed"
expect "forced title" "wrote title" import-dictd latin.index latin.dict -o latin.m14 --force
before=$(cksum < latin.mdb)
expect_fail "user dictionary under -o --force" "exists and is not a title; it is never replaced" \
  import-dictd latin.index latin.dict -o latin.mdb --force
expect_fail "user dictionary under invert-dictd" "is never replaced" \
  invert-dictd latin.index latin.dict -o latin.mdb --force
expect_fail "user dictionary again" "exists already" \
  import-dictd latin.index latin.dict --user-dict latin.mdb
[ "$(cksum < latin.mdb)" = "$before" ] || fail "the user dictionary was changed"
expect "user dictionary intact" "entries *3" userdict-info latin.mdb

# --- A killed import leaves nothing under the final name; the next import
# removes its temporary file and succeeds.
big_dictionary big 150000
mkdir out
kill_at "the import while storing" '*storing*' \
  import-dictd big.index big.dict --user-dict out/big.mdb
[ -e out/big.mdb ] && fail "a killed import left out/big.mdb"
ls out | grep -q '^_big\.tmp' || fail "no temporary file while the import ran: $(ls out)"
expect "import after a kill" "stored 150000 entries" \
  import-dictd big.index big.dict --user-dict out/big.mdb
[ "$(ls out)" = "big.mdb" ] || fail "left beside the dictionary: $(ls out)"
expect "complete after a kill" "out/big.mdb: ok" userdict-check out/big.mdb

# --- Unbounded input: devices and a compression bomb (one real entry, then
# 5.2 GB of zeros in 5 MB) are refused or read only as far as the index
# points, within 3 GB of address space.
expect_fail "index from /dev/zero" "/dev/zero is a device, not a regular file" \
  import-dictd /dev/zero latin.dict -o zero.m14
expect_fail "data from /dev/zero" "/dev/zero is a device, not a regular file" \
  import-dictd latin.index /dev/zero --user-dict zero.mdb
printf 'bomb\nnothing but zeros follow\n' | gzip > bomb.dict.dz
head -c 100000000 /dev/zero | gzip -1 > zeros.gz
for i in $(seq 52); do cat zeros.gz; done >> bomb.dict.dz
printf 'bomb\tA\tZ\n' > bomb.index
# A memory limit proves the reading bounded; AddressSanitizer's shadow memory
# cannot live under one, so a sanitizer build runs the bomb without it.
limit="ulimit -v 3000000"
if grep -q __asan_init "$tool" 2>/dev/null; then limit=true; fi
(eval "$limit" && "$tool" import-dictd bomb.index bomb.dict.dz -o bomb.m14) > bomb.out 2>&1 ||
  fail "compression bomb: exit status $?
$(cat bomb.out)"
grep -q "1 headwords" bomb.out || fail "compression bomb: $(cat bomb.out)"
printf 'deep\t%s\tZ\n' "$(b64 4000000000)" > deep.index
expect_fail "entry deep in a bomb" "no readable entry (index line 1: points beyond 400000000 bytes" \
  import-dictd deep.index bomb.dict.dz -o deep.m14
rm -f zeros.gz bomb.dict.dz
[ -e zero.m14 ] || [ -e zero.mdb ] || [ -e deep.m14 ] && fail "a refused import left a file"

# --- A full disk is reported as such and leaves nothing behind (needs a
# tmpfs, which only root may mount).
mkdir small
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=2m tmpfs small 2>/dev/null; then
  trap 'umount "$root/small" 2>/dev/null || true; rm -rf "$root"' EXIT
  expect_fail "full disk, user dictionary" "the disk is full" \
    import-dictd big.index big.dict --user-dict small/big.mdb
  [ -z "$(ls small)" ] || fail "a failed import left: $(ls small)"
  expect_fail "full disk, title" "the disk is full" import-dictd big.index big.dict -o small/big.m14
  [ -z "$(ls small)" ] || fail "a failed title left: $(ls small)"
  umount small
  trap 'rm -rf "$root"' EXIT
else
  echo "full-disk cases skipped: cannot mount a tmpfs"
fi
echo "import tool tests passed"
