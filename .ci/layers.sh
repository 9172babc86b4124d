#!/usr/bin/env bash
# Fails when a program's folder includes what it must not: the numeric core
# stands on nothing of the project's, the other folders reach into it only
# through the headers at the top of number/ (its insides, in internal/ and
# shortcuts/, are for number/ itself and for the tests, benchmarks and fuzz
# targets that hold them to the general code), and the calculator and the
# profiler know nothing of each other. An include counts with everything it
# brings along: a header at the top of number/ that included an inside would
# hand number_internal to every file that includes it. Lists every file that
# reaches what it must not, with the chain of includes that gets it there.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder, and the files of the project that nothing in it may reach
rules=(
  'number|(expression|app|profiler|reference|tests)/'
  'expression|(app|profiler|reference|tests)/|number/(internal|shortcuts)/'
  'profiler|(expression|app|reference|tests)/|number/(internal|shortcuts)/'
  'app|(profiler|reference|tests)/|number/(internal|shortcuts)/'
)

# The project's includes of each tracked file. A name is looked up from the
# top of the tree, then beside the including file; one found in neither
# place is made by the build (a table, a moc file) and includes nothing of
# the project's.
declare -A includes
while IFS=: read -r file line; do
  target=${line#*\"}
  target=${target%%\"*}
  if [ ! -f "$target" ]; then
    target=$(dirname "$file")/$target
    [ -f "$target" ] || continue
  fi
  includes[$file]+=" $target"
done < <(git grep -E '^#include "' -- '*.h' '*.cpp')

# Every file that `start` reaches through its includes, each once, as
# "file|start -> ... -> file" along the shortest chain.
reached() {
  local -A seen=(["$1"]=1)
  local -a queue=("$1") chains=("$1")
  local i next
  for ((i = 0; i < ${#queue[@]}; ++i)); do
    for next in ${includes[${queue[i]}]:-}; do
      [ -z "${seen[$next]:-}" ] || continue
      seen[$next]=1
      queue+=("$next")
      chains+=("${chains[i]} -> $next")
      echo "$next|${chains[-1]}"
    done
  done
}

broken=0
for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  forbidden=${rule#*|}
  while read -r file; do
    if reached "$file" | grep -E "^($forbidden)" | cut -d'|' -f2- >&2; then
      broken=1
    fi
  done < <(git ls-files -- "$folder/*.h" "$folder/*.cpp")
done
if [ "$broken" -ne 0 ]; then
  echo "layers: the includes above cross a boundary between the program folders" >&2
  exit 1
fi
echo "layers: number/ stands alone; expression/, profiler/ and app/ reach only the headers at the top of number/"
