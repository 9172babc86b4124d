#!/usr/bin/env bash
# Removes what one install from a build directory wrote (cmake --install
# BUILD-DIR --prefix PREFIX, with DESTDIR as it was then): the files on that
# install's record, and the folders it made once they are empty. A file that
# a Debian package owns (dpkg -S) is left in place, since it is then that
# package's to remove; the script names it and ends with status 1.
# Usage: scripts/uninstall.sh [PREFIX [BUILD-DIR]]   (default /usr/local and build)
set -euo pipefail

prefix=${1:-/usr/local}
build=${2:-build}
# The same folder name the install's record was named after (packaging/install_record_begin.cmake).
root=$(realpath -m -s "${DESTDIR:-}$prefix")
name=${root//%/%25}
record=$build/install-record-${name//\//%2F}.txt
if [ ! -f "$record" ]; then
  echo "uninstall: $build holds no record of an install into $root" >&2
  exit 1
fi

# The package that owns a file, by its path or by the path its folders'
# symbolic links lead to (on a merged /usr, /bin/x is the package's /usr/bin/x).
owner_of() {
  command -v dpkg-query >/dev/null || return 0
  local path
  for path in "$1" "$(realpath -e "$(dirname "$1")" 2>/dev/null)/$(basename "$1")"; do
    dpkg-query -S "$path" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return
  done
  return 0
}

kept=()
folders=()
while read -r kind path; do
  case $kind in
    file)
      package=$(owner_of "$path")
      if [ -n "$package" ]; then
        kept+=("$path (package $package)")
      else
        rm -f -- "$path"
      fi
      ;;
    folder) folders+=("$path") ;;
  esac
done <"$record"
# Deepest first; a folder that still holds anything stays.
if [ ${#folders[@]} -ne 0 ]; then
  printf '%s\n' "${folders[@]}" | sort -r | xargs -d '\n' rmdir --ignore-fail-on-non-empty --
fi
rm -f -- "$record"

if [ ${#kept[@]} -ne 0 ]; then
  echo "uninstall: left in place, as Debian packages own them (remove those with apt autoremove):" >&2
  printf '  %s\n' "${kept[@]}" >&2
  exit 1
fi
echo "uninstall: removed the install into $root"
