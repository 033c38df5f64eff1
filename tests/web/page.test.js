// The page used as a user uses it: the panel as the desktop lays it out, typing and Draw, the
// keys, the true image, the picture's menu, copy and save, the error box, Exit, and the picture
// on a high-density screen. Pictures are checked against the desktop renderer's.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { describe, test } = require('node:test');

const { assertSamePicture, boxTexts, canvasRgb, decodedByBrowser, draws, drawnBy, errorBox, fields, fillBoxes,
        longWait, pageTests, pixelOfWorld, screenPoint, worldOfPixel } = require('./driver');
const { assertPictureShown } = require('./shown');
const { boxIds, desktopPicture, loadScenes, sceneReferences } = require('./scenes');

const scenes = new Map(loadScenes().map((s) => [s.name, s]));
const references = sceneReferences([...scenes.values()]);
const reference = (name) => references(name).picture;

// The desktop panel's form description: the widgets' geometry, texts and the tab order.
const form = fs.readFileSync(path.join(__dirname, '..', '..', 'desktop', 'ControlPanel.ui'), 'utf8');
const widgets = new Map();
for (const m of form.matchAll(/<widget class="(\w+)" name="(\w+)">([\s\S]*?)<\/widget>/g)) {
  const [, kind, name, body] = m;
  if (name === 'Control_Panel') continue;
  const g = /<x>(\d+)<\/x>\s*<y>(\d+)<\/y>/.exec(body);
  const text = /<property name="text">\s*<string>([^<]*)<\/string>/.exec(body);
  widgets.set(name, { kind, x: Number(g[1]), y: Number(g[2]), text: text ? text[1] : '' });
}
const tabOrder = Array.from(form.matchAll(/<tabstop>(\w+)<\/tabstop>/g), (m) => m[1]);

let browser;
let fileUrl;
let httpUrl;
// A fresh page for each test, as the program starts.
const { withPage, withBrowser } = pageTests({ ready: (web) => ({ browser, fileUrl, httpUrl } = web) });

async function typeInto(page, id, text) {
  await page.locator('#' + id).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
}

