#!/usr/bin/env bash
# Time from process start to the first frame, and peak memory at that frame,
# for the calculator and for a minimal Qt Quick Controls window side by side;
# then, under Xvfb, time to a mapped window and resident memory once settled
# for the calculator and for SpeedCrunch, another desktop calculator.
# Runs alternate between the programs compared so that drift on the machine
# hits them alike.
#
# Usage: bench/startup/startup_bench.sh [calculator-binary] [runs]
#   calculator-binary  default: build/app/calculator
#   runs               runs per program and platform, default 20
# Environment: PLATFORMS="offscreen xvfb" (default: both; xvfb only where Xvfb exists)
#              PEER=speedcrunch (the program timed beside the calculator to a
#                mapped window; installed from Debian when missing and run as
#                root; PEER= skips the comparison)
#              SETTLE_MS=1000 (how long after mapping the resident memory is read)
#              MINIMAL_BUILD_DIR (default: next to the calculator's build tree)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
calculator=$(realpath "${1:-build/app/calculator}")
runs=${2:-20}
platforms=${PLATFORMS:-offscreen xvfb}
minimal_build=${MINIMAL_BUILD_DIR:-$(dirname "$(dirname "$calculator")")/bench-startup-minimal}
timeout_s=20
peer=${PEER-speedcrunch}
settle_ms=${SETTLE_MS:-1000}

[ -x "$calculator" ] || { echo "no calculator binary at $calculator" >&2; exit 1; }

cmake -S "$here/minimal" -B "$minimal_build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$minimal_build" > /dev/null
minimal="$minimal_build/minimal_window"
map_timer="$minimal_build/map_timer"

runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$runtime_dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime_dir

# Prints "<milliseconds to first frame> <peak resident kB at that frame>".
# The report comes through a FIFO, so waiting for it costs no CPU that the
# program under test could have used.
measure_once() {
  local program=$1 fifo=$runtime_dir/report line
  rm -f "$fifo"
  mkfifo "$fifo"
  local start_us=${EPOCHREALTIME/./}
  ZORBEL_REPORT_FIRST_FRAME=1 "$program" > "$fifo" 2> /dev/null &
  local pid=$!
  exec 3< "$fifo"
  if ! read -r -t "$timeout_s" -u 3 line || [[ $line != first-frame-us\ * ]]; then
    echo "no first frame from $program" >&2
    kill "$pid" 2> /dev/null || true
    exec 3<&-
    return 1
  fi
  local peak_kb
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  exec 3<&-
  local elapsed_us=$(( ${line#first-frame-us } - start_us ))
  printf '%d.%03d %s\n' $((elapsed_us / 1000)) $((elapsed_us % 1000)) "$peak_kb"
}

# Prints "<median> <lowest> <highest>" of a column of numbers.
summary() { sort -n | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'; }
median() { summary | cut -d' ' -f1; }

start_xvfb() {
  local display
  for display in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$display" ] && { export DISPLAY=":$display"; return 0; }
      sleep 0.05
    done
    kill "$xvfb_pid"; xvfb_pid=
  done
  return 1
}

bench_platform() {
  local platform=$1 calc_file=$runtime_dir/calc min_file=$runtime_dir/min
  : > "$calc_file"; : > "$min_file"
  # One unmeasured start each, so that both run with warm caches.
  measure_once "$calculator" > /dev/null
  measure_once "$minimal" > /dev/null
  for _ in $(seq "$runs"); do
    measure_once "$calculator" >> "$calc_file"
    measure_once "$minimal" >> "$min_file"
  done
  local calc_ms min_ms calc_kb min_kb
  calc_ms=$(cut -d' ' -f1 "$calc_file" | median)
  min_ms=$(cut -d' ' -f1 "$min_file" | median)
  calc_kb=$(cut -d' ' -f2 "$calc_file" | median)
  min_kb=$(cut -d' ' -f2 "$min_file" | median)
  awk -v p="$platform" -v cm="$calc_ms" -v mm="$min_ms" -v ck="$calc_kb" -v mk="$min_kb" 'BEGIN {
    printf "%-10s %-11s %10.1f %14.1f\n", p, "calculator", cm, ck / 1024
    printf "%-10s %-11s %10.1f %14.1f\n", p, "minimal", mm, mk / 1024
    printf "%-10s %-11s %10.2f %14.2f\n", p, "ratio", cm / mm, ck / mk
  }'
}

# The peer only serves this comparison, so it is not among the project's packages.
ensure_peer() {
  command -v "$peer" > /dev/null && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
    echo "installing $peer for the comparison" >&2
    local install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$peer")
    { "${install[@]}" || { apt-get update && "${install[@]}"; }; } > /dev/null \
      && command -v "$peer" > /dev/null && return 0
  fi
  echo "map: skipped, $peer is not installed" >&2
  return 1
}

bench_mapped_window() {
  local calc_file=$runtime_dir/calc-map peer_file=$runtime_dir/peer-map
  : > "$calc_file"; : > "$peer_file"
  # One unmeasured start each, as above.
  "$map_timer" "$settle_ms" "$calculator" > /dev/null
  "$map_timer" "$settle_ms" "$peer" > /dev/null
  for _ in $(seq "$runs"); do
    "$map_timer" "$settle_ms" "$calculator" >> "$calc_file"
    "$map_timer" "$settle_ms" "$peer" >> "$peer_file"
  done
  echo
  echo "xvfb, time to a mapped window, and resident memory $settle_ms ms later (medians over $runs runs)"
  printf '%-11s %10s %17s %10s\n' program "mapped ms" "range ms" "RSS MiB"
  awk -v peer="$peer" \
      -v c="$(cut -d' ' -f1 "$calc_file" | summary)" -v p="$(cut -d' ' -f1 "$peer_file" | summary)" \
      -v ck="$(cut -d' ' -f2 "$calc_file" | median)" -v pk="$(cut -d' ' -f2 "$peer_file" | median)" 'BEGIN {
    split(c, cs, " "); split(p, ps, " ")
    printf "%-11s %10.1f %8.1f - %6.1f %10.1f\n", "calculator", cs[1], cs[2], cs[3], ck / 1024
    printf "%-11s %10.1f %8.1f - %6.1f %10.1f\n", peer, ps[1], ps[2], ps[3], pk / 1024
    printf "%-11s %10.2f %17s %10.2f\n", "ratio", cs[1] / ps[1], "", ck / pk
  }'
}

echo "medians over $runs runs each"
printf '%-10s %-11s %10s %14s\n' platform program "first ms" "peak RSS MiB"
for platform in $platforms; do
  case $platform in
    offscreen)
      QT_QPA_PLATFORM=offscreen bench_platform offscreen ;;
    xvfb)
      if ! command -v Xvfb > /dev/null; then
        echo "xvfb: skipped, Xvfb is not installed" >&2
        continue
      fi
      start_xvfb || { echo "xvfb: could not start Xvfb" >&2; continue; }
      QT_QPA_PLATFORM=xcb bench_platform xvfb
      if [ -n "$peer" ] && ensure_peer; then
        QT_QPA_PLATFORM=xcb bench_mapped_window
      fi
      kill "$xvfb_pid"; xvfb_pid= ;;
    *) echo "unknown platform $platform" >&2; exit 1 ;;
  esac
done
