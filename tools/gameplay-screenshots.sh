#!/usr/bin/env bash
# Photographs the gameplay scene for the README: every level, the HUD's
# panels and one picture of each cutscene, by the tour script
# assets/scripts/gameplay-tour.play played in a window at 1280 x 720 (a
# virtual X server where no display exists), into docs/screenshots/gameplay/.
# Usage: tools/gameplay-screenshots.sh [vessik binary]   (default build/dev/vessik)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$(realpath "${1:-build/dev/vessik}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/screenshots/gameplay" "$work/data"
run=("$bin" --script "$root/assets/scripts/gameplay-tour.play" --data-dir "$work/data"
     --window 1280x720 --assets "$root/assets")
if [[ -n "${DISPLAY:-}" ]]; then
    (cd "$work" && "${run[@]}")
else
    (cd "$work" && xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
fi
mkdir -p docs/screenshots/gameplay
rm -f docs/screenshots/gameplay/*.png
cp "$work/docs/screenshots/gameplay/"*.png docs/screenshots/gameplay/
ls docs/screenshots/gameplay/
