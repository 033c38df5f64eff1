// Keys, clipboard, loading, long texts, the picture as a link, what is said and printed: the error
// box keeps every key (F5 reloads nothing), Copy only where the clipboard takes a picture, a Draw
// before the engine is ready, a box of a million characters under a gesture, the address's
// fragment carrying the boxes and switches (a malformed one ignored), the reading hints, "Drawn."
// said, the print and the dark scheme.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { launch, openPage, pagePath, serve } = require('./browser');
const { assertSamePicture, boxTexts, canvasRgb, closeErrorBox, defaultTexts, draws, drawnBy, drawnOnce, errorBox,
        fillBoxes, longWait, pageTests, printedLines, screenPoint } = require('./driver');
const { boxIds, desktopPicture, loadScenes, sceneReferences } = require('./scenes');

const scenes = new Map(loadScenes().map((s) => [s.name, s]));
const references = sceneReferences([...scenes.values()]);
const reference = (name) => references(name).picture;

let browser;
let fileUrl;
let httpUrl;
const { withPage } = pageTests({ ready: (web) => ({ browser, fileUrl, httpUrl } = web) });

const dialogOpen = (page) => page.evaluate(() => document.getElementById('ErrorBox').open);

describe('the error box keeps the keys', () => {
  test('F5, Ctrl+R, Tab and letters stay in it; Enter and Escape close it', () => withPage(fileUrl, async (page) => {
    await fillBoxes(page, scenes.get('negative-y').texts);
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assert.equal(await dialogOpen(page), true);
    await page.evaluate(() => { window.notReloaded = true; });
    const before = await draws(page);
    const kept = await boxTexts(page);
    for (const key of ['F5', 'Control+r', 'Tab', 'Shift+Tab', 'Tab', 'a', 'Control+Enter', 'Control+s', 'F6']) {
      await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => window.notReloaded === true), true, `${key}: the page is not reloaded`);
      assert.equal(await dialogOpen(page), true, `${key}: the box stays open`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'ErrorOk', `${key}: the focus stays on OK`);
    }
    assert.equal(await draws(page), before, 'nothing drawn behind the box');
    assert.deepEqual(await boxTexts(page), kept, 'every box as it was');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
    await drawnBy(page, () => page.keyboard.press('F5'));
    assert.equal(await dialogOpen(page), true, 'F5 draws again once the box is closed');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
    assert.equal(await page.evaluate(() => window.notReloaded === true), true);
  }));
});

describe('copying', () => {
  test('on a plain http host there is no Copy picture, and a sentence says why', async () => {
    // A host name that is not this computer's own: the page is not a secure one there.
    const host = 'nt-classroom.test';
    const own = await launch({ args: [`--host-resolver-rules=MAP ${host} 127.0.0.1`] });
    const server = await serve(pagePath(), host);
    try {
      const { page, problems } = await openPage(own.context, server.url);
      assert.equal(await page.evaluate(() => window.isSecureContext), false, 'not a secure page');
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await page.locator('#CopyButton').isVisible(), false, 'no Copy picture button');
      const note = page.locator('#CopyNote');
      assert.equal(await note.isVisible(), true);
      assert.match(await note.textContent(), /secure page/);
      await page.locator('#Image1').click({ button: 'right', position: { x: 250, y: 250 } });
      assert.equal(await page.getByRole('menuitem', { name: 'Copy picture' }).count(), 0, 'nor in the menu');
      assert.equal(await page.getByRole('menuitem', { name: 'Save picture' }).isVisible(), true, 'Save picture is');
      await page.keyboard.press('Escape');
      await page.locator('#Image1').focus();
      await page.keyboard.press('Control+c');
      // Copy link still works, through the selection.
      await page.locator('#Image1').click({ button: 'right', position: { x: 250, y: 250 } });
      await page.getByRole('menuitem', { name: 'Copy link' }).click();
      await page.waitForFunction(() => document.getElementById('Status').textContent === 'The link is on the clipboard.', null, longWait);
      assert.deepEqual(problems, [], 'no script errors');
    } finally {
      await server.close();
      await own.close();
    }
  });
});

describe('loading', () => {
  test('a Draw before the engine is ready waits for it, then draws', () => withPage(fileUrl, async (page) => {
    assert.equal(await page.evaluate(() => document.body.dataset.ready), undefined, 'the engine is held back');
    await page.locator('#Start_Button').click();
    await page.waitForFunction(() => document.getElementById('Status').textContent === 'Loading…', null, longWait);
    assert.equal(await page.locator('#Image1').getAttribute('aria-busy'), 'true');
    await page.evaluate(() => window.releaseEngine());
    await drawnOnce(page);
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'drawn once ready');
    await page.waitForFunction(() => document.getElementById('Status').textContent === 'Drawn.', null, longWait);
    assert.equal(await page.locator('#Image1').getAttribute('aria-busy'), null);
  }, {
    ready: false,
    // The engine's compilation waits until the test lets it go.
    init: () => {
      const instantiate = WebAssembly.instantiate;
      let release;
      const released = new Promise((resolve) => { release = resolve; });
      window.releaseEngine = release;
      WebAssembly.instantiate = (...args) => released.then(() => instantiate.apply(WebAssembly, args));
    },
  }));
});

