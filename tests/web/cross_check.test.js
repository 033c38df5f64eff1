// Every scene of the cross check drawn by the page, opened from disk and from a server: the
// canvas must hold the desktop renderer's picture byte for byte, the engine the same fields,
// and a failed drawing must show the desktop's error box text.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const { launch, origins, openPage } = require('./browser');
const { assertSamePicture, canvasRgb, drawnBy, errorBox, fields, fillBoxes, longWait } = require('./driver');
const { fieldNames, loadScenes, reportNumbers, sceneReferences } = require('./scenes');

const scenes = loadScenes();
const reference = sceneReferences(scenes);

let browser;
let served;
before(async () => {
  browser = await launch();
  served = await origins();
});
after(async () => {
  await served.close();
  await browser.close();
});

for (const origin of ['file', 'http']) {
  describe(`the cross check's scenes, page from ${origin}`, () => {
    for (const scene of scenes) {
      test(scene.name, async () => {
        const want = reference(scene);
        if (scene.status !== '-') assert.equal(String(want.status), scene.status, 'the desktop renderer\'s status');
        const url = served.list.find((o) => o.name === origin).url;
        const { page, problems } = await openPage(browser.context, url);
        try {
          await fillBoxes(page, scene.texts);
          if (scene.trueImage) await page.locator('#TrueImage').check();
          if (scene.grid) await page.locator('#Grid').check();
          await drawnBy(page, () => page.locator('#Start_Button').click());

          const box = await errorBox(page);
          if (want.status === 0) {
            assert.equal(box, null, 'no error box on a drawing that succeeds');
          } else {
            assert.deepEqual(box, { role: 'alertdialog', modal: true, caption: 'nonlinear-transform',
                                    text: want.report.error, icon: true });
            await page.locator('#ErrorOk').click();
            await page.waitForFunction(() => !document.getElementById('ErrorBox').open, null, longWait);
          }
          assertSamePicture(await canvasRgb(page), want.picture, scene.name);

          const got = await fields(page);
          reportNumbers(want.report).forEach((v, i) =>
            assert.ok(Object.is(got[i], v), `${fieldNames[i]}: page ${got[i]}, desktop ${v}`));
          assert.deepEqual(problems, [], 'no script errors');
        } finally {
          await page.close();
        }
      });
    }
  });
}
