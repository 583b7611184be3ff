#!/usr/bin/env bash
# Builds the bank fuzz target with clang and runs it for a bounded time on a
# seed corpus made from the shipped bank.
#   fuzz/run.sh [BUILD_DIR [SECONDS]]      (defaults: build-fuzz, 30)
# Exits 77 (CTest: skipped) when there is no clang++. A crash or a failed
# property leaves the input in BUILD_DIR/crashes/ and exits non-zero; rerun it
# with BUILD_DIR/bank_fuzz FILE.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-30}
jobs=${FUZZ_BUILD_JOBS:-2}

cxx=${FUZZ_CXX:-}
if [[ -z "$cxx" ]]; then
  for candidate in clang++ clang++-14 clang++-15 clang++-16; do
    if command -v "$candidate" >/dev/null 2>&1; then
      cxx=$(command -v "$candidate")
      break
    fi
  done
fi
if [[ -z "$cxx" ]]; then
  echo "fuzz: no clang++ found (tools/install-deps.sh test installs clang); skipped" >&2
  exit 77
fi

start=$SECONDS
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j "$jobs"
echo "fuzz: built in $((SECONDS - start)) s"

# Seeds: the whole bank, each of its blocks, and the bank cut after each
# separator of the first blocks (short and unfinished banks).
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/crashes"
cp "$root/bank/bank.txt" "$seeds/bank"
awk -v dir="$seeds" '
  { file = sprintf("%s/block-%02d", dir, block + 1); print > file }
  $0 == "---" && ++separators % 2 == 0 { close(file); block++ }
' "$root/bank/bank.txt"
awk -v dir="$seeds" '
  { text = text $0 "\n" }
  $0 == "---" && ++separators <= 8 { file = sprintf("%s/cut-%02d", dir, separators); printf "%s", text > file; close(file) }
' "$root/bank/bank.txt"

start=$SECONDS
status=0
"$build/bank_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -error_exitcode=1 \
  -dict="$root/fuzz/bank.dict" -print_final_stats=1 -artifact_prefix="$build/crashes/" \
  "$build/corpus" "$seeds" || status=$?
if [[ $status -ne 0 ]]; then
  # Never the skip code: a failure found must fail the test.
  echo "fuzz: FAILED after $((SECONDS - start)) s (exit $status); the input is in $build/crashes/" >&2
  exit 1
fi
echo "fuzz: ran $((SECONDS - start)) s without a failure"
