#!/usr/bin/env bash
# Starts a headless weston, runs PROGRAM on it as a native Wayland client with
# the scene graph drawing through GRAPHICS, and checks that it ran on the
# wayland platform with that graphics API, wrote nothing on standard error and
# ended with status 0. GRAPHICS is software (the calculator's own choice) or
# opengl (Qt's GPU renderer through EGL, as QSG_RHI_BACKEND=opengl asks; on
# a headless weston Mesa draws it on the processor, with llvmpipe).
# Usage: run_under_weston.sh WESTON PROGRAM GRAPHICS
set -euo pipefail

weston=$1
program=$2
graphics=$3
case $graphics in
  software) choice=() ;;
  opengl) choice=(QSG_RHI_BACKEND=opengl) ;;
  *) echo "unknown graphics API $graphics" >&2; exit 1 ;;
esac

runtime=$(mktemp -d /tmp/zorbel-wayland-XXXXXX)  # 0700, as Wayland wants it
weston_pid=
cleanup() {
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null || true; }
  rm -rf "$runtime"
}
trap cleanup EXIT

socket=wayland-test
XDG_RUNTIME_DIR=$runtime "$weston" --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston opened no socket" >&2; exit 1; }

status=0
env -u DISPLAY -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  QT_QPA_PLATFORM=wayland "${choice[@]}" timeout 30 "$program" >"$runtime/out" 2>"$runtime/err" || status=$?

cat "$runtime/out"
if [ -s "$runtime/err" ]; then
  echo "standard error was not empty:" >&2
  cat "$runtime/err" >&2
  exit 1
fi
grep -qx 'platform: wayland' "$runtime/out" || { echo "not running as a Wayland client" >&2; exit 1; }
grep -qx "graphics: $graphics" "$runtime/out" || { echo "the scene graph did not draw with $graphics" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "ended with status $status" >&2; exit 1; }
