#!/usr/bin/env bash
# The build a distribution makes, from a fresh directory: the package preset
# (shared libraries asked for, Debian's build flags, no tests, neither
# GoogleTest nor Google Benchmark looked for), installed into a staging
# directory. Runs the installed programs, validates the installed manual
# pages, desktop entry and metainfo, makes the .deb and the tarball and shows
# what they hold, and has lintian check the .deb.
#   PACKAGE_BUILD_DIR  build directory (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${PACKAGE_BUILD_DIR:-build-package}
stage=$PWD/$build/stage
root=$stage/usr
fail() { echo "package check failed: $*" >&2; exit 1; }

scripts/setup.sh test  # the validators and packaging tools
rm -rf "$build"
configure_log=$(cmake --preset package -B "$build" 2>&1) || { echo "$configure_log"; fail "the configure step failed"; }
echo "$configure_log"
! grep -q 'CMake Warning' <<<"$configure_log" || fail "the configure step warned"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

echo "== installed files"
(cd "$stage" && find . -type f | sort)
file "$root/bin/"*

echo "== the installed programs"
# Internal libraries are built in: nothing of the project's own is looked up at run time.
! ldd "$root/bin/"* | grep -E 'lib(number|expression|calcbridge|stddev)\.so' ||
  fail "an installed program needs a library of the build tree"
report=$(printf '1 2 3 4 5\n' | "$root/bin/profiler" /dev/stdin)
echo "$report"
grep -qx 'Sample stddev: 1.581138830084189665999446772216359' <<<"$report" ||
  fail "the installed profiler gave a wrong result"
# The calculator has to stay up until it is stopped, without a word on standard error.
runtime=$(mktemp -d)
status=0
warnings=$(XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/bin/calculator" 2>&1 >/dev/null) || status=$?
rmdir "$runtime"
[ "$status" -eq 124 ] || fail "the installed calculator ended with status $status: $warnings"
[ -z "$warnings" ] || fail "the installed calculator warned: $warnings"
echo "calculator: stayed up for 3 s, nothing on standard error"

echo "== validators"
for page in "$root"/share/man/man1/*.1.gz; do
  tests/packaging/check_man_page.sh "$page"
done
desktop-file-validate "$root/share/applications/zorbel-calculator.desktop"
# Checks the metainfo together with the desktop entry and icon it refers to.
appstreamcli validate-tree --no-net "$stage/usr"

echo "== packages"
(cd "$build" && cpack -G DEB && cpack -G TGZ) >/dev/null
deb=$(echo "$build"/zorbel-calculator_*.deb)
dpkg-deb -I "$deb"
for needed in libquadmath0 libqt6quick6 qml6-module-qtquick-controls; do
  dpkg-deb -f "$deb" Depends | grep -q "\b$needed\b" || fail "the .deb does not depend on $needed"
done
dpkg-deb -f "$deb" Recommends | grep -q '\bqt6-wayland\b' || fail "the .deb does not recommend qt6-wayland"
echo "== lintian"
# Every tag, the informational ones included. Its standard error only says
# that it runs as root.
tags=$(lintian --fail-on none -I --tag-display-limit 0 "$deb" 2>/dev/null) || fail "lintian could not check $deb"
[ -z "$tags" ] || fail "lintian: $tags"
echo "lintian: no tags"
tarball=$(echo "$build"/zorbel-calculator-*.tar.gz)
contents=$(tar -tzf "$tarball")
grep -q '/bin/profiler$' <<<"$contents" || fail "the tarball has no profiler"
echo "made $deb and $tarball"
