#!/bin/sh
# The word commands through the real window, under an X server of its own
# (xvfb-run), driven by the keyboard: two user dictionaries created in the
# dictionary manager's dialog, three words added in the entry editor, one
# edited, two deleted and brought back by "Vrátit smazání hesel", entries
# copied and moved into the other dictionary with a collision answered in
# frmWordExists; then both files are read with oru6-tool userdict-lookup.
# Usage: words_e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
ORU_SCREEN=1280x1024x24
. "$(dirname "$0")/../../../mainwindow/tests/window_test_lib.sh"

shot() {  # a picture of the screen for a failing step (ORU_E2E_SHOTS=dir)
  [ -n "${ORU_E2E_SHOTS:-}" ] && import -window root "$ORU_E2E_SHOTS/$1.png" 2>/dev/null || true
}
# Waits for the window titled exactly $1 and gives it the focus.
window() {
  w=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1) || {
    shot "no-window"
    fail "no window '$1' (step: $step)"
  }
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  sleep 0.3
}
gone() {  # waits until no window titled $1 is shown
  eventually sh -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1" ||
    fail "the window '$1' stayed open (step: $step)"
}
keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.2; }
typed() { xdotool type --delay 40 "$1"; sleep 0.2; }
main() { xdotool windowfocus --sync "$wid" 2>/dev/null || true; sleep 0.3; }
# A command of the "Oprava" menu counted from its end (1 = the last item
# that is enabled).
edit_menu() {
  main
  keys alt+o
  i=0
  while [ "$i" -lt "$1" ]; do
    keys Up
    i=$((i + 1))
  done
  keys Return
}
# lookup FILE WORD: the entry that userdict-lookup finds, first line and
# text joined by " | "; exit status ignored.
lookup() { "$tool" userdict-lookup "$books/$1.mdb" "$2" 2>/dev/null | paste -sd'|' - | sed 's/|/ | /g' || true; }
entry_is() { [ "$(lookup "$1" "$2")" = "$3" ]; }
# The program may still be writing on a busy machine: waits a while.
expect_entry() {
  eventually entry_is "$1" "$2" "$3" || fail "$1.mdb: '$2' gives '$(lookup "$1" "$2")', not '$3'"
}

# A new dictionary through the manager (Soubor > Správa slovníků > Nový):
# short title $1, everything else as proposed.
new_dictionary() {
  step="new dictionary $1"
  main
  keys alt+s s
  window 'Správa slovníků'
  keys Tab Tab space  # the list, "Instalovat", "Nový"
  window 'Nový slovník'
  keys Tab Tab ctrl+a
  typed "$1"
  keys Return
  window 'Zpráva'
  keys Return
  window 'Správa slovníků'
  keys Escape
  gone 'Správa slovníků'
}

start
new_dictionary 'Muj slovnik'
[ -f "$books/mujslov.mdb" ] || fail "mujslov.mdb was not created"
new_dictionary 'Cil'
[ -f "$books/cil.mdb" ] || fail "cil.mdb was not created"
# The new dictionary becomes the current one for the next run.
stop
sed -i 's/^"lastDict"=.*$/"lastDict"="mujslov.mdb"/' "$settings"
[ "$(value 'Status' lastDict)" = '"mujslov.mdb"' ] || fail "lastDict: $(value 'Status' lastDict)"
start

# Add: the editor proposes "klíčové slovo" (selected) and the body "text".
add_word() {
  step="add $1"
  edit_menu 5
  window 'Editor'
  typed "$1"
  keys Tab ctrl+a
  typed "$2"
  keys shift+Tab Return
  gone 'Editor'
}
add_word apple jablko
add_word banana banan
add_word cherry tresen
expect_entry mujslov apple 'apple (entry 1 of 3) | jablko'
expect_entry mujslov banana 'banana (entry 2 of 3) | banan'
expect_entry mujslov cherry 'cherry (entry 3 of 3) | tresen'

# Edit the current entry (cherry): the body has the caret at its end; the
# fixed keyword field takes Return to the default button "Aktualizovat".
step="edit cherry"
edit_menu 4
window 'Editor'
typed ' a visen'
keys shift+Tab Return
gone 'Editor'
expect_entry mujslov cherry 'cherry (entry 3 of 3) | tresen a visen'

# Delete apple and banana, selected in the index with the mouse (a click on
# the first row, Shift and a click on the second).
row() {  # the point of row $1 (0 first) of the index, in the window
  echo "40 $((164 + 18 * $1))"
}
select_rows() {
  main
  # shellcheck disable=SC2046
  xdotool mousemove --window "$wid" $(row "$1") click 1
  sleep 0.3
  xdotool keydown shift mousemove --window "$wid" $(row "$2") click 1 keyup shift
  sleep 0.3
}
yes_to() {
  window "$1"
  keys alt+a  # "&Ano"
  gone "$1"
}
step="delete two"
select_rows 0 1
edit_menu 1
yes_to 'Mazání'
expect_entry mujslov apple 'cherry (entry 1 of 1, nearest) | tresen a visen'

# Undo ("Vrátit smazání hesel", the last item of the menu now).
step="undo"
edit_menu 1
expect_entry mujslov apple 'apple (entry 1 of 3) | jablko'
expect_entry mujslov banana 'banana (entry 2 of 3) | banan'

# Copy apple and banana into "Cil": the chooser offers it first; the note
# counts what was done.
step="copy"
select_rows 0 1
edit_menu 3
window 'Výběr slovníku'
keys Return
window 'Zpráva'
keys Return
gone 'Zpráva'
expect_entry cil apple 'apple (entry 1 of 2) | jablko'
expect_entry mujslov apple 'apple (entry 1 of 3) | jablko'

# banana changes here, then moves with cherry: "Cil" holds banana, and the
# answer "Přidat" appends this body to the one there.
step="edit banana"
select_rows 1 1
edit_menu 4
window 'Editor'
typed ', banany'
keys shift+Tab Return
gone 'Editor'
step="move"
select_rows 1 2
edit_menu 2
yes_to 'Mazání'
window 'Výběr slovníku'
keys Return
window 'Heslo již existuje'
keys alt+d
window 'Zpráva'
keys Return
gone 'Zpráva'
stop

# Every entry, read from the files.
expect_entry mujslov apple 'apple (entry 1 of 1) | jablko'
expect_entry mujslov banana 'apple (entry 1 of 1, nearest) | jablko'
expect_entry cil apple 'apple (entry 1 of 3) | jablko'
expect_entry cil banana 'banana (entry 2 of 3) | banan | banan, banany'
expect_entry cil cherry 'cherry (entry 3 of 3) | tresen a visen'
"$tool" userdict-check "$books/mujslov.mdb" >/dev/null || fail "mujslov.mdb is damaged"
"$tool" userdict-check "$books/cil.mdb" >/dev/null || fail "cil.mdb is damaged"
echo "words e2e test passed"
