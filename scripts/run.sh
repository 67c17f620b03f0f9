#!/bin/sh
# Builds ORU6 and runs it. Does all set-up itself.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/tools/oru6-tool show-settings
