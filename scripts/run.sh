#!/usr/bin/env bash
# Installs what is missing, builds the calculator (Release, in build/) and starts it.
# Arguments are passed on to the calculator (Qt options such as -platform).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset release
cmake --build --preset release --target calculator

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" -platform "* ]]; then
  cat >&2 <<'MSG'
The calculator is built, but there is no display here (neither DISPLAY nor
WAYLAND_DISPLAY is set), so its window cannot be shown. To run it anyway,
start it on a virtual X server:
  xvfb-run -a build/app/calculator       (install it first: scripts/setup.sh run xvfb xauth)
or without any screen at all:
  build/app/calculator -platform offscreen
MSG
  exit 1
fi

exec build/app/calculator "$@"
