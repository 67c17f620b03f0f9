#!/bin/sh
# Measures the window on the demo library under a virtual X server: the time
# from start to the window shown (warm; median of 7 starts) and the resident
# memory after 100 look-ups typed into the topic field. Run after
# scripts/run.sh has built the program and the demo library.
set -eu
cd "$(dirname "$0")/.."
DEMO="$(pwd)/build/demo"
export XDG_CONFIG_HOME="$DEMO/config" XDG_DATA_HOME="$DEMO/data"
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
# No splash: it holds the window back on purpose.
nosplash="$XDG_RUNTIME_DIR/nosplash.reg"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Options]\r\n"showSplash"=dword:00000000\r\n' > "$nosplash"
build/tools/oru6-tool import-settings "$nosplash" >/dev/null
exec xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
  times=""
  for i in 1 2 3 4 5 6 7 8; do
    start=$(date +%s%N)
    build/mainwindow/oru6 >/dev/null 2>&1 &
    pid=$!
    # Poll every few milliseconds (xdotool --sync polls only twice a second).
    until xdotool search --onlyvisible --name "^Oru 6\.0\$" >/dev/null 2>&1; do sleep 0.003; done
    end=$(date +%s%N)
    [ "$i" -gt 1 ] && times="$times $(( (end - start) / 1000000 ))"
    kill -TERM "$pid"; wait "$pid" || true
  done
  echo "start to window shown (ms, warm):$times"
  echo "$times" | tr " " "\n" | grep . | sort -n | sed -n 4p | sed "s/^/median ms: /"

  build/mainwindow/oru6 >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Oru 6\.0\$" | head -1)
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.5
  n=0
  for w in house water apple table dog cat horse green book time; do
    for k in 1 2 3 4 5 6 7 8 9 10; do
      xdotool key ctrl+a BackSpace
      xdotool type --delay 5 "$w"
      n=$((n + 1))
    done
  done
  sleep 1
  echo "look-ups typed: $n"
  grep -E "VmRSS|VmHWM" /proc/$pid/status
  kill -TERM "$pid"; wait "$pid" || true
'
