#!/usr/bin/env bash
# The README's quick start as a new user meets it, on a copy of the sources
# with no build yet: scripts/run.sh where there is no display, then the
# profiler commands and the install of the README. The run command has to
# build both programs and what an install takes, without a configure
# warning, and say how to start the calculator.
# Runs on a throw-away copy of the machine without the test packages, which
# a user who only runs the calculator does not have (where that copy cannot
# be had, on this machine as it is).
#   QUICKSTART_DIR  where the copy of the sources goes (default build-quickstart)
set -euo pipefail
cd "$(dirname "$0")/.."

copy=$PWD/${QUICKSTART_DIR:-build-quickstart}
fail() { echo "quick start check failed: $*" >&2; exit 1; }

if [ "${1:-}" = --without-test-packages ]; then
  dpkg --purge --force-depends libgtest-dev libgmock-dev libbenchmark-dev >/dev/null
else
  status=0
  tests/packaging/system/private_root.sh "$0" --without-test-packages || status=$?
  [ "$status" -eq 77 ] || exit "$status"
fi

rm -rf "$copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy"
cd "$copy"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM scripts/run.sh >run.log 2>&1 || status=$?
cat run.log
[ "$status" -eq 1 ] || fail "scripts/run.sh without a display ended with status $status"
grep -q 'build/app/calculator -platform offscreen' run.log || fail "scripts/run.sh did not say how to run the calculator"
! grep -q 'CMake Warning' run.log || fail "the configure step of scripts/run.sh warned"

result=$(env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh --eval '2^3^2' 2>&1) || fail "scripts/run.sh --eval ended with status $?: $result"
[ "${result##*$'\n'}" = 512 ] || fail "scripts/run.sh --eval '2^3^2' gave: $result"
# A platform in QT_QPA_PLATFORM starts the window as -platform does: it stays up until timeout ends it.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 20 scripts/run.sh >run.log 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat run.log; fail "QT_QPA_PLATFORM=offscreen scripts/run.sh ended with status $status"; }

printf '1 2 3 4 5\n' >data.txt
build/profiler/profiler data.txt >/dev/null || fail "build/profiler/profiler data.txt ended with status $?"
report=$(seq 1000 | build/profiler/profiler /dev/stdin) || fail "the profiler on a pipe ended with status $?"
grep -qx 'Sample stddev: 288.819436095749391771367354657669' <<<"$report" || fail "the profiler gave: $report"
DESTDIR=$copy/stage cmake --install build >/dev/null || fail "the build of scripts/run.sh cannot be installed"
echo "quick start: scripts/run.sh built both programs and what an install takes; the profiler commands work"
