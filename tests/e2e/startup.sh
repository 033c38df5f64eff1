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

panel_title='^Control panel$'
draw_title='^Nonlinear Transform \(wrong\)$'

xvfb_pid=''
prog_pid=''

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends a process we started: politely first, then for good; never waits without bound.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

cleanup() {
  stop "$prog_pid"
  stop "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

# wait_until SECONDS COMMAND...: polls the command every tenth of a second until it succeeds.
wait_until() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  "$@" >/dev/null 2>&1
}

for tool in Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (see deps/debian-packages.txt)"
done
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$closer" ] || fail "no close-window helper at $closer"

# An X server on a display number it picks itself (written to fd 3 once it accepts clients),
# black behind the windows so a missing window cannot pass for a white one. Without -noreset it
# would reset whenever its last client leaves, and refuse the next program started just then.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 20 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
echo "X server on $DISPLAY"

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(visible_window "$1")" ]; }

# "X,Y WxH" of a window: its client area's top-left on the screen and its size.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x "," y " " w "x" h}'
}
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }

running() { kill -0 "$prog_pid" 2>/dev/null; }

# Starts the program and waits until both windows show where they belong.
start_program() {
  local run=$1
  "$prog" >"$work/$run.log" 2>&1 &
  prog_pid=$!
  wait_until 20 has_window "$panel_title" || fail "$run: no window titled 'Control panel'"
  wait_until 20 has_window "$draw_title" || fail "$run: no window titled 'Nonlinear Transform (wrong)'"
  panel=$(visible_window "$panel_title")
  draw=$(visible_window "$draw_title")
  wait_until 10 geometry_is "$draw" "220,40 500x500" ||
    fail "$run: drawing window at $(geometry "$draw"), not 220,40 500x500"
  wait_until 10 geometry_is "$panel" "45,43 162x281" ||
    fail "$run: control panel at $(geometry "$panel"), not 45,43 162x281"
  running || fail "$run: the program ended by itself"
}

# Waits for the program to end and checks its exit code.
expect_exit_zero() {
  local run=$1
  wait_until 10 bash -c "! kill -0 $prog_pid 2>/dev/null" || fail "$run: the program is still running"
  wait "$prog_pid"
  local code=$?
  prog_pid=''
  [ "$code" -eq 0 ] || fail "$run: exit code $code (log: $(cat "$work/$run.log"))"
}

# The smallest value of any channel inside a rectangle of a picture: 1 means all white.
minimum() { convert "$1" -crop "$2" +repage -format '%[fx:minima]' info:; }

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
xdotool mousemove --window "$panel" 120 26 click 1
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
wait_until 10 bash -c "! xdotool search --onlyvisible --name '$panel_title' >/dev/null 2>&1" ||
  fail "the control panel did not go away"
sleep 0.5 # gives a wrongly ending program the time to end, so the next line would see it
running || fail "closing the control panel ended the program"
has_window "$draw_title" || fail "closing the control panel took the drawing window with it"
"$closer" "$draw" || fail "could not ask the drawing window to close"
expect_exit_zero close-panel
echo "closing the panel, then the drawing window: the program ended with exit code 0"

echo "PASS"