describe('the panel', () => {
  test('each control where the desktop panel has it, with its text', () => withPage(fileUrl, async (page) => {
    const origin = await page.locator('#Control_Panel').boundingBox();
    for (const [name, w] of widgets) {
      const box = await page.locator('#' + name).boundingBox();
      assert.deepEqual([Math.round(box.x - origin.x), Math.round(box.y - origin.y)], [w.x, w.y], `${name}'s place`);
      const shown = w.kind === 'QLineEdit' ? await page.locator('#' + name).inputValue()
                                           : (await page.locator('#' + name).textContent()).trim();
      assert.equal(shown, w.text, `${name}'s text`);
    }
  }));

  test('the tab order is the panel\'s', () => withPage(fileUrl, async (page) => {
    await page.locator('#' + tabOrder[0]).focus();
    const seen = [tabOrder[0]];
    for (let i = 1; i < tabOrder.length; ++i) {
      await page.keyboard.press('Tab');
      seen.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(seen, tabOrder);
  }));

  test('each box is a text box named for what it holds', () => withPage(fileUrl, async (page) => {
    const names = ['A, x', 'A, y', 'B, x', 'B, y', 'C, x', 'C, y', 'x from', 'x to', 'y from', 'y to'];
    for (let i = 0; i < names.length; ++i) {
      const box = page.getByRole('textbox', { name: names[i], exact: true });
      assert.equal(await box.getAttribute('id'), boxIds[i], names[i]);
    }
    assert.equal(await page.getByRole('button', { name: 'Draw', exact: true }).getAttribute('id'), 'Start_Button');
    assert.equal(await page.getByRole('button', { name: 'Exit', exact: true }).getAttribute('id'), 'Button1');
  }));
});

describe('drawing', () => {
  test('white until the first Draw, under its caption', () => withPage(fileUrl, async (page) => {
    const blank = await canvasRgb(page);
    assert.equal(`${blank.width}x${blank.height}`, '500x500');
    assert.ok(blank.rgb.every((b) => b === 255), 'every pixel white');
    assert.equal((await page.locator('#PictureCaption').textContent()).trim(), 'Nonlinear Transform (wrong)');
  }));

  // Typed key by key into the boxes, then a click on Draw or one of the keys that draw.
  const typed = [
    { scene: 'integers', how: 'click' },
    { scene: 'mixed', how: 'F5' },
    { scene: 'fractions', how: 'Control+Enter' },
    { scene: 'negative-x', how: 'click' },
  ];
  for (const { scene, how } of typed) {
    test(`${scene}, typed in, drawn by ${how}`, () => withPage(httpUrl, async (page) => {
      const texts = Object.entries(scenes.get(scene).texts);
      assert.ok(texts.length > 0);
      for (const [id, text] of texts) await typeInto(page, id, text);
      await drawnBy(page, () => (how === 'click' ? page.locator('#Start_Button').click() : page.keyboard.press(how)));
      const failed = await errorBox(page);
      if (failed) await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
      assert.equal(!!failed, references(scene).status !== 0, 'an error box exactly when the desktop fails');
      assertSamePicture(await canvasRgb(page), reference(scene), scene);
    }));
  }

  test('the error box: focus on OK, modal, the partial picture stays, Draw works again after it', () =>
    withPage(fileUrl, async (page) => {
      await fillBoxes(page, scenes.get('negative-y').texts);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await page.evaluate(() => document.activeElement.id), 'ErrorOk');
      assert.equal(await page.evaluate(() => document.getElementById('Start_Button').matches(':modal')), false);
      assert.equal((await errorBox(page)).modal, true);
      const description = await page.locator('#Image1').getAttribute('aria-label');
      assert.ok(description.includes((await errorBox(page)).text), `the picture's text names the error: ${description}`);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
      assertSamePicture(await canvasRgb(page), reference('negative-y'), 'after OK');
      await fillBoxes(page, { EditC2: '4' });
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await errorBox(page), null);
      assertSamePicture(await canvasRgb(page), reference('defaults'), 'drawn again');
    }));

  test('the error box has the desktop\'s caption', () => withPage(fileUrl, async (page) => {
    await fillBoxes(page, scenes.get('negative-y').texts);
    await drawnBy(page, () => page.locator('#Start_Button').click());
    // The desktop's title is its executable's name, nonlinear-transform, as it stands.
    assert.equal((await errorBox(page)).caption, 'nonlinear-transform');
  }));

  test('no export lets an exception into JavaScript, whatever its arguments', () => withPage(fileUrl, async (page) => {
    const got = await page.evaluate(async () => {
      // A second engine of the page's own script, called as the page calls it and beyond.
      const m = await NonlinearTransformEngine();
      const big = 2147483647;
      const small = -2147483648;
      const calls = {
        hugeBuffer: () => m._nt_text_buffer(0, big),
        negativeBuffer: () => m._nt_text_buffer(0, -1),
        noSuchBox: () => m._nt_text_buffer(10, 1),
        drawAfterHuge: () => m._nt_draw(),
        errorText: () => m.UTF8ToString(m._nt_error_text()),
        faultBoxes: () => m._nt_fault_boxes(),
        faultReason: () => m.UTF8ToString(m._nt_fault_reason()),
        description: () => m.UTF8ToString(m._nt_description()).length > 0,
        textLength: () => m._nt_text_length(0),
        noSuchUnits: () => m._nt_text_units(big),
        press: () => m._nt_press(big, small, 0),
        move: () => m._nt_move(small, big),
        release: () => m._nt_release(),
        cancel: () => m._nt_cancel(),
        wheel: () => m._nt_wheel(big, small, big),
        wheelBack: () => m._nt_wheel(0, 0, small),
        hover: () => m._nt_hover(big, big),
        key: () => m._nt_key(big),
        undo: () => m._nt_undo(),
        redo: () => m._nt_redo(),
        history: () => m._nt_history(),
        grid: () => m._nt_set_grid(big),
        gridOn: () => m._nt_grid(),
        width: () => m._nt_width(),
        rgba: () => m._nt_rgba() !== 0,
        hugeFormula: () => m._nt_formula_buffer(0, big),
        noSuchFormula: () => m._nt_formula_buffer(2, 1),
        formulaMessage: () => m.UTF8ToString(m._nt_formula_message(0)),
        noSuchMessage: () => m.UTF8ToString(m._nt_formula_message(small)),
        noSuchExample: () => m.UTF8ToString(m._nt_example_text(big, 0)),
        noSuchPart: () => m.UTF8ToString(m._nt_example_text(0, 13)),
        noSuchFormulaUnits: () => m._nt_formula_units(big),
        emptyFormulaLength: () => m._nt_formula_length(0),
        noSuchFormulaLength: () => m._nt_formula_length(small),
        drawEmptyFormula: () => m._nt_draw(),
        formulaFaultBoxes: () => m._nt_fault_boxes(),
        formulaFaultReason: () => m.UTF8ToString(m._nt_fault_reason()),
        noSuchExampleChosen: () => m._nt_example(big),
        exampleChosen: () => m._nt_example(2),
        exampleFormula: () => m._nt_formula_length(1),
        restart: () => m._nt_restart(),
        restartedFaultBoxes: () => m._nt_fault_boxes(),
        drawAgain: () => m._nt_draw(),
      };
      const out = {};
      for (const [name, call] of Object.entries(calls)) {
        try {
          out[name] = call();
        } catch (e) {
          out[name] = 'threw ' + e;
        }
      }
      return out;
    });
    for (const [name, value] of Object.entries(got))
      assert.ok(!(typeof value === 'string' && value.startsWith('threw')), `${name}: ${value}`);
    assert.equal(got.hugeBuffer, 0, 'a text no memory holds: null');
    assert.equal(got.negativeBuffer, 0);
    assert.equal(got.noSuchBox, 0);
    assert.equal(got.textLength, 0, 'the box whose buffer failed is empty');
    // An empty box reads as 0 (the reader is lenient: a malformed text still gives a value), so
    // the Draw reads every box of that session, all empty, and fails on its own check of the
    // window, whose bounds are equal: the Draw action's fault, both boxes marked, not a trap.
    assert.equal(got.drawAfterHuge, 1);
    assert.ok(got.errorText.length > 0);
    assert.equal(got.faultBoxes, (1 << 6) | (1 << 7), 'x from and x to marked');
    assert.match(got.faultReason, /^x from and x to are equal/);
    assert.equal(got.noSuchUnits, 0);
    assert.equal(got.key, 0);
    assert.equal(got.hugeFormula, 0);
    assert.equal(got.noSuchFormula, 0);
    assert.equal(got.noSuchFormulaUnits, 0);
    assert.equal(got.emptyFormulaLength, 0, 'the formula whose buffer failed is empty');
    assert.equal(got.noSuchFormulaLength, 0);
    assert.equal(got.noSuchExampleChosen, 0);
    assert.equal(got.exampleChosen, 1);
    assert.equal(got.exampleFormula, '2*x*y'.length, 'the example\'s formulas written');
    assert.equal(got.formulaMessage, 'at 1: the formula is empty');
    assert.equal(got.noSuchMessage, '');
    assert.equal(got.noSuchExample, '');
    assert.equal(got.noSuchPart, '');
    assert.equal(got.drawEmptyFormula, 1, 'a formula that does not read fails the Draw');
    assert.equal(got.formulaFaultBoxes, 0, 'before any box is read: none marked');
    assert.equal(got.formulaFaultReason, '');
    assert.equal(got.restartedFaultBoxes, 0, 'a fresh session has none marked');
    assert.equal(got.width, 500);
    assert.equal(got.rgba, true);
    // A fresh session draws again; its boxes are the empty texts a new session starts with.
    assert.equal(typeof got.drawAgain, 'number');
  }));

  test('the picture\'s text says what is drawn', () => withPage(fileUrl, async (page) => {
    await drawnBy(page, () => page.locator('#Start_Button').click());
    const description = await page.locator('#Image1').getAttribute('aria-label');
    for (const id of boxIds) {
      const text = await page.locator('#' + id).inputValue();
      assert.ok(description.includes(text), `mentions ${id}'s ${text}: ${description}`);
    }
    assert.match(description, /image/i);
    // The desktop program's words (src/describe), not a text of the page's own.
    assert.ok(description.startsWith('Picture of x from -2 to 17 and y from -1.5 to 6, with the axes in red.'), description);
  }));
});

