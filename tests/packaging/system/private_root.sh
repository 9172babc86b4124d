#!/usr/bin/env bash
# Runs COMMAND as root in a throw-away copy of this machine: an overlay over
# the root file system, in a mount namespace of its own. The command may
# install and remove Debian packages and write under /usr; everything it
# writes goes to a memory file system that vanishes when it ends, and the
# machine itself is never changed. The working folder stays the same.
# Ends with 77 (the tests' "skipped") where no such copy can be had: not
# root, or no namespaces or overlay file system (some containers).
# Usage: private_root.sh COMMAND [ARGUMENTS...]
set -euo pipefail

skip() { echo "skipped: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "the install and removal checks need root, to work on a private copy of /"
command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"

mountpoint=$(mktemp -d /tmp/zorbel-private-root-XXXXXX)
trap 'rmdir "$mountpoint"' EXIT
status=0
unshare --mount --propagation private bash -euo pipefail -c '
  top=$1; shift
  mount -t tmpfs -o mode=0755 private-root "$top" || exit 77
  mkdir "$top/changes" "$top/work" "$top/root"
  mount -t overlay private-root -o lowerdir=/,upperdir="$top/changes",workdir="$top/work" "$top/root" || exit 77
  mount -t proc proc "$top/root/proc"
  mount --rbind /dev "$top/root/dev"
  mount --rbind /sys "$top/root/sys"
  exec chroot "$top/root" /usr/bin/env -C "$PWD" "$@"
' private-root "$mountpoint" "$@" || status=$?
[ "$status" -ne 77 ] || skip "no private copy of / here (mount namespaces or overlayfs not available)"
exit "$status"
