#!/bin/sh
# Runs every test: the normal build, then the sanitizer build (ASan + UBSan)
# with the libFuzzer smoke runs. Does all set-up itself.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
ctest --test-dir build --output-on-failure -j 2
scripts/setup.sh --sanitize
ctest --test-dir build-san --output-on-failure -j 2