describe('the map', () => {
  async function values(page, ids) {
    const out = [];
    for (const id of ids) out.push(await page.locator('#' + id).inputValue());
    return out;
  }

  test('the boxes hold the built-in formulas, named; a typed error shows below its box and in the error box', () =>
    withPage(fileUrl, async (page) => {
      assert.deepEqual(await values(page, ['EditF1', 'EditF2']), ['x*x - 2*sqrt(y) + 2', 'sqrt(x) + x*y - 1']);
      // In the markup itself, so that they show while the engine loads.
      assert.equal(await page.locator('#EditF1').getAttribute('value'), 'x*x - 2*sqrt(y) + 2');
      assert.equal(await page.locator('#EditF2').getAttribute('value'), 'sqrt(x) + x*y - 1');
      assert.equal(await page.locator('#EditF1').getAttribute('aria-label'), 'F\u2081(x, y)');
      assert.equal(await page.locator('#EditF2').getAttribute('aria-label'), 'F\u2082(x, y)');
      assert.equal(await page.locator('#Examples button').count(), 5);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const before = await canvasRgb(page);
      await typeInto(page, 'EditF2', 'x + (y');
      assert.equal((await page.locator('#MessageF2').textContent()).trim(), "at 7: expected ')' after 'y'");
      assert.equal(await page.locator('#EditF2').getAttribute('aria-invalid'), 'true');
      await drawnBy(page, () => page.keyboard.press('Enter'));
      assert.equal((await errorBox(page)).text, "F\u2082: at 7: expected ')' after 'y'");
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
      assertSamePicture(await canvasRgb(page), before, 'the picture stays as it was');
      await typeInto(page, 'EditF2', 'y');
      assert.equal((await page.locator('#MessageF2').textContent()).trim(), '');
      await typeInto(page, 'EditF1', 'x + y/2');
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assert.equal(await errorBox(page), null);
      assertSamePicture(await canvasRgb(page), desktopPicture(await boxTexts(page), { f1: 'x + y/2', f2: 'y' }), 'the shear');
      const description = await page.locator('#Image1').getAttribute('aria-label');
      assert.ok(description.includes('under the map (x + y/2, y)'), description);
    }));

  test('each example sets the formulas, the triangle and the window, and draws the renderer\'s picture', () =>
    withPage(fileUrl, async (page) => {
      await page.locator('#TrueImage').check();
      const count = await page.locator('#Examples button').count();
      for (let e = 0; e < count; ++e) {
        await drawnBy(page, () => page.locator('#Examples button').nth(e).click());
        assert.equal(await errorBox(page), null, `example ${e}`);
        const [f1, f2] = await values(page, ['EditF1', 'EditF2']);
        assertSamePicture(await canvasRgb(page), desktopPicture(await boxTexts(page), { f1, f2, trueImage: true }), `example ${e}: ${f1}, ${f2}`);
      }
    }));

  // A map change is a step of the history: Ctrl+Z in the picture writes the formulas back into
  // their boxes, formulas typed and not drawn first; an example is one step.
  test('Ctrl+Z in the picture takes back a map change and an example, each one step', () =>
    withPage(fileUrl, async (page) => {
      const builtIn = ['x*x - 2*sqrt(y) + 2', 'sqrt(x) + x*y - 1'];
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const defaults = await boxTexts(page);
      await typeInto(page, 'EditF1', 'x + y/2');
      await drawnBy(page, () => page.keyboard.press('Enter'));
      assertSamePicture(await canvasRgb(page), desktopPicture(defaults, { f1: 'x + y/2', f2: builtIn[1] }), 'the typed map');
      await typeInto(page, 'EditF2', 'x + (y'); // typed, not drawn

      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await values(page, ['EditF1', 'EditF2']), ['x + y/2', builtIn[1]], 'the typing undone alone');
      assert.equal((await page.locator('#MessageF2').textContent()).trim(), '', 'its message follows');
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await values(page, ['EditF1', 'EditF2']), builtIn, 'the map change undone');
      assertSamePicture(await canvasRgb(page), reference('defaults'), 'the built-in map\'s picture again');
      await drawnBy(page, () => page.keyboard.press('Control+Y'));
      await drawnBy(page, () => page.keyboard.press('Control+Y'));
      assert.deepEqual(await values(page, ['EditF1', 'EditF2']), ['x + y/2', 'x + (y'], 'redone up to the typing');
      assert.equal((await page.locator('#MessageF2').textContent()).trim(), "at 7: expected ')' after 'y'");
      // Its Draw fails as it did: the error box shows once the key is up.
      await page.waitForFunction(() => document.getElementById('ErrorBox').open, null, longWait);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);

      await drawnBy(page, () => page.locator('#Examples button').nth(2).click());
      const square = await values(page, [...boxIds, 'EditF1', 'EditF2']);
      assert.deepEqual(square.slice(10), ['x^2 - y^2', '2*x*y']);
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('ArrowRight'));
      assert.deepEqual(await values(page, ['EditF1', 'EditF2']), square.slice(10), 'a pan keeps the map');
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await values(page, [...boxIds, 'EditF1', 'EditF2']), square, 'the pan undone');
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await values(page, [...boxIds, 'EditF1', 'EditF2']), [...defaults, 'x + y/2', 'x + (y'],
                       'the example undone in one step');
    }));
});

