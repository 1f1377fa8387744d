#!/usr/bin/env bash
# Sets up and passes all tests: the formatting of every tracked source, the
# development build, then the sanitizer build (both with warnings as errors),
# then every fuzz target for 60 seconds under the sanitizers (tools/fuzz.sh).
# Usage: ./test.sh [--quick]   (--quick: the development build only, no fuzzing)
set -euo pipefail
cd "$(dirname "$0")"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
presets=(dev asan)
[ "$quick" -eq 1 ] && presets=(dev)
tools/setup.sh "${presets[@]}"
echo "== format"
tools/check-format.sh

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for preset in "${presets[@]}"; do
  echo "== tests: $preset"
  ctest --preset "$preset" | tee "$logs/$preset.log"
done

if [ "$quick" -eq 0 ]; then
  echo "== fuzz"
  tools/fuzz.sh 60
fi

# The fuzzers print after ctest; its summary lines are repeated last, where CI reads them.
echo "== summary"
for preset in "${presets[@]}"; do
  echo "$preset:"
  grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$preset.log"
done
