// The page on any screen: a phone 320 or 390 CSS pixels wide (the panel above the picture,
// nothing off screen, texts of 16 pixels and targets of 44, the error box inside the screen),
// browser zoom from 125 % to 200 % (emulated as the browser zooms: fewer CSS pixels, more
// device pixels to each), and the picture in every case as large as fits in whole blocks of
// device pixels, with no strip beside it; the picture's focus mark in full.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { drawnBy, fillBoxes, longWait, pageTests } = require('./driver');
const { loadScenes, renderReference } = require('./scenes');

const scenes = new Map(loadScenes().map((s) => [s.name, s]));
const defaults = renderReference(scenes.get('defaults')).picture;

// Each screen a browser of its own.
const { withBrowser: withScreen } = pageTests({ browser: false });

// A PNG's pixels as R,G,B rows, decoded by the browser.
async function decodePng(page, png) {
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
  return { width: got.width, height: got.height, rgb: Buffer.from(got.data, 'base64') };
}

// The screen as the device shows it: the picture found where the canvas is, each bitmap pixel
// on a k x k block exactly. Returns k.
async function wholeBlocks(page, want) {
  const density = await page.evaluate(() => devicePixelRatio);
  const box = await page.locator('#Image1').boundingBox();
  const shot = await decodePng(page, await page.screenshot({ scale: 'device' }));
  const k = Math.round(box.width * density / 500);
  assert.ok(k >= 1, `at least one device pixel a bitmap pixel (${box.width} CSS pixels at ${density})`);
  assert.ok(Math.abs(box.width * density - 500 * k) < 0.05, `a whole block: ${box.width * density} device pixels`);
  const x0 = Math.round(box.x * density);
  const y0 = Math.round(box.y * density);
  assert.ok(x0 + 500 * k <= shot.width, 'the picture within the screen\'s width');
  const at = (x, y) => Array.from(shot.rgb.subarray((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3)).join(',');
  for (let y = 0; y < 500 * k && y0 + y < shot.height; ++y) {
    for (let x = 0; x < 500 * k; ++x) {
      const g = ((y0 + y) * shot.width + x0 + x) * 3;
      const w = (Math.floor(y / k) * 500 + Math.floor(x / k)) * 3;
      if (shot.rgb[g] !== want.rgb[w] || shot.rgb[g + 1] !== want.rgb[w + 1] || shot.rgb[g + 2] !== want.rgb[w + 2]) {
        assert.fail(`device pixel (${x}, ${y}) of the picture is ${at(x0 + x, y0 + y)}, not bitmap pixel (${Math.floor(x / k)}, ${Math.floor(y / k)})`);
      }
    }
  }
  return k;
}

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
  const phones = [
    { name: '320 CSS pixels at density 2', viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, block: 1 },
    { name: '390 CSS pixels at density 3', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, block: 2 },
  ];
  for (const phone of phones) {
    test(phone.name, () => withScreen({ touch: true, ...phone }, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.deepEqual(await offScreen(page), [], 'nothing off screen');
      const panel = await page.locator('#PanelWindow').boundingBox();
      const picture = await page.locator('#Draw2D').boundingBox();
      assert.ok(panel.y + panel.height <= picture.y, 'the panel above the picture');
      await page.locator('#Image1').scrollIntoViewIfNeeded();
      // The whole picture can be seen at once.
      const box = await page.locator('#Image1').boundingBox();
      assert.ok(box.height <= phone.viewport.height, 'no taller than the screen');
      // The largest whole block that fits: the next one up would be wider than the screen.
      assert.equal(await wholeBlocks(page, defaults), phone.block);
      assert.ok(500 * (phone.block + 1) / phone.deviceScaleFactor > phone.viewport.width - 16, 'the next block would not fit');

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
  // A 1366 x 768 screen at 125 % to 200 %, and a 1920 x 1200 one at 200 %, where the picture has
  // room to grow with the rest.
  const zooms = [
    { name: '125 % on 1366 x 768', screen: [1366, 768], zoom: 1.25, block: 1 },
    { name: '150 % on 1366 x 768', screen: [1366, 768], zoom: 1.5, block: 1 },
    { name: '200 % on 1366 x 768', screen: [1366, 768], zoom: 2, block: 1 },
    { name: '200 % on 1920 x 1200', screen: [1920, 1200], zoom: 2, block: 2 },
  ];
  for (const z of zooms) {
    test(z.name, () => withScreen({
      viewport: { width: Math.floor(z.screen[0] / z.zoom), height: Math.floor(z.screen[1] / z.zoom) },
      deviceScaleFactor: z.zoom,
    }, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await wholeBlocks(page, defaults), z.block);
      assert.deepEqual(await offScreen(page), [], 'nothing off screen');
      const box = await page.locator('#Image1').boundingBox();
      assert.ok(box.y + box.height <= z.screen[1] / z.zoom, 'the whole picture on screen');
    }));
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
      const shot = await decodePng(page, await page.screenshot());
      const at = (x, y) => Array.from(shot.rgb.subarray((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3)).join(',');
      const [x0, y0, x1, y1] = [box.x, box.y, box.x + box.width, box.y + box.height].map(Math.round);
      const ring = [[x0 - 4, (y0 + y1) >> 1], [x1 + 3, (y0 + y1) >> 1], [(x0 + x1) >> 1, y0 - 4], [(x0 + x1) >> 1, y1 + 3],
                    [x0 - 4, y0 - 4], [x1 + 3, y1 + 3]];
      for (const [x, y] of ring) assert.equal(at(x, y), focus, `the ring at (${x}, ${y})`);
      assert.notEqual(at(x0, y0), focus, 'the picture\'s own corner is not covered');
      await page.locator('#Start_Button').focus();
      const after = await decodePng(page, await page.screenshot());
      const was = (x, y) => Array.from(after.rgb.subarray((y * after.width + x) * 3, (y * after.width + x) * 3 + 3)).join(',');
      assert.notEqual(was(x1 + 3, (y0 + y1) >> 1), focus, 'no ring once the focus has left');
    }));
});
