// Driving the page as a user does, and reading back what it shows: the canvas pixels, the
// error box, the engine's fields.
'use strict';

const assert = require('node:assert/strict');
const { after, before } = require('node:test');

const { launch, openPage, origins } = require('./browser');
const { boxIds } = require('./scenes');

const longWait = { timeout: 60000 };

// How many times the page has drawn so far; view: a Playwright page, or anything with its
// evaluate(fn) (the Firefox of firefox.js).
function draws(view) {
  return view.evaluate(() => Number(document.body.dataset.draws || 0));
}

// Waits until the page has drawn once: what opening it at a link or reloading it draws.
function drawnOnce(page) {
  return page.waitForFunction(() => Number(document.body.dataset.draws || 0) === 1, null, longWait);
}

// Runs act (a click, a key) and waits until the page has drawn once more than before.
async function drawnBy(page, act) {
  const before = await draws(page);
  await act();
  await page.waitForFunction((n) => Number(document.body.dataset.draws || 0) > n, before, longWait);
}

// In the page (either browser's): the canvas's pixels as R,G,B rows, base64, { width, height,
// data }.
function canvasPixels() {
  const c = document.getElementById('Image1');
  const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const rgb = new Uint8Array(c.width * c.height * 3);
  for (let i = 0, j = 0; j < rgba.length; i += 3, j += 4) {
    rgb[i] = rgba[j];
    rgb[i + 1] = rgba[j + 1];
    rgb[i + 2] = rgba[j + 2];
  }
  // In pieces: a string built a character at a time is slow in Firefox.
  let s = '';
  for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return { width: c.width, height: c.height, data: btoa(s) };
}

// Pixels the page sent as base64 ({ width, height, data }) as { width, height, rgb }.
const fromBase64 = ({ width, height, data }) => ({ width, height, rgb: Buffer.from(data, 'base64') });

// The canvas as R,G,B rows, the bitmap's layout; view: as draws'.
async function canvasRgb(view) {
  return fromBase64(await view.evaluate(canvasPixels));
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

// Closes the error box as its OK key does, and waits until it has closed.
async function closeErrorBox(page) {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
}

// The boxes' texts, as the user typed them in (fill types the whole text at once).
async function fillBoxes(page, texts) {
  for (const [id, text] of Object.entries(texts)) await page.locator('#' + id).fill(text);
}

function fields(page) {
  return page.evaluate(() => window.nonlinearTransform.fields());
}

// The middle of bitmap pixel (x, y) on the screen, in CSS pixels, whatever block the picture
// is shown at.
async function screenPoint(page, x, y) {
  const box = await page.locator('#Image1').boundingBox();
  return [box.x + (x + 0.5) * box.width / 500, box.y + (y + 0.5) * box.height / 500];
}

// The pixel column and row of a world point under the drawn window's mapping (fields).
const pixelOfWorld = (f, x, y) => [Math.round(f[0] * x + f[2]), Math.round(f[3] - f[1] * y)];
// The world point that mapping puts on pixel (x, y): pixelOfWorld's inverse.
const worldOfPixel = (f, x, y) => [(x - f[2]) / f[0], (f[3] - y) / f[1]];

// Fingers on the screen through the browser's own touch input (CDP Input.dispatchTouchEvent):
// each call gives every finger now down, at CSS pixels, the first finger first; cancel: the
// system takes every touch back (as for a gesture of its own).
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  return {
    down: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    up: () => send('touchEnd', []),
    cancel: () => send('touchCancel', []),
  };
}

// The ten boxes' texts now, in the order of boxIds.
async function boxTexts(page) {
  return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), boxIds);
}

// The ten boxes' texts at the start (what the page was built with, the engine's own list), by
// box id in the order of boxIds.
async function defaultTexts(page) {
  const values = await page.evaluate((ids) => ids.map((id) => document.getElementById(id).defaultValue), boxIds);
  return Object.fromEntries(boxIds.map((id, i) => [id, values[i]]));
}

// The lines the print view puts beneath the picture, as the page holds them.
function printedLines(page) {
  return page.locator('#PrintValues p').allTextContents();
}

// body(page) on the page opened in a new tab of context (openPage's options); no script error in
// it; the tab closed after.
async function withOpenPage(context, url, body, openOptions) {
  const { page, problems } = await openPage(context, url, openOptions);
  try {
    await body(page);
    assert.deepEqual(problems, [], 'no script errors');
  } finally {
    await page.close();
  }
}

// The set-up the page's test files share, called once at a file's top: the page's two addresses
// (from disk and from a server) and, unless { browser: false }, one headless Chromium for the
// file's tests, started in the file's before hook (then ready(web) is called, with web.browser,
// web.fileUrl and web.httpUrl set) and stopped in its after hook.
function pageTests({ browser = true, ready = () => {} } = {}) {
  const web = { browser: null, fileUrl: null, httpUrl: null };
  let served = null;
  before(async () => {
    if (browser) web.browser = await launch();
    served = await origins();
    web.fileUrl = served.list.find((o) => o.name === 'file').url;
    web.httpUrl = served.list.find((o) => o.name === 'http').url;
    ready(web);
  });
  after(async () => {
    if (served) await served.close();
    if (web.browser) await web.browser.close();
  });
  // body(page) on a fresh page of the file's browser, as the program starts; no script error in it.
  web.withPage = (url, body, openOptions) => withOpenPage(web.browser.context, url, body, openOptions);
  // body(page) in a browser of its own (launch's options: the screen, its density, touch), the
  // page opened from disk; no script error in it.
  web.withBrowser = async (options, body) => {
    const own = await launch(options);
    try {
      await withOpenPage(own.context, web.fileUrl, body);
    } finally {
      await own.close();
    }
  };
  return web;
}

// A PNG's pixels as R,G,B rows, decoded by the page's browser (not by the harness's own decoder).
async function decodedByBrowser(page, png) {
  const got = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const rgba = g.getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let j = 0; j < rgba.length; j += 4) s += String.fromCharCode(rgba[j], rgba[j + 1], rgba[j + 2]);
    return { width: c.width, height: c.height, data: btoa(s) };
  }, png.toString('base64'));
  return fromBase64(got);
}

module.exports = { pageTests, longWait, draws, drawnOnce, drawnBy, canvasRgb, assertSamePicture, errorBox, closeErrorBox,
                   fillBoxes, fields, screenPoint, pixelOfWorld, worldOfPixel, fingers, boxTexts, defaultTexts,
                   decodedByBrowser, printedLines };
