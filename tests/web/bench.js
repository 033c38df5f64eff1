// Benchmark of the web page (not a test: it prints figures and the targets, and fails nothing):
// from opening the page to the first picture in headless Chromium (target 300 ms), and one Draw
// in the page against the native engine's Draw, both measured in this one run (target 2x); a Draw
// and a drag step with the grid and its image (targets 15 ms and 16 ms; native Draw 5 ms).
// The page's Draw and the native one are timed in alternating rounds and each side's best round
// is compared, so that a load on a shared machine that comes and goes weighs on both alike.
// Usage: node tests/web/bench.js   (make bench-web)
'use strict';

const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const { launch, openPage, pagePath } = require('./browser');
const { boxIds } = require('./scenes');

const root = path.join(__dirname, '..', '..');
const nativeBench = path.resolve(process.env.NT_BENCH || path.join(root, 'build', 'nonlinear-transform-bench'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (v, digits = 2) => `${v.toFixed(digits)} ms`;

// A native benchmark, per Google Benchmark (real time of each repetition, in ms). Unless named,
// the work behind a click on the desktop's Draw: the Draw action of the default texts and the
// picture's description, which the page's engine makes in its Draw too.
function nativeRuns(filter = '^BM_DescribedDrawAction$', repetitions = 5) {
  const out = execFileSync(nativeBench, [`--benchmark_filter=${filter}`, '--benchmark_format=json',
                                         `--benchmark_repetitions=${repetitions}`],
                           { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  return JSON.parse(out).benchmarks.filter((b) => b.run_type !== 'aggregate')
    .map((b) => b.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit]);
}
const nativeDraw = (filter) => median(nativeRuns(filter));

async function main() {
  const url = pathToFileURL(pagePath()).href;
  const browser = await launch();
  try {
    // Opening: a fresh page each time, until its white picture is shown, then the first Draw.
    const opened = [];
    const firstDrawn = [];
    for (let i = 0; i < 7; ++i) {
      const { page } = await openPage(browser.context, url);
      const t = await page.evaluate(() => {
        const ready = performance.getEntriesByName('nt-ready')[0].startTime;
        const start = performance.now();
        document.getElementById('Start_Button').click();
        return { ready, draw: performance.now() - start };
      });
      opened.push(t.ready);
      firstDrawn.push(t.ready + t.draw);
      await page.close();
    }

    // What any page costs here: a blank one, opened the same way, until its load event.
    const blankFile = path.join(require('node:os').tmpdir(), `nt-blank-${process.pid}.html`);
    require('node:fs').writeFileSync(blankFile, '<!doctype html><title>blank</title><p>blank');
    const blank = [];
    for (let i = 0; i < 7; ++i) {
      const p = await browser.context.newPage();
      await p.goto(pathToFileURL(blankFile).href);
      blank.push(await p.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      await p.close();
    }
    require('node:fs').rmSync(blankFile);

    // One Draw, in rounds that alternate with rounds of the native Draw, each side's figure its
    // best batch. The page's clock ticks in 0.1 ms, longer than the engine's part of a Draw, so
    // that part is timed over a batch: a second engine in the same page (the same WebAssembly)
    // given the page's texts and drawing as a click does (the texts passed, the history's step,
    // the Draw), a thousand times. The click itself, to the bitmap shown, is timed over 50 clicks.
    const { page } = await openPage(browser.context, url);
    await page.evaluate(async (boxIds) => {
      const button = document.getElementById('Start_Button');
      for (let i = 0; i < 20; ++i) button.click(); // warm up
      const engine = await window.NonlinearTransformEngine();
      window.engineBitmap = () => engine._nt_rgba();
      const pass = (buffer, i, text) => {
        const at = buffer(i, text.length); // first: it may grow the memory, and a view taken before would be lost
        const units = new Uint16Array(engine.HEAPU8.buffer, at, text.length);
        for (let k = 0; k < text.length; ++k) units[k] = text.charCodeAt(k);
      };
      const value = (id) => document.getElementById(id).value;
      window.engineDraw = () => {
        boxIds.forEach((id, i) => pass(engine._nt_text_buffer, i, value(id)));
        pass(engine._nt_formula_buffer, 0, value('EditF1'));
        pass(engine._nt_formula_buffer, 1, value('EditF2'));
        engine._nt_step();
        return engine._nt_draw();
      };
      for (let i = 0; i < 200; ++i) window.engineDraw(); // warm up
      // What was measured is what was meant: the second engine draws the page's picture.
      const canvas = document.getElementById('Image1');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const at = engine._nt_rgba();
      const drawn = new Uint8Array(engine.HEAPU8.buffer, at, shown.length);
      if (engine._nt_width() !== canvas.width || engine._nt_height() !== canvas.height || drawn.some((v, i) => v !== shown[i]))
        throw new Error('the batch\'s engine does not draw the page\'s picture');
    }, boxIds);
    const rounds = [];
    for (let round = 0; round < 7; ++round) {
      const inPage = await page.evaluate(() => {
        const batch = (n, step) => {
          let best = Infinity;
          for (let r = 0; r < 5; ++r) {
            const start = performance.now();
            for (let i = 0; i < n; ++i) step();
            best = Math.min(best, (performance.now() - start) / n);
          }
          return best;
        };
        const button = document.getElementById('Start_Button');
        let failed = 0;
        const engine = batch(1000, () => { failed += window.engineDraw(); });
        const bitmap = batch(200, () => window.engineBitmap());
        return { total: batch(50, () => button.click()), engine, bitmap, failed };
      });
      if (inPage.failed) throw new Error('the engine\'s Draw failed in the batch');
      rounds.push({ ...inPage, native: Math.min(...nativeRuns(undefined, 3)) });
    }
    const best = (key) => Math.min(...rounds.map((r) => r[key]));
    const pageDraw = { engine: best('engine'), total: best('total'), bitmap: best('bitmap') };
    const native = best('native');

    // With the grid and its image: one Draw, and one step of dragging B (the pointer moved over a
    // few pixels with the button held: texts, Draw and the bitmap shown), without and with it.
    const withGrid = await page.evaluate(() => {
      const med = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const button = document.getElementById('Start_Button');
      const grid = document.getElementById('Grid');
      const canvas = document.getElementById('Image1');
      const timed = (step) => {
        for (let i = 0; i < 10; ++i) step(i); // warm up
        const runs = [];
        for (let r = 0; r < 9; ++r) {
          const n = 20;
          const start = performance.now();
          for (let i = 0; i < n; ++i) step(i);
          runs.push((performance.now() - start) / n);
        }
        return med(runs);
      };
      const pointer = (type, x, y, buttons) => {
        const r = canvas.getBoundingClientRect();
        canvas.dispatchEvent(new PointerEvent(type, {
          bubbles: true, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0, buttons,
          clientX: r.left + (x + 0.5) * r.width / canvas.width, clientY: r.top + (y + 0.5) * r.height / canvas.height,
        }));
      };
      // What was measured is what was meant: the grid's grey on the picture, B moved by the drag.
      const greyPixels = () => {
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let n = 0;
        for (let i = 0; i < rgba.length; i += 4) n += rgba[i] === 200 && rgba[i + 1] === 200 && rgba[i + 2] === 200;
        return n;
      };
      const problems = [];
      const drag = () => {
        // B is drawn at (158, 333) with the defaults.
        pointer('pointerdown', 158, 333, 1);
        const t = timed((i) => pointer('pointermove', 160 + (i % 7), 330 - (i % 5), 1));
        pointer('pointerup', 158, 333, 0);
        if (document.getElementById('EditB1').value === '4') problems.push('the drag did not move B');
        document.getElementById('EditB1').value = '4';
        document.getElementById('EditB2').value = '1';
        button.click();
        return t;
      };
      const plainDrag = drag();
      grid.click(); // on, and drawn again
      const draw = timed(() => button.click());
      if (greyPixels() < 1000) problems.push('no grid on the picture');
      const gridDrag = drag();
      if (greyPixels() < 1000) problems.push('no grid on the picture after the drag');
      grid.click();
      return { draw, drag: gridDrag, plainDrag, problems };
    });
    const nativeGrid = nativeDraw('^BM_Draw/defaults_grid$');

    console.log(`page open -> white picture shown:   median ${ms(median(opened))} (runs: ${opened.map((v) => v.toFixed(0)).join(', ')})`);
    console.log(`page open -> first picture drawn:   median ${ms(median(firstDrawn))} (target <= 300 ms)`);
    console.log(`a blank page, open -> loaded:       median ${ms(median(blank))} (what any page costs here)`);
    console.log(`one Draw in the page, the engine's part (WebAssembly), best round: ${ms(pageDraw.engine, 4)} (batches of 1000)`);
    console.log(`one Draw of the native engine, with its description, best round: ${ms(native, 4)}`);
    console.log(`ratio, engine: ${(pageDraw.engine / native).toFixed(2)}x (target <= 2x; best of ${rounds.length} alternating rounds on each side)`);
    console.log(`  the rounds (engine / native, ms): ${rounds.map((r) => `${r.engine.toFixed(4)}/${r.native.toFixed(4)}`).join(', ')}`);
    console.log(`  ratio of each round, engine: ${rounds.map((r) => (r.engine / r.native).toFixed(2)).join(', ')}; median ${median(rounds.map((r) => r.engine / r.native)).toFixed(2)}x`);
    console.log(`the bitmap with its alpha for the page's canvas (WebAssembly), best round: ${ms(pageDraw.bitmap, 4)} (not in the engine's part)`);
    console.log(`one Draw in the page, click to bitmap shown (the engine, the address, the bitmap and the texts), best round: ${ms(pageDraw.total)}`);
    console.log(`with the grid and its image: one Draw in the page, click to shown: ${ms(withGrid.draw)} (target <= 15 ms); native ${ms(nativeGrid)} (target <= 5 ms)`);
    console.log(`one drag step in the page, pointer move to shown: ${ms(withGrid.plainDrag)}; with the grid ${ms(withGrid.drag)} (target <= 16 ms)`);
    if (withGrid.problems.length) console.log(`NOT MEASURED AS MEANT: ${withGrid.problems.join('; ')}`);
    console.log(`(load average of this machine: ${require('node:os').loadavg().map((v) => v.toFixed(1)).join(' ')})`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
