#!/usr/bin/env bash
# End to end under openbox: where the keyboard is after the error box closes (typing goes on in
# the box that had it, read back through the clipboard; the drawing window after F5 there), and
# the panel closed through the window manager and shown again with its key, at its place, with
# its text.
# Usage: keyboard.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]   (screenshots and logs go to WORK-DIR)
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: keyboard.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]}
request=${2:?usage: keyboard.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb openbox xdotool xwininfo xprop xclip import convert timeout
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$request" ] || fail "no window-manager request helper at $request"

wm_pid=''
trap 'stop "$prog_pid"; stop "$wm_pid"; stop "$xvfb_pid"' EXIT

manager=openbox
box_title="^$(error_box_name)\$"

# The purple vertex at FB of the default picture, on the drawing window's last screenshot.
purple_at_fb() {
  local got
  got=$(convert "$work/drawing.png" -format '%[pixel:p{474,67}]' info:)
  [ "$got" = 'srgb(160,0,160)' ] || { echo "FB (474,67) is $got"; return 1; }
}

start_xvfb
start_openbox
launch_program keyboard
expect_all 60 true "" \
  "openbox framed the panel" 'explain "no frame extents yet" framed "$panel"' \
  "openbox framed the drawing window" 'explain "no frame extents yet" framed "$draw"'

# ---- 1: Ctrl+Return in EditA1 (at 46,78, 39 x 21 in the panel) with A1 = -1 -----------------
xdotool mousemove --window "$panel" 65 88 click 1
check "a click on EditA1 activates the panel" active_is "$panel"
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 20 -- -1
xdotool key --clearmodifiers ctrl+Return
close_error_box "Ctrl+Return in EditA1" a1
check "the panel has the keyboard again after the box" active_is "$panel"
# Typing goes on in EditA1: the correction replaces -1.
xdotool key --clearmodifiers BackSpace BackSpace
xdotool type --clearmodifiers --delay 20 -- 0
focused_text_is 0 || fail "EditA1 does not read 0 after typing the correction (clipboard: '$(timeout 5 xclip -o -selection clipboard 2>/dev/null)')"
echo "ok: the correction typed after the box went into EditA1, which reads 0"
# And it is the text Draw reads now: the whole picture, purple triangle included, which a failing
# Draw never reaches.
xdotool key --clearmodifiers ctrl+Return
expect_all 60 'import -window "$draw" "$work/drawing.png"' "screenshot: $work/drawing.png" \
  "Draw with the corrected A1 draws the image of the triangle" purple_at_fb \
  "Draw with the corrected A1 shows no error box" 'explain "an error box is open" no_window "$box_title"'

# ---- 2: F5 in the drawing window ----------------------------------------------------------------
xdotool mousemove --window "$panel" 65 88 click 1
check "EditA1 again" active_is "$panel"
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 20 -- -1
xdotool mousemove 600 400 click 1
check "a click on the picture activates the drawing window" active_is "$draw"
xdotool key --clearmodifiers F5
close_error_box "F5 in the drawing window" f5
check "the drawing window has the keyboard again after the box" active_is "$draw"

# ---- 3: the panel closed through openbox, shown again with Ctrl+Shift+P -------------------------
panel_geometry=$(geometry "$panel")
"$request" close "$panel" || fail "could not ask openbox to close the panel"
check "closing the panel hides it" no_window "$panel_title"
running || fail "closing the panel ended the program"
check "the drawing window has the keyboard" active_is "$draw"
xdotool key --clearmodifiers ctrl+shift+p
check "Ctrl+Shift+P shows the panel again" has_window "$panel_title"
panel=$(visible_window "$panel_title")
expect_all 60 true "" \
  "the panel comes back at $panel_geometry" 'geometry_says "$panel" "$panel_geometry"' \
  "the panel has the keyboard" 'explain "another window is active" active_is "$panel"'
xdotool mousemove --window "$panel" 65 88 click 1
focused_text_is -1 || fail "EditA1 does not read -1 after the panel came back"
echo "ok: EditA1 still reads -1"
import -window root "$work/panel-back.png"

"$request" close "$draw" || fail "could not ask openbox to close the drawing window"
expect_exit_zero keyboard
echo "PASS"
