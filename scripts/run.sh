#!/bin/sh
# Builds ORU6 and runs it on its demo library. Does all set-up itself.
# The demo keeps its own settings and data under build/demo/, so the user's
# own settings (~/.config/oru6) and dictionaries are never touched.
# Without a display ($DISPLAY, $WAYLAND_DISPLAY) the window runs on a virtual
# X server: a word is typed into it, a screenshot is saved to
# build/demo/screenshot.png, and the program ends.
set -eu
cd "$(dirname "$0")/.."
mkdir -p build
echo "Building ORU6 (first time: a few minutes)..." >&2
if ! scripts/setup.sh > build/setup.log 2>&1; then
  cat build/setup.log >&2
  exit 1
fi
DEMO="$(pwd)/build/demo"
export XDG_CONFIG_HOME="$DEMO/config" XDG_DATA_HOME="$DEMO/data"
build/tools/oru6-tool demo-library

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting ORU6 (build/mainwindow/oru6)..." >&2
  exec build/mainwindow/oru6
fi

echo "No display: running ORU6 on a virtual X server for a screenshot..." >&2
export XDG_RUNTIME_DIR="$DEMO/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
exec xvfb-run -a -s "-screen 0 860x600x24" sh -eu -c '
  build/mainwindow/oru6 > "$1/oru6.log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Oru 6\.0\$" | head -1)
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 150 "$2"
  sleep 1
  import -window root "$1/screenshot.png"
  kill -TERM "$pid"
  wait "$pid"
  echo "Typed \"$2\" into ORU6; screenshot: $1/screenshot.png"
' run-demo "$DEMO" house
