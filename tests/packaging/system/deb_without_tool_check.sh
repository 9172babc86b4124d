#!/usr/bin/env bash
# Run inside private_root.sh. Without TOOL, which the .deb's library
# dependencies are worked out with, a package build has to fail, write no
# .deb and say how to get the tool, rather than make a package whose
# programs do not start.
# Usage: deb_without_tool_check.sh BUILD-DIR SOURCE-DIR TOOL
set -euo pipefail

build=$1
tool=$3
packages=$(mktemp -d)
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -f "$(command -v "$tool")"
! command -v "$tool" >/dev/null || fail "$tool is still on the path at $(command -v "$tool")"
status=0
messages=$(cd "$build" && cpack -G DEB -B "$packages" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "cpack -G DEB succeeded without $tool: $messages"
! ls "$packages"/*.deb 2>/dev/null || fail "cpack wrote a .deb without $tool"
grep -q "$tool is not installed.*scripts/setup.sh package" <<<"${messages//$'\n'/ }" ||
  fail "cpack did not say what is missing and how to get it: $messages"
echo "without $tool: cpack -G DEB failed with status $status and made no .deb"
