#!/bin/sh
# The program as a user meets it, under an X server of its own (xvfb-run):
# typing moves the entry while the field keeps the typed text, a second copy
# ends at once with exit code 0, SIGTERM stores the state as closing does, a
# crashed copy's lock is taken over, and a language other than CZ is refused.
# Usage: e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
. "$(dirname "$0")/window_test_lib.sh"

build_words_title  # house is entry 4

field() {  # the topic field's text, through the clipboard
  xdotool key --clearmodifiers Return ctrl+c
  sleep 0.2
  xclip -o -selection clipboard 2>/dev/null || true
}
field_is() { [ "$(field)" = "$1" ]; }

start
# Typing follows the index key by key; a word with no exact keyword keeps
# the typed text.
xdotool type --delay 120 housx
eventually field_is housx || fail "the field shows '$(field)', not the typed housx"

# A second copy ends at once with code 0 and shows nothing.
before=$(xdotool search --name '^Oru 6\.0$' | wc -l)
rc=0
timeout 10 "$oru6" >/dev/null 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "a second copy ended with code $rc"
after=$(xdotool search --name '^Oru 6\.0$' | wc -l)
[ "$before" = "$after" ] || fail "a second copy showed a window"

# Moving the window is stored at once; SIGTERM stores the rest.
xdotool windowmove --sync "$wid" 33 44
eventually stored_is 'Status\Window' left dword:000001ef ||  # 33 px = 495 twips at 96 dpi
  fail "moving was not stored at once: left $(value 'Status\Window' left)"
stop
[ "$(value 'Dictionaries\words.m14\Position' topicNo)" = "dword:00000004" ] ||
  fail "the entry shown was not house: $(value 'Dictionaries\words.m14\Position' topicNo)"
[ "$(value 'Status' lastDict)" = '"words.m14"' ] || fail "lastDict not stored"
[ "$(value 'Status\Window' mode)" = '"normal"' ] || fail "mode not stored"
# "6.00 " and the build number, the last part of "oru6-tool 6.0.<build>".
build=$("$tool" --version | sed -n '1s/.*\.//p')
[ -n "$build" ] || fail "oru6-tool --version gave no build number"
[ "$(value 'Status' version)" = "\"6.00 $build\"" ] || fail "version: $(value 'Status' version)"
[ -n "$(value 'Status\Directories' app)" ] || fail "app path not stored"

# The next run comes back where the last one was, entry and window alike.
start
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$geometry" = "33,44" ] || fail "the window came back at $geometry"
# A copy killed outright leaves its lock behind; the next one takes it over.
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ -e "$XDG_RUNTIME_DIR/oru6.lock" ] || fail "no lock file was left behind"
start
stop

# Any language code but CZ (case counts) is refused with a message.
sed -i 's/^\("lastDict"=.*\)$/\1\n"language"="cz"/' "$settings"
"$oru6" >/dev/null 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Error$' >/dev/null ||
  fail "no message for an unsupported language"
xdotool search --name '^Oru 6\.0$' >/dev/null 2>&1 && fail "the main window opened"
xdotool key --clearmodifiers Return
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" = 1 ] || fail "an unsupported language ended with code $rc"
echo "e2e test passed"
