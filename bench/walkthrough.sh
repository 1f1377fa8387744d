#!/usr/bin/env bash
# The walkthroughs headless, as CI plays them: for each script, its wall-clock
# seconds, its peak resident memory and its result. Usage:
#   bench/walkthrough.sh [binary] [script...]
#   (default build/release/vessik and assets/scripts/walkthrough*.play, catch-*.play)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/vessik}
shift || true
scripts=("$@")
if [ ${#scripts[@]} -eq 0 ]; then
    shopt -s nullglob
    scripts=(assets/scripts/walkthrough*.play assets/scripts/catch-*.play)
fi
if [ ${#scripts[@]} -eq 0 ]; then
    echo "no walkthrough scripts in assets/scripts" >&2
    exit 2
fi
printf '%-45s %10s %10s  %s\n' script seconds peak_MB result
for script in "${scripts[@]}"; do
    out=$(mktemp)
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$out.rss" "$bin" --headless --script "$script" >"$out" 2>&1
    status=$?
    end=$(date +%s.%N)
    rss=$(tail -1 "$out.rss")
    result=$(grep -E ': (passed|failed)|^E/script' "$out" | tail -1)
    printf '%-45s %10.2f %10.1f  %s\n' "$script" "$(echo "$end - $start" | bc)" \
        "$(echo "$rss / 1024" | bc -l)" "exit $status ${result:0:60}"
    rm -f "$out" "$out.rss"
done
