// The page on any screen: a phone 320 or 390 CSS pixels wide (the panel above the picture,
// nothing off screen, texts of 16 pixels and targets of 44, the error box inside the screen),
// browser zoom from 110 % to 200 % in Chromium and Firefox (laid out as the browser zooms:
// fewer CSS pixels, more device pixels to each), and the picture in every case as large as fits
// in whole blocks of device pixels, the window's lines right round it with no strip between;
// the picture's focus mark in full.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { launch, openPage } = require('./browser');
const { decodedByBrowser, draws, drawnBy, fillBoxes, longWait, pageTests } = require('./driver');
const { launchFirefox, until } = require('./firefox');
const png = require('./png');
const { edgeColour, assertPictureShown } = require('./shown');
const { loadScenes, renderReference } = require('./scenes');

const scenes = new Map(loadScenes().map((s) => [s.name, s]));
const defaults = renderReference(scenes.get('defaults')).picture;

// Each screen a browser of its own.
const web = pageTests({ browser: false });
const withScreen = web.withBrowser;

// The screen as the device shows it: the picture found where the canvas is, each bitmap pixel
// on a k x k block exactly, the window's lines right round it. view: evaluate(fn) and
// screenshot() (PNG at device pixels), of either browser. Returns k.
async function wholeBlocks(view, want) {
  const { density, box, edge } = await view.evaluate(new Function(`return {
    density: devicePixelRatio, edge: (${edgeColour})(),
    box: (({ x, y, width }) => ({ x, y, width }))(document.getElementById('Image1').getBoundingClientRect()) };`));
  const shot = png.decodePng(await view.screenshot());
  const k = Math.round(box.width * density / 500);
  assert.ok(k >= 1, `at least one device pixel a bitmap pixel (${box.width} CSS pixels at ${density})`);
  assert.ok(Math.abs(box.width * density - 500 * k) < 0.05, `a whole block: ${box.width * density} device pixels`);
  const x0 = Math.round(box.x * density);
  const y0 = Math.round(box.y * density);
  assert.ok(Math.abs(box.x * density - x0) < 0.02 && Math.abs(box.y * density - y0) < 0.02,
            `the picture's corner on a device pixel: (${box.x * density}, ${box.y * density})`);
  assertPictureShown(shot, { x0, y0, k, want, edge, what: `at ${density}` });
  return k;
}

// A Playwright page as a view.
const pageView = (page) => ({ evaluate: (fn) => page.evaluate(fn), screenshot: () => page.screenshot({ scale: 'device' }) });

async function offScreen(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const out = [];
    for (const e of document.querySelectorAll('body *')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 || e.closest('[hidden], dialog:not([open]), .offscreen, .print-only')) continue;
      if (r.left < -0.5 || r.right > width + 0.5) out.push(`${e.id || e.tagName} ${r.left}..${r.right}`);
    }
    if (document.documentElement.scrollWidth > width) out.push(`the page is ${document.documentElement.scrollWidth} wide`);
    return out;
  });
}

describe('phones', () => {
  // block: the largest whole block whose picture fits the screen's width; the next one up is the
  // density's own, the bitmap's 500 CSS pixels, wider than either phone.
  const phones = [
    { name: '320 CSS pixels at density 2', viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, block: 1 },
    { name: '390 CSS pixels at density 3', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, block: 2 },
  ];
  for (const phone of phones) {
    // As a phone lays the page out: in device pixels, not the developer tools' emulation of it.
    test(phone.name, () => withScreen({ touch: true, viewport: phone.viewport, density: phone.deviceScaleFactor }, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.deepEqual(await offScreen(page), [], 'nothing off screen');
      const panel = await page.locator('#PanelWindow').boundingBox();
      const picture = await page.locator('#Draw2D').boundingBox();
      assert.ok(panel.y + panel.height <= picture.y, 'the panel above the picture');
      await page.locator('#Image1').scrollIntoViewIfNeeded();
      // The whole picture can be seen at once, once scrolled to.
      const box = await page.locator('#Image1').boundingBox();
      assert.ok(box.y >= -0.01 && box.y + box.height <= phone.viewport.height + 0.01,
                `the whole picture on the screen: from ${box.y} to ${box.y + box.height} of ${phone.viewport.height}`);
      assert.equal(await wholeBlocks(pageView(page), defaults), phone.block, 'the largest whole block that fits');

      const small = await page.evaluate(() => {
        const out = [];
        for (const e of document.querySelectorAll('#desktop *, #Status')) {
          const r = e.getBoundingClientRect();
          if (r.width === 0 || e.closest('[hidden]')) continue;
          const hasText = Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim());
          if ((hasText || e.matches('input[type=text]')) && parseFloat(getComputedStyle(e).fontSize) < 16) out.push(`text of ${e.id || e.tagName}`);
          const target = e.matches('button, input[type=text]') ? e : e.matches('input[type=checkbox]') ? e.closest('label') : null;
          if (target) {
            const t = target.getBoundingClientRect();
            if (t.width < 44 || t.height < 44) out.push(`target ${e.id} ${t.width}x${t.height}`);
          }
        }
        return out;
      });
      assert.deepEqual(small, [], 'texts of at least 16 pixels, targets of at least 44 x 44');

      // The error box: inside the screen, its message wrapped.
      await fillBoxes(page, scenes.get('negative-y').texts);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      await page.waitForFunction(() => document.getElementById('ErrorBox').open, null, longWait);
      const dialog = await page.locator('#ErrorBox').boundingBox();
      assert.ok(dialog.x >= 0 && dialog.x + dialog.width <= phone.viewport.width, `the error box across ${dialog.x}..${dialog.x + dialog.width}`);
      assert.ok(dialog.y >= 0 && dialog.y + dialog.height <= phone.viewport.height, 'and within its height');
    }));
  }
});

