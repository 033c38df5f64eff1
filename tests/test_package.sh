#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as an archive would: lintian must
# report no error and no warning (its informational tags are shown, not counted), under a umask
# that lets the group write, so that folder and file modes come from the build, not the umask.
# Usage: test_package.sh CPACK BUILD-DIR
set -uo pipefail

cpack=${1:?usage: test_package.sh CPACK BUILD-DIR}
build=$(realpath "${2:?usage: test_package.sh CPACK BUILD-DIR}")

command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (make deps-test installs it)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

umask 0002
if ! (cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$tmp"/out/*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] || { echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The package is for the machine the build targets; here that is this machine.
# The build's own architecture: the machine's, or the one a cross build packs for.
want=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$want" ] || want=$(dpkg --print-architecture)
got=$(dpkg-deb -f "$deb" Architecture)
[ "$got" = "$want" ] || fail "Architecture is '$got', not $want"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ \<[^@\>]+@[^@\>]+\> ]] || fail "Maintainer '$maintainer' has no contact address"

# lintian as root says so on standard error, which is no finding.
lintian --info --display-info --show-overrides "$deb" >"$tmp/lintian.log" 2>"$tmp/lintian.err"
status=$?
cat "$tmp/lintian.log"
grep -v 'running with root privileges' "$tmp/lintian.err" >&2
findings=$(grep -cE '^[EW]: ' "$tmp/lintian.log")
[ "$findings" -eq 0 ] || fail "lintian: $findings errors and warnings"
[ "$status" -eq 0 ] || [ "$findings" -ne 0 ] || fail "lintian ended with status $status"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "lintian: no error, no warning"
