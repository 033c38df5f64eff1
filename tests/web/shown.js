// The picture as a screen shows it, read from a screenshot: each bitmap pixel on a whole k x k
// block of device pixels, and right round it the lines of its window (the window's sides, the
// rules under the caption and above the tools), with no device pixel of anything else between.
'use strict';

const assert = require('node:assert/strict');

// In the page: the colour of the picture window's lines, as "r,g,b".
function edgeColour() {
  return getComputedStyle(document.getElementById('Draw2D')).borderLeftColor.match(/\d+/g).slice(0, 3).join(',');
}

// shot: decoded screenshot (png.js); the picture's corner at device pixel (x0, y0); want: the
// bitmap; edge: edgeColour()'s answer, or null where the lines are not checked. Rows below the
// screenshot are not seen and not checked.
function assertPictureShown(shot, { x0, y0, k, want, edge, what }) {
  const w = want.width * k;
  const h = want.height * k;
  const at = (x, y) => Array.from(shot.rgb.subarray((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3)).join(',');
  assert.ok(x0 >= 0 && y0 >= 0 && x0 + w <= shot.width, `${what}: the picture within the screen's width`);
  for (let y = 0; y < h && y0 + y < shot.height; ++y) {
    for (let x = 0; x < w; ++x) {
      const g = ((y0 + y) * shot.width + x0 + x) * 3;
      const b = (Math.floor(y / k) * want.width + Math.floor(x / k)) * 3;
      if (shot.rgb[g] !== want.rgb[b] || shot.rgb[g + 1] !== want.rgb[b + 1] || shot.rgb[g + 2] !== want.rgb[b + 2]) {
        assert.fail(`${what}: device pixel (${x}, ${y}) of the picture shows ${at(x0 + x, y0 + y)}, ` +
                    `bitmap pixel (${Math.floor(x / k)}, ${Math.floor(y / k)}) is ${want.rgb.subarray(b, b + 3).join(',')}`);
      }
    }
  }
  if (!edge) return;
  const lines = [
    ['left of', (i) => [x0 - 1, y0 + i], h],
    ['right of', (i) => [x0 + w, y0 + i], h],
    ['above', (i) => [x0 + i, y0 - 1], w],
    ['below', (i) => [x0 + i, y0 + h], w],
  ];
  for (const [side, point, length] of lines) {
    for (let i = 0; i < length; ++i) {
      const [x, y] = point(i);
      if (y >= shot.height) break;
      if (at(x, y) !== edge) {
        assert.fail(`${what}: device pixel (${x}, ${y}) just ${side} the picture shows ${at(x, y)}, ` +
                    `not the window's line (${edge}): a strip between the picture and its frame`);
      }
    }
  }
}

module.exports = { edgeColour, assertPictureShown };
