#!/usr/bin/env bash
# Photographs every screen for the README: the tour script played in a window
# (a virtual X server where no display exists), at 16:9 (1280 x 720) into
# docs/screenshots/ and at 4:3 (800 x 600) into docs/screenshots/4x3/.
# Usage: tools/screenshots.sh [vessik binary]   (default build/dev/vessik; build the dev preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$(realpath "${1:-build/dev/vessik}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One run of the tour at a window size; its pictures land under $2/docs/screenshots.
tour() {
    local size=$1 dir=$2
    mkdir -p "$dir/docs/screenshots" "$dir/data"
    local run=("$bin" --script "$root/assets/scripts/screens-tour.play" --data-dir "$dir/data"
               --window "$size" --assets "$root/assets")
    if [[ -n "${DISPLAY:-}" ]]; then
        (cd "$dir" && "${run[@]}")
    else
        (cd "$dir" && xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
    fi
}
tour 1280x720 "$work/wide"
tour 800x600 "$work/square"
mkdir -p docs/screenshots/4x3
# Only the tour's own numbered pictures: the world's and the gameplay's have tools of their own.
rm -f docs/screenshots/[0-9][0-9]-*.png docs/screenshots/4x3/[0-9][0-9]-*.png
cp "$work/wide/docs/screenshots/"*.png docs/screenshots/
cp "$work/square/docs/screenshots/"*.png docs/screenshots/4x3/
