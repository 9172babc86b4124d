#!/usr/bin/env bash
# Runs the profiler on large hostile files and reports status, wall time and
# peak memory of each run. The files are made in a scratch directory and
# removed afterwards; they are too large to keep.
# Usage: tests/hostile/large_files.sh PROFILER [SCRATCH_DIR]
set -euo pipefail

profiler=$1
scratch=${2:-$(mktemp -d /tmp/profiler-large-XXXXXX)}
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

make_files() {
  head -c 100000000 /dev/zero | tr '\0' '7' >"$scratch/run-100MB-no-white-space"
  seq 10000000 | awk '{ print $1 % 1000 }' >"$scratch/10M-integer-tokens"
  seq 10000000 | awk '{ printf "%d.%02d ", $1 % 97, $1 % 89 } END { print "" }' >"$scratch/10M-fraction-tokens"
  head -c 100000000 /dev/urandom >"$scratch/random-100MB"
  truncate -s 1G "$scratch/sparse-1GB-of-NUL"
}

make_files
# An endless input, read under a 4 GB address-space limit so that it cannot
# take the whole machine's memory.
ln -s /dev/zero "$scratch/dev-zero-under-4GB-limit"

printf '%-26s %6s %8s %8s %9s  %s\n' file status "wall" "RSS MB" tokens "result or message"
for file in "$scratch"/*; do
  status=0
  limit=unlimited
  [ -L "$file" ] && limit=4000000
  (ulimit -v $limit; /usr/bin/time -v -o "$scratch/time.txt" "$profiler" "$file") \
    >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$scratch/time.txt")
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$scratch/time.txt")
  tokens=$(awk '/^Loaded/ { print $2 }' "$scratch/out.txt")
  last=$(cat "$scratch/out.txt" "$scratch/err.txt" | grep -v '^$' | tail -n 1 | cut -c1-50)
  printf '%-26s %6s %8s %8s %9s  %s\n' "$(basename "$file")" "$status" "$wall" "$rss" "${tokens:--}" "$last"
  rm -f "$scratch/time.txt" "$scratch/out.txt" "$scratch/err.txt"
done