describe('browser zoom', () => {
  // A 1366 x 768 screen at 110 % to 200 %, and a 1920 x 1200 one at 200 %, where the picture has
  // room to grow with the rest. Zoomed, both browsers lay the page out in device pixels, as on
  // a screen of that density (Firefox's own rounding of the density to its 60ths of a CSS pixel
  // included).
  const zooms = [
    { screen: [1366, 768], zoom: 1.1, block: 1 },
    { screen: [1366, 768], zoom: 1.25, block: 1 },
    { screen: [1366, 768], zoom: 1.5, block: 1 },
    { screen: [1366, 768], zoom: 1.75, block: 1 },
    { screen: [1366, 768], zoom: 2, block: 1 },
    { screen: [1920, 1200], zoom: 2, block: 2 },
  ];
  // Each browser at a zoom, the page open in a viewport of the screen's CSS pixels: a view, its
  // script errors (where the browser tells them), close; null where Firefox cannot start.
  const browsers = {
    Chromium: async (zoom, screen) => {
      const viewport = { width: Math.floor(screen[0] / zoom), height: Math.floor(screen[1] / zoom) };
      const own = await launch({ density: zoom, viewport });
      try {
        const { page, problems } = await openPage(own.context, web.fileUrl);
        return { ...pageView(page), problems, close: own.close };
      } catch (e) {
        await own.close();
        throw e;
      }
    },
    Firefox: async (zoom, screen) => {
      const firefox = await launchFirefox({ density: zoom, width: screen[0], height: screen[1] });
      if (!firefox) return null;
      try {
        const ratio = await firefox.evaluate(() => devicePixelRatio);
        await firefox.fitViewport(Math.floor(screen[0] / ratio), Math.floor(screen[1] / ratio));
        await firefox.open(web.fileUrl);
      } catch (e) {
        await firefox.close();
        throw e;
      }
      return { evaluate: firefox.evaluate, screenshot: firefox.screenshot, problems: [], close: firefox.close };
    },
  };
  for (const [name, start] of Object.entries(browsers)) {
    for (const z of zooms) {
      test(`${name} at ${Math.round(z.zoom * 100)} % on ${z.screen.join(' x ')}`, async (t) => {
        const view = await start(z.zoom, z.screen);
        if (!view) return t.skip(`${name} cannot start here`);
        try {
          const before = await draws(view);
          await view.evaluate(() => document.getElementById('Start_Button').click());
          await until(() => draws(view).then((d) => d > before), 'the Draw');
          assert.equal(await wholeBlocks(view, defaults), z.block);
          assert.deepEqual(await offScreen(view), [], 'nothing off screen');
          const [bottom, height] = await view.evaluate(() => [document.getElementById('Image1').getBoundingClientRect().bottom,
                                                               document.documentElement.clientHeight]);
          assert.ok(bottom <= height + 0.01, `the whole picture on screen: its bottom at ${bottom} of ${height}`);
          assert.deepEqual(view.problems, [], 'no script errors');
        } finally {
          await view.close();
        }
      });
    }
  }
});

describe('the focus mark', () => {
  test('the picture focused from the keyboard shows a ring all round it, outside the picture', () =>
    withScreen({}, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      await page.locator('#EditY2').focus();
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'Image1');
      const focus = await page.evaluate(() => getComputedStyle(document.querySelector('.picture')).outlineColor
        .match(/\d+/g).slice(0, 3).join(','));
      const box = await page.locator('#Image1').boundingBox();
      const shot = await decodedByBrowser(page, await page.screenshot());
      const at = (x, y) => Array.from(shot.rgb.subarray((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3)).join(',');
      const [x0, y0, x1, y1] = [box.x, box.y, box.x + box.width, box.y + box.height].map(Math.round);
      const ring = [[x0 - 4, (y0 + y1) >> 1], [x1 + 3, (y0 + y1) >> 1], [(x0 + x1) >> 1, y0 - 4], [(x0 + x1) >> 1, y1 + 3],
                    [x0 - 4, y0 - 4], [x1 + 3, y1 + 3]];
      for (const [x, y] of ring) assert.equal(at(x, y), focus, `the ring at (${x}, ${y})`);
      assert.notEqual(at(x0, y0), focus, 'the picture\'s own corner is not covered');
      await page.locator('#Start_Button').focus();
      const after = await decodedByBrowser(page, await page.screenshot());
      const was = (x, y) => Array.from(after.rgb.subarray((y * after.width + x) * 3, (y * after.width + x) * 3 + 3)).join(',');
      assert.notEqual(was(x1 + 3, (y0 + y1) >> 1), focus, 'no ring once the focus has left');
    }));
});