describe('the true image', () => {
  // T on the picture: a key no browser takes for itself (Ctrl+T opens a tab), named as the
  // switch's key beside it and in the menu.
  test('T on the picture switches it and draws again once drawn', () => withPage(fileUrl, async (page) => {
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'before');
    assert.equal((await page.locator('label:has(#TrueImage) kbd').textContent()).trim(), 'T');
    assert.equal((await page.locator('#PictureMenu [data-command="trueImage"] kbd').textContent()).trim(), 'T');
    assert.equal(await page.evaluate(() => document.body.innerHTML.includes('Ctrl+T')), false, 'Ctrl+T named nowhere');
    await page.locator('#Image1').focus();
    await drawnBy(page, () => page.keyboard.press('t'));
    assert.equal(await page.locator('#TrueImage').isChecked(), true);
    assertSamePicture(await canvasRgb(page), reference('true-image'), 'switched on');
    // In a box T is a letter like any other.
    await page.locator('#EditA1').focus();
    await page.keyboard.press('End');
    await page.keyboard.press('t');
    assert.equal(await page.locator('#EditA1').inputValue(), '0t');
    assert.equal(await page.locator('#TrueImage').isChecked(), true);
    await page.locator('#EditA1').fill('0');
    await page.locator('#Image1').focus();
    await drawnBy(page, () => page.keyboard.press('Shift+T'));
    assert.equal(await page.locator('#TrueImage').isChecked(), false);
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'switched off');
  }));

  test('before the first Draw the switch only switches', () => withPage(fileUrl, async (page) => {
    await page.locator('#Image1').focus();
    await page.keyboard.press('t');
    await page.waitForFunction(() => document.getElementById('TrueImage').checked, null, longWait);
    assert.equal(await draws(page), 0);
    assert.ok((await canvasRgb(page)).rgb.every((b) => b === 255), 'still white');
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assertSamePicture(await canvasRgb(page), reference('true-image'), 'drawn with it');
  }));
});