describe('long texts', () => {
  test('a box of a million characters, then a pan: every box as it was but the window\'s', () =>
    withPage(fileUrl, async (page) => {
      const long = '1' + ' '.repeat(999999);
      await page.locator('#EditC1').fill(long);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await errorBox(page), null);
      const defaults = Object.values(await defaultTexts(page));
      assertSamePicture(await canvasRgb(page), desktopPicture(defaults), 'read as 1');
      await page.mouse.move(...await screenPoint(page, 400, 100));
      await drawnBy(page, async () => {
        await page.mouse.down();
        await page.mouse.move(...await screenPoint(page, 350, 150));
        await page.mouse.up();
      });
      const texts = await boxTexts(page);
      assert.equal(texts[4].length, 1000000);
      assert.ok(texts[4] === long, 'the long box unchanged');
      assert.notDeepEqual(texts.slice(6), defaults.slice(6), 'the window moved');
      assert.match(await page.locator('#EditC1').getAttribute('title'), /^Read as 1: /);
    }));
});

describe('the picture as a link', () => {
  // The start texts with A and B moved.
  const aAndB = { EditA1: '0.5', EditA2: '0.25', EditB2: '1.5' };

  test('the fragment follows each Draw; a reload and the same link elsewhere show the same picture', () =>
    withPage(fileUrl, async (page) => {
      const texts = { ...await defaultTexts(page), ...aAndB };
      const length = await page.evaluate(() => history.length);
      await fillBoxes(page, texts);
      await page.locator('#TrueImage').check();
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const link = page.url();
      assert.match(link, /#a1=0\.5&a2=0\.25&b1=4&b2=1\.5&c1=1&c2=4&x1=-2&x2=17&y1=-1\.5&y2=6&f1=[^&]+&f2=[^&]+&true-image=1&grid=0$/);
      const want = desktopPicture(boxIds.map((id) => texts[id]), { trueImage: true });
      assertSamePicture(await canvasRgb(page), want, 'drawn');
      // A gesture's Draw too, once the gesture ends; no history entries pile up.
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('ArrowRight'));
      await page.waitForFunction((l) => location.href !== l, link, longWait);
      const moved = page.url();
      const movedTexts = await boxTexts(page);
      assert.equal(await page.evaluate(() => history.length), length, 'no history entries');

      await page.reload();
      await drawnOnce(page);
      assert.deepEqual(await boxTexts(page), movedTexts, 'the boxes after a reload');
      assert.equal(await page.locator('#TrueImage').isChecked(), true);
      assertSamePicture(await canvasRgb(page), desktopPicture(movedTexts, { trueImage: true }), 'the picture after a reload');
      assert.equal(page.url(), moved);

      await withPage(link, async (other) => {
        await drawnOnce(other);
        assert.deepEqual(await boxTexts(other), boxIds.map((id) => texts[id]));
        assertSamePicture(await canvasRgb(other), want, 'the link opened elsewhere');
      });
    }));

  test('any text travels: spaces, signs of the address, letters beyond ASCII', () => withPage(fileUrl, async (page) => {
    const odd = { EditA1: '1,5 & #x=+é%', EditB2: ' 1 ', EditX2: '17#' };
    await fillBoxes(page, odd);
    await page.locator('#Grid').check();
    await drawnBy(page, () => page.locator('#Start_Button').click());
    const written = await boxTexts(page);
    if (await errorBox(page)) await page.keyboard.press('Enter');
    const link = page.url();
    await withPage(link, async (other) => {
      await drawnOnce(other);
      assert.deepEqual(await boxTexts(other), written);
      assert.equal(await other.locator('#Grid').isChecked(), true, 'the grid\'s switch too');
      assert.equal(await other.locator('#TrueImage').isChecked(), false);
    });
  }));

  test('Copy link puts the address on the clipboard', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(httpUrl).origin });
    await withPage(httpUrl, async (page) => {
      await fillBoxes(page, { EditA1: '2' });
      await drawnBy(page, () => page.locator('#Start_Button').click());
      await page.locator('#Image1').click({ button: 'right', position: { x: 250, y: 250 } });
      await page.getByRole('menuitem', { name: 'Copy link' }).click();
      await page.waitForFunction(() => document.getElementById('Status').textContent === 'The link is on the clipboard.', null, longWait);
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, page.url());
      assert.match(copied, /#a1=2&/);
    });
  });

  const malformed = [
    '#nothing-of-ours',
    '#a1=1&a2=2', // not every box
    '#a1=0&a2=0&b1=4&b2=1&c1=1&c2=4&x1=-2&x2=17&y1=-1.5&y2=6&true-image=yes',
    '#a1=0&a1=1&a2=0&b1=4&b2=1&c1=1&c2=4&x1=-2&x2=17&y1=-1.5&y2=6', // a box twice
    '#a1=0&a2=0&b1=4&b2=1&c1=1&c2=4&x1=-2&x2=17&y1=-1.5&y2=6&grid2=1', // a name not known
    '#%E0%A4%A&%%%', // not even percent-encoding
    '#' + 'a1=' + 'x'.repeat(200000),
  ];
  for (const fragment of malformed) {
    test(`a malformed fragment is ignored: ${fragment.slice(0, 40)}`, () => withPage(fileUrl + fragment, async (page) => {
      assert.equal(await draws(page), 0, 'nothing drawn');
      assert.equal(await errorBox(page), null, 'no error box');
      assert.deepEqual(await boxTexts(page), Object.values(await defaultTexts(page)), 'the boxes as at the start');
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assertSamePicture(await canvasRgb(page), reference('defaults'), 'a Draw as ever');
    }));
  }
});

