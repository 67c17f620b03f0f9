#!/bin/sh
# Installs the Debian packages ORU6 needs (as root; otherwise prints the exact
# apt-get line and stops), then configures and builds into build/.
# Usage: scripts/setup.sh [--sanitize]   (--sanitize builds build-san/ with clang)
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake pkg-config clang-14 libclang-rt-14-dev \
libsqlite3-dev sqlite3 libicu-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev \
dict-freedict-eng-ces dictd dict unrtf clang-format \
qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev xvfb xauth xdotool xclip imagemagick at-spi2-core \
python3-pyatspi dbus-x11 poppler-utils \
dpkg-dev lintian appstream desktop-file-utils"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "setup: installing$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >&2
    # dictd's package starts a server on install; we only need its files.
    apt-get install -y -q --no-install-recommends $missing >&2
  else
    echo "setup: missing Debian packages. Run as root:" >&2
    echo "  apt-get install -y --no-install-recommends$missing" >&2
    exit 1
  fi
fi

JOBS=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DORU_SANITIZE=ON -DORU_BENCH=OFF \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build build-san -j "$JOBS"
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$JOBS"
fi
