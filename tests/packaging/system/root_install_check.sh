#!/usr/bin/env bash
# Run inside private_root.sh. A build directory of an ordinary user,
# installed from with sudo: CMake's manifest is then root's, and the user's
# next cpack, which installs into its staging tree and so writes that
# manifest again, has to work all the same.
# Usage: root_install_check.sh BUILD-DIR SOURCE-DIR
set -euo pipefail

build=$1
fail() { echo "FAILED: $*" >&2; exit 1; }

useradd --create-home zorbel-builder
chown -R zorbel-builder "$build"
# The user has to reach the build directory and the sources.
for folder in "$build" "$2"; do
  while [ "$folder" != / ]; do chmod o+x "$folder"; folder=$(dirname "$folder"); done
done
cmake --install "$build" --prefix /usr/local >/dev/null
[ "$(stat -c %U "$build/install_manifest.txt")" = root ] || fail "the install as root left no manifest of root's"
status=0
messages=$(su zorbel-builder -s /bin/bash -c 'cd "$1" && cpack -G TGZ -B "$HOME/packages"' - "$build" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "cpack as the build directory's owner ended with status $status: $messages"
echo "cpack as the build directory's owner worked after an install as root"
