#!/usr/bin/env bash
# Remake every model under content/models/, check them, and render the contact sheet
# and the outpost mock-ups (docs/images/).
#   bash tools/art/make_all.sh            # everything
#   bash tools/art/make_all.sh soldier    # only soldier.glb (still checks all)
# Needs Blender (authoring only; the build and the tests never do).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
blender -b --factory-startup --python "$here/make_all.py" -- "$@" 2>&1 | grep -E "^made|Error|Traceback" | grep -v Draco || true
python3 "$here/check_models.py"
if [[ -z "${NO_PREVIEW:-}" ]]; then
  run=(blender -b --factory-startup --python "$here/render_preview.py" --)
  if [[ -z "${DISPLAY:-}" ]]; then run=(xvfb-run -a -s '-screen 0 1280x1024x24' "${run[@]}"); fi
  "${run[@]}" 2>&1 | grep -E "Saved|Error|Traceback" || true
  scene=(blender -b --factory-startup --python "$here/render_scene.py" --)
  if [[ -z "${DISPLAY:-}" ]]; then scene=(xvfb-run -a -s '-screen 0 1280x1024x24' "${scene[@]}"); fi
  "${scene[@]}" 2>&1 | grep -E "Saved|Error|Traceback" || true
  "${scene[@]}" --wide --look 2 22 --out "$here/../../docs/images/outpost_wide.png" 2>&1 | grep -E "Saved|Error|Traceback" || true
fi
