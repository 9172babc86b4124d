#!/usr/bin/env bash
# Installs what is missing, builds the calculator (Release, in build/) and starts it.
# Arguments are passed on to the calculator (Qt options such as -platform).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
calculator window cannot be shown. To run it anyway, build it with
  scripts/setup.sh && cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j
and then either start it on a virtual X server:
  xvfb-run -a build/app/calculator
or without any screen at all:
  build/app/calculator -platform offscreen
MSG
  exit 1
fi

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target calculator -j "$(nproc)"
exec build/app/calculator "$@"
