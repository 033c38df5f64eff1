#!/usr/bin/env bash
# End to end: runs the built program on an X server of its own, finds both windows by their
# titles, checks where they stand and that the drawing window starts white, then ends the
# program in each way a user can and checks that it leaves with exit code 0.
# Usage: startup.sh PROGRAM CLOSE-WINDOW-HELPER [WORK-DIR]   (screenshots and logs go to WORK-DIR)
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

screen_is_white_at_drawing() {
  import -window root "$work/startup.png" && [ "$(minimum "$work/startup.png" 500x500+220+40)" = 1 ]
}

# ---- 1: start-up state, then Exit --------------------------------------------------------------
start_program exit
wait_until 10 screen_is_white_at_drawing ||
  fail "the drawing window's 500x500 area is not all white (see $work/startup.png)"
# The picture really shows the windows: the panel has dark text on it, the screen around is black.
[ "$(minimum "$work/startup.png" 162x281+45+43)" != 1 ] || fail "the control panel area is blank"
[ "$(minimum "$work/startup.png" 100x100+900+650)" = 0 ] || fail "the screen outside the windows is not black"
echo "start-up: both windows in place, drawing window white"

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
wait_until 10 no_window "$panel_title" ||
  fail "the control panel did not go away"
sleep 0.5 # gives a wrongly ending program the time to end, so the next line would see it
running || fail "closing the control panel ended the program"
has_window "$draw_title" || fail "closing the control panel took the drawing window with it"
"$closer" "$draw" || fail "could not ask the drawing window to close"
expect_exit_zero close-panel
echo "closing the panel, then the drawing window: the program ended with exit code 0"

echo "PASS"
