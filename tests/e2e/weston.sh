#!/usr/bin/env bash
# End to end under weston, the reference Wayland compositor, in a Wayland session as a desktop
# gives it: weston's X11 back end inside an X server of the test's own, with Xwayland. MODE
# xwayland: both WAYLAND_DISPLAY and DISPLAY set, the program must choose X11 through Xwayland;
# MODE wayland: only WAYLAND_DISPLAY, the program runs as a native Wayland client. Both windows
# show, Draw draws (weston's own screenshots), a failing Draw's error box closes with Return, and
# closing the drawing window by its close button ends the program with exit code 0. Windows are
# found in weston's scene graph (weston-debug); input is xdotool on the outer X server, which
# weston's X11 back end turns into its seat's pointer and keyboard.
# Under Xwayland the drawing window's frame must stand where weston puts a window that asked for
# the same place before it was mapped (PLACED-WINDOW, a plain X11 window: weston honours only
# that first request).
# Usage: weston.sh PROGRAM PLACED-WINDOW MODE [WORK-DIR]
# shellcheck disable=SC2054 # positions are written X,Y
set -uo pipefail

usage='usage: weston.sh PROGRAM PLACED-WINDOW xwayland|wayland [WORK-DIR]'
prog=${1:?$usage}
placed=${2:?$usage}
mode=${3:?$usage}
work=${4:-$(mktemp -d)}
mkdir -p "$work"
case $mode in xwayland | wayland) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

require_tools Xvfb weston weston-debug weston-screenshooter Xwayland xdotool xwininfo convert od awk timeout
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$placed" ] || fail "no placed-window helper at $placed"

weston_pid=''
placed_pid=''
trap 'stop "$prog_pid"; stop "$placed_pid"; stop "$weston_pid"; stop "$xvfb_pid"' EXIT

purple=160,0,160

start_xvfb
outer=$DISPLAY
# The program must make its own choice: nothing chosen for it.
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
rm -rf "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
socket=nt-weston

# ---- weston -----------------------------------------------------------------------------------
# --debug lets weston-debug read the scene graph and weston-screenshooter take pictures. Its log
# is read for Xwayland's display, and weston adds to an old one.
rm -f "$work/weston.log"
DISPLAY=$outer weston --backend=x11-backend.so --use-pixman --xwayland --debug --socket=$socket \
  --width=1024 --height=768 --idle-time=0 --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!

# wait_for SECONDS COMMAND...: as wait_until, but bounded by the clock, for probes that take a
# screenshot each and may be slow.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$until" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  "$@" >/dev/null 2>&1
}

