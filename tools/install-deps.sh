#!/usr/bin/env bash
# Installs the Debian packages listed in the given files that are not installed yet.
# A name may carry an architecture (qt6-base-dev:arm64); a foreign one is added to dpkg first.
# Runs apt-get as root, or through sudo otherwise; does nothing when all are present.
# Usage: install-deps.sh PACKAGE-LIST...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: install-deps.sh PACKAGE-LIST..." >&2; exit 2; }
native=$(dpkg --print-architecture)
# A library installed for two architectures answers once for each: the one asked for must be
# among them (a name without an architecture asks for the native one, or an arch-all package).
installed() {
  local name=${1%%:*} arch=$native
  case $1 in *:*) arch=${1##*:} ;; esac
  dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null |
    grep -qE "^install ok installed ($arch|all)\$"
}
missing=()
arches=()
for list in "$@"; do
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    installed "$pkg" && continue
    missing+=("$pkg")
    case $pkg in *:*) arches+=("${pkg##*:}") ;; esac
  done < "$list"
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Several installs may run at once on a shared machine: each waits for the other's lock.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)
for arch in ${arches[@]+"${arches[@]}"}; do
  [ "$arch" = "$native" ] || [ "$arch" = all ] && continue
  dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
done
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
