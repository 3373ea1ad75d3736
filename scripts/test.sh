#!/usr/bin/env bash
# Builds botforge and runs every test: a normal build with GCC, the same with
# clang (each warning an error under both compilers), then a build with the
# address and undefined-behaviour sanitizers running the same tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The three builds and the fuzz build take about 10 GB; a full disk would only show
# as an assembler error deep in the build, so say it first.
NEED_GB=${BOTFORGE_NEED_DISK_GB:-12}
free_gb=$(df -Pk . | awk 'NR==2 {print int($4 / 1048576)}')
if [ "$free_gb" -lt "$NEED_GB" ]; then
  echo "test: only ${free_gb} GB free here; the builds need about ${NEED_GB} GB (remove old build directories)" >&2
  exit 1
fi

JOBS=$(nproc)
WERROR=${BOTFORGE_WERROR:-ON}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DBOTFORGE_WERROR="$WERROR" "$@"
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
if [ "${BOTFORGE_SKIP_SANITIZE:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBOTFORGE_SANITIZE=ON -DBOTFORGE_BENCH=OFF
  # Every fuzz target for a minute, on clang's libFuzzer (installed above).
  bash fuzz/run.sh "${BOTFORGE_FUZZ_SECONDS:-60}"
fi
echo "test: all suites passed"
