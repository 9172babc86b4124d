#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on a fresh copy of its seed corpus.
# Usage: fuzz/run.sh BUILD_DIR NAME [SECONDS [extra libFuzzer options...]]
#   NAME is the target without its fuzz_ prefix, e.g. number_text.
# Work files go to $FUZZ_WORK (default BUILD_DIR/fuzz-work/NAME): the grown
# corpus, the log and any crash, timeout or out-of-memory input. The status
# is non-zero when the target found anything.
set -euo pipefail

build=$1
name=$2
seconds=${3:-60}
shift $(( $# < 3 ? $# : 3 ))

here=$(cd "$(dirname "$0")" && pwd)
binary=$build/fuzz/fuzz_$name
work=${FUZZ_WORK:-$build/fuzz-work}/$name
[ -x "$binary" ] || { echo "fuzz target $binary was not built" >&2; exit 2; }

# Deep nesting needs texts longer than libFuzzer's default length limit.
case $name in
  parser|bridge|eval) options=(-max_len=16384 -dict="$here/dict/expression.dict") ;;
  number_text)   options=(-max_len=512 -dict="$here/dict/number_text.dict") ;;
  number_arith)  options=(-max_len=34) ;;
  accumulate)    options=(-max_len=8192) ;;  # lists longer than the chunks between looks at the flags
  profiler)      options=(-max_len=8192 -dict="$here/dict/profiler.dict") ;;
  whole_profiler) options=(-max_len=64 -dict="$here/dict/whole_profiler.dict") ;;  # a recipe needs a few bytes
  *)             options=() ;;
esac

rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
cp "$here/corpus/$name"/* "$work/corpus/"

status=0
"$binary" "${options[@]}" -max_total_time="$seconds" -timeout=${FUZZ_INPUT_TIMEOUT:-10} \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/" "$@" \
  "$work/corpus" >"$work/log" 2>&1 || status=$?

grep -E '^stat::(number_of_executed_units|peak_rss_mb)|DONE' "$work/log" | sed "s/^/$name: /" || true
if [ $status -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
  echo "$name: FINDING (status $status), see $work/log" >&2
  grep -E -m5 'ERROR|invariant broken|runtime error|Test unit written' "$work/log" >&2 || true
  exit 1
fi
