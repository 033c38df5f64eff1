// Driving the page as a user does, and reading back what it shows: the canvas pixels, the
// error box, the engine's fields.
'use strict';

const assert = require('node:assert/strict');

const longWait = { timeout: 60000 };

// How many times the page has drawn so far.
function draws(page) {
  return page.evaluate(() => Number(document.body.dataset.draws || 0));
}

// Runs act (a click, a key) and waits until the page has drawn once more than before.
async function drawnBy(page, act) {
  const before = await draws(page);
  await act();
  await page.waitForFunction((n) => Number(document.body.dataset.draws || 0) > n, before, longWait);
}

// The canvas as R,G,B rows, the bitmap's layout.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('Image1');
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, j = 0; j < rgba.length; i += 3, j += 4) {
      rgb[i] = rgba[j];
      rgb[i + 1] = rgba[j + 1];
      rgb[i + 2] = rgba[j + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(s) };
  });
  return { width: base64.width, height: base64.height, rgb: Buffer.from(base64.data, 'base64') };
}

// Fails with the first pixel that differs.
function assertSamePicture(got, want, what) {
  assert.equal(`${got.width}x${got.height}`, `${want.width}x${want.height}`, `${what}: size`);
  if (Buffer.compare(got.rgb, want.rgb) === 0) return;
  let i = 0;
  while (got.rgb[i] === want.rgb[i]) ++i;
  const p = Math.floor(i / 3);
  const at = (b) => Array.from(b.subarray(p * 3, p * 3 + 3)).join(',');
  assert.fail(`${what}: the pictures differ first at pixel (${p % want.width}, ${Math.floor(p / want.width)}): ` +
              `page ${at(got.rgb)}, desktop ${at(want.rgb)}`);
}

// The error box as the page shows it: null when closed.
function errorBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('ErrorBox');
    if (!box.open) return null;
    return {
      role: box.getAttribute('role'),
      modal: box.matches(':modal'),
      caption: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
      text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
      icon: !!box.querySelector('svg.stop'),
    };
  });
}

// The boxes' texts, as the user typed them in (fill types the whole text at once).
async function fillBoxes(page, texts) {
  for (const [id, text] of Object.entries(texts)) await page.locator('#' + id).fill(text);
}

function fields(page) {
  return page.evaluate(() => window.nonlinearTransform.fields());
}

module.exports = { longWait, draws, drawnBy, canvasRgb, assertSamePicture, errorBox, fillBoxes, fields };
