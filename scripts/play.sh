#!/usr/bin/env bash
# Builds botforge and plays the first level in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target botforge
exec ./build/botforge "$@"