describe('the grid and its image', () => {
  test('Ctrl+G, the box and the menu switch it; the renderer\'s pixels; the words say so', () => withPage(fileUrl, async (page) => {
    await page.keyboard.press('Control+g');
    await page.waitForFunction(() => document.getElementById('Grid').checked, null, longWait);
    assert.equal(await draws(page), 0, 'before the first Draw the switch only switches');
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assertSamePicture(await canvasRgb(page), reference('grid'), 'drawn with it');
    const description = await page.locator('#Image1').getAttribute('aria-label');
    assert.match(description, /grid through the tick marks is shown/, description);
    await page.locator('#Image1').focus();
    await drawnBy(page, () => page.keyboard.press('t'));
    assertSamePicture(await canvasRgb(page), reference('grid-true-image'), 'with the true image');
    await drawnBy(page, () => page.keyboard.press('t'));
    await drawnBy(page, () => page.locator('#Grid').uncheck());
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'switched off by the box');
    assert.doesNotMatch(await page.locator('#Image1').getAttribute('aria-label'), /grid/);
    await page.locator('#Image1').click({ button: 'right', position: { x: 250, y: 250 } });
    await drawnBy(page, () => page.getByRole('menuitemcheckbox', { name: 'Grid and its image', exact: true }).click());
    assert.equal(await page.locator('#PictureMenu [data-command="grid"]').getAttribute('aria-checked'), 'true');
    assert.equal(await page.locator('#Grid').isChecked(), true);
    assertSamePicture(await canvasRgb(page), reference('grid'), 'switched on from the menu');
  }));
});

