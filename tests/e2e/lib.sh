# shellcheck shell=bash disable=SC2154 # prog and work come from the sourcing script
# Shared pieces of the end-to-end tests, sourced by them, the leak check and the package check: an
# X server of their own, openbox on it, the program started on it, windows found by title,
# bounded waits (one condition, or all of a list on one fresh observation), the keyboard and the
# error box under a window manager, and clean-up on exit.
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
# For one condition only: where several must hold together, or a picture is judged, use
# poll_all.
wait_until() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  "$@" >/dev/null 2>&1
}

# poll_all SECONDS OBSERVE [MESSAGE CHECK]...: makes a fresh observation with the command line
# OBSERVE (a new screenshot, say; it runs in this shell, so it may set what the checks read),
# then runs every CHECK, a command line that prints why it does not hold, on that observation;
# and again, a new observation each time, until every check holds on one and the same
# observation, or SECONDS have passed (at least one try, however long it takes). Then prints
# "ok: MESSAGE" for each check; otherwise sets poll_why to the first check that failed on the
# last observation, with its reason, and returns 1. A program that is still drawing, repainting
# or being placed thus never gets judged half way.
poll_why=''
poll_all() {
  local limit=$1 observe=$2 end failed why i
  shift 2
  local checks=("$@")
  ((${#checks[@]} % 2 == 0)) || fail "poll_all: a MESSAGE without its CHECK: ${checks[*]}"
  end=$((SECONDS + limit))
  while :; do
    failed=''
    if eval "$observe" >"$work/observe.log" 2>&1; then
      for ((i = 0; i < ${#checks[@]}; i += 2)); do
        why=$(eval "${checks[i + 1]}" 2>&1) || { failed=${checks[i]}; break; }
      done
      [ -n "$failed" ] || break
    else
      failed="could not observe ($observe)"
      why=$(tail -n 3 "$work/observe.log")
    fi
    if [ "$SECONDS" -ge "$end" ]; then
      poll_why="$failed: ${why:-no reason given}"
      return 1
    fi
    sleep 0.2
  done
  poll_why=''
  for ((i = 0; i < ${#checks[@]}; i += 2)); do
    echo "ok: ${checks[i]}"
  done
}

# expect_all SECONDS OBSERVE WHERE [MESSAGE CHECK]...: poll_all, or the test fails with the
# check that did not hold and WHERE to look (a screenshot's path, say).
expect_all() {
  local limit=$1 observe=$2 where=$3
  shift 3
  poll_all "$limit" "$observe" "$@" || fail "$poll_why${where:+ ($where)}"
}

# explain WHY COMMAND...: runs the command; when it fails, prints WHY (for poll_all's checks
# built from plain tests).
explain() {
  local why=$1
  shift
  "$@" >/dev/null 2>&1 || { echo "$why"; return 1; }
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
# geometry_says WINDOW "X,Y WxH": as geometry_is, saying where the window is when it is not there.
geometry_says() {
  local got
  got=$(geometry "$1")
  [ "$got" = "$2" ] || { echo "at ${got:-no known place}"; return 1; }
}

running() { kill -0 "$prog_pid" 2>/dev/null; }

# Starts the program and waits until both windows show; sets prog_pid, and panel and draw to
# their window ids. The limits allow for a program emulated (qemu) on a busy machine.
launch_program() {
  local run=$1
  "$prog" >"$work/$run.log" 2>&1 &
  prog_pid=$!
  wait_until 60 has_window "$panel_title" || fail "$run: no window titled 'Control panel'"
  wait_until 60 has_window "$draw_title" || fail "$run: no window titled 'Nonlinear Transform (wrong)'"
  panel=$(visible_window "$panel_title")
  draw=$(visible_window "$draw_title")
}

# Starts the program and waits until both windows show where they belong, both at once.
# shellcheck disable=SC2016 # poll_all runs the checks, written in single quotes, itself
start_program() {
  local run=$1
  launch_program "$run"
  expect_all 60 true "$run" \
    "$run: the drawing window's client area at 220,40, 500x500" 'geometry_says "$draw" "220,40 500x500"' \
    "$run: the control panel's client area at 45,43, 162x281" 'geometry_says "$panel" "45,43 162x281"'
  running || fail "$run: the program ended by itself"
}

# Waits for the program to end and checks its exit code.
expect_exit_zero() {
  local run=$1
  wait_until 60 bash -c "! kill -0 $prog_pid 2>/dev/null" || fail "$run: the program is still running"
  wait "$prog_pid"
  local code=$?
  prog_pid=''
  [ "$code" -eq 0 ] || fail "$run: exit code $code (log: $(cat "$work/$run.log"))"
}

# The smallest value of any channel inside a rectangle of a picture: 1 means all white.
minimum() { convert "$1" -crop "$2" +repage -format '%[fx:minima]' info:; }
# minimum_is PICTURE RECTANGLE VALUE, minimum_is_not ...: checks of that smallest value that
# say what it is.
minimum_is() {
  local got
  got=$(minimum "$1" "$2")
  [ "$got" = "$3" ] || { echo "the smallest channel value in $2 is ${got:-unreadable}, not $3"; return 1; }
}
minimum_is_not() {
  local got
  got=$(minimum "$1" "$2")
  [ -n "$got" ] && [ "$got" != "$3" ] || { echo "the smallest channel value in $2 is ${got:-unreadable}"; return 1; }
}

# A click at a position inside the control panel's client area.
click_in_panel() { xdotool mousemove --window "$panel" "$1" "$2" click 1; }

# Whether the window manager names the window as the active one.
# The window the window manager calls active: the first id of _NET_ACTIVE_WINDOW (xfwm4 gives a
# second, the window active before it).
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
active_is() { [ "$(active_window)" = "$(printf '0x%x' "$1")" ]; }

# The error box's caption: the program's file name up to the first full stop, the rest in lower
# case after the first character.
error_box_name() {
  local name
  name=$(basename "$prog")
  name=${name%%.*}
  printf '%s%s' "${name:0:1}" "$(printf '%s' "${name:1}" | tr '[:upper:]' '[:lower:]')"
}

# Whether the window manager has put its frame around the window.
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# check MESSAGE COMMAND...: one condition, polled for a while, or the test fails with it.
check() {
  local message=$1
  shift
  wait_until 60 "$@" || fail "$message"
  echo "ok: $message"
}

# The active window's id and title, for messages.
active_name() { local w; w=$(active_window); echo "$w $(xprop -id "$w" WM_NAME 2>/dev/null | sed 's/.*= //')"; }

clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# The text of the box that has the keyboard, through the clipboard: all of it selected, copied.
# Another window with the keyboard copies no such text (the drawing window copies its picture).
focused_text_is() {
  timeout 5 xclip -selection clipboard -i /dev/null
  xdotool key --clearmodifiers ctrl+a ctrl+c
  wait_until 10 clipboard_is "$1"
}

# close_error_box HOW [SHOT]: the error box of a failing Draw (HOW says which), framed by the
# window manager named by manager and with the keyboard, closed with Return as a user would.
# SHOT, when given, names a screenshot of the screen with the box ($work/error-box-SHOT.png).
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
close_error_box() {
  local how=$1 shot=${2:-}
  wait_until 60 has_window "$box_title" || fail "$how: no error box"
  # Seen by poll_all's checks too: a function's locals are its callees' as well.
  local box
  box=$(visible_window "$box_title")
  expect_all 60 true "" \
    "$how: $manager framed the error box" 'explain "no frame extents yet" framed "$box"' \
    "$how: the error box has the keyboard" 'explain "$(active_name) is active" active_is "$box"'
  [ -z "$shot" ] || import -window root "$work/error-box-$shot.png"
  xdotool key --clearmodifiers Return
  check "$how: the error box closes on Return" no_window "$box_title"
}