# The scene graph, one line a view with an opaque area: "X1 Y1 X2 Y2 OX1 OY1 OX2 OY2 DESCRIPTION",
# the view's rectangle, its opaque part (right and bottom exclusive) and weston's words for it.
views() {
  timeout 10 env WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null | awk '
    /^\tView [0-9]+ \(/ { desc = $0; sub(/^\tView [0-9]+ \(/, "", desc); next }
    /^\t\tposition:/ { gsub(/[(),]/, " "); px = $2; py = $3; qx = $5; qy = $6; next }
    /^\t\t\[opaque:/ { gsub(/[][(),]/, " "); print px, py, qx, qy, $2, $3, $5, $6, desc }'
}
shell_ready() { timeout 10 env WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null | grep -q 'background for output'; }
wait_until 60 shell_ready || fail "weston did not start: $(tail -n 20 "$work/weston.log")"
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
[ -n "$xwayland" ] || fail "weston runs no Xwayland: $(tail -n 20 "$work/weston.log")"
echo "weston on $outer, Wayland display $socket, Xwayland on $xwayland"

# Under Xwayland weston draws its own frame, whose opaque part reaches one pixel beyond the client
# area on every side; a native client's opaque part is its client area.
if [ "$mode" = xwayland ]; then border=1; else border=0; fi
# content W H: "X Y" of the client area of W x H pixels, empty while there is none.
content() {
  views | awk -v w="$1" -v h="$2" -v b="$border" '$7 - $5 == w + 2 * b && $8 - $6 == h + 2 * b {print $5 + b, $6 + b; exit}'
}
shown() { [ -n "$(content "$1" "$2")" ]; }
count_views() { views | grep -vc -e 'background for output' -e 'panel for output' -e 'cursor'; }

# shoot NAME: weston's own screenshot as NAME.png, the drawing window's client area as NAME.rgb.
# The pointer goes near the screen's far corner first, away from the picture.
shoot() {
  DISPLAY=$outer xdotool mousemove 1010 750
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && timeout 20 env WAYLAND_DISPLAY=$socket weston-screenshooter >/dev/null 2>&1) || return 1
  mv "$work"/wayland-screenshot-*.png "$work/$1.png" 2>/dev/null &&
    convert "$work/$1.png" -crop "500x500+$draw_x+$draw_y" +repage -depth 8 "rgb:$work/$1.rgb" &&
    [ "$(stat -c %s "$work/$1.rgb")" -eq 750000 ]
}
# Weston places the windows itself, and the panel may stand over the picture: its frame, with a
# margin, is left out of the picture's checks ("L T R B" in the picture's pixels).
hidden='-1 -1 -1 -1'
# count NAME R,G,B: how many pixels outside the panel have the colour (ANY: every colour).
count() {
  local l t r b
  read -r l t r b <<<"$hidden"
  od -An -v -tu1 -w3 "$work/$1.rgb" | awk -v c="$2" -v l="$l" -v t="$t" -v r="$r" -v b="$b" '
    { i = NR - 1; x = i % 500; y = int(i / 500) }
    (x < l || x > r || y < t || y > b) && (c == "ANY" || $1 "," $2 "," $3 == c) {n++}
    END {print n + 0}'
}
all_white() { shoot start && [ "$(count start 255,255,255)" -eq "$(count start ANY)" ]; }
# The default picture: teal, red and purple lines where the panel leaves them to be seen.
drawn() {
  shoot drawn && [ "$(count drawn "$purple")" -gt 100 ] &&
    [ "$(count drawn 0,160,160)" -gt 100 ] && [ "$(count drawn 255,0,0)" -gt 100 ]
}

# Input through the outer X server: weston's output window fills it from its top-left corner.
# The pointer is moved first and clicked only once weston's own pointer is there (its cursor's
# view covers the place): a click weston takes for one at its old place may hit its launcher.
cursor_at() {
  timeout 10 env WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null | awk -v x="$1" -v y="$2" '
    /^\tView [0-9]+ \(/ { cursor = /cursor/; next }
    cursor && /^\t\tposition:/ { gsub(/[(),]/, " "); if ($2 <= x && x < $5 && $3 <= y && y < $6) found = 1 }
    END { exit !found }'
}
# Weston's X11 back end may miss the first moves after it starts, or take them from a stale
# place: each try moves the pointer to the corner and then to the place, and looks again.
pointer_to() {
  DISPLAY=$outer xdotool mousemove 0 0 mousemove "$1" "$2"
  cursor_at "$1" "$2"
}
click_at() {
  wait_until 30 pointer_to "$1" "$2" || fail "$mode: weston's pointer did not come to $1,$2"
  DISPLAY=$outer xdotool click 1
}
keys() { DISPLAY=$outer xdotool key --clearmodifiers "$@"; }
type_text() { DISPLAY=$outer xdotool type --clearmodifiers --delay 20 -- "$1"; }

# ---- the program ------------------------------------------------------------------------------
if [ "$mode" = xwayland ]; then
  env WAYLAND_DISPLAY=$socket DISPLAY="$xwayland" "$prog" >"$work/program.log" 2>&1 &
else
  # As a Wayland client Qt loads Mesa's GL driver, which leaks and is unloaded before a leak
  # report could name it; the sanitizer build's leak report is off here (leak_check holds the
  # program's own leaks to account).
  env -u DISPLAY WAYLAND_DISPLAY=$socket ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$prog" >"$work/program.log" 2>&1 &
fi
prog_pid=$!

wait_until 60 shown 500 500 || fail "$mode: no drawing window of 500 x 500 in weston's scene graph"
wait_until 60 shown 162 281 || fail "$mode: no control panel of 162 x 281 in weston's scene graph"
running || fail "$mode: the program ended by itself: $(cat "$work/program.log")"
read -r draw_x draw_y <<<"$(content 500 500)"
read -r panel_x panel_y <<<"$(content 162 281)"
echo "$mode: drawing window's client area at $draw_x,$draw_y, the panel's at $panel_x,$panel_y"
hidden="$((panel_x - draw_x - 40)) $((panel_y - draw_y - 40)) $((panel_x - draw_x + 162 + 40)) $((panel_y - draw_y + 281 + 40))"

# The program chose the platform the mode expects.
title_line=$(views | grep "top-level window 'Nonlinear Transform (wrong)'")
[ -n "$title_line" ] || fail "$mode: weston does not name the drawing window: $(views)"
if [ "$mode" = xwayland ]; then
  case $title_line in *xdg_toplevel*) fail "$mode: the program runs as a native Wayland client, not through Xwayland" ;; esac
  # The X11 windows are on Xwayland's display, and the drawing window's client area is where
  # weston shows it: X11 coordinates are the screen's, so X11 placement rules hold for it.
  draw_window=$(DISPLAY=$xwayland visible_window "$draw_title")
  panel_window=$(DISPLAY=$xwayland visible_window "$panel_title")
  [ -n "$draw_window" ] && [ -n "$panel_window" ] || fail "$mode: the windows are not on Xwayland's display $xwayland"
  at_place() { [ "$(DISPLAY=$xwayland geometry "$draw_window")" = "$draw_x,$draw_y 500x500" ]; }
  wait_until 30 at_place ||
    fail "$mode: the drawing window is at $(DISPLAY=$xwayland geometry "$draw_window") for X11, at $draw_x,$draw_y on the screen"
else
  case $title_line in *xdg_toplevel*) ;; *) fail "$mode: the drawing window is no xdg toplevel: $title_line" ;; esac
  views | grep -q "xdg_toplevel.*top-level window 'Control panel'" || fail "$mode: the panel is no xdg toplevel"
