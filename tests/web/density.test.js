// The cross check's scenes in Chromium and in Firefox at the densities screens have (device
// pixels per CSS pixel): the canvas must hold the desktop renderer's picture byte for byte, and
// the screen must show each bitmap pixel as one whole square of device pixels, the picture's
// corner on the first device pixel inside its frame, nothing doubled, dropped or covered.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { pathToFileURL } = require('node:url');

const { launch, openPage, pagePath } = require('./browser');
const { launchFirefox, until } = require('./firefox');
const { decodePng } = require('./png');
const { assertSamePicture } = require('./driver');
const { loadScenes, renderReference } = require('./scenes');

const densities = [1, 1.25, 1.5, 2, 3];
const scenes = loadScenes();
const references = new Map();
const reference = (scene) => {
  if (!references.has(scene.name)) references.set(scene.name, renderReference(scene));
  return references.get(scene.name).picture;
};

// Each browser behind the same few calls: open, evaluate(fn, arg), screenshot (PNG), close.
const browsers = {
  Chromium: async (density) => {
    const own = await launch({ deviceScaleFactor: density });
    let page;
    return {
      open: async (url) => { page = (await openPage(own.context, url)).page; },
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      screenshot: () => page.screenshot({ scale: 'device' }),
      close: () => own.close(),
    };
  },
  Firefox: async (density) => {
    const firefox = await launchFirefox({ density });
    if (!firefox) return null;
    return {
      open: (url) => firefox.open(url),
      evaluate: (fn, arg) => firefox.evaluate(fn, arg),
      screenshot: () => firefox.screenshot(),
      close: () => firefox.close(),
    };
  },
};

// In the page: no error box open, the switches and the boxes as the scene has them, then Draw.
// Returns the number of Draws before this one.
function drawScene({ texts, switches }) {
  const dismiss = () => {
    if (document.getElementById('ErrorBox').open) document.getElementById('ErrorOk').click();
  };
  dismiss();
  for (const [id, on] of Object.entries(switches)) {
    const box = document.getElementById(id);
    if (box.checked !== on) box.click();
    dismiss();
  }
  for (const input of document.querySelectorAll('#Control_Panel input[type="text"]')) {
    input.value = Object.prototype.hasOwnProperty.call(texts, input.id) ? texts[input.id] : input.defaultValue;
  }
  const before = Number(document.body.dataset.draws || 0);
  document.getElementById('Start_Button').click();
  return before;
}

// In the page, after the Draw: the error box closed, the canvas's pixels and where it lies.
function lookAtPicture() {
  if (document.getElementById('ErrorBox').open) {
    document.getElementById('ErrorOk').click();
    return null;
  }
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
  const frame = c.parentElement.getBoundingClientRect();
  const border = { left: c.parentElement.clientLeft, top: c.parentElement.clientTop };
  const r = c.getBoundingClientRect();
  return {
    width: c.width, height: c.height, data: btoa(s), ratio: window.devicePixelRatio,
    innerWidth: window.innerWidth, scrollX: window.scrollX, scrollY: window.scrollY,
    frame: { left: frame.left + border.left, top: frame.top + border.top,
             right: frame.left + border.left + c.parentElement.clientWidth,
             bottom: frame.top + border.top + c.parentElement.clientHeight },
    canvas: { left: r.left, top: r.top, width: r.width, height: r.height },
  };
}

