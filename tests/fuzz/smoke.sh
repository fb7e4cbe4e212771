#!/usr/bin/env bash
# Runs one fuzz target over its corpus folders (those that exist), then on new inputs for a
# few seconds. New inputs go to a scratch folder, never into the committed corpus. Usage:
#   smoke.sh TARGET SECONDS CORPUS_DIR...
set -euo pipefail
target=$1
seconds=$2
shift 2
corpora=()
for dir in "$@"; do
  [ -d "$dir" ] && corpora+=("$dir")
done
# In memory when there is room for it: the targets write files on every run.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/zt-fuzz-smoke-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export ZT_FUZZ_SCRATCH=$scratch
mkdir -p "$scratch/new" "$scratch/findings"
# -timeout: a hang is a finding too; -rss_limit_mb keeps a runaway input from taking the
# machine.
"$target" "$scratch/new" "${corpora[@]}" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$scratch/findings/" 2>"$scratch/log" || {
  status=$?
  tail -n 60 "$scratch/log"
  # Kept beside the test (CTest runs it in build/fuzz/tests/fuzz/) to replay and mend.
  for finding in "$scratch"/findings/*; do
    [ -e "$finding" ] || continue
    mkdir -p findings
    cp "$finding" findings/
    echo "input that failed: $PWD/findings/$(basename "$finding"); first bytes:"
    od -An -tx1 -v "$finding" | head -n 8
  done
  exit "$status"
}
grep -E 'stat::number_of_executed_units|INITED|DONE' "$scratch/log" || true
