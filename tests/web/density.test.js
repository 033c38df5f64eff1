// The cross check's scenes in Chromium and in Firefox at the densities screens have (device
// pixels per CSS pixel): the canvas must hold the desktop renderer's picture byte for byte, and
// the screen must show each bitmap pixel as one whole square of device pixels, the picture's
// corner on the first device pixel inside its frame, nothing doubled, dropped or covered, and
// the window's lines right round it with no strip between. Chromium's emulated densities (its
// developer tools' device mode: the page laid out in 64ths of a CSS pixel, then scaled) cannot
// put the window's lines on device pixels; there only the picture is checked, on a few scenes.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { pathToFileURL } = require('node:url');

const { launch, openPage, pagePath } = require('./browser');
const { launchFirefox, until } = require('./firefox');
const { decodePng } = require('./png');
const { assertSamePicture, canvasRgb, draws } = require('./driver');
const { assertPictureShown, edgeColour } = require('./shown');
const { loadScenes, sceneReferences } = require('./scenes');

const densities = [1, 1.25, 1.5, 2, 3];
const scenes = loadScenes();
const references = sceneReferences(scenes);

// Each browser behind the same few calls: open, evaluate(fn, arg), screenshot (PNG), close;
// framed: whether the window's lines are checked; densities and scenes where not all.
const chromium = (emulated) => async (density) => {
  const own = await launch(emulated ? { deviceScaleFactor: density } : { density });
  let page;
  return {
    open: async (url) => { page = (await openPage(own.context, url)).page; },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: () => page.screenshot({ scale: 'device' }),
    close: () => own.close(),
  };
};
const firefox = async (density) => {
  const own = await launchFirefox({ density });
  if (!own) return null;
  return {
    open: (url) => own.open(url),
    evaluate: (fn, arg) => own.evaluate(fn, arg),
    screenshot: () => own.screenshot(),
    close: () => own.close(),
  };
};
const browsers = {
  Chromium: { start: chromium(false), framed: true },
  'Chromium (emulated density)': { start: chromium(true), framed: false, densities: [1.25, 1.5], scenes: 4 },
  Firefox: { start: firefox, framed: true },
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

// In the page, after the Draw: the error box closed (null until it is), where the canvas lies.
function lookAtPicture() {
  if (document.getElementById('ErrorBox').open) {
    document.getElementById('ErrorOk').click();
    return null;
  }
  const c = document.getElementById('Image1');
  const frame = c.parentElement.getBoundingClientRect();
  const style = getComputedStyle(c.parentElement);
  const border = { left: parseFloat(style.borderLeftWidth), top: parseFloat(style.borderTopWidth),
                   right: parseFloat(style.borderRightWidth), bottom: parseFloat(style.borderBottomWidth) };
  const r = c.getBoundingClientRect();
  return {
    ratio: window.devicePixelRatio,
    innerWidth: window.innerWidth, scrollX: window.scrollX, scrollY: window.scrollY,
    frame: { left: frame.left + border.left, top: frame.top + border.top,
             right: frame.right - border.right, bottom: frame.bottom - border.bottom },
    canvas: { left: r.left, top: r.top, width: r.width, height: r.height },
  };
}

// The screenshot against the bitmap: each bitmap pixel on a k x k square of device pixels,
// the picture's corner on the first whole device pixel inside the frame, all of it inside, and
// (seen.edge) the window's lines right round it.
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
  assertPictureShown(shot, { x0, y0, k, want, edge: seen.edge, what });
}

const url = pathToFileURL(pagePath()).href;

// Every browser at every density a suite of its own, four at a time, the longest first (the most
// scenes, the highest densities, Firefox before Chromium), so that they end together: most of a
// browser's time goes on waiting for its own processes.
const firstOf = ['Firefox', 'Chromium', 'Chromium (emulated density)'];
const suites = Object.entries(browsers)
  .flatMap(([name, { densities: only, ...b }]) => (only || densities).map((density) => ({ name, density, ...b })))
  .sort((a, b) => (b.scenes || scenes.length) - (a.scenes || scenes.length) || b.density - a.density ||
                  firstOf.indexOf(a.name) - firstOf.indexOf(b.name));

describe('the scenes at every density', { concurrency: 4 }, () => {
  for (const { name, density, start, framed, scenes: count } of suites) {
    describe(`${name} at ${density} device pixels per CSS pixel`, { concurrency: 1 }, () => {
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

      for (const scene of scenes.slice(0, count)) {
        test(scene.name, async (t) => {
          if (problem) return t.skip(problem);
          const want = references(scene).picture;
          const n = await browser.evaluate(drawScene, { texts: scene.texts,
                                                        switches: { TrueImage: scene.trueImage, Grid: scene.grid } });
          await until(() => draws(browser).then((d) => d > n), `${scene.name} to be drawn`);
          const seen = await until(() => browser.evaluate(lookAtPicture), 'the error box to close');
          const what = `${name} at ${density}, ${scene.name}`;
          assertSamePicture(await canvasRgb(browser), want, what);
          assert.equal(`${seen.scrollX},${seen.scrollY}`, '0,0', 'the page not scrolled');
          const edge = framed ? await browser.evaluate(edgeColour) : null;
          assertShownWhole(decodePng(await browser.screenshot()), { ...seen, edge }, want, what);
        });
      }
    });
  }
});
