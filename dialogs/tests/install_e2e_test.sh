#!/bin/sh
# Installing a dictd dictionary through the dictionary manager of the running
# program, under an X server of its own (xvfb-run): "Soubor" > "Správa
# slovníků" > "Instalovat", the dictionary's path typed into the installation
# dialog's path field (a file chooser is not driven here), then a word looked
# up in the new dictionary. The look-up is read back from the settings the
# program stores when it ends (the dictionary shown and its entry number).
# Usage: install_e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
. "$(dirname "$0")/../../mainwindow/tests/window_test_lib.sh"
. "$(dirname "$0")/../../tools/tests/dictd_fixture.sh"

# A German-Czech dictd dictionary on a "CD"; its name tells the languages.
mkdir -p "$work/cd"
cd "$work/cd"
add_entry freedict-deu-ces '00-database-utf8' '00-database-utf8\n'
add_entry freedict-deu-ces 'Apfel' 'Apfel <n>\njablko\n'
add_entry freedict-deu-ces 'Haus' 'Haus <n>\ndům\n'
add_entry freedict-deu-ces 'Hund' 'Hund <m>\npes\n'
add_entry freedict-deu-ces 'Katze' 'Katze <f>\nkočka\n'
cd "$work"

window_up() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
window_gone() { ! window_up "$1"; }

start
# "Soubor" > "Správa slovníků"
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool key --clearmodifiers s
eventually window_up 'Správa slovníků' || fail "the dictionary manager did not open"
manager=$(xdotool search --onlyvisible --name '^Správa slovníků$' | head -1)
xdotool windowfocus --sync "$manager" 2>/dev/null || true
# The list has the focus; the next control is "Instalovat".
xdotool key --clearmodifiers Tab space
eventually window_up 'Instalace slovníků' || fail "the installation dialog did not open"
installer=$(xdotool search --onlyvisible --name '^Instalace slovníků$' | head -1)
xdotool windowfocus --sync "$installer" 2>/dev/null || true
sleep 0.3
# The path field has the focus: type the index file's path, Enter adds it;
# then Tab Enter presses the default button "Instalovat".
xdotool type --delay 20 "$work/cd/freedict-deu-ces.index"
xdotool key --clearmodifiers Return
sleep 0.5
xdotool key --clearmodifiers Tab Return
eventually window_gone 'Instalace slovníků' || fail "the installation dialog stayed open"
[ -f "$books/freedict-deu-ces.m14" ] || fail "no title was installed: $(ls "$books")"
ls "$books" | grep -q tmp && fail "a temporary file was left: $(ls "$books")"
# "OK" closes the manager; the main window shows the new dictionary.
xdotool key --clearmodifiers Return
eventually window_gone 'Správa slovníků' || fail "the manager stayed open"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.5
xdotool type --delay 120 Hund
sleep 1
stop
[ "$(value 'Status' lastDict)" = '"freedict-deu-ces.m14"' ] ||
  fail "the installed dictionary was not the one shown: $(value 'Status' lastDict)"
# Entries in order Apfel, Haus, Hund, Katze: Hund is entry 2.
position=$(value 'Dictionaries\freedict-deu-ces.m14\Position' topicNo)
[ "$position" = "dword:00000002" ] || fail "the word looked up was not Hund: '$position'"
echo "install e2e test passed"
