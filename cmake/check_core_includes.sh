#!/bin/sh
# Fails when a core source includes Qt or a file from tools/, mainwindow/,
# dialogs/ or a ui/ folder. Run from the source root.
set -eu
cd "$1"
core=$(git ls-files '*.cpp' '*.h' | grep -Ev '^(tools|mainwindow|dialogs|bench|fuzz)/|(^|/)ui/' || true)
bad=$(echo "$core" | xargs grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/|tools/|mainwindow/|dialogs/|[a-z/]*/ui/)' || true)
if [ -n "$bad" ]; then
  echo "core sources include Qt or the shell:" >&2
  echo "$bad" >&2
  exit 1
fi
