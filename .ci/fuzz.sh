#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# a copy of its seed corpus. Fails when any target finds a crash, a hang, a
# leak, undefined behaviour or a broken invariant, or when a target is missing.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_BUILD_DIR build directory (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(number_text number_arith accumulate parser bridge eval profiler whole_profiler)

compiler=$(command -v clang++-14 || command -v clang++) || { echo "clang++ is not installed" >&2; exit 1; }
cmake --preset fuzz -B "$build" -DCMAKE_CXX_COMPILER="$compiler"
cmake --build "$build" --target fuzzers -j "$(nproc)"

failed=()
for name in "${targets[@]}"; do
  echo "== fuzzing $name for ${seconds}s"
  fuzz/run.sh "$build" "$name" "$seconds" || failed+=("$name")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings in ${targets[*]}"
