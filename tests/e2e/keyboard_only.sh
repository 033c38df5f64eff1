#!/usr/bin/env bash
# End to end with the keyboard alone, under a real window manager (openbox): no pointer moves or
# clicks. F6 moves between the two windows, F5 draws, Tab walks the panel, Ctrl+Return draws a
# failing drawing whose error box closes with Return, Ctrl+T in the drawing window switches the
# true image on and off, and Space on Exit ends the program.
# Usage: keyboard_only.sh PROGRAM [WORK-DIR]
set -uo pipefail

prog=${1:?usage: keyboard_only.sh PROGRAM [WORK-DIR]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb openbox xdotool xwininfo xprop import convert cmp od awk
[ -x "$prog" ] || fail "no program at $prog"
wm_pid=''
trap 'stop "$prog_pid"; stop "$wm_pid"; stop "$xvfb_pid"' EXIT

box_title="^$(error_box_name)\$"

# Keys go to whichever window has the keyboard focus, as a person's would.
keys() { xdotool key --clearmodifiers "$@"; }
type_text() { xdotool type --clearmodifiers --delay 20 -- "$1"; }

# shot NAME: the drawing window's client area as raw NAME.rgb (and the screen as NAME.png).
shot() {
  local at
  at=$(geometry "$draw" | awk -F'[, x]' '{print $1 "+" $2}')
  import -window root "$work/$1.png" 2>/dev/null &&
    convert "$work/$1.png" -crop "500x500+${at%+*}+${at#*+}" +repage -depth 8 "rgb:$work/$1.rgb" &&
    [ "$(stat -c %s "$work/$1.rgb")" -eq 750000 ]
}
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
count() { od -An -v -tu1 -w3 "$work/$1.rgb" | awk -v c="$2" '$1 "," $2 "," $3 == c {n++} END {print n + 0}'; }
pixel() { od -An -tu1 -j $((($3 * 500 + $2) * 3)) -N3 "$work/$1.rgb" | awk '{print $1 "," $2 "," $3}'; }
purple=160,0,160
orange=255,128,0
plain_drawn() { shot plain && [ "$(pixel plain 474 67)" = "$purple" ] && [ "$(count plain "$orange")" = 0 ]; }
same_as_plain() { shot again && same again plain; }
curves_drawn() { shot curves && [ "$(count curves "$orange")" -ge 1000 ]; }
curves_gone() { shot off && same off plain; }

start_xvfb
start_openbox
launch_program keyboard
wait_until 30 bash -c "xprop -root _NET_ACTIVE_WINDOW | grep -q '0x'" || fail "openbox made no window active"

# ---- F6, both ways ------------------------------------------------------------------------------
wait_until 30 bash -c "$(declare -f active_window active_is); active_is $panel || active_is $draw" ||
  fail "neither window is active at start"
if active_is "$panel"; then first=$panel other=$draw; else first=$draw other=$panel; fi
keys F6
wait_until 30 active_is "$other" || fail "F6 did not activate the other window"
keys F6
wait_until 30 active_is "$first" || fail "F6 did not activate the first window again"
if [ "$first" = "$draw" ]; then
  keys F6
  wait_until 30 active_is "$panel" || fail "F6 did not activate the panel"
fi
echo "F6 moves between the windows"

# ---- Draw by F5 in the panel ----------------------------------------------------------------------
# The panel's focus starts on its first tab stop, Draw.
keys F5
wait_until 60 plain_drawn || fail "F5 in the panel drew no default picture (see $work/plain.png)"
echo "F5 draws"

# ---- a failing drawing by Ctrl+Return, its box closed by Return -------------------------------------
# Draw, then A's x and A's y box in the tab order.
keys Tab Tab ctrl+a
type_text -1
keys ctrl+Return
wait_until 60 has_window "$box_title" || fail "no error box after Ctrl+Return with A = (0, -1)"
box=$(visible_window "$box_title")
wait_until 30 active_is "$box" || fail "the error box is not the active window"
keys Return
wait_until 30 no_window "$box_title" || fail "the error box did not close on Return"
wait_until 30 active_is "$panel" || fail "the panel is not active again after the error box"
running || fail "the program ended with the error box"
echo "the error box closes on Return"

# The focus is back in A's y box: the default again, and F5.
keys ctrl+a
type_text 0
keys F5
wait_until 60 same_as_plain || fail "the default picture did not come back (see $work/again.png)"

# ---- the true image by Ctrl+T in the drawing window ----------------------------------------------
keys F6
wait_until 30 active_is "$draw" || fail "F6 did not activate the drawing window"
keys ctrl+t
wait_until 60 curves_drawn || fail "Ctrl+T drew no true image (see $work/curves.png)"
keys ctrl+t
wait_until 60 curves_gone || fail "Ctrl+T again did not take the true image away (see $work/off.png)"
echo "Ctrl+T switches the true image"

# ---- Exit by the keyboard --------------------------------------------------------------------------
# From A's y box: B's x, B's y, C's y, then Exit, in the panel's tab order.
keys F6
wait_until 30 active_is "$panel" || fail "F6 did not bring the panel back"
keys Tab Tab Tab Tab space
expect_exit_zero keyboard
echo "Space on Exit ends the program with exit code 0"