describe('seen, heard and printed', () => {
  test('the reading hints: the desktop\'s tooltip and description of a box', () => withPage(fileUrl, async (page) => {
    const box = page.locator('#EditA1');
    await box.fill('1,5');
    const hint = "Read as 1: the text stops at ',' (the decimal point is '.')";
    await page.waitForFunction((h) => document.getElementById('EditA1').title === h, hint, longWait);
    const described = await box.evaluate((b) => document.getElementById(b.getAttribute('aria-describedby')).textContent);
    assert.equal(described, hint);
    await box.fill('-1.5');
    await page.waitForFunction(() => !document.getElementById('EditA1').hasAttribute('title'), null, longWait);
  }));

  test('a Draw is said in a word, politely', () => withPage(fileUrl, async (page) => {
    const status = page.locator('#Status');
    assert.equal(await status.getAttribute('aria-live'), 'polite');
    await drawnBy(page, () => page.locator('#Start_Button').click());
    await page.waitForFunction(() => document.getElementById('Status').textContent === 'Drawn.', null, longWait);
    assert.match(await page.locator('#Image1').getAttribute('aria-label'), /^Picture of x from -2 to 17/);
    // A failed Draw after it leaves no "Drawn." beside its error box.
    await fillBoxes(page, { EditA1: '-1' });
    await page.locator('#Start_Button').click();
    await page.waitForFunction(() => document.getElementById('ErrorBox').open, null, longWait);
    assert.equal(await status.textContent(), '');
  }));

  // What a teacher prints is what was drawn: the values as the boxes read them ("1,5" is 1, a
  // typographic minus no sign), the map and the switch; after a failed Draw, what it left.
  test('printed: the picture and what it was drawn from, none of the controls', () => withPage(fileUrl, async (page) => {
    await fillBoxes(page, { EditA1: '1,5', EditX1: '\u22122', EditF1: 'x + y/2', EditF2: 'y' });
    await page.locator('#Grid').check();
    await drawnBy(page, () => page.locator('#Start_Button').click());
    const values = ['A = (1, 0)    B = (4, 1)    C = (1, 4)', 'x from 0 to 17    y from -1.5 to 6'];
    await page.emulateMedia({ media: 'print' });
    try {
      for (const hidden of ['#PanelWindow', '#Start_Button', '.tools', '#PictureCaption', '#Status']) {
        assert.equal(await page.locator(hidden).first().isVisible(), false, `${hidden} not printed`);
      }
      assert.equal(await page.locator('#Image1').isVisible(), true, 'the picture printed');
      assert.equal(await page.locator('#PrintValues').isVisible(), true);
      assert.deepEqual(await printedLines(page), [...values, 'F(x, y) = (x + y/2, y)', 'Grid and its image']);
      // The runs of spaces between the values show, as the desktop prints them (innerText is the
      // text as laid out).
      assert.equal(await page.locator('#PrintValues p').first().evaluate((p) => p.innerText), values[0]);
      if (process.env.NT_PRINT_SCREENSHOT) await page.screenshot({ path: process.env.NT_PRINT_SCREENSHOT, fullPage: true });
    } finally {
      await page.emulateMedia({ media: 'screen' });
    }
    assert.equal(await page.locator('#PrintValues').isVisible(), false, 'not on screen');

    // F(A) divides by A's y, 0: the Draw stops there, the axes and the triangle drawn.
    await fillBoxes(page, { EditF2: '1/y' });
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assert.notEqual(await errorBox(page), null);
    await closeErrorBox(page);
    assert.deepEqual(await printedLines(page), [...values, 'F(x, y) = (x + y/2, 1/y)', 'Grid and its image',
      'The Draw stopped at an error: the picture shows what was drawn before it.']);
  }));

  test('a dark scheme darkens the page, never the picture', async () => {
    const own = await launch({ colorScheme: 'dark' });
    try {
      const { page, problems } = await openPage(own.context, fileUrl);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
      const [r, g, b] = background.match(/\d+/g).map(Number);
      assert.ok(r + g + b < 150, `a dark page: ${background}`);
      assertSamePicture(await canvasRgb(page), reference('defaults'), 'the picture as ever');
      assert.deepEqual(problems, []);
    } finally {
      await own.close();
    }
  });
});
