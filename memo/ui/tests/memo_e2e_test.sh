#!/bin/sh
# The Zoruvur as a user meets it, under an X server of its own (xvfb-run):
# three entries collected with "Přidej heslo do memoboxu" (menu ZoruVur), one
# of them unmarked in the Zoruvur window, the print window's "Uložit jako PDF"
# accepted with its proposed file name: the PDF holds exactly the two marked
# bodies in keyword order, and the clipboard still holds what it held.
# Usage: memo_e2e_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
. "$(dirname "$0")/../../../mainwindow/tests/window_test_lib.sh"
# The PDF file dialog proposes Zoruvur.pdf in the home directory.
export HOME="$work/home"
mkdir -p "$HOME"
pdf="$HOME/Zoruvur.pdf"

# Screenshots of each step when ORU_E2E_SHOTS names a directory.
shot() {
  [ -n "${ORU_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$ORU_E2E_SHOTS"
  import -window root "$ORU_E2E_SHOTS/$1.png" 2>/dev/null || true
}

build_title words <<'SRC'
apple jablečný
banana banánový
cherry třešňový
orange pomeranč
SRC

# The user's clipboard, held by xclip until another program takes it.
printf 'moje schránka' | xclip -i -selection clipboard
clipboard_kept() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "moje schránka" ]; }

window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_window() {
  eventually window_named "$1" || { shot "missing-window"; fail "no window '$1' appeared"; }
}
wait_gone() {
  eventually sh -c "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1" ||
    fail "the window '$1' did not close"
}

# Gives the keyboard back to the main window after a dialog closed: without a
# window manager nobody activates it, and its shortcuts would not answer.
refocus() { xdotool windowfocus --sync "$wid" 2>/dev/null || true; }

start
# Collected out of keyword order: cherry, apple, banana.
for word in cherry apple banana; do
  refocus
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 80 "$word"
  sleep 0.5
  xdotool key --clearmodifiers alt+z
  sleep 0.3
  xdotool key --clearmodifiers Return
  wait_window '^Zoruvur$'
  shot "added-$word"
  xdotool key --clearmodifiers Return
  wait_gone '^Zoruvur$'
done
clipboard_kept || fail "collecting changed the clipboard"

# The Zoruvur window (Ctrl+M): the grid lists apple, banana, cherry, all
# marked; apple (the first row, current) is unmarked in its "Tisk" cell.
refocus
xdotool key --clearmodifiers ctrl+m
wait_window '^Zoruvur$'
memo=$(xdotool search --onlyvisible --name '^Zoruvur$' | head -1)
xdotool windowfocus --sync "$memo" 2>/dev/null || true
sleep 0.5
shot "memo-window"
xdotool key --clearmodifiers Left space
sleep 0.5
shot "memo-unmarked"
xdotool key --clearmodifiers Escape
wait_gone '^Zoruvur$'

# The print window (Ctrl+P), its "Uložit jako PDF" button (the third after
# the text: Tisk, Náhled, Uložit jako PDF), the proposed name.
refocus
xdotool key --clearmodifiers ctrl+p
wait_window '^Zoruvur - tisk$'
print=$(xdotool search --onlyvisible --name '^Zoruvur - tisk$' | head -1)
xdotool windowfocus --sync "$print" 2>/dev/null || true
sleep 0.5
shot "print-window"
xdotool key --clearmodifiers Tab Tab Tab space
wait_window '^Uložit jako PDF$'
sleep 0.5
shot "pdf-dialog"
xdotool key --clearmodifiers Return
eventually test -s "$pdf" || { shot "no-pdf"; fail "no PDF was saved at $pdf"; }
print=$(xdotool search --onlyvisible --name '^Zoruvur - tisk$' | head -1)
xdotool windowfocus --sync "$print" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_gone '^Zoruvur - tisk$'

# Exactly the two marked bodies, in keyword order (pdftotext, without the
# page number).
text=$(pdftotext -layout "$pdf" - | grep -v '^[[:space:]]*[0-9]*[[:space:]]*$' | tr -s ' \n' '  ' |
  sed 's/^ *//; s/ *$//')
expected="banánový třešňový"
[ "$text" = "$expected" ] || fail "the PDF holds '$text', not '$expected'"
clipboard_kept || fail "printing changed the clipboard: '$(xclip -o -selection clipboard 2>/dev/null)'"
stop
echo "memo e2e test passed"
