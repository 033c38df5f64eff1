#!/usr/bin/env bash
# Generates the named locales (language_TERRITORY.CHARSET, e.g. de_DE.UTF-8) that are not
# installed yet, from the definitions Debian's `locales` package ships. The tests of the decimal
# point need one whose decimal point is a comma. Runs localedef as root, or through sudo
# otherwise; does nothing when all are present.
# Usage: install-locales.sh LOCALE...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: install-locales.sh LOCALE..." >&2; exit 2; }
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# `locale -a` writes the charset in lower case without punctuation: de_DE.UTF-8 as de_DE.utf8.
normalised() {
  local name=${1%%.*} charset=${1#*.}
  charset=$(printf '%s' "$charset" | tr -d -- '-_' | tr '[:upper:]' '[:lower:]')
  printf '%s.%s\n' "$name" "$charset"
}
for wanted in "$@"; do
  case $wanted in
    *_*.*) ;;
    *) echo "install-locales.sh: '$wanted' is not of the form language_TERRITORY.CHARSET" >&2; exit 2 ;;
  esac
  locale -a 2>/dev/null | grep -qxF "$(normalised "$wanted")" && continue
  echo "Generating locale $wanted"
  "${sudo[@]}" localedef -i "${wanted%%.*}" -f "${wanted#*.}" "$wanted"
done
