#!/bin/sh
# Builds ORU6 and runs it on its demo library. Does all set-up itself.
# The demo keeps its own settings and data under build/demo/, so the user's
# own settings (~/.config/oru6) and dictionaries are never touched.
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
TOOL=build/tools/oru6-tool
step() { printf '\n$ oru6-tool %s\n' "$*"; "$TOOL" "$@"; }

"$TOOL" demo-library
step list
step lookup house
step lookup kůň --dict freedict-ces-eng.m14
step global house
step fulltext "white AND horse" --scope 0 --dict freedict-eng-ces.m14
step show-settings
