#!/usr/bin/env bash
# Writes the command and expectation tables of docs/play-scripts.md from the
# play-script commands' table (`vessik --script-help=markdown`), between the
# doc's "commands: begin" and "commands: end" lines. A test fails while the
# doc and the table differ.
# Usage: tools/script_doc.sh [path/to/vessik]   (default build/dev/vessik)
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:-build/dev/vessik}
doc=docs/play-scripts.md
[ -x "$binary" ] || { echo "script_doc: no $binary (build it first, or name it)" >&2; exit 2; }
grep -q '^<!-- commands: begin' "$doc" && grep -q '^<!-- commands: end' "$doc" ||
  { echo "script_doc: $doc has no commands: begin/end lines" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$binary" --script-help=markdown >"$work/tables"
awk -v tables="$work/tables" '
  /^<!-- commands: begin/ { print; while ((getline line < tables) > 0) print line; skip = 1; next }
  /^<!-- commands: end/ { skip = 0 }
  !skip { print }
' "$doc" >"$work/doc"
if cmp -s "$work/doc" "$doc"; then
  echo "script_doc: $doc is up to date"
else
  cp "$work/doc" "$doc"
  echo "script_doc: wrote the tables of $doc"
fi
