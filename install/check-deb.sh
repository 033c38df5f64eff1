#!/usr/bin/env bash
# Tries the Debian package on this machine as a user would: installs it with apt-get, runs the
# installed renderer, starts the installed program under Xvfb from the desktop entry's Exec line,
# finds both windows and clicks Draw, then removes the package again. Changes the system: run as
# root (or with sudo) on a machine where that is fine.
# Usage: check-deb.sh PACKAGE.deb [WORK-DIR]   (screenshot, picture and logs go to WORK-DIR)
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

deb=${1:?usage: check-deb.sh PACKAGE.deb [WORK-DIR]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
deb=$(realpath "$deb")
work=$(realpath "$work")
id=io.github.nonlinear_transform.NonlinearTransform
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

installed=''
prog=''
# Xvfb, bounded waits, window look-ups and clean-up: the end-to-end tests' own pieces.
# shellcheck source=../tests/e2e/lib.sh
source "$(dirname "$(realpath "$0")")/../tests/e2e/lib.sh"

# The package comes off again, whatever happened.
cleanup() {
  stop "$prog_pid"
  stop "$xvfb_pid"
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq nonlinear-transform >"$work/remove.log" 2>&1 &&
      echo "removed: apt-get remove nonlinear-transform"
    [ -e /usr/bin/nonlinear-transform ] && echo "FAIL: /usr/bin/nonlinear-transform is still there" >&2
  fi
}

for tool in apt-get dpkg-deb Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install: $(tail -n 5 "$work/install.log")"
installed=yes
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' nonlinear-transform)"

# The renderer, from PATH, with no display.
render=$(command -v nonlinear-transform-render) || fail "nonlinear-transform-render is not on PATH"
env -u DISPLAY "$render" --report --out "$work/render.png" >"$work/render.json" 2>"$work/render.err" ||
  fail "$render failed: $(cat "$work/render.err")"
echo "renderer: $render wrote $(file -b "$work/render.png")"
echo "  report: $(cat "$work/render.json")"

# The program, started the way a desktop starts it: the Exec line without its field codes.
desktop=/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
command_line=$(sed 's/ *%[fFuUdDnNickvm]//g' <<<"$exec_line")
[ -n "$command_line" ] || fail "the desktop entry has no Exec line"

start_xvfb

# A desktop's own environment: the standard PATH, nothing from a build.
env -i HOME="$HOME" PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" \
  sh -c "exec $command_line" >"$work/program.log" 2>&1 &
prog_pid=$!
wait_until 20 has_window "$panel_title" || fail "no window 'Control panel' (log: $(cat "$work/program.log"))"
wait_until 20 has_window "$draw_title" || fail "no window 'Nonlinear Transform (wrong)'"
exe=$(readlink "/proc/$prog_pid/exe")
echo "program: Exec=$exec_line started $exe (pid $prog_pid)"
for name in "$panel_title" "$draw_title"; do
  echo "  xdotool search --name '$name': window $(visible_window "$name")"
done

# Draw sits at 7,13 (59 x 27) inside the panel; after the click the picture shows colour.
panel=$(visible_window "$panel_title")
draw=$(visible_window "$draw_title")
expect_all 60 true "" "the drawing window's client area at 220,40, 500x500" 'geometry_says "$draw" "220,40 500x500"'
click_in_panel 37 26
# The drawing window's client area is no longer all white, on a screenshot taken anew until it is.
expect_all 60 'import -window root "$work/screen.png"' "screenshot: $work/screen.png" \
  "Draw drew the picture" 'minimum_is_not "$work/screen.png" 500x500+220+40 1'
echo "screenshot after Draw: $work/screen.png"
kill -0 "$prog_pid" 2>/dev/null || fail "the program ended by itself"
echo "PASS"
