#!/usr/bin/env bash
# The program through AT-SPI, as a screen reader sees it (atspi.py), on an X server of its own
# with a private D-Bus session, so the accessibility bus is the test's alone.
# Usage: atspi.sh PROGRAM [WORK-DIR]
set -uo pipefail

prog=${1:?usage: atspi.sh PROGRAM [WORK-DIR]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb dbus-run-session
[ -x "$prog" ] || fail "no program at $prog"
# Debian's own python3 has the AT-SPI bindings; another python3 first on PATH would not.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "no pyatspi for $python (python3-pyatspi, see deps/test-packages.txt)"

start_xvfb
# Nothing of the user's session may answer: a bus and a runtime folder of the test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
timeout 600 dbus-run-session -- "$python" "$here/atspi.py" "$prog" "$work" 2>"$work/atspi.err"
code=$?
grep -v '^dbus-daemon\[' "$work/atspi.err" >&2
exit "$code"
