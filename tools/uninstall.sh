#!/usr/bin/env bash
# Removes what the last `cmake --install` of a build folder installed, as its manifest lists it,
# then the program's own folders among their parents once they are empty; shared folders (bin,
# share/man/man1 ...) stay. The manifest names each file without the DESTDIR it was staged
# under: give the same DESTDIR again.
# Usage: [DESTDIR=STAGE] uninstall.sh BUILD-DIR/install_manifest.txt
set -euo pipefail
manifest=${1:?usage: uninstall.sh INSTALL-MANIFEST}
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from this build" >&2; exit 1; }
dirs=()
root=${DESTDIR:-}
root=${root%/}
# The manifest's last line has no newline.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file=$root$file
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  dir=$(dirname -- "$file")
  while [[ $(basename -- "$dir") == *nonlinear-transform* || $(basename -- "$dir") == screenshots ]]; do
    dirs+=("$dir")
    dir=$(dirname -- "$dir")
  done
done < "$manifest"
# Deepest first, so that a folder's own subfolders are gone before it.
if [ ${#dirs[@]} -gt 0 ]; then
  printf '%s\n' "${dirs[@]}" | sort -ru | while IFS= read -r dir; do
    # An optional part that was not built (the web page) leaves its folder empty: ours too.
    find "$dir" -mindepth 1 -depth -type d -empty -delete 2>/dev/null || true
    rmdir -- "$dir" 2>/dev/null && echo "removed $dir/" || true
  done
fi
