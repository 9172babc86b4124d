#!/usr/bin/env bash
# Whole-run comparison of the profiler with GNU datamash and numpy on generated
# files of integers, decimals and a mix (one and ten million numbers) and of the
# shapes users' files have (ten million each: every row of the table of shapes,
# reference/data_shapes.h, badly conditioned and interleaved data among them),
# every run pinned to one core; the profiler also on its standard input, fed by
# `cat` on another core. The build tree's write_shaped_file writes the files.
# Usage: bench/profiler/compare.sh [options] [profiler-binary [data-directory [runs]]]
# Options, each with a value, passed to compare.py (--help lists them):
#   --counts 1000000   every kind at this count, for a quick run
#   --kinds zeros,mix  only these kinds
#   --core 3           the core the runs are pinned to (default: the last one allowed)
#   --cat-core 2       the core of `cat` for standard input (default: the next one below)
# The data files are generated once with fixed seeds and kept in the data
# directory; delete them after a change of a shape's row.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
options=()
while [ $# -gt 0 ] && [[ $1 == --* ]]; do
  [ "$1" = --help ] && { options+=("$1"); shift; continue; }
  options+=("$1" "${2:?$1 needs a value}")
  shift 2
done
profiler=${1:-$here/../../build/profiler/profiler}
data=${2:-/tmp/zorbel-profiler-bench}
runs=${3:-5}

# Debian's python3 is the one that python3-numpy installs into.
python=/usr/bin/python3
missing=()
command -v datamash >/dev/null || missing+=(datamash)
[ -x /usr/bin/time ] || missing+=(time)
command -v taskset >/dev/null || missing+=(util-linux)
{ [ -x "$python" ] && "$python" -c 'import numpy' 2>/dev/null; } || missing+=(python3 python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

exec "$python" "$here/compare.py" --profiler "$profiler" --data "$data" --runs "$runs" "${options[@]}"
