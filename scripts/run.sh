#!/usr/bin/env bash
# Installs what is missing, builds the calculator and the profiler (Release,
# in build/) and starts the calculator.
# Arguments are passed on to the calculator (--eval, or Qt options such as
# -platform).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Running needs no tests, and the test packages are not installed for it; a
# build directory that scripts/test.sh set up keeps its tests.
testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
cmake --preset release -DBUILD_TESTING="${testing:-OFF}"
# Everything such a build holds: both programs, and the manual pages and the
# rest that an install of it takes.
cmake --build --preset release

# As the calculator itself: a platform chosen on the command line or in
# QT_QPA_PLATFORM needs no display, nor do its own options.
needs_display() {
  [ -z "${QT_QPA_PLATFORM:-}" ] || return 1
  case "${1:-}" in --eval | --help | --version) return 1 ;; esac
  local argument
  for argument in "$@"; do
    case $argument in -platform | --platform) return 1 ;; esac
  done
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && needs_display "$@"; then
  cat >&2 <<'MSG'
The calculator and the profiler are built, but there is no display here (neither DISPLAY nor
WAYLAND_DISPLAY is set), so its window cannot be shown. To run it anyway,
start it on a virtual X server:
  xvfb-run -a build/app/calculator       (install it first: scripts/setup.sh run xvfb xauth)
or without any screen at all:
  build/app/calculator -platform offscreen
MSG
  exit 1
fi

exec build/app/calculator "$@"
