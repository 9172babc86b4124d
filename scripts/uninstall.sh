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
owners=()
folders=()
while read -r kind path; do
  case $kind in
    file)
      package=$(owner_of "$path")
      if [ -n "$package" ]; then
        kept+=("$path (package $package)")
        owners+=("$package")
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
  echo "uninstall: left in place, as Debian packages own them:" >&2
  printf '  %s\n' "${kept[@]}" >&2
  # The install wrote over them, so the packages may hold other files than their own now.
  for package in $(printf '%s\n' "${owners[@]}" | sort -u); do
    cat >&2 <<EOF
uninstall: $package may no longer be whole: "dpkg -V $package" names each file that differs
  from the package's (and ends with status 0 all the same, so read what it prints);
  "sudo apt install --reinstall $package" brings the package's own back where a package
  archive has it, and for a package installed from a .deb file
  "sudo apt install --reinstall ./FILE.deb" with that file; "sudo apt autoremove --purge $package"
  removes it instead, with what it brought and their configuration.
EOF
  done
  exit 1
fi
echo "uninstall: removed the install into $root"
