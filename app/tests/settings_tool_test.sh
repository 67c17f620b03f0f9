#!/bin/sh
# oru6-tool import-settings and show-settings in a fresh configuration
# directory. Usage: settings_tool_test.sh PATH-TO-oru6-tool DATA-DIR
set -eu
tool=$1
data=$2
. "$(dirname "$0")/../../tools/tests/tool_test_lib.sh"
settings="$root/config/oru6/settings.reg"

expect "nothing written yet" "not written yet" show-settings
expect "defaults" 'language *text *(not set) *default "CZ"' show-settings

# A regedit export of an installed copy (UTF-16LE with BOM): the program's key
# only; Windows paths of Status\Directories left out.
expect "UTF-16 import" "Imported 9 value(s) from .* (UTF-16LE)" import-settings "$data/export-utf16.reg"
expect "other programs ignored" "Ignored 1 value(s) of other programs" import-settings "$data/export-utf16.reg"
expect "Windows path left out" 'skipped Status\\Directories\\local: Windows path' \
  import-settings "$data/export-utf16.reg"
expect "imported text" 'lastDict *text *"Anglicko-český.m14"' show-settings
expect "imported number" 'nearDistance *number *12 ' show-settings
expect "imported flag" 'stopifmatch *flag *0 ' show-settings
expect "imported list" 'dict01 *"moje slovíčka.mdb"' show-settings
expect "no Windows path" 'local *text *(not set)' show-settings

# REGEDIT4 in windows-1250, merged into what is there.
expect "ANSI import" "Imported 2 value(s) from .* (windows-1250)" import-settings "$data/export-regedit4.reg"
expect "ANSI text" 'query00 *"žluťoučký kůň"' show-settings
expect "earlier import kept" 'mode *text *"top"' show-settings

# A file that is not an export changes nothing and fails.
cp "$settings" "$root/before.reg"
printf 'not a registry export\n' > "$root/junk.reg"
"$tool" import-settings "$root/junk.reg" >/dev/null 2>&1 && fail "junk import succeeded"
"$tool" import-settings "$root/missing.reg" >/dev/null 2>&1 && fail "import of a missing file succeeded"
cmp -s "$settings" "$root/before.reg" || fail "a failed import changed the settings file"

# A damaged line costs only that line: it is listed, the rest stays in use,
# and the first write keeps the original as settings.reg.bad.
printf 'garbage\n' >> "$settings"
line=$(wc -l < "$settings")
cp "$settings" "$root/damaged.reg"
expect "damaged file" "damaged: the lines below are left out" show-settings
expect "damaged line listed" "Left out: *line $line: garbage" show-settings
expect "rest in use" 'mode *text *"top"' show-settings
expect "original kept" "original file is kept as .*settings.reg.bad" \
  import-settings "$data/export-regedit4.reg"
cmp -s "$settings.bad" "$root/damaged.reg" || fail "damaged file not kept as settings.reg.bad"
grep -q garbage "$settings" && fail "the damaged line is still in the rewritten file"
expect "still in use after the rewrite" 'mode *text *"top"' show-settings

# A FIFO in place of the settings file: defaults at once, and writes fail.
rm -f "$settings"
mkfifo "$settings"
expect "FIFO" "is a FIFO, not a regular file" show-settings
out=$(timeout 10 "$tool" import-settings "$data/export-regedit4.reg" 2>&1) && fail "import over a FIFO succeeded"
printf '%s\n' "$out" | grep -q "is a FIFO" || fail "import over a FIFO: no reason in: $out"
echo "settings tool test passed"
