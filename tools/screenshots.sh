#!/usr/bin/env bash
# Photographs every screen for the README: the tour script played in a window
# (a virtual X server where no display exists), its pictures written to
# docs/screenshots/. Usage: tools/screenshots.sh [vessik binary]
#   (default build/dev/vessik; build the dev preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/dev/vessik}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p docs/screenshots
run=("$bin" --script assets/scripts/screens-tour.play --data-dir "$data")
if [[ -n "${DISPLAY:-}" ]]; then
    "${run[@]}"
else
    xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
fi
