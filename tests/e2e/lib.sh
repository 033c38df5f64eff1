# shellcheck shell=bash disable=SC2154 # prog and work come from the sourcing script
# Shared pieces of the end-to-end tests: an X server of their own, openbox on it, the program
# started on it, windows found by title, bounded waits and clean-up on exit.
# The sourcing script sets prog (the program) and work (a folder for logs and screenshots) first.

panel_title='^Control panel$'
draw_title='^Nonlinear Transform \(wrong\)$'

xvfb_pid=''
prog_pid=''

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# openbox on the X server, with its own empty configuration folder: the defaults, whatever the
# machine's user has set up. Sets wm_pid; the sourcing script stops it.
start_openbox() {
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  # shellcheck disable=SC2034 # stopped by the sourcing script's trap
  wm_pid=$!
  wait_until 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start: $(cat "$work/openbox.log")"
  echo "openbox runs on $DISPLAY"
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

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make deps-test installs it; see deps/test-packages.txt)"
  done
}

# An X server on a display number it picks itself (written to fd 3 once it accepts clients),
# black behind the windows so a missing window cannot pass for a white one. Without -noreset it
# would reset whenever its last client leaves, and refuse the next program started just then.
# An earlier run's display file is removed first: the background job empties it only once it
# starts, and the old number could be read before then.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -br -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until 20 grep -qx '[0-9][0-9]*' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(tr -dc '0-9' <"$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  echo "X server on $DISPLAY"
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
no_window() { [ -z "$(visible_window "$1")" ]; }

# "X,Y WxH" of a window: its client area's top-left on the screen and its size.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x "," y " " w "x" h}'
}
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }

running() { kill -0 "$prog_pid" 2>/dev/null; }

# Starts the program and waits until both windows show; sets prog_pid, and panel and draw to
# their window ids.
launch_program() {
  local run=$1
  "$prog" >"$work/$run.log" 2>&1 &
  prog_pid=$!
  wait_until 20 has_window "$panel_title" || fail "$run: no window titled 'Control panel'"
  wait_until 20 has_window "$draw_title" || fail "$run: no window titled 'Nonlinear Transform (wrong)'"
  panel=$(visible_window "$panel_title")
  draw=$(visible_window "$draw_title")
}

# Starts the program and waits until both windows show where they belong.
start_program() {
  local run=$1
  launch_program "$run"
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

# A click at a position inside the control panel's client area.
click_in_panel() { xdotool mousemove --window "$panel" "$1" "$2" click 1; }
