#!/usr/bin/env bash
# Sets up and starts the game: in a window where a display exists, headless where none does.
# Extra arguments go to the game (./play.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh dev
if [ $# -gt 0 ]; then
  exec build/dev/vessik "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/dev/vessik
else
  echo "play: no display here; a headless run of 10 seconds of game time follows"
  exec build/dev/vessik --headless --seconds 10
fi
