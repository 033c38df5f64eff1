// Fingers on the picture, through the browser's touch input: a finger drags a vertex as the
// mouse does (with a fingertip's reach), a finger elsewhere pans, two fingers pinch-zoom the
// world window about their middle, and the page itself never scrolls or zooms from a gesture
// on the picture. Undo and Redo beside the picture take the gestures back; a touch the browser
// takes back takes its drag back, as Escape does a mouse's.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { assertSamePicture, boxTexts, canvasRgb, defaultTexts, drawnBy, fields, fingers, longWait, pixelOfWorld,
        pageTests, screenPoint, worldOfPixel } = require('./driver');
const { desktopPicture } = require('./scenes');

const { withBrowser } = pageTests({ browser: false });

// Waits until the boxes stop changing and no gesture is under way.
async function settled(page) {
  await page.waitForFunction(() => !document.getElementById('UndoButton').disabled, null, longWait);
}

// B dragged by 5 steps of (+10, -8) from where it is drawn, by a mouse or by a finger pressed
// `offset` pixels beside it: the boxes' texts afterwards.
async function dragB(page, how, offset = [0, 0]) {
  await drawnBy(page, () => page.locator('#Start_Button').click());
  const f = await fields(page);
  const [bx, by] = pixelOfWorld(f, f[10], f[11]);
  const path = [];
  for (let step = 0; step <= 5; ++step) path.push(await screenPoint(page, bx + offset[0] + 10 * step, by + offset[1] - 8 * step));
  if (how === 'mouse') {
    await page.mouse.move(...path[0]);
    await drawnBy(page, async () => {
      await page.mouse.down();
      for (const p of path.slice(1)) await page.mouse.move(...p);
      await page.mouse.up();
    });
  } else {
    const touch = await fingers(page);
    await drawnBy(page, async () => {
      await touch.down([path[0]]);
      for (const p of path.slice(1)) await touch.move([p]);
      await touch.up();
    });
  }
  await settled(page);
  return { texts: await boxTexts(page), b: [bx, by] };
}

describe('a finger on the picture', () => {
  test('drags B as the mouse does: the same texts, the desktop\'s picture of them', async () => {
    let byMouse;
    await withBrowser({}, async (page) => { byMouse = (await dragB(page, 'mouse')).texts; });
    await withBrowser({ touch: true }, async (page) => {
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true, 'a touch screen');
      const { texts, b } = await dragB(page, 'finger');
      assert.deepEqual(texts, byMouse, 'the finger\'s texts are the mouse\'s');
      const f = await fields(page);
      assert.deepEqual(pixelOfWorld(f, f[10], f[11]), [b[0] + 50, b[1] - 40], 'B where the finger left it');
      assertSamePicture(await canvasRgb(page), desktopPicture(texts), 'after the finger\'s drag');
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
    });
  });

  test('grabs B from a fingertip\'s reach, where a mouse would pan', async () => {
    // 14 and 10 pixels beside B: beyond the mouse's 6, within a fingertip's 24.
    await withBrowser({ touch: true }, async (page) => {
      const { texts, b } = await dragB(page, 'finger', [14, 10]);
      const f = await fields(page);
      assert.deepEqual(pixelOfWorld(f, f[10], f[11]), [b[0] + 14 + 50, b[1] + 10 - 40], 'B under the finger');
      assert.deepEqual(texts.slice(6), Object.values(await defaultTexts(page)).slice(6), 'the window stays');
    });
    await withBrowser({}, async (page) => {
      const { texts } = await dragB(page, 'mouse', [14, 10]);
      assert.deepEqual(texts.slice(0, 6), Object.values(await defaultTexts(page)).slice(0, 6), 'the mouse pans instead');
    });
  });
});

describe('a drag taken back', () => {
  // B dragged 3 steps by `press`/`move`, then taken back by `cancel`: the texts and the picture
  // from before the press, and no step to undo.
  async function takenBack(page, { press, move, cancel }) {
    await drawnBy(page, () => page.locator('#Start_Button').click());
    const before = await boxTexts(page);
    const f = await fields(page);
    const [bx, by] = pixelOfWorld(f, f[10], f[11]);
    await drawnBy(page, async () => {
      await press(await screenPoint(page, bx, by));
      for (let step = 1; step <= 3; ++step) await move(await screenPoint(page, bx + 10 * step, by - 8 * step));
    });
    assert.notDeepEqual(await boxTexts(page), before, 'B follows the drag');
    await drawnBy(page, cancel);
    assert.deepEqual(await boxTexts(page), before, 'the texts from before the press');
    assertSamePicture(await canvasRgb(page), desktopPicture(before), 'the picture from before the press');
    assert.equal(await page.locator('#UndoButton').isDisabled(), true, 'no step to undo');
    assert.equal(await page.evaluate(() => document.getElementById('Status').textContent), 'Drawn.');
  }

  test('by the browser (pointercancel): a touch it takes back', () =>
    withBrowser({ touch: true }, async (page) => {
      const touch = await fingers(page);
      await page.evaluate(() => {
        window.pointerCancels = 0;
        document.getElementById('Image1').addEventListener('pointercancel', () => ++window.pointerCancels);
      });
      await takenBack(page, { press: (p) => touch.down([p]), move: (p) => touch.move([p]), cancel: () => touch.cancel() });
      assert.equal(await page.evaluate(() => window.pointerCancels), 1, 'the browser said pointercancel');
    }));

  test('by Escape during a mouse drag', () =>
    withBrowser({}, async (page) => {
      await takenBack(page, { press: async (p) => { await page.mouse.move(...p); await page.mouse.down(); },
                              move: (p) => page.mouse.move(...p), cancel: () => page.keyboard.press('Escape') });
      await page.mouse.up();
      assert.equal(await page.locator('#UndoButton').isDisabled(), true, 'the release after it makes no step either');
    }));
});

