#!/usr/bin/env bash
# Fails when man reports any warning for PAGE, in a UTF-8 locale or in none,
# or when its NAME section cannot be read for whatis and apropos.
# Usage: check_man_page.sh PAGE
set -euo pipefail

# A fresh system's login has no locale, where man writes plain ASCII.
for locale in C C.UTF-8; do
  warnings=$(LC_ALL=$locale man --warnings -l "$1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "under LC_ALL=$locale: $warnings" >&2
    exit 1
  fi
done
lexgrog "$1"
