#!/usr/bin/env bash
# Whole-program figures: cold start to the first frame and quit of
# `vessik --headless --seconds 0`, and its peak memory.
# Usage: bench/startup.sh [binary] [runs]   (default build/release/vessik, 50 runs)
set -euo pipefail
bin=${1:-build/release/vessik}
runs=${2:-50}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$bin" --headless --seconds 0 --data-dir "$data" 2>/dev/null  # warm the page cache
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$bin" --headless --seconds 0 --data-dir "$data" 2>/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
best=$(echo "$sorted" | head -n 1)
peak=$(/usr/bin/time -f '%M' "$bin" --headless --seconds 0 --data-dir "$data" 2>&1 >/dev/null | tail -n 1)
echo "start to first frame and quit: median ${median} us, best ${best} us over ${runs} runs"
echo "peak resident memory: ${peak} KiB"
