#!/bin/sh
# Runs every benchmark once, one after another, and keeps the output in
# build/bench-results/. Medians of 5 repetitions; the README's performance
# table quotes these. Usage: bench/run-all.sh [benchmark-name...]
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
out=build/bench-results
mkdir -p "$out"
names=${*:-"bench_settings bench_lang bench_richtext bench_userdict bench_engine bench_titles bench_library bench_views bench_clipboard bench_memo_window bench_install bench_words"}
for b in $names; do
  echo "== $b" >&2
  build/bench/$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false \
    2>&1 | tee "$out/$b.txt"
done
# The window's figures need a virtual X server (xvfb-run) and the demo library.
if [ -z "$*" ] && command -v xvfb-run >/dev/null; then
  echo "== window" >&2
  XDG_CONFIG_HOME="$(pwd)/build/demo/config" XDG_DATA_HOME="$(pwd)/build/demo/data" \
    build/tools/oru6-tool demo-library >/dev/null
  bench/window-figures.sh 2>&1 | tee "$out/window.txt"
fi