describe('the picture\'s menu, copy and save', () => {
  test('right click: the menu\'s commands', () => withPage(fileUrl, async (page) => {
    await page.locator('#Image1').click({ button: 'right', position: { x: 100, y: 100 } });
    const menu = page.getByRole('menu', { name: 'Picture' });
    await menu.waitFor({ state: 'visible', ...longWait });
    const items = await menu.locator('li').evaluateAll((li) => li.map((e) => e.firstChild.textContent));
    assert.deepEqual(items, ['Draw', 'Undo', 'Redo', 'True image of the sides', 'Grid and its image', 'Copy picture',
                             'Save picture', 'Copy link']);
    // The switches are checkable items whose state is read from them, not a symbol in their names.
    const trueImage = page.getByRole('menuitemcheckbox', { name: 'True image of the sides', exact: true });
    assert.equal(await trueImage.getAttribute('aria-checked'), 'false');
    await drawnBy(page, () => page.getByRole('menuitem', { name: 'Draw', exact: true }).click());
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'Draw');
    assert.equal(await menu.isVisible(), false);
    // From the keyboard: the menu key's event on the focused picture, then the arrows.
    await page.locator('#Image1').focus();
    await page.keyboard.press('Shift+F10');
    await menu.waitFor({ state: 'visible', ...longWait });
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
    await drawnBy(page, () => page.keyboard.press('Enter'));
    assertSamePicture(await canvasRgb(page), reference('true-image'), 'True image of the sides');
    // The menu is closed again: its item is looked up by its command.
    assert.equal(await page.locator('#PictureMenu [data-command="trueImage"]').getAttribute('aria-checked'), 'true');
    assert.equal(await page.getByRole('checkbox', { name: 'True image of the sides', exact: true }).isChecked(), true);
  }));

  // Each way to a command, on a scene of its own: every one must take the picture then shown.
  async function byMenu(page, name) {
    await page.locator('#Image1').click({ button: 'right', position: { x: 250, y: 250 } });
    await page.getByRole('menuitem', { name, exact: true }).click();
  }
  const saves = [
    { how: 'the Save picture button', scene: 'integers', act: (page) => page.locator('#SaveButton').click() },
    { how: 'Ctrl+S', scene: 'fractions', act: (page) => page.keyboard.press('Control+s') },
    { how: 'the menu', scene: 'wide-window', act: (page) => byMenu(page, 'Save picture') },
  ];
  for (const { how, scene, act } of saves) {
    test(`${how} downloads picture.png, the picture itself`, () => withPage(fileUrl, async (page) => {
      await fillBoxes(page, scenes.get(scene).texts);
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const [download] = await Promise.all([page.waitForEvent('download', longWait), act(page)]);
      assert.equal(download.suggestedFilename(), 'picture.png');
      const png = fs.readFileSync(await download.path());
      assertSamePicture(await decodedByBrowser(page, png), reference(scene), 'saved');
    }));
  }

  const copies = [
    { how: 'the Copy picture button', scene: 'fractions', act: (page) => page.locator('#CopyButton').click() },
    { how: 'Ctrl+C on the picture', scene: 'integers',
      act: async (page) => { await page.locator('#Image1').focus(); await page.keyboard.press('Control+c'); } },
    { how: 'the menu', scene: 'huge-window', act: (page) => byMenu(page, 'Copy picture') },
  ];
  for (const { how, scene, act } of copies) {
    test(`${how} puts the picture on the clipboard as PNG`, async () => {
      await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(httpUrl).origin });
      await withPage(httpUrl, async (page) => {
        await fillBoxes(page, scenes.get(scene).texts);
        await drawnBy(page, () => page.locator('#Start_Button').click());
        await page.evaluate(() => navigator.clipboard.writeText('nothing yet'));
        await act(page);
        await page.waitForFunction(() => /clipboard/.test(document.getElementById('Status').textContent), null, longWait);
        const base64 = await page.evaluate(async () => {
          const items = await navigator.clipboard.read();
          const blob = await items[0].getType('image/png');
          const bytes = new Uint8Array(await blob.arrayBuffer());
          let s = '';
          for (const b of bytes) s += String.fromCharCode(b);
          return btoa(s);
        });
        assertSamePicture(await decodedByBrowser(page, Buffer.from(base64, 'base64')), reference(scene), 'copied');
      });
    });
  }
});

describe('Exit', () => {
  test('ends the program in place, and Start again starts it anew', () => withPage(fileUrl, async (page) => {
    await fillBoxes(page, { EditA1: '2' });
    await page.locator('#TrueImage').check();
    await drawnBy(page, () => page.locator('#Start_Button').click());
    await page.locator('#Button1').click();
    const ended = page.getByText('The program has ended');
    await ended.waitFor({ state: 'visible', ...longWait });
    assert.equal(await page.evaluate(() => !!document.getElementById('Start_Button').closest('[inert]')), true,
                 'the panel out of reach');
    await page.getByRole('button', { name: 'Start again' }).click();
    await ended.waitFor({ state: 'hidden', ...longWait });
    for (const id of boxIds) {
      assert.equal(await page.locator('#' + id).inputValue(), widgets.get(id).text, `${id} as at the start`);
    }
    assert.equal(await page.locator('#TrueImage').isChecked(), false);
    assert.ok((await canvasRgb(page)).rgb.every((b) => b === 255), 'white again');
    await drawnBy(page, () => page.locator('#Start_Button').click());
    assertSamePicture(await canvasRgb(page), reference('defaults'), 'drawn after the new start');
  }));
});

