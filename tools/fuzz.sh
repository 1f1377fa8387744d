#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target of fuzz/ for a bounded
# time under address + undefined-behaviour sanitizers. Any crash, leak,
# timeout, out-of-memory or sanitizer report fails the run.
# Usage: tools/fuzz.sh [seconds-per-target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: tools/fuzz.sh [seconds-per-target]" >&2; exit 2 ;;
esac

tools/setup.sh fuzz

# Seed inputs of a target X_fuzz come from seeds_X_fuzz, which prints paths.
seeds_scene_fuzz() {
  find assets/scenes assets/prefabs fuzz/seeds/scene_fuzz -type f -name '*.json'
}
seeds_script_fuzz() {
  find assets/scripts fuzz/seeds/script_fuzz -type f -name '*.play'
}

# Reports that leave no input behind (a leak at exit, a sanitizer line that
# did not abort) still fail the run through the log.
report_pattern='ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer'

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

findings_root=build/fuzz/findings
mkdir -p "$findings_root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
sources=(fuzz/*_fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || { echo "fuzz: no fuzz/*_fuzz.cpp" >&2; exit 1; }

failed=0
for source in "${sources[@]}"; do
  target=$(basename "$source" .cpp)
  binary=build/fuzz/$target
  [ -x "$binary" ] || { echo "fuzz: $binary was not built" >&2; failed=1; continue; }

  # Saved inputs of past findings are replayed first, one by one: each must
  # stay fixed, and while any fails the target is not fuzzed.
  regressions=(fuzz/regressions/"$target"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    echo "== fuzz: $target: replaying ${#regressions[@]} saved input(s)"
    broken=0
    for input in "${regressions[@]}"; do
      replay=$work/$target.replay.log
      if ! "$binary" -timeout=10 -rss_limit_mb=2048 "$input" >"$replay" 2>&1 ||
         grep -Eq "$report_pattern" "$replay"; then
        grep -E "$report_pattern|^ +#[0-9]+ .*$root/(engine|game|app|sdk|kits)/" "$replay" | head -n 12
        echo "fuzz: $target FAILED on $root/$input" >&2
        broken=1
      fi
    done
    if [ "$broken" -ne 0 ]; then
      failed=1
      continue
    fi
  fi

  corpus=$work/$target.corpus
  mkdir -p "$corpus"
  seeds=0
  if declare -F "seeds_$target" >/dev/null; then
    while IFS= read -r seed; do
      [ -n "$seed" ] || continue
      cp "$seed" "$corpus/seed-$seeds-$(basename "$seed")"
      seeds=$((seeds + 1))
    done < <("seeds_$target")
  fi

  findings=$(mktemp -d "$findings_root/$target.XXXXXX")
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  # The target's dictionary, plus the names it reports itself (scene_fuzz:
  # every registered type and field) when it knows VESSIK_FUZZ_DICT_OUT.
  dict=$work/$target.dict
  : >"$dict"
  [ -f "fuzz/${target%_fuzz}.dict" ] && cat "fuzz/${target%_fuzz}.dict" >>"$dict"
  VESSIK_FUZZ_DICT_OUT=$work/$target.names "$binary" -runs=0 >/dev/null 2>&1 || true
  [ -f "$work/$target.names" ] && cat "$work/$target.names" >>"$dict"
  entries=$(grep -c '^"' "$dict" || true)
  about="$seeds seed(s), $entries dictionary entries"
  [ "$entries" -gt 0 ] && options+=(-dict="$dict")
  log=$findings/fuzz.log

  echo "== fuzz: $target for ${seconds}s ($about)"
  status=0
  "$binary" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  inputs=("$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-*)
  if [ "$status" -ne 0 ] || [ ${#inputs[@]} -gt 0 ] || grep -Eq "$report_pattern" "$log"; then
    tail -n 80 "$log"
    echo "fuzz: $target FAILED (exit status $status); log: $root/$log" >&2
    for input in "${inputs[@]}"; do echo "fuzz: $target: failing input: $root/$input" >&2; done
    failed=1
  else
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    rm -rf "$findings"
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED (save failing inputs under fuzz/regressions/<target>/)" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s with no finding"
