// The page's WebAssembly, as emscripten built it into the engine's script: no instruction a
// browser has deprecated (the first exception-handling proposal's try, catch, catch_all,
// rethrow and delegate). Read by binaryen's wasm-dis.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const engineScript = path.join(path.dirname(require('./browser').pagePath()), 'nonlinear-transform-engine.js');

test('the WebAssembly has no deprecated exception instruction', (t) => {
  const probe = spawnSync('wasm-dis', ['--version'], { encoding: 'utf8' });
  if (probe.error) {
    console.log('SKIPPED: wasm-dis (binaryen) is not installed: the instructions were not read');
    return t.skip('no wasm-dis');
  }
  const script = fs.readFileSync(engineScript, 'utf8');
  const embedded = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(script);
  assert.ok(embedded, `no WebAssembly embedded in ${engineScript}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nt-wasm-'));
  try {
    const file = path.join(dir, 'engine.wasm');
    fs.writeFileSync(file, Buffer.from(embedded[1], 'base64'));
    const text = spawnSync('wasm-dis', ['--all-features', file], { encoding: 'utf8', maxBuffer: 1 << 30 });
    assert.equal(text.status, 0, `wasm-dis failed: ${text.stderr}`);
    assert.match(text.stdout, /\(func /, 'wasm-dis printed the functions');
    const legacy = text.stdout.match(/\((try|catch|catch_all|rethrow|delegate)\b[^\n]*/g) || [];
    assert.deepEqual(legacy.slice(0, 5), [], `${legacy.length} deprecated exception instructions`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
