#!/usr/bin/env bash
# End to end: the Draw action of the built program on an X server of its own, driven as a person
# would: inputs typed into the boxes, Draw clicked, the picture checked on screenshots; then a
# failing drawing, its error box closed with Return, a good drawing again, and Exit.
# Usage: draw.sh PROGRAM [WORK-DIR [SCREENSHOT]]   (logs and screenshots go to WORK-DIR; with
# SCREENSHOT, the screen around both windows after the default drawing is saved there as PNG)
# shellcheck disable=SC2054 # pixel positions are written X,Y
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: draw.sh PROGRAM [WORK-DIR [SCREENSHOT]]}
work=${2:-$(mktemp -d)}
keep=${3:-}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb xdotool xwininfo xprop import convert od awk timeout
[ -x "$prog" ] || fail "no program at $prog"

white=255,255,255
red=255,0,0
teal=0,160,160
purple=160,0,160

# The error box's caption is the program's title.
box_name=$(error_box_name)
box_title="^${box_name}\$"

# ---- screenshots of the drawing window ---------------------------------------------------------
# shoot NAME: the whole screen to NAME.png, the drawing window's 500 x 500 client area to
# NAME.rgb (3 bytes a pixel, row by row) for reading pixels.
shoot() {
  import -window root "$work/$1.png" 2>/dev/null &&
    convert "$work/$1.png" -crop "500x500+$draw_x+$draw_y" +repage -depth 8 "rgb:$work/$1.rgb" &&
    [ "$(stat -c %s "$work/$1.rgb")" -eq 750000 ]
}

# pixel NAME X Y: "R,G,B" of a pixel of the drawing window.
pixel() {
  od -An -tu1 -j $((($3 * 500 + $2) * 3)) -N3 "$work/$1.rgb" | awk '{print $1 "," $2 "," $3}'
}

# The error box's rectangle in drawing-window coordinates, "-1 -1 -1 -1" when no box is open;
# pixels under it are not the drawing window's.
hidden='-1 -1 -1 -1'
covered() {
  local l t r b
  read -r l t r b <<<"$hidden"
  [ "$1" -ge "$l" ] && [ "$1" -le "$r" ] && [ "$2" -ge "$t" ] && [ "$2" -le "$b" ]
}

