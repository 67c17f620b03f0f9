#!/bin/sh
# What a screen reader reads (AT-SPI, as Orca does): the window under its own
# X server and D-Bus session with Qt's accessibility on; the topic field, the
# index and the entry view are found by their Czech names, and the entry view
# reads the entry of the typed word.
# Usage: accessibility_test.sh PATH-TO-oru6 PATH-TO-oru6-tool
ORU_DBUS_SESSION=1
. "$(dirname "$0")/window_test_lib.sh"
build_title words <<'SRC'
apple jablko
house dům
orange pomeranč
SRC
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$oru6" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Oru 6\.0$' | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1
xdotool type --delay 60 house
sleep 1
# Debian's own Python has pyatspi (a virtual environment on PATH may not).
/usr/bin/python3 - <<'PY'
import sys
import pyatspi

def walk(acc, found):
    try:
        role, name = acc.getRoleName(), acc.name or ""
    except Exception:
        return
    text = ""
    try:
        t = acc.queryText()
        text = t.getText(0, t.characterCount)
    except Exception:
        pass
    found.setdefault(name, []).append((role, text))
    for i in range(min(acc.childCount, 60)):
        walk(acc.getChildAtIndex(i), found)

found = {}
desk = pyatspi.Registry.getDesktop(0)
for i in range(desk.childCount):
    walk(desk.getChildAtIndex(i), found)
errors = []
for name in ("Oru 6.0", "Hledané slovo", "Abecední seznam hesel", "Heslo titulu"):
    if name not in found:
        errors.append("no accessible object named %r" % name)
if not any("house" in text for _, text in found.get("Hledané slovo", [])):
    errors.append("the topic field does not read the typed word: %r" % found.get("Hledané slovo"))
if not any("dům" in text for _, text in found.get("Heslo titulu", [])):
    errors.append("the entry view does not read the entry: %r" % found.get("Heslo titulu"))
for e in errors:
    print("FAIL:", e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
echo "accessibility: the field, the index and the entry are read by name"