// The screenshot against the bitmap: each bitmap pixel on a k x k square of device pixels,
// the picture's corner on the first whole device pixel inside the frame, all of it inside.
function assertShownWhole(shot, seen, want, what) {
  const ratio = seen.ratio;
  assert.ok(Math.abs(shot.width / seen.innerWidth - ratio) < 0.01,
            `${what}: a screenshot of ${shot.width} device pixels for ${seen.innerWidth} CSS pixels at density ${ratio}`);
  // A whole number of device pixels to a bitmap pixel, as the canvas is laid out (the page
  // chooses the block by the window's room: the nearest to the density where it fits).
  const k = Math.round(seen.canvas.width * ratio / want.width);
  assert.ok(k >= 1 && Math.abs(seen.canvas.width * ratio - want.width * k) < 0.01, `${what}: a whole block, ${seen.canvas.width * ratio} device pixels`);
  const x0 = Math.ceil(seen.frame.left * ratio - 1e-3);
  const y0 = Math.ceil(seen.frame.top * ratio - 1e-3);
  const near = (a, b) => Math.abs(a - b) < 0.02;
  assert.ok(near(seen.canvas.left * ratio, x0) && near(seen.canvas.top * ratio, y0),
            `${what}: the canvas's corner at device (${seen.canvas.left * ratio}, ${seen.canvas.top * ratio}), ` +
            `the frame's first whole device pixel (${x0}, ${y0})`);
  assert.ok(near(seen.canvas.width * ratio, want.width * k) && near(seen.canvas.height * ratio, want.height * k),
            `${what}: the canvas ${seen.canvas.width * ratio} x ${seen.canvas.height * ratio} device pixels, ` +
            `not ${want.width * k} x ${want.height * k}`);
  assert.ok(x0 + want.width * k <= Math.floor(seen.frame.right * ratio + 1e-3) &&
            y0 + want.height * k <= Math.floor(seen.frame.bottom * ratio + 1e-3),
            `${what}: the picture's last device pixels outside its frame`);
  for (let y = 0; y < want.height * k; ++y) {
    for (let x = 0; x < want.width * k; ++x) {
      const g = ((y0 + y) * shot.width + x0 + x) * 3;
      const w = (Math.floor(y / k) * want.width + Math.floor(x / k)) * 3;
      if (shot.rgb[g] !== want.rgb[w] || shot.rgb[g + 1] !== want.rgb[w + 1] || shot.rgb[g + 2] !== want.rgb[w + 2]) {
        assert.fail(`${what}: device pixel (${x}, ${y}) of the picture shows ${shot.rgb.subarray(g, g + 3).join(',')}, ` +
                    `bitmap pixel (${Math.floor(x / k)}, ${Math.floor(y / k)}) is ${want.rgb.subarray(w, w + 3).join(',')}`);
      }
    }
  }
}

const url = pathToFileURL(pagePath()).href;

// The two browsers side by side, each through its densities one after another.
describe('the scenes at every density', { concurrency: true }, () => {
  for (const [name, start] of Object.entries(browsers)) {
    describe(name, { concurrency: 1 }, () => {
      for (const density of densities) {
        describe(`${name} at ${density} device pixels per CSS pixel`, () => {
          let browser = null;
          let problem = null;
          before(async () => {
            try {
              browser = await start(density);
              if (browser) await browser.open(url);
              else problem = `${name} cannot start here`;
            } catch (e) {
              if (browser) await browser.close();
              browser = null;
              throw e;
            }
            if (problem) console.log(`SKIPPED: ${problem}: the scenes were not drawn in it`);
          });
          after(async () => { if (browser) await browser.close(); });

          for (const scene of scenes) {
            test(scene.name, async (t) => {
              if (problem) return t.skip(problem);
              const want = reference(scene);
              const n = await browser.evaluate(drawScene, { texts: scene.texts,
                                                                   switches: { TrueImage: scene.trueImage, Grid: scene.grid } });
              await until(() => browser.evaluate(() => Number(document.body.dataset.draws || 0)).then((d) => d > n),
                          `${scene.name} to be drawn`);
              const seen = await until(() => browser.evaluate(lookAtPicture), 'the error box to close');
              const what = `${name} at ${density}, ${scene.name}`;
              assertSamePicture({ width: seen.width, height: seen.height, rgb: Buffer.from(seen.data, 'base64') }, want, what);
              assert.equal(`${seen.scrollX},${seen.scrollY}`, '0,0', 'the page not scrolled');
              assertShownWhole(decodePng(await browser.screenshot()), seen, want, what);
            });
          }
        });
      }
    });
  }
});