# pixels_are NAME COLOUR X,Y...: each listed pixel that no box covers has the colour; says which
# does not. At least one pixel must be seen.
pixels_are() {
  local shot=$1 colour=$2 seen=0 p x y got
  shift 2
  for p in "$@"; do
    x=${p%,*} y=${p#*,}
    covered "$x" "$y" && continue
    seen=1
    got=$(pixel "$shot" "$x" "$y")
    [ "$got" = "$colour" ] || { echo "pixel ($x,$y) is ($got), not ($colour)"; return 1; }
  done
  [ "$seen" = 1 ] || { echo "every pixel of ($*) is covered"; return 1; }
}

# colours NAME: "R,G,B COUNT" for every colour of the drawing window outside the box.
colours() {
  local l t r b
  read -r l t r b <<<"$hidden"
  od -An -v -tu1 -w3 "$work/$1.rgb" |
    awk -v l="$l" -v t="$t" -v r="$r" -v b="$b" '
      { i = NR - 1; x = i % 500; y = int(i / 500)
        if (x < l || x > r || y < t || y > b) n[$1 "," $2 "," $3]++ }
      END { for (c in n) print c, n[c] }'
}
count_of() { awk -v c="$2" '$1 == c {print $2; found = 1} END {if (!found) print 0}' <<<"$1"; }

# only_colours NAME COLOUR...: the drawing window holds nothing but these colours.
only_colours() {
  local shot=$1 list stray
  shift
  list=$(colours "$shot")
  stray=$(awk -v allowed=" $* " 'index(allowed, " " $1 " ") == 0 {print "(" $1 ") x" $2}' <<<"$list" | head -n 5)
  [ -z "$stray" ] || { echo "colours other than ($*): $(tr '\n' ' ' <<<"$stray")"; return 1; }
}

# at_least NAME COLOUR:N...: the drawing window shows at least N pixels of each colour.
at_least() {
  local list want got
  list=$(colours "$1")
  shift
  for want in "$@"; do
    got=$(count_of "$list" "${want%:*}")
    [ "$got" -ge "${want#*:}" ] || { echo "$got pixels of (${want%:*}), expected at least ${want#*:}"; return 1; }
  done
}

# box_shows_icon_and_text NAME: the error box on the screenshot shows its red stop icon and dark
# text.
box_shows_icon_and_text() {
  local reds darks
  read -r reds darks < <(convert "$work/$1.png" -crop "${box_w}x$box_h+$box_x+$box_y" +repage -depth 8 rgb:- |
    od -An -v -tu1 -w3 | awk '$1 >= 180 && $2 <= 80 && $3 <= 80 {r++} $1 <= 80 && $2 <= 80 && $3 <= 80 {d++}
                              END {print r + 0, d + 0}')
  [ "$reds" -ge 100 ] || { echo "no stop icon on the box ($reds red pixels)"; return 1; }
  [ "$darks" -ge 100 ] || { echo "no text on the box ($darks dark pixels)"; return 1; }
}

# ---- typing ------------------------------------------------------------------------------------
# Positions of the edit boxes (39 x 21 each) inside the panel; the middle of a box is clicked.
declare -A box_at=(
  [EditA1]=46,78 [EditA2]=98,78 [EditB1]=46,104 [EditB2]=98,104 [EditC1]=46,130 [EditC2]=98,130
  [EditX1]=46,189 [EditX2]=98,189 [EditY1]=46,215 [EditY2]=98,215
)

# type_into BOX TEXT: clicks into the box, selects all its text and types TEXT over it. There is
# no window manager to give the panel the keyboard focus on a click, so it is given here.
type_into() {
  local at=${box_at[$1]}
  timeout 5 xdotool windowfocus --sync "$panel" >/dev/null 2>&1 || xdotool windowfocus "$panel"
  click_in_panel $((${at%,*} + 19)) $((${at#*,} + 10))
  xdotool key --clearmodifiers ctrl+a
  xdotool type --clearmodifiers --delay 20 -- "$2"
}

# Draw is Start_Button at 7,13 (59 x 27), Exit is Button1 at 91,13, inside the panel.
click_draw() { click_in_panel 36 26; }
click_exit() { click_in_panel 120 26; }

# ---- the picture of the default inputs ---------------------------------------------------------
# Axes cross at (53,400); the vertices A, B, C are at (53,400), (158,333), (79,133), and their
# images at (105,467), (474,67), (26,133).
axis_pixels=(300,400 480,400 10,400 53,30 53,200 53,480)
teal_default=(53,400 158,333 79,133)
purple_default=(105,467 474,67 26,133)
# With A at (-1,0) its vertex moves to (26,400).
teal_failed=(26,400 158,333 79,133)


# Every check of a picture holds on one and the same screenshot, taken anew until they all do: a
# drawing window still drawing, or repainting behind a box just closed, is never judged.
# default_picture STAGE: picture_checks for poll_all, for the picture of the default inputs.
default_picture() {
  local stage=$1
  picture_checks=(
    "$stage: red axes crossing at (53,400)" 'pixels_are "$shot" "$red" "${axis_pixels[@]}"'
    "$stage: teal vertices at (53,400) (158,333) (79,133)" 'pixels_are "$shot" "$teal" "${teal_default[@]}"'
    "$stage: purple vertices at (105,467) (474,67) (26,133)" 'pixels_are "$shot" "$purple" "${purple_default[@]}"'
    "$stage: only white, red, teal and purple" 'only_colours "$shot" "$white" "$red" "$teal" "$purple"'
    "$stage: axes, both triangles and white all present" \
    'at_least "$shot" "$red:300" "$teal:300" "$purple:300" "$white:200000"'
    "$stage: no error box" 'explain "an error box is open" no_window "$box_title"'
  )
}
# failed_picture STAGE: picture_checks for the picture of the failing Draw (A at (-1,0)),
# wherever no box covers it.
failed_picture() {
  local stage=$1
  picture_checks=(
    "$stage: red axes" 'pixels_are "$shot" "$red" "${axis_pixels[@]}"'
    "$stage: teal vertices (26,400) (158,333) (79,133) where not covered" \
    'pixels_are "$shot" "$teal" "${teal_failed[@]}"'
    "$stage: no purple, only white, red and teal" 'only_colours "$shot" "$white" "$red" "$teal"'
  )
}

# box_shot NAME: where the error box stands now (the drawing window's pixels it covers are not
# judged), then a screenshot.
box_shot() {
  read -r box_x box_y box_w box_h < <(geometry "$box" | awk -F'[, x]' '{print $1, $2, $3, $4}')
  hidden="$((box_x - draw_x)) $((box_y - draw_y)) $((box_x - draw_x + box_w - 1)) $((box_y - draw_y + box_h - 1))"
  shoot "$1"
}

# ---- the run -----------------------------------------------------------------------------------
start_xvfb
start_program draw
read -r draw_x draw_y < <(geometry "$draw" | awk -F'[, x]' '{print $1, $2}')
echo "ok: both windows in place, drawing window at $draw_x,$draw_y"

# 1: the default inputs, typed over the boxes, then Draw.
for box in EditA1 EditA2 EditB1 EditB2 EditC1 EditC2 EditX1 EditX2 EditY1 EditY2; do
  case $box in
    EditA1 | EditA2) text=0 ;;
    EditB1) text=4 ;; EditB2) text=1 ;;
    EditC1) text=1 ;; EditC2) text=4 ;;
    EditX1) text=-2 ;; EditX2) text=17 ;;
    EditY1) text=-1.5 ;; EditY2) text=6 ;;
  esac
  type_into "$box" "$text"
