#!/usr/bin/env bash
# Fails when man reports any warning for PAGE or when its NAME section cannot
# be read for whatis and apropos.
# Usage: check_man_page.sh PAGE
set -euo pipefail

warnings=$(man --warnings -l "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
lexgrog "$1"
