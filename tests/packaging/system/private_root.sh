#!/usr/bin/env bash
# Runs COMMAND as root in a throw-away copy of this machine: an overlay over
# the root file system, in a mount namespace of its own. The command may
# install and remove Debian packages and write under /usr; everything it
# writes goes to a memory file system that vanishes when it ends, and the
# machine itself is never changed. The working folder stays the same.
# Ends with 77 (the tests' "skipped") and says why where no such copy can be
# had: not root, no namespaces or overlay file system (some containers), or a
# chroot whose root passes mounts on to the machine.
# Usage: private_root.sh [--ctest] COMMAND [ARGUMENTS...]
#   --ctest  hands the reason of a skip to ctest as well, as a label, since
#            ctest shows no output of a skipped test but lists every label
#            in its summary
set -euo pipefail

tell_ctest=false
if [ "${1:-}" = --ctest ]; then
  tell_ctest=true
  shift
fi
skip() {
  echo "skipped: $*" >&2
  if $tell_ctest; then echo "<CTestLabel>skipped: $*</CTestLabel>"; fi
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root (a private copy of / needs root)"
command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"
[ -r /proc/self/mountinfo ] || skip "/proc is not mounted"
refusal=$(unshare --mount --propagation unchanged true 2>&1) || skip "no mount namespace here ($refusal)"

top=$(mktemp -d /tmp/zorbel-private-root-XXXXXX)
reason=$(mktemp /tmp/zorbel-private-root-reason-XXXXXX)
trap 'rmdir "$top"; rm -f "$reason"' EXIT
status=0
# unshare's own --propagation private fails inside a chroot, where / is no
# mount point. What has to hold is that nothing mounted here reaches the
# machine: every mount from / down is made private where / can be named,
# and otherwise the first mount shows whether the mount holding / passes
# mounts on (then it is taken back at once, which passes on too).
unshare --mount --propagation unchanged bash -euo pipefail -c '
  top=$1 reason=$2
  shift 2
  cannot() { echo "$*" >"$reason"; exit 77; }
  mount --make-rprivate / 2>/dev/null || true
  mount -t tmpfs -o mode=0755 private-root "$top" || cannot "no tmpfs can be mounted"
  if [[ $(findmnt --noheadings --output PROPAGATION --mountpoint "$top") == shared* ]]; then
    umount "$top"
    cannot "/ is no mount point and the mount holding it is shared with the machine (in a chroot: mount --bind its folder onto itself before entering it)"
  fi
  mkdir "$top/changes" "$top/work" "$top/root"
  mount -t overlay private-root -o lowerdir=/,upperdir="$top/changes",workdir="$top/work" "$top/root" ||
    cannot "no overlay file system over /"
  mount -t proc proc "$top/root/proc" || cannot "proc cannot be mounted"
  mount --rbind /dev "$top/root/dev" || cannot "/dev cannot be bound"
  mount --rbind /sys "$top/root/sys" || cannot "/sys cannot be bound"
  # The bound copies may be shared with the originals; mounts below them must not reach the machine.
  mount --make-rprivate "$top/root"
  exec chroot "$top/root" /usr/bin/env -C "$PWD" "$@"
' private-root "$top" "$reason" "$@" || status=$?
[ "$status" -ne 77 ] || [ ! -s "$reason" ] || skip "no private copy of / here: $(cat "$reason")"
exit "$status"
