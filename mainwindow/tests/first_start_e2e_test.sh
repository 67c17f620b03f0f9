#!/bin/sh
# The first start of the real program, under an X server of its own: without
# settings and dictionaries it starts (no message box holds it up), F1 opens
# the help window, SIGTERM with the help window open ends the program
# cleanly, and once a dictionary is there the next start opens on it.
# Usage: first_start_e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
. "$(dirname "$0")/window_test_lib.sh"

help_shown() {
  xdotool search --onlyvisible --name '^Nápověda – Oru 6\.0$' >/dev/null 2>&1
}

[ ! -f "$settings" ] || fail "the scratch home already has settings"
start
xdotool key --clearmodifiers F1
eventually help_shown || fail "F1 opened no help window"
stop

# A dictionary arrives; the next start opens on it and stores it as the last.
build_title words <<'SRC'
apple jablko
horse kůň
SRC
start
help_shown && fail "the help window came back by itself"
stop
[ "$(value 'Status' lastDict)" = '"words.m14"' ] ||
  fail "the last dictionary stored is $(value 'Status' lastDict), not words.m14"
