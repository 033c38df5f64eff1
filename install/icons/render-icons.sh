#!/usr/bin/env bash
# Renders the committed PNG icons (48 and 128 pixels) from the SVG; run after editing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
id=io.github.nonlinear_transform.NonlinearTransform
for size in 48 128; do
  rsvg-convert --width "$size" --height "$size" --output "$id-$size.png" "$id.svg"
done
