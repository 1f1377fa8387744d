#!/usr/bin/env bash
# The window's figures under a virtual display and Mesa's software renderer:
# frame time of 1,000 boxes with UI at 1280 x 720, cold start to the first frame
# on screen, peak memory. Usage: bench/window.sh [bench binary]
#   (default build/release/vessik_bench; build the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/vessik_bench}
exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --benchmark_filter='Window'
