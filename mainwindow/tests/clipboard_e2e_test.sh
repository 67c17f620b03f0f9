#!/bin/sh
# Translate-in-text mode and background mode of the program under an X
# server of its own (xvfb-run), with xclip as the other program: switching
# the mode on looks up the text on the clipboard at once, a copied word is
# cut and looked up, a copied picture is ignored, closing in the mode keeps
# it for the next start (on top again), and background mode on a desktop
# without a notification area starts minimized and loses nothing.
# Usage: clipboard_e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
# No session bus: no StatusNotifier host either, so there is no tray.
unset DBUS_SESSION_BUS_ADDRESS

. "$(dirname "$0")/window_test_lib.sh"

build_words_title

# Look-ups in the current dictionary, so that the topic field keeps the focus.
cat >"$settings" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Telvan\Oru 6.0\Status\Options\Search]
"globalSearch"=dword:00000000
REG

copy() { printf '%s' "$1" | xclip -selection clipboard; }
field() {  # the topic field's text, through the clipboard
  xdotool key --clearmodifiers Return ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}
field_is() { [ "$(field)" = "$1" ]; }
net_state() { xprop -id "$wid" _NET_WM_STATE 2>/dev/null || true; }

copy orange
start
# Off: a copy is not looked up.
xdotool type --delay 100 ban
eventually field_is ban || fail "typing gave '$(field)'"
copy horse
sleep 1
field_is ban || fail "a copy was looked up with the mode off: '$(field)'"

# Ctrl+T switches the mode on and stores it; the text on the clipboard now
# is looked up at once.
copy orange
xdotool windowmove --sync "$wid" 37 41
place=$(xdotool getwindowgeometry "$wid")
xdotool key --clearmodifiers ctrl+t
eventually stored_is 'Status' mode '"top"' || fail "switching on did not store top"
eventually field_is orange || fail "the clipboard's text was not looked up at once: '$(field)'"
# The same window, in the same place and size, now on top.
[ "$(xdotool getwindowgeometry "$wid" 2>&1)" = "$place" ] ||
  fail "switching on moved the window: $(xdotool getwindowgeometry "$wid" 2>&1), was $place"
xdotool search --onlyvisible --name '^Oru 6\.0$' | grep -qx "$wid" || fail "the window was hidden"

# Another program copies a word in brackets with a comma: the bare word.
copy '(apple),'
eventually field_is apple || fail "the field shows '$(field)', not apple"

# A picture on the clipboard: nothing happens.
convert -size 8x8 xc:red "$work/red.png"
xclip -selection clipboard -t image/png -i "$work/red.png"
sleep 1
[ "$(xclip -o -selection clipboard -t TARGETS | grep -c '^UTF8_STRING$')" = 0 ] ||
  fail "the picture came with text"
field_is apple || fail "a picture changed the field: '$(field)'"

# Closing in the mode ("&Soubor" / "&Ukončení programu") keeps "top"; the
# entry shown was apple (entry 0).
xdotool key --clearmodifiers alt+s
sleep 0.3
xdotool key --clearmodifiers u
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" = 0 ] || fail "closing ended the program with code $rc"
[ "$(value 'Status' mode)" = '"top"' ] || fail "closing in the mode stored $(value 'Status' mode)"
[ "$(value 'Dictionaries\words.m14\Position' topicNo)" = "dword:00000000" ] ||
  fail "the entry shown was not apple: $(value 'Dictionaries\words.m14\Position' topicNo)"

# The next start is on top again and watches the clipboard.
copy '  housing 42 '
start
net_state | grep -q _NET_WM_STATE_ABOVE || fail "the window is not on top: $(net_state)"
eventually field_is housing || fail "the next start did not watch the clipboard: '$(field)'"
if [ -n "${ORU_SCREENSHOT:-}" ]; then
  copy cherry
  sleep 1
  import -window root "$ORU_SCREENSHOT"
  copy '  housing 42 '
  eventually field_is housing || fail "housing was not looked up again"
fi
# Ctrl+T again: off, stored.
xdotool key --clearmodifiers ctrl+t
eventually stored_is 'Status' mode '"normal"' || fail "switching off did not store normal"
copy banana
sleep 1
field_is housing || fail "a copy was looked up after switching off: '$(field)'"
stop

# Background mode without a notification area: minimized, not hidden, and
# everything else as in a normal start.
sed -i 's/^"mode"="normal"$/"mode"="top"/' "$settings"
printf '\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Options]\n"runOruInBackground"=dword:00000001\n' >>"$settings"
start
xprop -id "$wid" WM_HINTS | grep -qi 'iconic' || fail "not minimized: $(xprop -id "$wid" WM_HINTS)"
xdotool search --onlyvisible --name '^Oru 6\.0$' >/dev/null || fail "the window was hidden"
net_state | grep -q _NET_WM_STATE_ABOVE || fail "background mode lost the on-top mode"
stop
[ "$(value 'Status' mode)" = '"top"' ] || fail "background mode lost the mode"
[ "$(value 'Status\Window' mode)" = '"minimized"' ] || fail "window mode: $(value 'Status\Window' mode)"
echo "clipboard e2e test passed"
