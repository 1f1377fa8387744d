#!/usr/bin/env bash
# Photographs the gameplay world for its README: fixed cameras over the world
# prefab, each frame drawn in a window (a virtual X server where no display
# exists), written to docs/screenshots/world-*.png.
# Usage: tools/world/screenshots.sh [vessik binary]   (default build/dev/vessik)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/dev/vessik}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/screenshots

# name x y z pitch yaw: a camera's place and the way it looks, in degrees.
shots=(
  "world-overview 0 45 -55 40 0"
  "world-joker-home 13 1.7 -2 5 0"
  "world-prison-yard 2 2.5 -5 20 170"
  "world-cage-room 25 1.7 -14 15 120"
)
for shot in "${shots[@]}"; do
  read -r name x y z pitch yaw <<<"$shot"
  cat >"$work/$name.json" <<JSON
{"name": "Shot", "objects": [{"prefab": "world/world"},
 {"name": "Camera", "transform": {"position": [$x, $y, $z], "rotation": [$pitch, $yaw, 0]},
  "components": [{"type": "Camera", "fields": {"fieldOfView": 65, "backgroundColor": "#b8d4ec",
    "cullingMask": -513, "nearClipPlane": 0.05, "farClipPlane": 300}}]}]}
JSON
  run=("$bin" --scene "$work/$name.json" --seconds 0.5 --screenshot "docs/screenshots/$name.png")
  if [[ -n "${DISPLAY:-}" ]]; then
    "${run[@]}"
  else
    xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
  fi
  echo "docs/screenshots/$name.png"
done
