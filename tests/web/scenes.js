// The cross check's scenes (its table, printed by cross_check.sh --list-scenes) and the desktop
// renderer's picture, report and status for each: what the page must draw byte for byte.
'use strict';

const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const renderer = path.resolve(process.env.NT_RENDERER || path.join(root, 'build', 'nonlinear-transform-render'));

// The renderer's box options in the order of the page's boxes.
const boxOptions = ['a1', 'a2', 'b1', 'b2', 'c1', 'c2', 'x1', 'x2', 'y1', 'y2'];
const boxIds = ['EditA1', 'EditA2', 'EditB1', 'EditB2', 'EditC1', 'EditC2', 'EditX1', 'EditX2', 'EditY1', 'EditY2'];

// Each scene as { name, status, args, texts: {EditA1: text, ...} for the boxes it sets, trueImage,
// grid }.
function loadScenes() {
  const out = execFileSync('bash', [path.join(root, 'tests', 'cross_check.sh'), '--list-scenes'],
                           { encoding: 'utf8', maxBuffer: 1 << 26 });
  const fields = out.split('\0');
  fields.pop(); // after the last NUL
  const scenes = [];
  for (let i = 0; i < fields.length;) {
    const name = fields[i++];
    const status = fields[i++];
    const count = Number(fields[i++]);
    const args = fields.slice(i, i + count);
    i += count;
    const scene = { name, status, args, texts: {}, trueImage: false, grid: false };
    for (let k = 0; k < args.length; ++k) {
      const option = args[k].replace(/^--/, '');
      const box = boxOptions.indexOf(option);
      if (box >= 0) scene.texts[boxIds[box]] = args[++k];
      else if (option === 'true-image') scene.trueImage = true;
      else if (option === 'grid') scene.grid = true;
      else throw new Error(`scene ${name}: the page has no counterpart of ${args[k]}`);
    }
    scenes.push(scene);
  }
  if (scenes.length === 0) throw new Error('cross_check.sh --list-scenes printed no scene');
  return scenes;
}

// A binary PPM (P6, 255) as { width, height, rgb }.
function readPpm(bytes) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 64).toString('latin1'));
  if (!header) throw new Error('not a binary PPM of 8-bit samples');
  const width = Number(header[1]);
  const height = Number(header[2]);
  const rgb = bytes.subarray(header[0].length);
  if (rgb.length !== width * height * 3) throw new Error(`PPM of ${rgb.length} bytes for ${width} x ${height}`);
  return { width, height, rgb };
}

// The desktop renderer on one scene: { status, picture, report } (report: the --report JSON).
function renderReference(scene) {
  if (!fs.existsSync(renderer)) throw new Error(`no renderer at ${renderer}: build nonlinear-transform-render first`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nt-ref-'));
  try {
    const out = path.join(dir, 'picture.ppm');
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const run = spawnSync(renderer, [...scene.args, '--report', '--format', 'ppm', '--out', out],
                          { encoding: 'utf8', env, maxBuffer: 1 << 26 });
    if (run.error) throw run.error;
    const line = run.stdout.split('\n').find((l) => l.startsWith('{'));
    if (!line) throw new Error(`scene ${scene.name}: the renderer printed no report: ${run.stderr}`);
    return { status: run.status, picture: readPpm(fs.readFileSync(out)), report: JSON.parse(line) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The desktop renderer on the scenes, each drawn once, when first asked for by the scene or
// by its name: { status, picture, report }.
function sceneReferences(scenes) {
  const byName = new Map(scenes.map((s) => [s.name, s]));
  const drawn = new Map();
  return (scene) => {
    const name = typeof scene === 'string' ? scene : scene.name;
    if (!byName.has(name)) throw new Error(`no scene ${name} in the cross check`);
    if (!drawn.has(name)) drawn.set(name, renderReference(byName.get(name)));
    return drawn.get(name);
  };
}

// The desktop renderer's picture of the ten boxes' texts (in the order of boxIds) and, where
// given, the map's two formulas and the switches: what the page must draw after a gesture or
// typing has given the boxes texts of no scene's.
function desktopPicture(texts, { f1, f2, trueImage = false, grid = false } = {}) {
  if (texts.length !== boxOptions.length) throw new Error(`${texts.length} box texts, not ${boxOptions.length}`);
  const args = texts.map((t, i) => `--${boxOptions[i]}=${t}`);
  if (f1 !== undefined) args.push('--f1', f1);
  if (f2 !== undefined) args.push('--f2', f2);
  if (trueImage) args.push('--true-image');
  if (grid) args.push('--grid');
  return renderReference({ name: args.join(' '), args }).picture;
}

// A real as the report spells it (the shortest form, "inf", "-inf", "nan").
function real(text) {
  const special = { inf: Infinity, '-inf': -Infinity, nan: NaN };
  if (text in special) return special[text];
  const v = Number(text);
  if (Number.isNaN(v)) throw new Error(`not a real in the report: ${text}`);
  return v;
}

// The report's fields in the order of the page's fields().
function reportNumbers(report) {
  const pairs = ['A', 'B', 'C', 'FA', 'FB', 'FC'];
  return [...['kx', 'ky', 'qx', 'qy', 'x1', 'x2', 'y1', 'y2'].map((k) => real(report[k])),
          ...pairs.flatMap((k) => report[k].map(real))];
}

const fieldNames = ['kx', 'ky', 'qx', 'qy', 'x1', 'x2', 'y1', 'y2', 'A.x', 'A.y', 'B.x', 'B.y',
                    'C.x', 'C.y', 'FA.x', 'FA.y', 'FB.x', 'FB.y', 'FC.x', 'FC.y'];

module.exports = { loadScenes, renderReference, sceneReferences, desktopPicture, readPpm, reportNumbers, fieldNames, boxIds, renderer };
