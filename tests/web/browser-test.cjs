// The browser test of the web build: serves build/web/site on 127.0.0.1,
// opens it in headless Chromium (Debian's, found on PATH) through the DevTools
// protocol with puppeteer-core, plays a touch script with real touch events,
// reads the game's log and trace, checks that the save survives a reload,
// measures frames a second, and writes screenshots.
//
//   node tests/web/browser-test.cjs SITE_DIR OUT_DIR
//
// Prints one line per check and "web: N passed, N failed" last; exits 1 when
// a check failed. SNIP_WEB_SIZES=1080x1920,720x1280 picks the sizes measured.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [siteArg, outDir] = process.argv.slice(2);
const siteDir = siteArg && path.resolve(siteArg);
if (!siteArg || !outDir) {
  console.error('usage: node tests/web/browser-test.cjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what, detail) {
  if (ok) passed++; else failed++;
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (detail ? ' (' + detail + ')' : ''));
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(siteDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(siteDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `test(lines)` holds for the console lines, at most `ms`.
async function waitForLog(lines, test, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) { if (test(lines)) return true; await sleep(100); }
  return test(lines);
}

async function openGame(browser, base, width, height, args) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror ' + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(base + '/?args=' + encodeURIComponent(args.join(' ')), { waitUntil: 'load' });
  return { page, lines };
}

// Frames a second over `seconds`, counted by the page's animation frames.
async function measureFps(page, seconds) {
  return page.evaluate((s) => new Promise((resolve) => {
    let frames = 0; const start = performance.now();
    const tick = () => { frames++; if (performance.now() - start < s * 1000) requestAnimationFrame(tick); else resolve(frames / ((performance.now() - start) / 1000)); };
    requestAnimationFrame(tick);
  }), seconds);
}

// Waits for `n` animation frames of the page (each a game frame).
async function waitFrames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const tick = () => { if (--left <= 0) resolve(); else requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  }), n);
}

// A finger stroke through the DevTools protocol's touch events (CSS pixels from the top-left).
async function stroke(page, points, stepMs) {
  const cdp = await page.target().createCDPSession();
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p[0], y: p[1], id: 1 }] : [] });
  await touch('touchStart', points[0]);
  for (const p of points.slice(1)) { await sleep(stepMs); await touch('touchMove', p); }
  await sleep(stepMs);
  await touch('touchEnd');
  await cdp.detach();
}

async function readFile(page, file) {
  return page.evaluate((f) => { try { return new TextDecoder().decode(Module.FS.readFile(f)); } catch (e) { return null; } }, file);
}

(async () => {
  const server = await serve();
  const base = 'http://127.0.0.1:' + server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'snip-web-profile-'));
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--user-data-dir=' + profile,
    '--autoplay-policy=no-user-gesture-required', '--window-size=1080,1920'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, protocolTimeout: 120000 });
  const report = {};
  try {
    // Start-up screen, then the play screen; a stroke across the head.
    const { page, lines } = await openGame(browser, base, 1080, 1920, ['--seed', '7', '--trace', '/tmp/trace.jsonl']);
    const started = await waitForLog(lines, (l) => l.some((t) => t.includes('seed 7')), 60000);
    check(started, 'the game starts in the browser', started ? '' : lines.slice(-5).join(' | '));
    await sleep(700);
    await page.screenshot({ path: path.join(outDir, 'web-startup.png') });
    const playing = await waitForLog(lines, (l) => l.some((t) => t.includes('ready')), 30000);
    check(playing, 'the start-up screen leads to the play screen', playing ? '' : lines.slice(-5).join(' | '));
    const renderer = lines.find((t) => t.includes('window: drawing') || t.includes('no accelerated renderer')) || '';
    check(renderer.includes('accelerated renderer (opengles2)'), 'the window draws through WebGL', renderer);
    // The customer slides in: 2.5 s of game time, however slow the frames.
    await sleep(2500);
    await waitFrames(page, 150);
    const points = [];
    for (let i = 0; i <= 30; i++) points.push([300 + i * 16, 700 + 60 * Math.sin(i / 3)]);
    await stroke(page, points, 30);
    for (let i = 0; i <= 30; i++) points[i] = [300 + i * 16, 600 + 60 * Math.cos(i / 3)];
    await stroke(page, points, 30);
    await sleep(1500);
    const trace = (await readFile(page, '/tmp/trace.jsonl')) || '';
    const events = trace.split('\n').filter((t) => t).map((t) => JSON.parse(t));
    const cuts = events.filter((e) => e.event === 'cut').length;
    check(cuts > 0, 'a stroke through real touch events cuts hair', cuts + ' cut events in the trace');
    await page.screenshot({ path: path.join(outDir, 'web-play.png') });
    const errors = lines.filter((t) => /^E |pageerror|Aborted/.test(t));
    check(errors.length === 0, 'no errors in the game log', errors.slice(0, 3).join(' | '));
    const saves = events.filter((e) => e.event === 'save' && e.ok).length;
    check(saves > 0, 'the game saved', saves + ' saves');
    await sleep(500);  // IndexedDB written back after the save
    const saved = await readFile(page, '/data/playerInfo.bin');
    report.fps1080 = await measureFps(page, 5);
    await page.close();

    // A reload finds the save in IndexedDB.
    const again = await openGame(browser, base, 1080, 1920, ['--seed', '8']);
    await waitForLog(again.lines, (l) => l.some((t) => t.includes('seed 8')), 60000);
    const reloaded = await readFile(again.page, '/data/playerInfo.bin');
    const created = again.lines.some((t) => t.includes('created the save file'));
    check(saved !== null && reloaded !== null && !created, 'the save survives a reload',
      reloaded === null ? 'no save after the reload' : created ? 'the game made a new save' : '');
    await again.page.close();

    const small = await openGame(browser, base, 720, 1280, ['--screen', '720x1280', '--seed', '9']);
    await waitForLog(small.lines, (l) => l.some((t) => t.includes('ready')), 60000);
    await sleep(1000);
    report.fps720 = await measureFps(small.page, 5);
    await small.page.screenshot({ path: path.join(outDir, 'web-720.png') });
    await small.page.close();
    console.log('frames a second: ' + report.fps1080.toFixed(1) + ' at 1080x1920, ' + report.fps720.toFixed(1) + ' at 720x1280');
  } catch (e) {
    check(false, 'the browser test ran to its end', e.message);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log('web: ' + passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})();
