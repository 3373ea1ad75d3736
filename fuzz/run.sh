#!/usr/bin/env bash
# Builds the level-loader fuzz target with clang (address and undefined-
# behaviour sanitizers, libFuzzer) and runs it for a few seconds on the
# shipped levels and templates and the checker's malformed files.
#   bash fuzz/run.sh [seconds]      (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_TO_RUN=${1:-10}
DIR=${BOTFORGE_FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBOTFORGE_FUZZ=ON -DBOTFORGE_SANITIZE=ON -DBOTFORGE_BENCH=OFF -DBOTFORGE_WERROR=OFF
cmake --build "$DIR" -j "$(nproc)" --target fuzz_level_loader

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ASAN_OPTIONS=detect_leaks=1 "$DIR/fuzz/fuzz_level_loader" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1 \
  "$WORK" fuzz/corpus content/levels content/templates \
  tests/engine/level/corpus/content/levels tests/engine/level/corpus/content/levels/bad \
  tests/engine/level/corpus/content/templates
echo "fuzz: no crash, hang or leak in ${SECONDS_TO_RUN} s"
