#!/usr/bin/env bash
# Soak: the built-in bot plays the campaign (level after level, through the
# level-end control, starting over after the last) for two simulated hours
# under the address and undefined-behaviour sanitizers, while the process's
# resident memory is sampled every second. Fails on any sanitizer report, a
# non-zero exit, or memory that grows by 5 % or more between the first and
# the last quarter of the samples (medians, so a single spike does not count).
#   bash scripts/soak.sh [simulated seconds]      (default 7200)
set -euo pipefail
cd "$(dirname "$0")/.."

SIMULATED=${1:-7200}
DIR=${BOTFORGE_SAN_BUILD:-build-san}
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBOTFORGE_SANITIZE=ON -DBOTFORGE_BENCH=OFF >/dev/null
cmake --build "$DIR" -j "$(nproc)" --target botforge

OUT=$(mktemp -d)
echo "soak: $SIMULATED simulated seconds of autoplay from the first level (files in $OUT)"
start=$(date +%s)
# The sanitizer holds freed memory back (its quarantine, 256 MB by default) to
# catch late uses; a 1 MB one still catches them and keeps the samples about
# the game: a 32 MB one alone read as 7 % growth while it filled.
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=1:thread_local_quarantine_size_kb=64 UBSAN_OPTIONS=print_stacktrace=1 SDL_AUDIODRIVER=dummy \
  "$DIR/botforge" --headless --autoplay --seconds "$SIMULATED" --level 0 --trace "$OUT/trace.jsonl" \
  --dump "$OUT/dump.json" >"$OUT/stdout" 2>"$OUT/stderr" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$OUT/rss-kb" || true
  sleep 1
done
status=0
wait "$pid" || status=$?
elapsed=$(( $(date +%s) - start ))

reports=$(grep -cE "AddressSanitizer|LeakSanitizer|runtime error:" "$OUT/stderr" || true)
loaded=$(grep -c '"event":"level_loaded"' "$OUT/trace.jsonl" || true)
won=$(grep -c '"event":"level_won"' "$OUT/trace.jsonl" || true)
python3 - "$OUT/rss-kb" "$SIMULATED" "$elapsed" "$loaded" "$won" "$reports" "$status" "$OUT/trace.jsonl" <<'PY'
import json, statistics, sys
MAX_IDLE = 900  # simulated seconds; the longest level takes about 400
samples = [int(x) for x in open(sys.argv[1]).read().split()]
simulated, elapsed, loaded, won, reports, status = sys.argv[2:8]
# A bot that stopped winning shows no leak; the run must keep playing to the end.
last_win = 0.0
for line in open(sys.argv[8]):
    if '"level_won"' in line:
        last_win = max(last_win, float(json.loads(line)["t"]))
idle = float(simulated) - last_win
if len(samples) < 8:
    print(f"soak: only {len(samples)} memory samples; run longer"); sys.exit(1)
q = len(samples) // 4
first, last = statistics.median(samples[:q]), statistics.median(samples[-q:])
growth = (last - first) / first * 100
print(f"soak: {simulated} s simulated in {elapsed} s, {loaded} levels loaded, {won} won")
print(f"soak: resident memory median {first / 1024:.1f} MB in the first quarter, {last / 1024:.1f} MB in the last "
      f"({growth:+.2f} %), peak {max(samples) / 1024:.1f} MB, {len(samples)} samples")
print(f"soak: {reports} sanitizer reports, exit code {status}, {idle:.0f} s since the last win")
ok = growth < 5.0 and reports == "0" and status == "0" and idle <= MAX_IDLE
print("soak: passed" if ok else "soak: FAILED")
sys.exit(0 if ok else 1)
PY
