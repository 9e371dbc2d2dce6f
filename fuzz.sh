#!/usr/bin/env bash
# Runs every fuzz target under the sanitizers for a number of executions each
# (default 10,000,000) or, with a second argument "s", that many seconds:
#   ./fuzz.sh            ten million runs each
#   ./fuzz.sh 300 s      five minutes each
# New inputs collect in build-san/fuzz/corpus_*; a finding stops with its input
# saved as build-san/fuzz/crash_*.
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/sanitized.sh"
ensure_packages "${BASE_PACKAGES[@]}" "${SAN_PACKAGES[@]}"
build_sanitized
amount="${1:-10000000}"
limit=(-runs="$amount")
[ "${2:-}" = "s" ] && limit=(-max_total_time="$amount")
# The targets this build has, as fuzz/CMakeLists.txt lists them.
mapfile -t targets <"$ROOT/build-san/fuzz/targets.txt"
for name in "${targets[@]}"; do
  echo "== fuzz_$name"
  "$ROOT/build-san/fuzz/fuzz_$name" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$ROOT/build-san/fuzz/crash_${name}_" \
    "$ROOT/build-san/fuzz/corpus_$name" "$ROOT/fuzz/corpus/$name" 2>&1 |
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY)" || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz_$name found a problem"; exit 1; }
done
