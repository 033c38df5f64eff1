#!/usr/bin/env bash
# End to end: the drawing window's keys and menu in the built program on an X server of its own,
# used as a person would: F5 in the panel draws, Ctrl+T in the drawing window adds the orange
# true image of the sides, Ctrl+C copies the picture (read back with xclip), Ctrl+S saves it
# through the file dialog (a path typed, Return), the right-click menu turns the true image off
# again, Ctrl+Return in the panel draws, and Exit ends the program.
# Usage: picture.sh PROGRAM [WORK-DIR [SCREENSHOT]]   (with SCREENSHOT, the drawing window with
# the true image is saved there as PNG)
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

prog=${1:?usage: picture.sh PROGRAM [WORK-DIR [SCREENSHOT]]}
work=${2:-$(mktemp -d)}
keep=${3:-}
mkdir -p "$work"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb xdotool xwininfo xclip import convert cmp od awk timeout
[ -x "$prog" ] || fail "no program at $prog"

# shot NAME: the drawing window's 500 x 500 client area as NAME.png and as raw NAME.rgb.
shot() {
  import -window root "$work/screen.png" 2>/dev/null &&
    convert "$work/screen.png" -crop "500x500+$draw_x+$draw_y" +repage "$work/$1.png" &&
    convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
}
# rgb_of FILE NAME: any picture file as raw NAME.rgb, 500 x 500 or it fails.
rgb_of() {
  convert "$1" -depth 8 "rgb:$work/$2.rgb" 2>/dev/null && [ "$(stat -c %s "$work/$2.rgb")" -eq 750000 ]
}
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
# count NAME R,G,B: how many pixels of the shot have the colour.
count() { od -An -v -tu1 -w3 "$work/$1.rgb" | awk -v c="$2" '$1 "," $2 "," $3 == c {n++} END {print n + 0}'; }
# colours_only NAME R,G,B...: no pixel of another colour.
colours_only() {
  local shot=$1
  shift
  od -An -v -tu1 -w3 "$work/$shot.rgb" |
    awk -v allowed=" $* " 'index(allowed, " " $1 "," $2 "," $3 " ") == 0 {bad++} END {exit bad > 0}'
}
pixel() { od -An -tu1 -j $((($3 * 500 + $2) * 3)) -N3 "$work/$1.rgb" | awk '{print $1 "," $2 "," $3}'; }

white=255,255,255
red=255,0,0
teal=0,160,160
purple=160,0,160
orange=255,128,0

plain_drawn() { shot plain && [ "$(pixel plain 474 67)" = "$purple" ] && [ "$(count plain "$orange")" = 0 ]; }
curves_gone() { shot off && same off plain; }
# Checks for poll_all that say what they see.
orange_at_least() {
  local n
  n=$(count "$1" "$orange")
  [ "$n" -ge "$2" ] || { echo "$n orange pixels"; return 1; }
}
pixel_in() { # pixel_in NAME X Y R,G,B...: the pixel has one of the colours
  local got colour
  got=$(pixel "$1" "$2" "$3")
  for colour in "${@:4}"; do
    [ "$got" = "$colour" ] && return 0
  done
  echo "pixel ($2,$3) is ($got)"
  return 1
}
same_as() { explain "the pictures $1 and $2 differ" same "$1" "$2"; }

