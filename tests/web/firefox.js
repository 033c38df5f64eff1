// Headless Firefox for the page's tests, driven through its own Marionette protocol (TCP,
// each message "length:JSON", commands [0, id, name, params], answers [1, id, error, result]):
// Debian ships no geckodriver, and a fresh profile each time says which port to listen on.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const executablePath = process.env.NT_FIREFOX || '/usr/bin/firefox-esr';

// A port nobody listens on now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Preferences of a quiet browser: no updates, reports, first-run pages or network of its own.
function userJs(port, density) {
  const prefs = {
    'marionette.port': port,
    'app.update.enabled': false,
    'app.update.auto': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.startup.page': 0,
    'browser.aboutwelcome.enabled': false,
    'startup.homepage_welcome_url': 'about:blank',
    'startup.homepage_welcome_url.additional': '',
    'datareporting.policy.dataSubmissionEnabled': false,
    'datareporting.healthreport.uploadEnabled': false,
    'toolkit.telemetry.enabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'extensions.update.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'browser.newtabpage.enabled': false,
    'dom.disable_open_during_load': false,
    'layout.css.devPixelsPerPx': String(density),
  };
  return Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join('');
}

// One Marionette connection: send(name, params) resolves to the command's result.
function connect(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let buffer = Buffer.alloc(0);
    let greeted = false;
    let nextId = 1;
    const waiting = new Map();
    const fail = (e) => {
      for (const w of waiting.values()) w.reject(e);
      waiting.clear();
      if (!greeted) reject(e);
    };
    socket.on('error', fail);
    socket.on('close', () => fail(new Error('Marionette closed the connection')));
    socket.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (;;) {
        const colon = buffer.indexOf(0x3a);
        if (colon < 0) return;
        const length = Number(buffer.subarray(0, colon).toString('latin1'));
        if (buffer.length < colon + 1 + length) return;
        const message = JSON.parse(buffer.subarray(colon + 1, colon + 1 + length).toString('utf8'));
        buffer = buffer.subarray(colon + 1 + length);
        if (!greeted) {
          greeted = true;
          resolve({ send, close: () => socket.destroy() });
          continue;
        }
        const [, id, error, result] = message;
        const w = waiting.get(id);
        if (!w) continue;
        waiting.delete(id);
        if (error) w.reject(new Error(`${w.name}: ${error.error}: ${error.message}`));
        else w.resolve(result);
      }
    });
    function send(name, params = {}) {
      const id = nextId++;
      const body = Buffer.from(JSON.stringify([0, id, name, params]), 'utf8');
      socket.write(Buffer.concat([Buffer.from(`${body.length}:`, 'latin1'), body]));
      return new Promise((res, rej) => waiting.set(id, { name, resolve: res, reject: rej }));
    }
  });
}

// Polls until fn resolves to something truthy, or throws after timeout ms.
async function until(fn, what, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  // Soon at first (a Draw is often done within a few milliseconds), then every 100 ms.
  for (let pause = 5; ; pause = Math.min(2 * pause, 100)) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
    await new Promise((r) => setTimeout(r, pause));
  }
}

// Starts headless Firefox at the given density (device pixels per CSS pixel) and opens a
// session. Resolves to null when Firefox cannot start at all (not installed, no way to run).
async function launchFirefox({ density = 1, width = 1000, height = 760 } = {}) {
  if (!fs.existsSync(executablePath)) return null;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nt-firefox-'));
  const port = await freePort();
  fs.writeFileSync(path.join(profile, 'user.js'), userJs(port, density));
  const env = { ...process.env, MOZ_HEADLESS: '1', MOZ_HEADLESS_WIDTH: String(width),
                MOZ_HEADLESS_HEIGHT: String(height) };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const child = spawn(executablePath, ['--marionette', '--headless', '--no-remote', '--profile', profile,
                                       'about:blank'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  let exited = false;
  child.on('exit', () => { exited = true; });
  const close = async () => {
    if (!exited) {
      child.kill('SIGTERM');
      await until(() => exited, 'Firefox to exit', 20000).catch(() => child.kill('SIGKILL'));
    }
    fs.rmSync(profile, { recursive: true, force: true });
  };
  let marionette;
  try {
    marionette = await until(async () => {
      if (exited) throw new Error(`Firefox exited: ${stderr}`);
      return connect(port);
    }, 'Marionette to listen', 90000);
  } catch (e) {
    await close();
    if (exited) return null;
    throw e;
  }
  await marionette.send('WebDriver:NewSession', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
  await marionette.send('WebDriver:SetWindowRect', { width, height }).catch(() => {});
  const evaluate = async (fn, ...args) => {
    const r = await marionette.send('WebDriver:ExecuteScript',
                                    { script: `return (${fn}).apply(null, arguments);`, args });
    return r.value;
  };
  return {
    density,
    send: marionette.send,
    evaluate,
    // The window made as much larger as its frame takes, so that the viewport is width x height
    // CSS pixels.
    async fitViewport(w, h) {
      const size = () => evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      const [iw, ih, ow, oh] = await size();
      await marionette.send('WebDriver:SetWindowRect', { width: w + ow - iw, height: h + oh - ih });
      await until(async () => {
        const [nw, nh] = await size();
        return Math.abs(nw - w) <= 1 && Math.abs(nh - h) <= 1;
      }, `a viewport of ${w} x ${h}`, 20000);
    },
    // Opens url and waits until the engine has shown its first bitmap.
    async open(url) {
      await marionette.send('WebDriver:Navigate', { url });
      await until(() => evaluate(() => document.body && document.body.dataset.ready === 'true'), 'the page to be ready');
    },
    // The whole viewport as PNG bytes, at the device's pixels.
    async screenshot() {
      const r = await marionette.send('WebDriver:TakeScreenshot', { full: false, hash: false });
      return Buffer.from(r.value, 'base64');
    },
    async close() {
      await marionette.send('Marionette:Quit', { flags: ['eForceQuit'] }).catch(() => {});
      marionette.close();
      await close();
    },
  };
}

module.exports = { launchFirefox, until };