describe('high-density screens', () => {
  // Each bitmap pixel on a whole square of screen pixels, none smoothed: as many as the density
  // gives a CSS pixel, to the nearest, where the window has room for it (this one has).
  for (const density of [1.5, 2, 3]) {
    test(`at ${density} screen pixels per CSS pixel`, () => withBrowser({ deviceScaleFactor: density }, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const box = await page.locator('#Image1').boundingBox();
      const shot = await decodedByBrowser(page, await page.screenshot({ scale: 'device' }));
      const k = Math.round(density);
      assert.equal(Math.round(box.width * density), 500 * k, 'a whole factor');
      const x0 = Math.round(box.x * density);
      const y0 = Math.round(box.y * density);
      assert.ok(y0 + 500 * k <= shot.height, `the whole picture on the screen: its rows to ${y0 + 500 * k} of ${shot.height}`);
      assertPictureShown(shot, { x0, y0, k, want: reference('defaults'), edge: null, what: `at ${density}` });
    }));
  }
});

describe('touching the picture', () => {
  test('B dragged to a pixel: short texts there, the desktop\'s picture of them, Ctrl+Z and Ctrl+Y', () =>
    withPage(fileUrl, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const defaults = await boxTexts(page);
      const before = await fields(page);
      const [bx, by] = pixelOfWorld(before, before[10], before[11]);
      await page.mouse.move(...await screenPoint(page, bx, by));
      assert.equal(await page.locator('#Image1').evaluate((c) => c.style.cursor), 'grab', 'an open hand over B');
      await drawnBy(page, async () => {
        await page.mouse.down();
        for (let step = 1; step <= 5; ++step) await page.mouse.move(...await screenPoint(page, bx + 10 * step, by - 8 * step));
        await page.mouse.up();
      });
      const dragged = await boxTexts(page);
      assert.deepEqual(dragged.filter((_, i) => i !== 2 && i !== 3), defaults.filter((_, i) => i !== 2 && i !== 3),
                       'only B\'s boxes change');
      assert.ok(dragged[2].length <= 6 && dragged[3].length <= 6, `short texts: ${dragged[2]}, ${dragged[3]}`);
      const after = await fields(page);
      assert.deepEqual(pixelOfWorld(after, after[10], after[11]), [bx + 50, by - 40], 'B where it was dropped');
      assertSamePicture(await canvasRgb(page), desktopPicture(dragged), 'after the drag');

      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await boxTexts(page), defaults, 'undone');
      assertSamePicture(await canvasRgb(page), reference('defaults'), 'after Ctrl+Z');
      await drawnBy(page, () => page.keyboard.press('Control+Y'));
      assert.deepEqual(await boxTexts(page), dragged, 'redone');
    }));

  test('with the grid on: a drag and a wheel notch draw the renderer\'s --grid picture, and undo goes back', () =>
    withPage(fileUrl, async (page) => {
      const withGrid = (texts) => desktopPicture(texts, { grid: true });
      await page.locator('#Grid').check();
      await drawnBy(page, () => page.locator('#Start_Button').click());
      assertSamePicture(await canvasRgb(page), reference('grid'), 'drawn with the grid');
      const f = await fields(page);
      const [bx, by] = pixelOfWorld(f, f[10], f[11]);
      await page.mouse.move(...await screenPoint(page, bx, by));
      await drawnBy(page, async () => {
        await page.mouse.down();
        for (let step = 1; step <= 3; ++step) await page.mouse.move(...await screenPoint(page, bx + 12 * step, by - 9 * step));
        await page.mouse.up();
      });
      assertSamePicture(await canvasRgb(page), withGrid(await boxTexts(page)), 'after the drag');
      await page.mouse.move(...await screenPoint(page, 250, 250));
      await drawnBy(page, () => page.mouse.wheel(0, 100));
      assertSamePicture(await canvasRgb(page), withGrid(await boxTexts(page)), 'after a wheel notch');
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assertSamePicture(await canvasRgb(page), reference('grid'), 'both undone');
    }));

  test('a wheel notch and the keys move the window; the point under the pointer keeps its pixel', () =>
    withPage(fileUrl, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const defaults = await boxTexts(page);
      const f = await fields(page);
      const [px, py] = [300, 200];
      const world = worldOfPixel(f, px, py);
      await page.mouse.move(...await screenPoint(page, px, py));
      await drawnBy(page, () => page.mouse.wheel(0, -100));
      const zoomed = await boxTexts(page);
      assert.deepEqual(zoomed.slice(0, 6), defaults.slice(0, 6), 'the triangle stays');
      assert.notDeepEqual(zoomed.slice(6), defaults.slice(6), 'the window changes');
      const g = await fields(page);
      assert.ok(g[0] > f[0] * 1.2, 'magnified');
      assert.deepEqual(pixelOfWorld(g, ...world), [px, py], 'the world point under the pointer');
      assertSamePicture(await canvasRgb(page), desktopPicture(zoomed), 'after the notch');

      // The picture has the focus after the pointer was on it; its keys act on the window.
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('ArrowRight'));
      const panned = await boxTexts(page);
      assert.ok(Number(panned[6]) > Number(zoomed[6]) && Number(panned[7]) > Number(zoomed[7]), 'moved right');
      await drawnBy(page, () => page.keyboard.press('-'));
      assert.ok(Number((await boxTexts(page))[7]) - Number((await boxTexts(page))[6]) >
                Number(panned[7]) - Number(panned[6]), 'zoomed out');
      await drawnBy(page, () => page.keyboard.press('Home'));
      assert.deepEqual(await boxTexts(page), defaults, 'Home: the first window drawn');
    }));

  test('a fault while dragging shows its error box once, when the button is let go', () =>
    withPage(fileUrl, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const f = await fields(page);
      const [ax, ay] = pixelOfWorld(f, f[8], f[9]);
      await page.mouse.move(...await screenPoint(page, ax, ay));
      await page.mouse.down();
      // Below the x axis A's y is negative, outside the map's domain.
      await drawnBy(page, async () => page.mouse.move(...await screenPoint(page, ax, ay + 30)));
      await drawnBy(page, async () => page.mouse.move(...await screenPoint(page, ax, ay + 40)));
      assert.equal(await errorBox(page), null, 'no box while the button is held');
      await page.mouse.up();
      await page.waitForFunction(() => document.getElementById('ErrorBox').open, null, longWait);
      assert.equal((await errorBox(page)).text, 'Invalid floating point operation.');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
      assert.equal(await errorBox(page), null, 'shown once');
      assert.ok(Number(await page.locator('#EditA2').inputValue()) < 0, 'A\'s box holds where it was dropped');
    }));

  // B dragged from its drawn pixel by (dx, dy), in one drag.
  async function dragB(page, dx, dy) {
    const f = await fields(page);
    const [bx, by] = pixelOfWorld(f, f[10], f[11]);
    await page.mouse.move(...await screenPoint(page, bx, by));
    await drawnBy(page, async () => {
      await page.mouse.down();
      await page.mouse.move(...await screenPoint(page, bx + dx, by + dy));
      await page.mouse.up();
    });
  }

  test('typed and not drawn, then Ctrl+Z in the picture: the typing goes back alone, Ctrl+Y returns it', () =>
    withPage(fileUrl, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const defaults = await boxTexts(page);
      await dragB(page, 40, -30);
      const dragged = await boxTexts(page);
      assert.notDeepEqual(dragged, defaults);
      await typeInto(page, 'EditA1', '2');
      const typed = await boxTexts(page);
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await boxTexts(page), dragged, 'the typing undone, B still dragged');
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await boxTexts(page), defaults, 'the drag undone');
      await drawnBy(page, () => page.keyboard.press('Control+Y'));
      await drawnBy(page, () => page.keyboard.press('Control+Y'));
      assert.deepEqual(await boxTexts(page), typed, 'the typed 2 is back');
      assertSamePicture(await canvasRgb(page), desktopPicture(typed), 'the picture of the typed texts');
    }));

  test('after two drags undone, a Draw of typed texts is a step: Ctrl+Y has nothing to bring back', () =>
    withPage(fileUrl, async (page) => {
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const defaults = await boxTexts(page);
      await dragB(page, 40, 0);
      await dragB(page, 40, 0);
      await page.locator('#Image1').focus();
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await boxTexts(page), defaults, 'both drags undone');
      await typeInto(page, 'EditA1', '0.5');
      await typeInto(page, 'EditA2', '0.25');
      await drawnBy(page, () => page.locator('#Start_Button').click());
      const typed = await boxTexts(page);
      await page.locator('#Image1').focus();
      const drawsBefore = await draws(page);
      await page.keyboard.press('Control+Y');
      assert.equal(await draws(page), drawsBefore, 'nothing redone, nothing drawn');
      assert.deepEqual(await boxTexts(page), typed, 'A stays where it was typed');
      const f = await fields(page);
      assert.deepEqual([f[8], f[9]], [0.5, 0.25]);
      await drawnBy(page, () => page.keyboard.press('Control+Z'));
      assert.deepEqual(await boxTexts(page), defaults, 'the typed Draw undone as a step of its own');
    }));
});
