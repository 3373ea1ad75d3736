#!/usr/bin/env bash
# Builds the fuzz targets with clang (optimised, address and undefined-
# behaviour sanitizers, libFuzzer) and runs each for a while on its seeds.
#   bash fuzz/run.sh [seconds per target] [target...]   (default 10; all targets)
# Extra libFuzzer flags come from FUZZ_FLAGS, e.g. a long parallel run:
#   FUZZ_FLAGS="-jobs=4 -workers=4" bash fuzz/run.sh 3600 level
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_TO_RUN=${1:-10}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(level input)
DIR=${BOTFORGE_FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBOTFORGE_FUZZ=ON -DBOTFORGE_SANITIZE=ON -DBOTFORGE_BENCH=OFF -DBOTFORGE_WERROR=OFF >/dev/null
cmake --build "$DIR" -j "$(nproc)" $(printf -- '--target fuzz_%s ' "${TARGETS[@]}")

# Seeds beyond fuzz/corpus/<target>/: the files the game ships and the
# checker's malformed fixtures.
seeds() {
  case $1 in
    level) echo content/levels content/templates tests/engine/level/corpus/content/levels \
                tests/engine/level/corpus/content/levels/bad tests/engine/level/corpus/content/templates ;;
    input) echo tests/e2e ;;
  esac
}

ROOT=$PWD
for target in "${TARGETS[@]}"; do
  # Each run works in its own folder: new inputs, libFuzzer's job logs and
  # any crash, leak or timeout it finds (kept there for a look).
  RUN="$ROOT/$DIR/fuzz-runs/$target-$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$RUN/corpus"
  seedDirs=()
  for s in "fuzz/corpus/$target" $(seeds "$target"); do seedDirs+=("$ROOT/$s"); done
  status=0
  # shellcheck disable=SC2086
  (cd "$RUN" && ASAN_OPTIONS=detect_leaks=1 "$ROOT/$DIR/fuzz/fuzz_$target" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$RUN/" ${FUZZ_FLAGS:-} corpus "${seedDirs[@]}") || status=$?
  # Parallel jobs write their figures to fuzz-<n>.log; a single run to the terminal.
  if ls "$RUN"/fuzz-*.log >/dev/null 2>&1; then
    runs=$(cat "$RUN"/fuzz-*.log | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
    echo "fuzz: $target: $runs inputs over $(ls "$RUN"/fuzz-*.log | wc -l) jobs (logs in $RUN)"
  fi
  found=$(find "$RUN" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "fuzz: $target: FAILED ($found findings in $RUN)"
    exit 1
  fi
  rm -rf "$RUN/corpus"
  echo "fuzz: $target: no crash, hang or leak in ${SECONDS_TO_RUN} s"
done
