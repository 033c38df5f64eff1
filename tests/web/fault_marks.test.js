// The boxes a failed Draw failed on, marked as the desktop marks them: aria-invalid, a frame of
// their own (in the light and the dark scheme and in forced colours), and the engine's reason
// first in the box's tooltip and description; kept while a box is edited, gone with the next
// Draw, whatever draws it, and with Start again.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { assertSamePicture, canvasRgb, closeErrorBox, defaultTexts, drawnBy, errorBox, fillBoxes, longWait,
        pageTests } = require('./driver');
const { decodePng } = require('./png');
const { boxIds } = require('./scenes');

let fileUrl;
const { withPage, withBrowser } = pageTests({ ready: (web) => ({ fileUrl } = web) });

// Draws that fail on boxes, with the boxes the engine blames and its reason.
const faults = [
  { what: 'a negative y under the map\'s √', texts: { EditA2: '-1' }, marked: ['EditA2'],
    reason: '√ of a negative number: A\'s y is -1' },
  { what: 'x from = x to', texts: { EditX1: '3', EditX2: '3' }, marked: ['EditX1', 'EditX2'],
    reason: 'x from and x to are equal: both are 3' },
  { what: 'a store that overflows', texts: { EditX2: '1e400' }, marked: ['EditX2'],
    reason: 'Too large for a real number: x to is 1e400' },
];

// What each box says about itself: aria-invalid, its tooltip and its description.
function notes(page) {
  return page.evaluate((ids) => ids.map((id) => {
    const box = document.getElementById(id);
    const describedBy = (box.getAttribute('aria-describedby') || '').split(/\s+/).filter(Boolean);
    return { id, invalid: box.getAttribute('aria-invalid'), title: box.title,
             described: describedBy.map((d) => document.getElementById(d).textContent).join('\n') };
  }), boxIds);
}

// Exactly the boxes in marked are marked, each with the reason first; no other box names it.
async function assertMarks(page, marked, reason, what) {
  for (const n of await notes(page)) {
    if (marked.includes(n.id)) {
      assert.equal(n.invalid, 'true', `${what}: ${n.id} is marked`);
      assert.ok(n.title.startsWith(reason), `${what}: ${n.id}'s tooltip: ${n.title}`);
      assert.ok(n.described.startsWith(reason), `${what}: ${n.id}'s description: ${n.described}`);
    } else {
      assert.equal(n.invalid, null, `${what}: ${n.id} is not marked`);
      if (reason) assert.ok(!n.title.includes(reason) && !n.described.includes(reason), `${what}: ${n.id} says nothing of it`);
    }
  }
}

// Draws with a click, and closes the error box when one opens.
async function drawAndClose(page) {
  await drawnBy(page, () => page.locator('#Start_Button').click());
  if (await errorBox(page)) await closeErrorBox(page);
}

