#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Usage: scripts/test.sh [set-up | build-dir [extra cmake arguments...]]
#   set-up     a configure preset of CMakePresets.json with tests (release,
#              asan, clang, general, memcheck), built in its own directory; release by default
#   build-dir  any other name: a directory of its own, set up like release
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL default to the number
# of processors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

setup=${1:-release}
shift || true
test_presets=$(cmake --list-presets=test)
if grep -q "^  \"$setup\"" <<<"$test_presets"; then
  cmake --preset "$setup" "$@"
  cmake --build --preset "$setup"
  ctest --preset "$setup"
else
  cmake --preset release -B "$setup" "$@"
  cmake --build "$setup"
  ctest --test-dir "$setup" --output-on-failure --no-tests=error
fi
