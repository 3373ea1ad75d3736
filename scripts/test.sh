#!/usr/bin/env bash
# Builds botforge and runs every test: a normal build, then a build with the
# address and undefined-behaviour sanitizers running the same tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

JOBS=$(nproc)
WERROR=${BOTFORGE_WERROR:-ON}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DBOTFORGE_WERROR="$WERROR" "$@"
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${BOTFORGE_SKIP_SANITIZE:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBOTFORGE_SANITIZE=ON -DBOTFORGE_BENCH=OFF
  # Every fuzz target for a minute, on clang's libFuzzer (installed above).
  bash fuzz/run.sh "${BOTFORGE_FUZZ_SECONDS:-60}"
fi
echo "test: all suites passed"