describe('on a phone', () => {
  const phone = { touch: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };

  // The defaults drawn, the picture scrolled into view on a page that could scroll, then
  // gesture(fingers) on it until the page has drawn and settled: the triangle stays, and the
  // page itself neither scrolls nor zooms. The boxes' texts and the engine's fields before and
  // after.
  async function onPicture(page, gesture) {
    await drawnBy(page, () => page.locator('#Start_Button').click());
    const scrollable = await page.evaluate(() => document.documentElement.scrollHeight > innerHeight);
    assert.ok(scrollable, 'the page is taller than the screen, so it could scroll');
    await page.locator('#Image1').scrollIntoViewIfNeeded();
    const scrolled = await page.evaluate(() => window.scrollY);
    const before = { texts: await boxTexts(page), fields: await fields(page) };
    const touch = await fingers(page);
    await drawnBy(page, () => gesture(touch));
    await settled(page);
    const after = { texts: await boxTexts(page), fields: await fields(page) };
    assert.deepEqual(after.texts.slice(0, 6), before.texts.slice(0, 6), 'the triangle stays');
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'the page did not scroll');
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'nor zoom');
    return { before, after };
  }

  test('a swipe on the picture pans the window, not the page; Undo and Redo take it back', () =>
    withBrowser(phone, async (page) => {
      const from = [400, 100];
      const { before, after } = await onPicture(page, async (touch) => {
        await touch.down([await screenPoint(page, ...from)]);
        for (let step = 1; step <= 6; ++step) await touch.move([await screenPoint(page, from[0] - 20 * step, from[1] + 30 * step)]);
        await touch.up();
      });
      assert.deepEqual(pixelOfWorld(after.fields, ...worldOfPixel(before.fields, ...from)), [from[0] - 120, from[1] + 180],
                       'the world point followed the finger');

      // Clicked rather than tapped: on a loaded machine the browser may take a tap's touches for a
      // long press, which clicks nothing.
      await drawnBy(page, () => page.locator('#UndoButton').click());
      assert.deepEqual(await boxTexts(page), before.texts, 'Undo');
      assert.equal(await page.locator('#UndoButton').isDisabled(), true, 'nothing more to undo');
      await drawnBy(page, () => page.locator('#RedoButton').click());
      assert.deepEqual(await boxTexts(page), after.texts, 'Redo');
      assert.equal(await page.locator('#RedoButton').isDisabled(), true, 'nothing more to redo');
    }));

  test('two fingers pinch-zoom the window about their middle, one undo step', () =>
    withBrowser(phone, async (page) => {
      const middle = [250, 250];
      const { before, after } = await onPicture(page, async (touch) => {
        await touch.down([await screenPoint(page, 200, 250)]);
        await touch.down([await screenPoint(page, 200, 250), await screenPoint(page, 300, 250)]);
        for (let step = 1; step <= 5; ++step) {
          await touch.move([await screenPoint(page, 200 - 10 * step, 250), await screenPoint(page, 300 + 10 * step, 250)]);
        }
        await touch.up();
      });
      const [f, g] = [before.fields, after.fields];
      // The fingers went from 100 to 200 pixels apart: twice the scale, within a pixel's worth.
      assert.ok(Math.abs(g[0] / f[0] - 2) < 0.01 && Math.abs(g[1] / f[1] - 2) < 0.01, `scaled by ${g[0] / f[0]}, ${g[1] / f[1]}`);
      assert.deepEqual(pixelOfWorld(g, ...worldOfPixel(f, ...middle)), middle, 'the world point under the fingers\' middle stays');
      assertSamePicture(await canvasRgb(page), desktopPicture(after.texts), 'after the pinch');
      await drawnBy(page, () => page.locator('#UndoButton').click());
      assert.deepEqual(await boxTexts(page), before.texts, 'one Undo takes the whole pinch back');
    }));
});
