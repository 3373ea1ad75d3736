#!/usr/bin/env bash
# Regenerates tests/e2e/golden/dumps.json: the sha256 of the dump of every
# shipped level after the golden test's fixed autoplay run. Run it when a
# change alters play on purpose, and say in the commit why play changed.
#   bash scripts/update-golden.sh        (uses ./build, building it first)
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=${BOTFORGE_BUILD:-build}
[ -d "$DIR" ] || cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$DIR" -j "$(nproc)" --target botforge test_e2e
BOTFORGE_UPDATE_GOLDEN=1 SDL_AUDIODRIVER=dummy "$DIR/tests/test_e2e" --gtest_filter='GoldenDump.EveryShippedLevel*'
git --no-pager diff --stat -- tests/e2e/golden/dumps.json || true
echo "update-golden: tests/e2e/golden/dumps.json rewritten"
