#!/usr/bin/env bash
# End to end: runs the built program on an X server of its own, finds both windows by their
# titles, checks where they stand and that the drawing window starts white, then ends the
# program in each way a user can and checks that it leaves with exit code 0.
# Usage: startup.sh PROGRAM CLOSE-WINDOW-HELPER [WORK-DIR]   (screenshots and logs go to WORK-DIR)
# shellcheck disable=SC2016 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: startup.sh PROGRAM CLOSE-WINDOW-HELPER [WORK-DIR]}
closer=${2:?usage: startup.sh PROGRAM CLOSE-WINDOW-HELPER [WORK-DIR]}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb xdotool xwininfo import convert
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$closer" ] || fail "no close-window helper at $closer"

start_xvfb

# ---- 1: start-up state, then Exit --------------------------------------------------------------
start_program exit
# All on one screenshot: a picture that really shows the windows has dark text on the panel and
# black around them.
expect_all 60 'import -window root "$work/startup.png"' "screenshot: $work/startup.png" \
  "start-up: the drawing window's 500x500 area is all white" 'minimum_is "$work/startup.png" 500x500+220+40 1' \
  "start-up: the control panel is not blank" 'minimum_is_not "$work/startup.png" 162x281+45+43 1' \
  "start-up: the screen outside the windows is black" 'minimum_is "$work/startup.png" 100x100+900+650 0'

# Exit is at 91,13 (59 x 27) inside the panel.
click_in_panel 120 26
expect_exit_zero exit
echo "Exit: the program ended with exit code 0"

# ---- 2: closing the drawing window -------------------------------------------------------------
start_program close-drawing
"$closer" "$draw" || fail "could not ask the drawing window to close"
expect_exit_zero close-drawing
echo "closing the drawing window: the program ended with exit code 0"

# ---- 3: closing the panel first, then the drawing window ---------------------------------------
start_program close-panel
"$closer" "$panel" || fail "could not ask the control panel to close"
wait_until 60 no_window "$panel_title" ||
  fail "the control panel did not go away"
sleep 0.5 # gives a wrongly ending program the time to end, so the next line would see it
running || fail "closing the control panel ended the program"
has_window "$draw_title" || fail "closing the control panel took the drawing window with it"
"$closer" "$draw" || fail "could not ask the drawing window to close"
expect_exit_zero close-panel
echo "closing the panel, then the drawing window: the program ended with exit code 0"

echo "PASS"
