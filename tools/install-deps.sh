#!/usr/bin/env bash
# Installs the Debian packages listed in the given files that are not installed yet.
# Runs apt-get as root, or through sudo otherwise; does nothing when all are present.
# Usage: install-deps.sh PACKAGE-LIST...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: install-deps.sh PACKAGE-LIST..." >&2; exit 2; }
# A package counts when it is installed for this machine's architecture or for all; one that is
# there only for another (a cross build's libraries) does not.
native=$(dpkg --print-architecture)
missing=()
for list in "$@"; do
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status} ${Architecture}\n' "$pkg" 2>/dev/null |
      grep -qxE "install ok installed ($native|all)" || missing+=("$pkg")
  done < "$list"
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
