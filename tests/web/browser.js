// Headless Chromium for the page's tests and benchmark: Debian's browser driven by
// playwright-core, a fresh profile each time, nothing fetched from the network; and the page
// served on 127.0.0.1 by a small static server.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const executablePath = process.env.NT_CHROMIUM || '/usr/bin/chromium';

// The page built by `make web`, unless NT_WEB_PAGE names another.
function pagePath() {
  return path.resolve(process.env.NT_WEB_PAGE || path.join(__dirname, '..', '..', 'build-web', 'nonlinear-transform.html'));
}

// options.deviceScaleFactor: screen pixels per CSS pixel as the developer tools emulate it (1
// unless given: the page laid out in 64ths of a CSS pixel and the result scaled);
// options.density instead: the screen's own density, as a high-density screen or browser zoom
// gives it (the page laid out in device pixels); options.viewport in CSS pixels (1000 x 760
// unless given); options.touch: a phone's or tablet's touch screen (a coarse pointer, touch
// events); options.args: more of the browser's switches.
async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nt-chromium-'));
  const viewport = options.viewport || { width: 1000, height: 760 };
  const own = options.density !== undefined;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...(own ? [`--force-device-scale-factor=${options.density}`, `--window-size=${viewport.width},${viewport.height}`] : []),
           ...(options.args || [])],
    viewport: own ? null : viewport,
    ...(own ? {} : { deviceScaleFactor: options.deviceScaleFactor || 1 }),
    hasTouch: !!options.touch,
    isMobile: !!options.touch && !own,
    colorScheme: options.colorScheme || 'light',
    acceptDownloads: true,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  if (own) {
    try {
      await fitWindow(context, viewport);
    } catch (e) {
      await close();
      throw e;
    }
  }
  return { context, close };
}

// Without emulation the window is sized, not the viewport: the window made as much larger as
// its frame takes, so that the viewport is the size asked for (the browser may make it a pixel
// or two larger: it sizes windows in steps of its own). Every tab opens in that window.
async function fitWindow(context, viewport) {
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  const size = () => page.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
  const [innerWidth, innerHeight, outerWidth, outerHeight] = await size();
  const bounds = { width: viewport.width + outerWidth - innerWidth, height: viewport.height + outerHeight - innerHeight };
  await cdp.send('Browser.setWindowBounds', { windowId, bounds });
  for (let tries = 0; ; ++tries) {
    const [w, h] = await size();
    if (Math.abs(w - viewport.width) <= 3 && Math.abs(h - viewport.height) <= 3) break;
    if (tries > 100) throw new Error(`a viewport of ${w} x ${h}, not ${viewport.width} x ${viewport.height}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  await cdp.detach();
}

// Serves the page's folder on 127.0.0.1 at a free port, as any static server would; host names
// the address under another host name (one the browser maps to 127.0.0.1).
function serve(file, host = '127.0.0.1') {
  const root = path.dirname(file);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const target = path.join(root, name);
    if (!target.startsWith(root + path.sep) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': target.endsWith('.html') ? 'text/html; charset=utf-8' : 'application/octet-stream' });
    fs.createReadStream(target).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://${host}:${server.address().port}/${encodeURIComponent(path.basename(file))}`,
        // The browser's idle connections too: a server waits for them otherwise, a minute
        // and more after the last request.
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

// The two ways the page is opened: straight from disk, and from a server.
async function origins() {
  const file = pagePath();
  if (!fs.existsSync(file)) throw new Error(`no page at ${file}: run 'make web' first`);
  const server = await serve(file);
  return {
    list: [{ name: 'file', url: pathToFileURL(file).href }, { name: 'http', url: server.url }],
    close: server.close,
  };
}

// Opens the page and waits until the engine has shown its first bitmap (unless options.ready is
// false); options.init is a script run in the page before its own.
async function openPage(context, url, options = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  if (options.init) await page.addInitScript(options.init);
  await page.goto(url);
  if (options.ready !== false) {
    await page.waitForFunction(() => document.body.dataset.ready === 'true', null, { timeout: 60000 });
  }
  return { page, problems };
}

module.exports = { launch, serve, origins, openPage, pagePath };
