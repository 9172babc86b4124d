#!/usr/bin/env bash
# Run inside private_root.sh. The sequence that once cost a user the files of
# the installed package: the .deb installed, the same build installed into
# /usr/local, cpack run (which installs once more, into its staging tree),
# then the uninstall of /usr/local. The package has to stay whole, and
# /usr/local has to be as it was before, no file and no folder more or less.
# Then an install under DESTDIR, and one over the package's own files.
# Usage: uninstall_check.sh BUILD-DIR SOURCE-DIR
set -euo pipefail

build=$1
uninstall=$2/scripts/uninstall.sh
scratch=$(mktemp -d)
fail() { echo "FAILED: $*" >&2; exit 1; }
tree() { find "$1" -xdev 2>/dev/null | sort; }
package_is_whole() {
  local changes
  changes=$(dpkg -V zorbel-calculator 2>&1) && [ -z "$changes" ] || fail "$1: dpkg -V zorbel-calculator reports: $changes"
}
make_package() { (cd "$build" && cpack -G DEB -B "$1") >/dev/null || fail "cpack -G DEB failed"; }

echo "== the .deb, an install into /usr/local, cpack, the uninstall of /usr/local"
make_package "$scratch/packages"
dpkg -i "$scratch"/packages/zorbel-calculator_*.deb >/dev/null
before=$(tree /usr/local)
cmake --install "$build" --prefix /usr/local >/dev/null
[ -x /usr/local/bin/calculator ] || fail "the install wrote no /usr/local/bin/calculator"
make_package "$scratch/again"
"$uninstall" /usr/local "$build"
package_is_whole "after the uninstall of /usr/local"
diff <(echo "$before") <(tree /usr/local) || fail "/usr/local differs from before the install (< before, > after)"
[ "$(command -v calculator)" = /usr/bin/calculator ] || fail "calculator is found at $(command -v calculator)"

echo "== an install under DESTDIR and its uninstall"
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
[ -x "$stage/usr/bin/calculator" ] || fail "the install wrote no $stage/usr/bin/calculator"
DESTDIR=$stage "$uninstall" /usr "$build"
[ ! -e "$stage" ] || fail "left behind under DESTDIR: $(tree "$stage")"
package_is_whole "after the uninstall under DESTDIR"

# / reaches the package's /usr/bin only through the merged /usr's /bin link.
for prefix in /usr /; do
  echo "== an install over the package's own files, prefix $prefix: the uninstall refuses them"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  status=0
  messages=$("$uninstall" "$prefix" "$build" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "the uninstall of $prefix ended with status $status: $messages"
  grep -q "${prefix%/}/bin/calculator (package zorbel-calculator)" <<<"$messages" ||
    fail "no word of the kept files: $messages"
  grep -q '"sudo apt install --reinstall ./FILE.deb"' <<<"$messages" ||
    fail "no word of how to make the package whole again: $messages"
  missing=$(dpkg -L zorbel-calculator | while read -r path; do [ -e "$path" ] || echo "$path"; done)
  [ -z "$missing" ] || fail "the uninstall of $prefix removed files of the package: $missing"
done
echo "== the package made whole again as the uninstall says"
apt-get install --yes --reinstall "$scratch"/packages/zorbel-calculator_*.deb >/dev/null 2>&1 ||
  fail "apt-get install --reinstall of the .deb failed"
package_is_whole "after the reinstall of the .deb"
echo "the package stayed whole; the other installs left nothing behind"
