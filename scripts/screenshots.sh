#!/usr/bin/env bash
# Remakes the pictures in docs/images from the real game: each level of the
# build list in a 720 x 1280 window under Xvfb, after the bot has played it
# for seven seconds. Needs a build (./build/botforge) and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${BOTFORGE:-./build/botforge}
frames=${FRAMES:-420}
mkdir -p docs/images
count=$(python3 -c 'import json; print(len(json.load(open("content/levels/build.json"))["levels"]))')
for ((i = 0; i < count; i++)); do
  name=$(python3 -c "import json,os; print(os.path.splitext(os.path.basename(json.load(open('content/levels/build.json'))['levels'][$i]))[0])")
  SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' "$binary" --level "$i" --autoplay \
    --frames "$frames" --screenshot "docs/images/level-$((i + 1))-$name.png"
done
