#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one on a single core,
# printing the median of three runs of each case.
#   bash bench/run.sh            all of them
#   bash bench/run.sh battle     only bench_battle (any part of a program name)
# BENCH_CORE picks the core (default 2); the rendering benchmarks run under
# xvfb-run when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-release}
core=${BENCH_CORE:-2}
filter=${1:-}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOTFORGE_BENCH=ON >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-8}" >/dev/null

for program in "$build"/bench/bench_*; do
  name=$(basename "$program")
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  run=(taskset -c "$core" "$program" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
  if [[ "$name" == bench_render_* && -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s '-screen 0 720x1280x24' "${run[@]}")
  fi
  echo "== $name"
  # Medians only: one line per case, its time and counters.
  "${run[@]}" 2>/dev/null | grep -E '_median ' | sed -E 's/_median / /' || echo "   (failed)"
done
