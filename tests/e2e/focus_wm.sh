#!/usr/bin/env bash
# End to end under a window manager (openbox or xfwm4): after the error box closes, the window
# that had the keyboard has it and is the one the window manager calls active
# (_NET_ACTIVE_WINDOW): typing goes on there at once, F6 goes to the other window at the first
# press, and the drawing window's keys (Ctrl+S) work.
# Usage: focus_wm.sh PROGRAM openbox|xfwm4 [WORK-DIR]   (screenshots and logs go to WORK-DIR)
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: focus_wm.sh PROGRAM openbox|xfwm4 [WORK-DIR]}
manager=${2:?usage: focus_wm.sh PROGRAM openbox|xfwm4 [WORK-DIR]}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb "$manager" xdotool xwininfo xprop xclip import timeout
[ -x "$prog" ] || fail "no program at $prog"

wm_pid=''
trap 'stop "$prog_pid"; stop "$wm_pid"; stop "$xvfb_pid"' EXIT

# xfwm4 reads its settings through xfconf over D-Bus: a private session bus for it alone, its
# configuration folders empty (the defaults), no session manager, no compositor.
start_xfwm4() {
  require_tools dbus-run-session
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" \
    dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$work/xfwm4.log" 2>&1 &
  wm_pid=$!
  wait_until 30 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "xfwm4 did not start: $(cat "$work/xfwm4.log")"
  echo "xfwm4 runs on $DISPLAY"
}

box_title="^$(error_box_name)\$"

start_xvfb
case $manager in
openbox) start_openbox ;;
xfwm4) start_xfwm4 ;;
*) fail "no such window manager: $manager" ;;
esac
launch_program focus
expect_all 60 true "" \
  "$manager framed the panel" 'explain "no frame extents yet" framed "$panel"' \
  "$manager framed the drawing window" 'explain "no frame extents yet" framed "$draw"'

# ---- 1: -1 in A's x, F5 in the panel, Return: the keys go on in the panel ---------------------
xdotool mousemove --window "$panel" 65 88 click 1
expect_all 60 true "" "a click on EditA1 activates the panel" 'explain "$(active_name) is active" active_is "$panel"'
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 20 -- -1
xdotool key --clearmodifiers F5
close_error_box "F5 in the panel"
expect_all 60 true "" "the panel is active again after the box" 'explain "$(active_name) is active" active_is "$panel"'
xdotool type --clearmodifiers --delay 20 -- 9
focused_text_is -19 || fail "the 9 typed after the box did not go into EditA1 (clipboard: '$(timeout 5 xclip -o -selection clipboard 2>/dev/null)', $(active_name) active)"
echo "ok: the 9 typed after the box went into EditA1, the active window's box"
xdotool key --clearmodifiers F6
check "the first F6 after the box activates the drawing window" active_is "$draw"
xdotool key --clearmodifiers ctrl+s
check "Ctrl+S in the drawing window opens the save dialog" has_window '^Save picture$'
xdotool key --clearmodifiers Escape
check "Escape closes the save dialog" no_window '^Save picture$'
check "the drawing window is active after the dialog" active_is "$draw"

# ---- 2: F5 in the drawing window, Return: its keys work at once ------------------------------
xdotool key --clearmodifiers F5
close_error_box "F5 in the drawing window"
expect_all 60 true "" "the drawing window is active again after the box" 'explain "$(active_name) is active" active_is "$draw"'
xdotool key --clearmodifiers ctrl+s
check "Ctrl+S right after the box opens the save dialog" has_window '^Save picture$'
xdotool key --clearmodifiers Escape
check "Escape closes the save dialog" no_window '^Save picture$'
xdotool key --clearmodifiers F6
check "the first F6 after that activates the panel" active_is "$panel"
import -window root "$work/end.png"

xdotool key --clearmodifiers F6
check "F6 back to the drawing window" active_is "$draw"
xdotool key --clearmodifiers alt+F4
wait_until 30 no_window "$draw_title" || {
  # Not every manager closes on Alt+F4 with its defaults: the panel's Exit then.
  xdotool mousemove --window "$panel" 40 250 click 1
}
expect_exit_zero focus
echo "PASS"
