#!/usr/bin/env bash
# Fails when any C++ source file of the repository differs from what
# clang-format makes of it with the project's .clang-format; lists those files.
# Fix them with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=$(command -v clang-format-14 || command -v clang-format) || { echo "clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
unformatted=()
for file in "${files[@]}"; do
  "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "not formatted with .clang-format: ${unformatted[*]}" >&2
  exit 1
fi
echo "formatting: all ${#files[@]} C++ files match .clang-format"
