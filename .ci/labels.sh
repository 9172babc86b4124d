#!/usr/bin/env bash
# Fails when a test of a built tree carries none of the labels that pick a
# kind of test (README, Building by hand), and lists those tests: such a test
# would be missed by every `ctest -L KIND` run while the whole suite still
# passes. Needs the tree built, since the GoogleTest cases are known only then.
# Usage: .ci/labels.sh [build-dir]   (build by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
kinds='^(unit|process|window|packaging|long)$'
unlabelled=$(ctest --test-dir "$build" -N -LE "$kinds" | grep -E '^ *Test +#' || true)
if [ -n "$unlabelled" ]; then
  echo "tests without a label of $kinds:" >&2
  echo "$unlabelled" >&2
  exit 1
fi
echo "labels: $(ctest --test-dir "$build" -N | tail -1 | sed 's/Total Tests: //') tests, each with a label of $kinds"
