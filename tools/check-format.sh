#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what .clang-format makes of it,
# listing each place. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  # A copy of the tree without git: every source but the build folders'.
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "format: the files above are not as .clang-format sets them;" \
    "run: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format sets them"
