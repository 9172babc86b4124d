#!/usr/bin/env bash
# Valgrind memcheck over every unit test, the profiler on a set of input files,
# and one start and quit of the calculator on a virtual X display.
# Fails when any run shows an invalid access, a use of uninitialised memory or
# a definitely or indirectly lost block.
#   MEMCHECK_BUILD_DIR  build directory (default build-memcheck)
#   CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL  jobs (default: the processors)
#
# Notes on what is and is not counted:
# - Every test of the suite runs, but only valgrind's findings count, not the
#   tests' own outcome. Under valgrind some tests fail for reasons of its own:
#   it does not model the SSE floating-point exception flags, so the tests of
#   the flags and of the register bits and error codes made from them fail;
#   the calculator starts too slowly for the process tests' time limits; and
#   a death test's signals and a child's program name differ under it.
# - "Possibly lost" blocks are the stacks and thread-local storage of Qt's and
#   glib's worker threads, still alive at exit; they are not counted.
# - Forked children stay silent until they exec (gtest death tests, libdbus).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${MEMCHECK_BUILD_DIR:-build-memcheck}
logs=$root/$build/valgrind-logs
valgrind=(valgrind --tool=memcheck --log-file="$logs/%p.log" --num-callers=40
  --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect
  --suppressions="$root/tests/valgrind/qt-startup.supp" --child-silent-after-fork=yes
  --trace-children=yes "--trace-children-skip=/usr/*,/bin/*,/sbin/*")

# The tests run under valgrind through CMake's emulator hook, so that each one
# keeps the environment its test properties give it.
emulator=$(IFS=';'; echo "${valgrind[*]}")
cmake --preset memcheck -B "$build" "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator"
mkdir -p "$logs"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -rf "$logs"
mkdir -p "$logs"

echo "== the whole test suite under valgrind (only valgrind's findings count, see the results)"
ctest --test-dir "$build" -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 3000 >"$build/memcheck-ctest.log" 2>&1 || true
verdict=$(grep -E 'tests passed|tests failed' "$build/memcheck-ctest.log" || echo "no test ran")
echo "ctest's own verdict, not counted: $verdict; the tests' list is in $build/memcheck-ctest.log"

echo "== profiler runs under valgrind"
inputs=$(mktemp -d /tmp/memcheck-inputs-XXXXXX)
trap 'rm -rf "$inputs"' EXIT
printf '1 2 3 4 5\n' >"$inputs/five-numbers"
printf '0.1 0.2 0.3\n' >"$inputs/quad-numbers"
printf '1e300 -1e300 1e300 1e5000 nan abc\n' >"$inputs/overflow-and-junk"
printf '\0\001\376 \177\200 \0\0\n' >"$inputs/binary"
head -c 100000 /dev/zero | tr '\0' '7' >"$inputs/long-run"
: >"$inputs/empty"
for input in "$inputs"/* "$inputs" /nonexistent/file; do
  status=0
  "${valgrind[@]}" "$build/profiler/profiler" "$input" >/dev/null 2>&1 || status=$?
  echo "profiler $(basename "$input"): status $status"
done

echo "== calculator start and quit under valgrind"
closer=$build/close_window
c++ -std=c++20 -O1 -Wall -Wextra tests/valgrind/close_window.cpp -lX11 -o "$closer"
runtime=$(mktemp -d /tmp/memcheck-runtime-XXXXXX)
# No session bus: Qt would otherwise fork libdbus's autolaunch helper. The X
# server must not reset when the window closer's short connections end, or the
# calculator, slow to start under valgrind, can find no display to open.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env XDG_RUNTIME_DIR="$runtime" \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent-bus QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software \
  bash -c '"$@" & app=$!; "'"$closer"'" 300 5 || echo "no calculator window appeared"; wait $app; echo "calculator: status $?"' \
  memcheck "${valgrind[@]}" "$build/app/calculator"
rm -rf "$runtime"

echo "== results"
bad=0
for log in "$logs"/*.log; do
  command=$(sed -n 's/^==[0-9]*== Command: //p' "$log" | head -n 1)
  summary=$(grep -h 'ERROR SUMMARY' "$log" | tail -n 1 || true)
  case $summary in
    *"ERROR SUMMARY: 0 errors"*) ;;
    "") ;;  # a run that exec'd something untraced
    *) bad=$((bad + 1)); echo "$log: $command"; echo "  $summary" ;;
  esac
done
echo "$(ls "$logs" | wc -l) valgrind runs, $bad with errors"
[ "$bad" -eq 0 ]
