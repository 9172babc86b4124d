#!/usr/bin/env bash
# Fails when a program's folder includes what it must not: the numeric core
# stands on nothing of the project's, the other folders reach into it only
# through the headers at the top of number/ (its insides, in internal/ and
# shortcuts/, are for number/ itself and for the tests, benchmarks and fuzz
# targets that hold them to the general code), and the calculator and the
# profiler know nothing of each other. Lists every include that breaks this.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder, and the includes of the project that its files may not make
rules=(
  'number|"(expression|app|profiler|reference|tests)/'
  'expression|"(app|profiler|reference|tests)/|"number/(internal|shortcuts)/'
  'profiler|"(expression|app|reference|tests)/|"number/(internal|shortcuts)/'
  'app|"(profiler|reference|tests)/|"number/(internal|shortcuts)/'
)
broken=0
for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  forbidden=${rule#*|}
  if git grep -n -E "^#include ($forbidden)" -- "$folder/" >&2; then
    broken=1
  fi
done
if [ "$broken" -ne 0 ]; then
  echo "layers: the includes above cross a boundary between the program folders" >&2
  exit 1
fi
echo "layers: number/ stands alone; expression/, profiler/ and app/ include only the headers at the top of number/"
