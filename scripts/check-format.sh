#!/bin/sh
# Fails when a C++ source of the project differs from what clang-format makes
# of it (.clang-format at the root). Prints the files to fix.
set -eu
cd "$(dirname "$0")/.."
bad=""
for f in $(git ls-files '*.cpp' '*.h'); do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad="$bad $f"
  fi
done
if [ -n "$bad" ]; then
  echo "check-format: not formatted (run: clang-format -i FILE):" >&2
  for f in $bad; do echo "  $f" >&2; done
  exit 1
fi