focus() { timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"; }

# The program keeps nothing between runs: whatever it would keep would land here.
export XDG_CONFIG_HOME="$work/config"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"

# The error box's caption is the program's title.
box_title="^$(error_box_name)\$"

start_xvfb
start_program picture
read -r draw_x draw_y < <(geometry "$draw" | awk -F'[, x]' '{print $1, $2}')

# 1: F5 with the keyboard in an edit box of the panel draws the default picture.
focus "$panel"
click_in_panel 65 114
xdotool key --clearmodifiers F5
wait_until 60 plain_drawn || fail "F5 in the panel drew no picture (screenshot: $work/plain.png)"
echo "ok: F5 in the panel drew the default picture"

# 2: Ctrl+T in the drawing window draws again with the true image of the sides in orange.
focus "$draw"
xdotool key --clearmodifiers ctrl+t
expect_all 60 'shot curves' "screenshot: $work/curves.png" \
  "Ctrl+T drew orange curves" 'orange_at_least curves 1000' \
  "Ctrl+T: only white, red, teal, purple and orange" \
  'explain "other colours too" colours_only curves "$white" "$red" "$teal" "$purple" "$orange"' \
  "Ctrl+T: FB at (474,67) stays purple or turns orange" 'pixel_in curves 474 67 "$purple" "$orange"'
echo "ok: Ctrl+T added $(count curves "$orange") orange pixels, nothing else changed colour"
if [ -n "$keep" ]; then
  cp "$work/curves.png" "$keep" || fail "could not write $keep"
  echo "saved the picture with the true image as $keep"
fi

# 3: Ctrl+C puts the picture on the clipboard, as PNG, pixel for pixel what the window shows.
xdotool key --clearmodifiers ctrl+c
clip_has_png() { timeout 5 xclip -o -selection clipboard -t TARGETS | grep -qx 'image/png'; }
wait_until 30 clip_has_png || fail "the clipboard offers no image/png: $(timeout 5 xclip -o -selection clipboard -t TARGETS | tr '\n' ' ')"
timeout 10 xclip -o -selection clipboard -t image/png >"$work/clipboard.png" || fail "xclip could not read the clipboard"
[ "$(head -c 4 "$work/clipboard.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "the clipboard's image/png is no PNG"
rgb_of "$work/clipboard.png" clipboard || fail "the clipboard's picture is not 500 x 500"
expect_all 60 'shot shown' "screenshot: $work/shown.png" \
  "the clipboard's picture is what the drawing window shows" 'same_as clipboard shown'
echo "ok: Ctrl+C: the clipboard's image/png is the picture, pixel for pixel"

# 4: Ctrl+S opens "Save picture" with the name box focused; a path typed over the name, Return.
saved="$work/saved picture.png"
rm -f "$saved"
focus "$draw"
xdotool key --clearmodifiers ctrl+s
wait_until 60 has_window '^Save picture$' || fail "Ctrl+S opened no window titled 'Save picture'"
dialog=$(visible_window '^Save picture$')
focus "$dialog"
xdotool type --clearmodifiers --delay 20 -- "$saved"
xdotool key --clearmodifiers Return
wait_until 60 test -s "$saved" || fail "nothing saved at $saved"
wait_until 60 no_window '^Save picture$' || fail "the dialog stayed open"
rgb_of "$saved" saved || fail "the saved file is not a 500 x 500 picture"
expect_all 60 'shot shown' "screenshot: $work/shown.png" \
  "the saved picture is what the drawing window shows" 'same_as saved shown'
echo "ok: Ctrl+S saved the picture as PNG through the dialog"

# 5: The right-click menu: its second item turns the true image off, and the picture is back.
focus "$draw"
xdotool mousemove --window "$draw" 250 250 click 3
menu_open() { shot menu && ! same menu curves; }
wait_until 30 menu_open || fail "a right click opened no menu"
xdotool key --clearmodifiers Down Down Return
# The pointer off the picture: the label beside it, over the picture, is no part of the bitmap.
xdotool mousemove 5 5
wait_until 60 curves_gone || fail "the menu's 'True image of the sides' did not turn it off (screenshot: $work/off.png)"
echo "ok: the right-click menu turned the true image off: the picture is as before"

# 6: Ctrl+Return in the panel draws what the boxes say: A1 = 0.5 moves the teal vertex A.
type_into() {
  focus "$panel"
  click_in_panel "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --clearmodifiers --delay 20 -- "$3"
}
type_into 65 88 0.5
xdotool key --clearmodifiers ctrl+Return
moved() { shot moved && [ "$(pixel moved 66 400)" = "$teal" ] && ! same moved plain; }
wait_until 60 moved || fail "Ctrl+Return in the panel did not draw A at (66,400) (screenshot: $work/moved.png)"
echo "ok: Ctrl+Return in the panel drew the typed inputs"

no_window "$box_title" || fail "an error box is open"
click_in_panel 120 26
expect_exit_zero picture
echo "ok: Exit ended the program with exit code 0"
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || fail "the program left settings behind: $(ls -A "$XDG_CONFIG_HOME")"
echo "ok: no settings kept for the next run"
echo "PASS"
