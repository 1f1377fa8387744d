#!/usr/bin/env bash
# Sets up and passes all tests: the development build, then the sanitizer build.
# Usage: ./test.sh [--quick]   (--quick: the development build only)
set -euo pipefail
cd "$(dirname "$0")"
presets=(dev asan)
[ "${1:-}" = "--quick" ] && presets=(dev)
tools/setup.sh "${presets[@]}"
for preset in "${presets[@]}"; do
  echo "== tests: $preset"
  ctest --preset "$preset"
done
