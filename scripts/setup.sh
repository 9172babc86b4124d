#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when any is missing.
# Usage: scripts/setup.sh [run|package|test] [extra packages...]
#   run      building and running the calculator and the profiler
#   package  that, and what making the .deb and the tarball needs (cpack)
#   test     all that, and what the tests, benchmarks, fuzzing, memcheck and
#            the packager's checks need (the default)
set -euo pipefail
cd "$(dirname "$0")/.."

purpose=test
case ${1:-} in
  run|package|test) purpose=$1; shift ;;
esac

# Building, and what the calculator loads at run time (the table the .deb's
# dependencies come from as well).
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-declarative-dev
  $(awk '$1 == "depends" || $1 == "recommends" { print $2 }' packaging/runtime-packages.txt)
)
# The .deb's library dependencies come from dpkg-shlibdeps (dpkg-dev), which
# needs file; dpkg-buildflags (dpkg-dev) gives the package build its flags.
if [ "$purpose" != run ]; then
  packages+=(dpkg-dev file)
fi
if [ "$purpose" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev qml6-module-qttest
    clang-14 libclang-rt-14-dev libfuzzer-14-dev clang-format-14 valgrind
    locales xvfb xauth weston
    desktop-file-utils appstream man-db lintian
    xdotool xclip x11-utils at-spi2-core python3-pyatspi dbus-x11
    x11-xkb-utils xkb-data python3-xlib
  )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