describe('the boxes a Draw failed on', () => {
  test('are marked with the engine\'s reason, the error box as ever; a Draw that works clears them', () =>
    withPage(fileUrl, async (page) => {
      const defaults = await defaultTexts(page);
      for (const f of faults) {
        await fillBoxes(page, { ...defaults, ...f.texts });
        await drawnBy(page, () => page.locator('#Start_Button').click());
        assert.ok(await errorBox(page), `${f.what}: the error box`);
        await assertMarks(page, f.marked, f.reason, f.what);
        await closeErrorBox(page);
        await fillBoxes(page, defaults);
        await drawAndClose(page);
        assert.equal(await errorBox(page), null);
        await assertMarks(page, [], f.reason, `${f.what}, then the defaults drawn`);
        assert.ok((await notes(page)).every((n) => n.title === '' && n.described === ''), 'no tooltip, no description left');
      }
    }));

  test('a refusal before the Draw (no room for the texts) keeps the marks and the failed picture', () =>
    withPage(fileUrl, async (page) => {
      // The page's engine, kept where the test can reach it: the engine's script assigns its
      // factory to a global, and each engine it makes is handed on as made.
      await page.addInitScript(() => {
        let factory;
        Object.defineProperty(window, 'NonlinearTransformEngine', {
          configurable: true,
          get: () => factory,
          set: (made) => {
            factory = (...args) => made(...args).then((engine) => { window.pageEngine = engine; return engine; });
          },
        });
      });
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.ready === 'true' && !!window.pageEngine, null, longWait);
      const window_ = faults[1];
      await fillBoxes(page, window_.texts);
      await drawAndClose(page);
      await assertMarks(page, window_.marked, window_.reason, 'drawn');
      const failed = await canvasRgb(page);
      // No room for any box's text from now on.
      await page.evaluate(() => {
        window.keptBuffer = window.pageEngine._nt_text_buffer;
        window.pageEngine._nt_text_buffer = () => 0;
      });
      await fillBoxes(page, { EditX2: '17' });
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal((await errorBox(page)).text, 'Out of memory.');
      await closeErrorBox(page);
      await assertMarks(page, window_.marked, window_.reason, 'refused before the Draw');
      assertSamePicture(await canvasRgb(page), failed, 'the failed picture stays');
      // Room again: the Draw runs, works, and clears the marks.
      await page.evaluate(() => { window.pageEngine._nt_text_buffer = window.keptBuffer; });
      await drawAndClose(page);
      assert.equal(await errorBox(page), null);
      await assertMarks(page, [], window_.reason, 'drawn again');
    }));

  test('an edited box keeps its mark, its hint after the reason; the next Draw of any kind clears it', () =>
    withPage(fileUrl, async (page) => {
      const defaults = await defaultTexts(page);
      const [negative, window] = faults;
      await fillBoxes(page, negative.texts);
      await drawAndClose(page);
      await assertMarks(page, negative.marked, negative.reason, 'drawn');
      // Typed, not drawn: the mark stays, as on the desktop, with the reading hint after it.
      await page.locator('#EditA2').fill('1,5');
      const hint = "Read as 1: the text stops at ',' (the decimal point is '.')";
      await page.waitForFunction((h) => document.getElementById('EditA2').title.endsWith(h), hint, longWait);
      await assertMarks(page, negative.marked, negative.reason, 'edited');
      assert.deepEqual((await notes(page))[1].described, `${negative.reason}\n${hint}`);
      // A pan of the picture draws: the mark goes, the hint stays.
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('ArrowRight'));
      await assertMarks(page, [], negative.reason, 'after a pan');
      assert.equal((await notes(page))[1].described, hint);

      // A fault elsewhere moves the marks there.
      await fillBoxes(page, { EditA2: '0', ...window.texts });
      await drawAndClose(page);
      await assertMarks(page, window.marked, window.reason, 'the window');
      // A map that does not read fails before any box is read: no box to blame.
      await fillBoxes(page, { EditF1: 'x +' });
      await drawAndClose(page);
      await assertMarks(page, [], window.reason, 'a formula that does not read');
      await fillBoxes(page, { EditF1: 'x' });
      await drawAndClose(page);
      await assertMarks(page, window.marked, window.reason, 'the window again');
      // The switch draws again.
      await drawnBy(page, () => page.locator('#Grid').check());
      await closeErrorBox(page);
      await assertMarks(page, window.marked, window.reason, 'the grid switched on');
      await fillBoxes(page, defaults);
      await drawnBy(page, () => page.locator('#Grid').uncheck());
      await assertMarks(page, [], window.reason, 'the grid switched off, the window as at the start');

      // Exit and Start again: nothing marked.
      await fillBoxes(page, window.texts);
      await drawAndClose(page);
      await page.locator('#Button1').click();
      await page.locator('#Restart').click();
      await assertMarks(page, [], window.reason, 'started again');
    }));
});

describe('the mark', () => {
  // The box's left frame across the middle row, as device pixels "r,g,b".
  async function frame(page, id) {
    const shot = decodePng(await page.locator('#' + id).screenshot());
    const y = Math.floor(shot.height / 2);
    return Array.from({ length: 3 }, (_, x) => Array.from(shot.rgb.subarray((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3)));
  }
  const looks = [
    { name: 'the light scheme', launch: {}, red: true },
    { name: 'the dark scheme', launch: { colorScheme: 'dark' }, red: true },
    { name: 'forced colours', launch: {}, forcedColors: 'active', red: false },
  ];
  for (const look of looks) {
    test(`shows in ${look.name}`, () => withBrowser(look.launch, async (page) => {
      if (look.forcedColors) await page.emulateMedia({ forcedColors: look.forcedColors });
      await fillBoxes(page, faults[1].texts);
      await drawAndClose(page);
      await page.locator('#Start_Button').focus(); // no focus mark on the boxes
      const marked = await frame(page, 'EditX1');
      const plain = await frame(page, 'EditY1');
      assert.notDeepEqual(marked, plain, `a frame unlike a plain box's: ${marked.join(' ')} / ${plain.join(' ')}`);
      if (look.red) {
        // Two pixels wide, red.
        for (const [r, g, b] of marked.slice(0, 2)) assert.ok(r > g + 80 && r > b + 80, `red: ${marked.join(' ')}`);
      } else {
        // A double line of the system's Highlight, one pixel, a gap, one pixel: the colour as the
        // browser resolves it for an element of its own, laid over the box's own background (the
        // gap's) when it is not opaque.
        const [r, g, b, alpha = 1] = await page.evaluate(() => {
          const swatch = document.createElement('div');
          swatch.style.cssText = 'forced-color-adjust: none; background: Highlight';
          document.body.append(swatch);
          const colour = getComputedStyle(swatch).backgroundColor;
          swatch.remove();
          return colour.match(/[\d.]+/g).map(Number);
        });
        const highlight = [r, g, b].map((c, k) => Math.round(alpha * c + (1 - alpha) * marked[1][k]));
        for (const x of [0, 2]) {
          assert.ok(marked[x].every((c, k) => Math.abs(c - highlight[k]) <= 2),
                    `Highlight (${highlight}) at ${x}: ${marked.join(' ')}`);
        }
      }
    }));
  }
});
