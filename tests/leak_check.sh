#!/usr/bin/env bash
# Leak check of a real session: the program, built with AddressSanitizer (LeakSanitizer), on an
# X server of its own, driven by xdotool: Draw, an error box from A = (-1, 0) closed with Return,
# Draw again with A back at (0, 0), Exit. It must end with exit code 0 and leave no leak whose
# allocation comes from the program's own code; leaks inside the libraries below Qt are
# suppressed by tests/lsan.supp and any other leak is listed without failing.
# Usage: leak_check.sh PROGRAM [WORK-DIR]   (logs and screenshots go to WORK-DIR)
# shellcheck disable=SC2016,SC2034 # poll_all runs the checks, written in single quotes, itself
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
prog=${1:?usage: leak_check.sh PROGRAM [WORK-DIR]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# Xvfb, bounded waits, window look-ups and clean-up: the end-to-end tests' own pieces.
# shellcheck source=e2e/lib.sh
source "$here/e2e/lib.sh"

require_tools Xvfb xdotool xwininfo import convert
[ -x "$prog" ] || fail "no program at $prog"
start_xvfb

# The error box's caption is the program's title.
title="^$(error_box_name)\$"

rm -f "$work"/lsan.*
# The report goes to a file of its own; a leak alone does not change the exit code, which must be
# the program's.
export ASAN_OPTIONS="detect_leaks=1:log_path=$work/lsan"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:exitcode=0:print_suppressions=1"
launch_program program
expect_all 60 true "" "the drawing window's client area at 220,40, 500x500" 'geometry_says "$draw" "220,40 500x500"'

# Positions inside the panel: Draw at 7,13 (59 x 27), Exit at 91,13, EditA1 at 46,78 (39 x 21).
click_draw() { click_in_panel 36 26; }
type_a1() {
  click_in_panel 65 88
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 -- "$1"
}

# The number of pixels of a colour the drawing window shows on the screenshot.
pixels_of() {
  convert "$work/screen.png" -crop 500x500+220+40 +repage -fill black +opaque "$1" \
    -fill white -opaque "$1" -format '%[fx:int(mean*w*h+0.5)]' info:
}
at_least() { # at_least COLOUR N: prints how many there are when fewer
  local n
  n=$(pixels_of "$1")
  [ "${n:-0}" -ge "$2" ] || { echo "${n:-no} pixels of $1"; return 1; }
}
# expect_drawn STAGE: the picture of the defaults on one screenshot, taken anew until it shows
# the triangle (teal) and its image (purple, which the failing drawing lacks), and no error box.
expect_drawn() {
  expect_all 60 'import -window root "$work/screen.png"' "screenshot: $work/screen.png" \
    "$1: the triangle is drawn" 'at_least "rgb(0,160,160)" 100' \
    "$1: its image is drawn" 'at_least "rgb(160,0,160)" 100' \
    "$1: no error box" 'explain "an error box is open" no_window "$title"'
}

# 1: Draw with the defaults draws the picture, without an error box.
click_draw
expect_drawn Draw

# 2: A = (-1, 0) fails in the map: the error box, closed with Return.
type_a1 "-1"
click_draw
wait_until 60 has_window "$title" || fail "no error box titled '${title//[\^\$]/}' after Draw with A1 = -1"
box=$(visible_window "$title")
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key --clearmodifiers Return
wait_until 60 no_window "$title" || fail "the error box did not close on Return"
echo "Draw with A1 = -1: error box shown and closed"

# 3: Draw again with A back at (0, 0).
type_a1 "0"
click_draw
expect_drawn "Draw again"

# 4: Exit ends the program with exit code 0; LeakSanitizer reports as it ends.
click_in_panel 120 26
wait_until 120 bash -c "! kill -0 $prog_pid 2>/dev/null" || fail "the program did not end after Exit"
wait "$prog_pid"
code=$?
prog_pid=''
[ "$code" -eq 0 ] || fail "exit code $code (log: $work/program.log, reports: $work/lsan.*)"
echo "Exit: exit code 0"

# 5: The leak report. A leak is the program's when the first frame of its allocation stack that
# is not the allocator itself lies in the program's source tree.
src=$(cd "$here/.." && pwd)/
reports=("$work"/lsan.*)
[ -e "${reports[0]}" ] || { echo "no leak report: nothing leaked"; echo PASS; exit 0; }
cat "${reports[@]}" >"$work/leaks.txt"
grep -q 'AddressSanitizer\|runtime error' "$work/leaks.txt" && ! grep -q 'LeakSanitizer' "$work/leaks.txt" &&
  fail "a sanitizer error other than a leak: $work/leaks.txt"
awk -v src="$src" '
  /^(Direct|Indirect) leak of/ { header = $0; first = 1; next }
  /^ *#[0-9]+ / && header != "" {
    if ($0 ~ /(malloc|calloc|realloc|operator new|__interceptor_|libasan|libstdc\+\+)/) next
    if (first) {
      first = 0
      if (index($0, src)) { print header; print $0; mine++ }
      else others++
    }
    next
  }
  /^$/ { header = "" }
  END { printf "%d leak(s) allocated outside the program code\n", others > "/dev/stderr"; exit (mine > 0) }
' "$work/leaks.txt" >"$work/own-leaks.txt"
status=$?
grep -E '^Suppressions used:' -A20 "$work/leaks.txt" | sed -n '1,12p'
if [ $status -ne 0 ]; then
  cat "$work/own-leaks.txt" >&2
  fail "leaks allocated by the program's own code (full report: $work/leaks.txt)"
fi
echo "no leak from the program's own code (full report: $work/leaks.txt)"
echo PASS
