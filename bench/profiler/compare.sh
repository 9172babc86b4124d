#!/usr/bin/env bash
# Whole-run comparison of the profiler with GNU datamash and numpy on generated
# files of one million and ten million numbers.
# Usage: bench/profiler/compare.sh [profiler-binary [data-directory [runs]]]
# The data files are generated once with fixed seeds and kept in the data directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
profiler=${1:-$here/../../build/profiler/profiler}
data=${2:-/tmp/zorbel-profiler-bench}
runs=${3:-5}

# Debian's python3 is the one that python3-numpy installs into.
python=/usr/bin/python3
missing=()
command -v datamash >/dev/null || missing+=(datamash)
[ -x /usr/bin/time ] || missing+=(time)
{ [ -x "$python" ] && "$python" -c 'import numpy' 2>/dev/null; } || missing+=(python3 python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

exec "$python" "$here/compare.py" --profiler "$profiler" --data "$data" --runs "$runs"