fi

wait_for 60 all_white || fail "$mode: the drawing window is not white at start (see $work/start.png)"

# Draw is Start_Button at 7,13 (59 x 27) in the panel; A's y box is EditA2 at 98,78 (39 x 21).
click_at $((panel_x + 36)) $((panel_y + 26))
wait_for 60 drawn || fail "$mode: no default picture after Draw (see $work/drawn.png)"
echo "$mode: Draw drew the picture"

# A failing Draw: the error box is one more window, and Return closes it.
before=$(count_views)
click_at $((panel_x + 117)) $((panel_y + 88))
keys ctrl+a
type_text -1
click_at $((panel_x + 36)) $((panel_y + 26))
box_open() { [ "$(count_views)" -gt "$before" ]; }
wait_until 60 box_open || fail "$mode: no error box after a Draw with A = (0, -1)"
views | grep -v -e 'Control panel' -e 'Nonlinear Transform' -e 'for output' -e cursor >"$work/box.txt"
shoot box || fail "$mode: no screenshot with the error box"
echo "$mode: error box: $(awk '{$1=$2=$3=$4=$5=$6=$7=$8=""; print}' "$work/box.txt" | head -n 1)"
keys Return
box_closed() { [ "$(count_views)" -eq "$before" ]; }
wait_until 60 box_closed || fail "$mode: the error box did not close with Return"
running || fail "$mode: the program ended with the error box"

# The drawing window's close button, at the right of its title bar: weston's frame under
# Xwayland, Qt's own decoration as a native client. On a loaded machine a click that comes while
# the frame is still taking the pointer back from the error box can be lost, so the button is
# clicked again until the program has ended (nothing else of the program lies under it then).
click_close() {
  if [ "$mode" = xwayland ]; then
    click_at $((draw_x + 500 - 14)) $((draw_y - 13))
  else
    click_at $((draw_x + 500 - 15)) $((draw_y - 15))
  fi
}
program_ended() { ! running; }
for _ in 1 2 3 4 5 6; do
  click_close
  wait_until 10 program_ended && break
done
expect_exit_zero "$mode"
echo "$mode: closing the drawing window ended the program with exit code 0"

# ---- under Xwayland: the drawing window's frame where weston puts a requested place -----------
# The program asks for the frame at 220,40; a plain window asking for the same place before
# weston first maps it shows where weston puts such a frame, and so where the client area goes.
if [ "$mode" = xwayland ]; then
  DISPLAY=$xwayland "$placed" 220 40 500 500 "placed reference" >"$work/placed.log" 2>&1 &
  placed_pid=$!
  wait_until 60 bash -c "DISPLAY=$xwayland xdotool search --onlyvisible --name '^placed reference\$' | grep -q ." ||
    fail "$mode: the reference window did not show"
  reference=$(DISPLAY=$xwayland visible_window '^placed reference$')
  settled() { [ -n "$(DISPLAY=$xwayland geometry "$reference")" ] && [ "$(content 500 500)" = "$(DISPLAY=$xwayland geometry "$reference" | awk -F'[, ]' '{print $1, $2}')" ]; }
  wait_until 30 settled || fail "$mode: weston shows the reference at $(content 500 500), X11 at $(DISPLAY=$xwayland geometry "$reference")"
  want=$(DISPLAY=$xwayland geometry "$reference")
  [ "$draw_x,$draw_y 500x500" = "$want" ] ||
    fail "$mode: the drawing window's client area was at $draw_x,$draw_y; a window placed at 220,40 has it at $want"
  echo "$mode: the drawing window stood where weston puts a frame asked for at 220,40 (client area at $want)"
fi
