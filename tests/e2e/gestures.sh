#!/usr/bin/env bash
# End to end under openbox: the picture's gestures in the built program, used with the mouse and
# the keys as a person would. Vertex B dragged to a pixel: its boxes (read back through the
# clipboard) hold short texts whose pixel that is, and the screen shows the renderer's picture of
# the ten texts; a wheel notch keeps the world point under the pointer on its pixel; Ctrl+Z
# brings back the texts and the picture before the notch.
# Usage: gestures.sh PROGRAM RENDERER [WORK-DIR]   (logs and screenshots go to WORK-DIR)
# shellcheck disable=SC2016 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: gestures.sh PROGRAM RENDERER [WORK-DIR]}
render=${2:?usage: gestures.sh PROGRAM RENDERER [WORK-DIR]}
work=${3:-$(mktemp -d)}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb openbox xdotool xwininfo xprop xclip import convert cmp od awk timeout
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$render" ] || fail "no renderer at $render"

wm_pid=''
trap 'stop "$prog_pid"; stop "$wm_pid"; stop "$xvfb_pid"' EXIT

box_title="^$(error_box_name)\$"

export XDG_CONFIG_HOME="$work/program-config"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"

focus() { timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"; }

# ---- the picture ---------------------------------------------------------------------------------
# shot NAME: the drawing window's client area as raw NAME.rgb (and the screen as NAME.png).
shot() {
  read -r draw_x draw_y < <(geometry "$draw" | awk -F'[, x]' '{print $1, $2}')
  import -window root "$work/$1.png" 2>/dev/null &&
    convert "$work/$1.png" -crop "500x500+$draw_x+$draw_y" +repage -depth 8 "rgb:$work/$1.rgb" &&
    [ "$(stat -c %s "$work/$1.rgb")" -eq 750000 ]
}
pixel() { od -An -tu1 -j $((($3 * 500 + $2) * 3)) -N3 "$work/$1.rgb" | awk '{print $1 "," $2 "," $3}'; }

# ---- the boxes -----------------------------------------------------------------------------------
# Where each box's middle is in the panel, in the Draw action's order A1 A2 B1 B2 C1 C2 X1 X2 Y1 Y2.
box_x=(65 117 65 117 65 117 65 117 65 117)
box_y=(88 88 114 114 140 140 199 199 225 225)
options=(--a1 --a2 --b1 --b2 --c1 --c2 --x1 --x2 --y1 --y2)
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
# read_box I: the text of box I, copied to the clipboard with Ctrl+A, Ctrl+C.
read_box() {
  local mark="unread-$RANDOM-$RANDOM"
  printf '%s' "$mark" | timeout 5 xclip -i -selection clipboard
  wait_until 10 bash -c "[ \"\$(timeout 5 xclip -o -selection clipboard)\" = '$mark' ]" || return 1
  click_in_panel "${box_x[$1]}" "${box_y[$1]}"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local got
  # An empty box copies nothing: the mark still there after a while is the empty text.
  for _ in $(seq 100); do
    got=$(clipboard)
    if [ "$got" != "$mark" ]; then
      printf '%s' "$got"
      return 0
    fi
    sleep 0.1
  done
}
# read_boxes: all ten into the array texts.
read_boxes() {
  texts=()
  local i
  focus "$panel"
  for i in $(seq 0 9); do
    texts[i]=$(read_box "$i") || fail "could not read box $i back"
  done
}
# render_texts NAME: the renderer's picture of the texts as NAME-render.rgb, its fields as NAME.json.
render_texts() {
  local args=() i
  for i in $(seq 0 9); do args+=("${options[$i]}=${texts[$i]}"); done
  "$render" "${args[@]}" --report -o "$work/$1-render.png" >"$work/$1.json" 2>"$work/$1.err"
  convert "$work/$1-render.png" -depth 8 "rgb:$work/$1-render.rgb"
}
field() { sed -n "s/.*\"$2\":\"\([^\"]*\)\".*/\1/p" "$work/$1.json"; }

start_xvfb
start_openbox
launch_program gestures
wait_until 10 framed "$draw" || fail "openbox gave the drawing window no frame"
wait_until 10 framed "$panel" || fail "openbox gave the control panel no frame"

# Checks for poll_all, each saying what it sees when it does not hold.
pixel_is() { # pixel_is SHOT X Y COLOUR
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || { echo "pixel ($2,$3) is $got"; return 1; }
}
same_picture() { cmp -s "$work/$1.rgb" "$work/$2.rgb" || { echo "$1 differs from $2"; return 1; }; }
# b_at_pixel NAME X Y: B's texts, placed by the renderer's mapping for the texts, fall on (X, Y).
b_at_pixel() {
  local column row
  column=$(awk -v k="$(field "$1" kx)" -v q="$(field "$1" qx)" -v x="${texts[2]}" 'BEGIN {printf "%.0f", k * x + q}')
  row=$(awk -v k="$(field "$1" ky)" -v q="$(field "$1" qy)" -v y="${texts[3]}" 'BEGIN {printf "%.0f", q - k * y}')
  [ "$column,$row" = "$2,$3" ] || { echo "B's texts ${texts[2]}, ${texts[3]} are at pixel $column,$row"; return 1; }
}
b_short() {
  if [ "${#texts[2]}" -gt 5 ] || [ "${#texts[3]}" -gt 5 ] || [ "${texts[2]}" = 4 ] || [ "${texts[3]}" = 1 ]; then
    echo "B's texts: ${texts[2]}, ${texts[3]}"
    return 1
  fi
}
texts_are() { [ "${texts[*]}" = "$*" ] || { echo "the boxes hold ${texts[*]}"; return 1; }; }
texts_are_not() { [ "${texts[*]}" != "$*" ] || { echo "the boxes still hold ${texts[*]}"; return 1; }; }
# kept_under_pointer NAME-BEFORE NAME-AFTER X Y: the world point at the middle of pixel (X, Y)
# before is still within that pixel after, and the scale grew by the zoom step.
kept_under_pointer() {
  awk -v kx0="$(field "$1" kx)" -v qx0="$(field "$1" qx)" -v ky0="$(field "$1" ky)" -v qy0="$(field "$1" qy)" \
      -v kx="$(field "$2" kx)" -v qx="$(field "$2" qx)" -v ky="$(field "$2" ky)" -v qy="$(field "$2" qy)" \
      -v x="$3" -v y="$4" '
    function abs(v) { return v < 0 ? -v : v }
    BEGIN {
      wx = (x - qx0) / kx0; wy = (qy0 - y) / ky0
      px = kx * wx + qx; py = qy - ky * wy
      ratio = kx / kx0
      if (abs(px - x) > 0.45 || abs(py - y) > 0.45 || ratio < 1.24 || ratio > 1.26) {
        printf "the world point went to %.3f,%.3f; the scale grew by %.4f\n", px, py, ratio; exit 1
      }
    }'
}

# 1: Draw, the default picture.
focus "$panel"
click_in_panel 36 26
expect_all 60 'shot default' "screenshot: $work/default.png" \
  "Draw drew the purple FB at (474,67)" 'pixel_is default 474 67 160,0,160' \
  "Draw drew the teal B at (158,333)" 'pixel_is default 158 333 0,160,160'

# 2: B dragged from its pixel (158, 333) to (208, 293), in steps, with the left button. Each
# observation: the ten boxes read back, the renderer's picture of them, a new screenshot.
focus "$draw"
xdotool mousemove --window "$draw" 158 333
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --window "$draw" $((158 + step * 10)) $((333 - step * 8))
  sleep 0.05
done
xdotool mouseup 1
expect_all 90 'read_boxes && render_texts dragged && shot dragged' "screenshot: $work/dragged.png" \
  "B's boxes hold short new texts" 'b_short' \
  "B's texts are at the pixel it was dragged to, (208,293)" 'b_at_pixel dragged 208 293' \
  "the screen shows the renderer's picture of the boxes after the drag" 'same_picture dragged dragged-render'
dragged=("${texts[@]}")
echo "boxes after the drag: ${dragged[*]}"

# 3: One wheel notch away from the user at (300, 200): the world point there stays on that pixel.
focus "$draw"
xdotool mousemove --window "$draw" 300 200 click 4
expect_all 90 'read_boxes && render_texts zoomed && shot zoomed' "screenshot: $work/zoomed.png" \
  "the notch wrote new window texts" 'texts_are_not "${dragged[@]}"' \
  "the notch zoomed by 1.25 and kept the world point under the pointer" 'kept_under_pointer dragged zoomed 300 200' \
  "the screen shows the renderer's picture of the boxes after the notch" 'same_picture zoomed zoomed-render'
echo "boxes after the notch: ${texts[*]}"

# 4: Ctrl+Z in the drawing window: the texts and the picture from before the notch.
focus "$draw"
xdotool key --clearmodifiers ctrl+z
expect_all 90 'read_boxes && shot undone' "screenshot: $work/undone.png" \
  "Ctrl+Z brought back the texts before the notch" 'texts_are "${dragged[@]}"' \
  "Ctrl+Z brought back the picture before the notch" 'same_picture undone dragged-render'

no_window "$box_title" || fail "an error box is open"
click_in_panel 120 26
expect_exit_zero gestures
echo "PASS"
