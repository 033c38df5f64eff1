#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under the prefix /usr and checks what a desktop
# needs: both binaries, the desktop entry and the AppStream metainfo (validated offline), the
# icons, the man pages, the copyright file and the changelog, the screenshot; then runs the
# installed renderer, and removes it all again as `make uninstall` does.
# Usage: test_install.sh CMAKE BUILD-DIR
# In a cross build NT_RUN_PREFIX holds the user-mode emulator (qemu) that runs the installed
# binaries, as a list of words.
set -uo pipefail

cmake=${1:?usage: test_install.sh CMAKE BUILD-DIR}
build=${2:?usage: test_install.sh CMAKE BUILD-DIR}
id=io.github.nonlinear_transform.NonlinearTransform

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
usr=$root/usr

read -r -a run <<<"${NT_RUN_PREFIX:-}"

# The shared libraries a binary loads, as ldd lists them; an emulated binary's own dynamic loader
# lists them when asked through its environment, which qemu sets for the guest alone.
libraries() {
  if [ ${#run[@]} -eq 0 ]; then
    ldd "$1"
  else
    QEMU_SET_ENV=LD_TRACE_LOADED_OBJECTS=1 "${run[@]}" "$1"
  fi
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Width and height of a PNG file, from its IHDR chunk; nothing when the file is no PNG.
png_size() {
  local bytes
  bytes=$(od -An -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')
  [ "${bytes:0:16}" = 89504e470d0a1a0a ] && [ "${bytes:24:8}" = 49484452 ] || return 0
  echo "$((16#${bytes:32:8})) $((16#${bytes:40:8}))"
}

if ! DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
render=$usr/bin/nonlinear-transform-render

# --- Layout
for f in "$desktop" "$metainfo" \
  "$usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "$usr/share/man/man1/nonlinear-transform.1.gz" "$usr/share/man/man1/nonlinear-transform-render.1.gz" \
  "$usr/share/doc/nonlinear-transform/copyright" "$usr/share/doc/nonlinear-transform/changelog.gz"; do
  [ -f "$f" ] || fail "not installed: ${f#"$root"}"
done
# The program loads Qt; the renderer draws through the engine alone, with zlib for its PNG files.
declare -A expected=([nonlinear-transform]=libQt6Core [nonlinear-transform-render]=libz)
for b in nonlinear-transform nonlinear-transform-render; do
  if [ ! -x "$usr/bin/$b" ]; then
    fail "not an installed executable: /usr/bin/$b"
  elif ! libs=$(libraries "$usr/bin/$b" 2>&1) || ! grep -q "${expected[$b]}" <<<"$libs"; then
    fail "could not list the shared libraries of /usr/bin/$b: $libs"
  elif grep -q 'not found' <<<"$libs"; then
    fail "/usr/bin/$b misses shared libraries: $(grep 'not found' <<<"$libs" | tr -s ' \n' ' ')"
  elif [ "$b" = nonlinear-transform-render ] && grep -q 'libQt6' <<<"$libs"; then
    fail "the renderer loads Qt: $(grep -o 'libQt6[A-Za-z]*' <<<"$libs" | sort -u | tr '\n' ' ')"
  fi
done

# --- Icons: each PNG is as large as the folder it sits in says.
for size in 48 128; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  got=$(png_size "$png")
  [ "$got" = "$size $size" ] || fail "${png#"$root"} is '${got:-no PNG}', not $size x $size"
done
grep -q '<svg[[:space:]]' "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

# --- Desktop entry: valid without even a hint, and naming what is installed.
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then :; else
  fail "desktop-file-validate: $out"
fi
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_cmd=$(entry Exec)
exec_cmd=${exec_cmd%% *}
[ -x "$usr/bin/$exec_cmd" ] || fail "Exec names '$exec_cmd', which is not installed in /usr/bin"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', not $id"

# --- Metainfo: valid offline (any error, warning or info fails; pedantic hints do not), and
# naming this desktop entry and icon.
if ! out=$(appstreamcli validate --no-net --strict --explain "$metainfo" 2>&1); then
  fail "appstreamcli validate: $out"
fi
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q '@[A-Z_]*@' "$metainfo" && fail "the metainfo holds unreplaced placeholders"
shot=$usr/share/nonlinear-transform/screenshots/example.png
got=$(png_size "$shot")
[ "$got" = "500 500" ] || fail "the screenshot ${shot#"$root"} is '${got:-no PNG}', not 500 x 500"

# --- Man pages: compressed as Debian wants them (gzip -9, no name, no time stamp), clean roff
# of this version, and each page covers every option its program's --help names.
for page in "$usr"/share/man/man1/nonlinear-transform*.1.gz; do
  header=$(od -An -tx1 -N10 "$page" | tr -d ' \n')
  # magic 1f8b, deflate 08, no flags 00, mtime 0, maximum compression 02
  [ "${header:0:18}" = 1f8b08000000000002 ] || fail "${page#"$root"} is not gzip -9n output ($header)"
  if ! out=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || [ -n "$out" ]; then
    fail "groff on ${page#"$root"}: $out"
  fi
  zcat "$page" | grep -q '^\.TH .* "nonlinear-transform [0-9][0-9.]*"' || fail "${page#"$root"} names no version"
done
for program in nonlinear-transform nonlinear-transform-render; do
  page=$usr/share/man/man1/$program.1.gz
  if help=$(env -u DISPLAY -u WAYLAND_DISPLAY ${run[@]+"${run[@]}"} "$usr/bin/$program" --help); then
    # The option lines of --help start with two spaces; deeper lines only explain them.
    options=$(grep -E '^ {1,4}-' <<<"$help" | grep -oE -- '--[a-z0-9-]+' | sort -u)
    [ -n "$options" ] || fail "$program --help names no options"
    for opt in $options; do
      # roff writes each hyphen of an option as \-
      pattern=$(sed 's/-/\\\\-/g' <<<"$opt")
      zcat "$page" | grep -q -- "$pattern\\b" || fail "the man page of $program does not describe $opt"
    done
  else
    fail "the installed $program --help failed"
  fi
done

# --- The changelog's newest entry is the installed version.
version=$(${run[@]+"${run[@]}"} "$render" --version | sed -n 's/^nonlinear-transform-render //p')
[ -n "$version" ] || fail "the installed renderer's --version names no version"
zcat "$usr/share/doc/nonlinear-transform/changelog.gz" | head -n 1 | grep -qF "nonlinear-transform ($version) " ||
  fail "the changelog does not start with version $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$usr/share/doc/nonlinear-transform/copyright" || fail "the copyright file is not machine-readable"

# --- The installed renderer draws the default picture into a PNG, with no display around.
if report=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${run[@]+"${run[@]}"} "$render" --report --out "$tmp/out.png" 2>"$tmp/render.err"); then
  got=$(png_size "$tmp/out.png")
  [ "$got" = "500 500" ] || fail "the installed renderer wrote '${got:-no PNG}', not a 500 x 500 PNG"
  grep -q '"error":null' <<<"$report" || fail "the installed renderer reports an error: $report"
else
  fail "the installed renderer failed: $(cat "$tmp/render.err")"
fi

# --- Uninstalling removes every installed file and the program's own folders, nothing else.
if out=$(DESTDIR=$root bash "$(dirname "$0")/../tools/uninstall.sh" "$build/install_manifest.txt" 2>&1); then
  left=$(find "$root" -type f)
  [ -z "$left" ] || fail "uninstall left files behind: $left"
  for d in "$usr/share/doc/nonlinear-transform" "$usr/share/nonlinear-transform"; do
    [ ! -e "$d" ] || fail "uninstall left ${d#"$root"} behind"
  done
  [ -d "$usr/share/man/man1" ] || fail "uninstall removed the shared folder /usr/share/man/man1"
else
  fail "uninstall: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed" >&2
  exit 1
fi
echo "install layout, desktop entry, metainfo, icons, man pages, copyright, changelog, installed renderer and uninstall: all checks passed"
