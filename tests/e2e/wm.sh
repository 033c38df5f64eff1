#!/usr/bin/env bash
# End to end under a real window manager (openbox): where the frames stand (also when openbox
# frames the windows late), that neither window can be resized or maximised, that the panel stays
# above the picture and has no taskbar entry, that the error box stands over the picture and is
# never minimised alone, minimising and bringing back from either window, and each way of ending
# through the window manager.
# Usage: wm.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]   (screenshots and logs go to WORK-DIR)
# shellcheck disable=SC2016 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: wm.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]}
request=${2:?usage: wm.sh PROGRAM WM-REQUEST-HELPER [WORK-DIR]}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb openbox xdotool xwininfo xprop import
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$request" ] || fail "no window-manager request helper at $request"

wm_pid=''
# openbox may be stopped (part 4) when the test ends: it is let go on first.
trap 'stop "$prog_pid"; [ -z "$wm_pid" ] || kill -CONT "$wm_pid" 2>/dev/null; stop "$wm_pid"; stop "$xvfb_pid"' EXIT

box_title="^$(error_box_name)\$"

# ---- what the window manager says about a window ------------------------------------------------
prop() { xprop -id "$1" "$2" 2>/dev/null; }
# "LEFT RIGHT TOP BOTTOM" of the frame, empty until the manager has framed the window.
extents() { prop "$1" _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ','; }
# "X,Y" of the outer frame's top-left corner: the client area's less the frame's left and top.
frame_at() {
  local l r t b x y
  read -r l r t b <<<"$(extents "$1")"
  read -r x y < <(geometry "$1" | awk -F'[, x]' '{print $1, $2}')
  echo "$((x - l)),$((y - t))"
}
frame_is() { [ "$(frame_at "$1")" = "$2" ]; }
size_of() { geometry "$1" | awk '{print $2}'; }
# frame_says WINDOW X,Y / size_says WINDOW WxH: checks for poll_all that say what is there instead.
frame_says() {
  local got
  got=$(frame_at "$1")
  [ "$got" = "$2" ] || { echo "the frame is at $got (frame extents: $(extents "$1"))"; return 1; }
}
size_says() {
  local got
  got=$(size_of "$1")
  [ "$got" = "$2" ] || { echo "the client area is $got"; return 1; }
}
# asks_for_frame_at WINDOW X,Y: the window's size hints ask the window manager to put its
# frame's top-left corner (NorthWest gravity) at X,Y.
asks_for_frame_at() {
  local hints
  hints=$(prop "$1" WM_NORMAL_HINTS)
  grep -q "specified location: ${2%,*}, ${2#*,}\$" <<<"$hints" && grep -q 'window gravity: NorthWest' <<<"$hints" ||
    { echo "its hints: $(tr '\n' ' ' <<<"$hints")"; return 1; }
}
# transient_for WINDOW OWNER, in_state WINDOW STATE: checks for poll_all.
transient_for() {
  local got
  got=$(prop "$1" WM_TRANSIENT_FOR | awk '{print $NF}')
  [ "$got" = "$(printf '0x%x' "$2")" ] || { echo "transient for ${got:-nothing}"; return 1; }
}
in_state() {
  local got
  got=$(prop "$1" _NET_WM_STATE)
  grep -q "$2" <<<"$got" || { echo "its state: ${got:-none}"; return 1; }
}
# centred_over BOX WINDOW: the box's client area is centred over the window's, within 2 pixels.
centred_over() {
  local bx by bw bh wx wy ww wh cx cy
  read -r bx by bw bh < <(geometry "$1" | awk -F'[, x]' '{print $1, $2, $3, $4}')
  read -r wx wy ww wh < <(geometry "$2" | awk -F'[, x]' '{print $1, $2, $3, $4}')
  cx=$((bx + bw / 2 - wx - ww / 2))
  cy=$((by + bh / 2 - wy - wh / 2))
  [ "${cx#-}" -le 2 ] && [ "${cy#-}" -le 2 ] || { echo "off by ($cx,$cy): the box at $(geometry "$1")"; return 1; }
}
# Iconic or Normal, from WM_STATE; HIDDEN from _NET_WM_STATE must agree with it.
wm_state() { prop "$1" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
is_iconic() { [ "$(wm_state "$1")" = Iconic ] && prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
is_normal() { [ "$(wm_state "$1")" = Normal ] && ! prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
both_normal() { is_normal "$panel" && is_normal "$draw"; }
both_iconic() { is_iconic "$panel" && is_iconic "$draw"; }
# The manager's stacking order, bottom to top, as decimal ids.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //' | tr ',' '\n' | while read -r w; do printf '%d\n' "$w"; done
}
above() { # above UPPER LOWER: UPPER comes later in the stacking order than LOWER
  stacking | awk -v u="$1" -v l="$2" '$1 == u {pu = NR} $1 == l {pl = NR} END {exit !(pu > pl && pl > 0)}'
}

# ---- the window manager ----------------------------------------------------------------------
start_under_wm() {
  local run=$1
  launch_program "$run"
  wait_until 60 framed "$draw" || fail "$run: openbox gave the drawing window no frame"
  wait_until 60 framed "$panel" || fail "$run: openbox gave the control panel no frame"
  running || fail "$run: the program ended by itself"
}

start_xvfb
start_openbox

# ---- 1: frames, sizes, stacking, the error box, minimising; closed through the manager ------
start_under_wm main
expect_all 60 true "" \
  "the drawing window's frame stands at 220,40" 'frame_says "$draw" 220,40' \
  "the control panel's frame stands at 45,43" 'frame_says "$panel" 45,43' \
  "the drawing window's client area is 500x500" 'size_says "$draw" 500x500' \
  "the control panel's client area is 162x281" 'size_says "$panel" 162x281' \
  "the drawing window asks for its frame's corner at 220,40 in its hints" 'asks_for_frame_at "$draw" 220,40'
echo "ok: frame extents $(extents "$draw") (drawing window) and $(extents "$panel") (control panel)"
import -window root "$work/startup.png"

for w in draw panel; do
  id=${!w}
  hints=$(prop "$id" WM_NORMAL_HINTS)
  size=$(size_of "$id" | tr x ' ')
  grep -q "minimum size: ${size% *} by ${size#* }" <<<"$hints" ||
    fail "$w: no minimum size equal to its size in WM_NORMAL_HINTS: $hints"
  grep -q "maximum size: ${size% *} by ${size#* }" <<<"$hints" ||
    fail "$w: no maximum size equal to its size in WM_NORMAL_HINTS: $hints"
  actions=$(prop "$id" _NET_WM_ALLOWED_ACTIONS)
  if grep -q -E '_NET_WM_ACTION_(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions"; then
    fail "$w: openbox still offers to resize or maximise it: $actions"
  fi
  before=$(geometry "$id")
  xdotool windowsize "$id" 700 600
  "$request" maximize "$id" || fail "$w: could not ask openbox to maximise it"
  # Nothing is to change, so there is nothing to wait for; this leaves openbox the time to
  # do it wrongly. The manager's answer to a later request comes after these.
  sleep 0.5
  xprop -root _NET_ACTIVE_WINDOW >/dev/null
  [ "$(geometry "$id")" = "$before" ] || fail "$w: resized or maximised from $before to $(geometry "$id")"
  prop "$id" _NET_WM_STATE | grep -q MAXIMIZED && fail "$w: openbox says it is maximised"
  echo "ok: $w: min = max size in its hints, no resize or maximise action, resizing and maximising change nothing"
done

# The panel belongs to the application: transient for its group, no taskbar entry of its own.
prop "$panel" WM_TRANSIENT_FOR | grep -q 'window id' || fail "the panel is transient for nothing"
prop "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the panel has a taskbar entry of its own"
prop "$draw" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the drawing window has no taskbar entry"
echo "ok: one taskbar entry, the drawing window's; the panel is transient"

# A click on the picture, away from the panel, activates the drawing window; the panel stays above.
xdotool mousemove 600 400 click 1
check "a click on the picture activates the drawing window" active_is "$draw"
check "the panel stays above the drawing window after a click on the picture" above "$panel" "$draw"

# The error box: A1 = -1 fails in the map. EditA1 is at 46,78 (39 x 21), Draw at 7,13 inside the panel.
xdotool mousemove --window "$panel" 65 88 click 1
check "a click on EditA1 activates the panel" active_is "$panel"
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 20 -- -1
click_in_panel 36 26
wait_until 60 has_window "$box_title" || fail "no error box after Draw with A1 = -1"
box=$(visible_window "$box_title")
expect_all 60 true "" \
  "openbox framed the error box" 'explain "no frame extents yet" framed "$box"' \
  "the error box is centred over the drawing window" 'centred_over "$box" "$draw"' \
  "the error box is transient for the drawing window" 'transient_for "$box" "$draw"' \
  "the error box is modal" 'in_state "$box" _NET_WM_STATE_MODAL'
import -window root "$work/error-box.png"

# Minimising the box alone is not possible: openbox takes its owner (and the program the panel)
# along, and bringing back the drawing window brings back the box.
xdotool windowminimize "$box"
if wait_until 5 is_iconic "$box"; then
  check "the box minimised takes the drawing window and the panel with it" both_iconic
  xdotool windowactivate "$draw"
  check "bringing back the drawing window brings back the box and the panel" bash -c \
    "[ \"\$(xprop -id $box WM_STATE | sed -n 's/^[[:space:]]*window state: //p')\" = Normal ]"
fi
check "the drawing window and the panel are back" both_normal
timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1 || xdotool windowactivate "$box"
xdotool key --clearmodifiers Return
check "the error box closes on Return" no_window "$box_title"
running || fail "the program ended when the error box closed"

# Minimising the drawing window minimises both; bringing back either brings back both.
for back in draw panel; do
  xdotool windowminimize "$draw"
  check "minimising the drawing window minimises both" both_iconic
  xdotool windowactivate "${!back}"
  check "bringing back the $([ $back = draw ] && echo 'drawing window' || echo panel) brings back both" both_normal
done
# Minimising the panel minimises the panel only.
xdotool windowminimize "$panel"
check "minimising the panel minimises it" is_iconic "$panel"
sleep 0.5 # gives a wrong minimise of the drawing window the time to show
is_normal "$draw" || fail "minimising the panel minimised the drawing window too"
echo "ok: the drawing window stays when the panel is minimised"
xdotool windowactivate "$panel"
check "bringing back the panel brings it back" both_normal

# Closing the drawing window through the manager, as its close button does, ends the program.
"$request" close "$draw" || fail "could not ask openbox to close the drawing window"
expect_exit_zero main
echo "ok: closing the drawing window through openbox ended the program with exit code 0"

# ---- 2: closing the panel, then the drawing window, both through the manager -----------------
start_under_wm close-panel
"$request" close "$panel" || fail "could not ask openbox to close the panel"
check "closing the panel hides it" no_window "$panel_title"
sleep 0.5 # gives a wrongly ending program the time to end
running || fail "closing the panel ended the program"
has_window "$draw_title" || fail "closing the panel took the drawing window with it"
"$request" close "$draw" || fail "could not ask openbox to close the drawing window"
expect_exit_zero close-panel
echo "ok: closing the panel, then the drawing window, through openbox: exit code 0"

# ---- 3: Exit ---------------------------------------------------------------------------------
start_under_wm exit
click_in_panel 120 26
expect_exit_zero exit
echo "ok: Exit under openbox: exit code 0"

# ---- 4: a window manager that frames the windows late ------------------------------------------
# openbox is stopped while the program starts, and let go once the program has created both
# windows and asked to map them (the panel, shown last, exists): it frames them only then, from
# what the program asked for, as a window manager on a busy machine does.
kill -STOP "$wm_pid"
"$prog" >"$work/late.log" 2>&1 &
prog_pid=$!
wait_until 60 bash -c "xdotool search --name '$panel_title' | grep -q ." ||
  fail "late: the program created no control panel"
kill -CONT "$wm_pid"
wait_until 60 has_window "$panel_title" && wait_until 60 has_window "$draw_title" ||
  fail "late: the windows did not show once openbox went on"
panel=$(visible_window "$panel_title")
draw=$(visible_window "$draw_title")
expect_all 60 true "" \
  "late: the drawing window's frame stands at 220,40" 'frame_says "$draw" 220,40' \
  "late: the control panel's frame stands at 45,43" 'frame_says "$panel" 45,43' \
  "late: the drawing window's client area is 500x500" 'size_says "$draw" 500x500'
click_in_panel 120 26
expect_exit_zero late
echo "ok: Exit after a late framing: exit code 0"

echo "PASS"