done
click_draw
shot=default
default_picture Draw
expect_all 60 'shoot "$shot"' "screenshot: $work/$shot.png" "${picture_checks[@]}"
if [ -n "$keep" ]; then
  # The same area as the start-up screenshot: both windows, with the screen's black around them.
  convert "$work/$shot.png" -crop 740x560+0+0 +repage "$keep" || fail "could not write $keep"
  echo "saved the screen after Draw as $keep"
fi

# 2: A = (-1, 0) fails in the map: axes and triangle ABC, then the error box, modal.
type_into EditA1 -1
click_draw
wait_until 60 has_window "$box_title" || fail "no error box titled '$box_name' after Draw with A1 = -1"
box=$(visible_window "$box_title")
box_info=$(xwininfo -id "$box")
grep -q 'Map State: IsViewable' <<<"$box_info" || fail "the error box is not mapped"
read -r box_x box_y box_w box_h < <(geometry "$box" | awk -F'[, x]' '{print $1, $2, $3, $4}')
if [ "$box_w" -lt 100 ] || [ "$box_w" -gt 450 ] || [ "$box_h" -lt 40 ] || [ "$box_h" -gt 250 ]; then
  fail "the error box is ${box_w}x$box_h, not a small dialog"
fi
box_props=$(xprop -id "$box")
grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$box_props" ||
  fail "the error box is not a dialog: $(grep '^_NET_WM_WINDOW_TYPE' <<<"$box_props")"
grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_MODAL' <<<"$box_props" || fail "the error box is not modal"
grep -q '^WM_TRANSIENT_FOR(WINDOW)' <<<"$box_props" || fail "the error box belongs to no window"
echo "ok: error box '$box_name' shown: mapped, a ${box_w}x$box_h modal dialog at $box_x,$box_y"

shot='failed-open'
failed_picture "error box open"
expect_all 60 'box_shot "$shot"' "screenshot: $work/$shot.png" "${picture_checks[@]}" \
  "error box open: the box shows a red stop icon and text" 'box_shows_icon_and_text "$shot"'

# Return presses the box's OK button.
timeout 5 xdotool windowfocus --sync "$box" >/dev/null 2>&1 || xdotool windowfocus "$box"
xdotool key --clearmodifiers Return
wait_until 60 no_window "$box_title" || fail "the error box did not close on Return"
running || fail "the program ended when the error box closed"
echo "ok: the error box closed on Return"

hidden='-1 -1 -1 -1'
shot='failed-closed'
failed_picture "error box closed"
expect_all 60 'shoot "$shot"' "screenshot: $work/$shot.png" "${picture_checks[@]}"

# 3: A back at (0, 0): the program goes on drawing after the error.
type_into EditA1 0
click_draw
shot=again
default_picture "Draw again"
expect_all 60 'shoot "$shot"' "screenshot: $work/$shot.png" "${picture_checks[@]}"

# 4: Exit.
click_exit
expect_exit_zero draw
echo "ok: Exit ended the program with exit code 0"

echo "PASS"
