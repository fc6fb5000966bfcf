// The browser test of the web build: serves build/web/site on 127.0.0.1
// with scripts/web-serve.py, opens it in headless Chromium (Debian's, found
// on PATH) through the DevTools protocol with puppeteer-core, plays a touch
// script with real touch events, reads the game's log and trace, checks that
// the save survives a reload, measures frames a second, and writes
// screenshots. Then, as a phone (390 x 844 CSS pixels at scale 3, touch):
// the web app installs (manifest, icons, service worker), plays offline,
// vibrates only with vibration on, holds while hidden, fills the screen and
// leaves on Back; and it measures the heaviest stroke's frames.
//
//   node tests/web/browser-test.cjs SITE_DIR OUT_DIR
//
// Prints one line per check and "web: N passed, N failed" last; exits 1 when
// a check failed. SNIP_WEB_STROKES=N only measures the heaviest stroke, N
// rounds of every size and throttling, and prints each figure's median.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync, spawn } = require('child_process');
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

// The server a player runs (scripts/web.sh), on a free port.
function serve() {
  const script = path.join(__dirname, '..', '..', 'scripts', 'web-serve.py');
  const server = spawn('/usr/bin/python3', [script, siteDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, port: Number(m[1]) });
    });
    server.on('exit', (code) => reject(new Error('the web server ended (' + code + ')')));
  });
}

// One GET with the given request headers: { status, headers, body }.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

// A PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes them) as
// { width, height, channels, pixels }.
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || ![2, 6].includes(body[9])) throw new Error('an unexpected PNG layout');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0, b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a; else if (filter === 2) v += b; else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      pixels[y * stride + i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Pixels of row `y` of a decoded PNG that are black (or nearly).
function blackInRow(png, y) {
  let black = 0;
  for (let x = 0; x < png.width; x++) {
    const i = (y * png.width + x) * png.channels;
    if (png.pixels[i] < 16 && png.pixels[i + 1] < 16 && png.pixels[i + 2] < 16) black++;
  }
  return black;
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

async function openGame(browser, base, width, height, args, scale = 1) {
  const page = await browser.newPage();
  const lines = [], types = [];
  page.on('console', (m) => { lines.push(m.text()); types.push(m.type()); });
  page.on('pageerror', (e) => { lines.push('pageerror ' + e.message); types.push('error'); });
  // Counts the page's vibrations (a desktop browser has no vibrator of its own).
  await page.evaluateOnNewDocument(() => {
    window.snipVibrations = 0;
    Navigator.prototype.vibrate = function () { window.snipVibrations++; return true; };
  });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await page.goto(base + '/?args=' + encodeURIComponent(args.join(' ')), { waitUntil: 'load' });
  return { page, lines, types };
}

// Where a logical screen point (pixels from the bottom-left of 1080 x 1920)
// shows in a `width` x `height` viewport, in CSS pixels from the top-left.
function toPage(width, height, x, y) {
  const s = Math.min(width / 1080, height / 1920);
  return [(width - 1080 * s) / 2 + x * s, (height - 1920 * s) / 2 + (1920 - y) * s];
}

// A tap at a logical screen point.
async function tap(page, width, height, x, y) {
  const p = toPage(width, height, x, y);
  await stroke(page, [p, p], 60);
}

// The heaviest stroke of the first tutorial customer: four sweeps to and fro
// over the whole head of hair, about 2.4 s long.
function heavyStroke(width, height) {
  const points = [];
  for (let pass = 0; pass < 4; pass++) {
    for (let j = 0; j < 20; j++) {
      const t = j / 19;
      points.push(toPage(width, height, pass % 2 ? 840 - 600 * t : 240 + 600 * t, 1660 - (pass * 20 + j) * 7));
    }
  }
  return points;
}

// The page's frames while `during` runs: frames a second and the longest frame (ms).
async function framesDuring(page, during) {
  await page.evaluate(() => {
    window.snipFrameTimes = [];
    const tick = (t) => { if (window.snipFrameTimes) { window.snipFrameTimes.push(t); requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
  });
  await during();
  const times = await page.evaluate(() => { const t = window.snipFrameTimes; window.snipFrameTimes = null; return t; });
  let worst = 0;
  for (let i = 1; i < times.length; i++) worst = Math.max(worst, times[i] - times[i - 1]);
  const seconds = (times[times.length - 1] - times[0]) / 1000;
  return { fps: (times.length - 1) / seconds, worst, frames: times.length - 1 };
}

// The game's trace as events.
async function readTrace(page, file) {
  const text = (await readFile(page, file)) || '';
  return text.split('\n').filter((t) => t).map((t) => JSON.parse(t));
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
  const { server, port } = await serve();
  const base = 'http://127.0.0.1:' + port;
  const wasm = await get(base + '/snip-salon.wasm', { 'Accept-Encoding': 'gzip, deflate, br' });
  check(wasm.status === 200 && wasm.headers['content-type'] === 'application/wasm' &&
        wasm.headers['content-encoding'] === 'gzip', 'the server sends the WebAssembly as application/wasm, compressed',
        wasm.headers['content-type'] + ', ' + wasm.headers['content-encoding'] + ', ' + wasm.body.length + ' bytes');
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

    // A fresh start of the first tutorial customer (a data folder in memory,
    // not the saved one), measured during the heaviest stroke.
    const heavy = async (width, height, scale, throttle) => {
      const run = await openGame(browser, base, width, height,
        ['--seed', '7', '--data-dir', '/tmp/fresh', '--trace', '/tmp/heavy.jsonl'], scale);
      await waitForLog(run.lines, (l) => l.some((t) => t.includes('ready')), 60000);
      await sleep(2500);
      await waitFrames(run.page, 150);
      const cdp = await run.page.target().createCDPSession();
      if (throttle) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
      const frames = await framesDuring(run.page, () => stroke(run.page, heavyStroke(width, height), 30));
      if (throttle) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      const cuts = (await readTrace(run.page, '/tmp/heavy.jsonl')).filter((e) => e.event === 'cut').length;
      await cdp.detach();
      await run.page.close();
      const what = width + 'x' + height + (scale !== 1 ? ' at scale ' + scale : '') + (throttle ? ', CPU ' + throttle + 'x slower' : '');
      console.log('heaviest stroke, ' + what + ': ' + frames.fps.toFixed(1) + ' frames a second, worst frame ' +
                  frames.worst.toFixed(0) + ' ms (' + frames.frames + ' frames, ' + cuts + ' cuts)');
      return frames;
    };
    if (process.env.SNIP_WEB_STROKES) {
      const sets = [[1080, 1920, 1, 0], [1080, 1920, 1, 4], [390, 844, 1, 0], [390, 844, 1, 4], [390, 844, 3, 0], [390, 844, 3, 4]];
      const got = sets.map(() => []);
      for (let round = 0; round < Number(process.env.SNIP_WEB_STROKES); round++)
        for (let k = 0; k < sets.length; k++) got[k].push(await heavy(...sets[k]));
      const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
      sets.forEach((set, k) => console.log('median of ' + got[k].length + ', ' + set.join(' ') + ': ' +
        median(got[k].map((f) => f.fps)).toFixed(1) + ' frames a second, worst frame ' + median(got[k].map((f) => f.worst)).toFixed(0) + ' ms'));
      return;
    }
    await heavy(1080, 1920, 1, 0);

    // ---- The phone: 390 x 844 CSS pixels at scale 3, touch. ----
    const W = 390, H = 844;
    const ready = (from) => (l) => l.slice(from).some((t) => t.includes('ready'));
    const phone = await openGame(browser, base, W, H, ['--seed', '11', '--trace', '/tmp/trace.jsonl'], 3);
    const ppage = phone.page;
    const pcdp = await ppage.target().createCDPSession();
    check(await waitForLog(phone.lines, ready(0), 60000), 'the game starts on the phone', phone.lines.slice(-3).join(' | '));
    const seedAt = phone.lines.findIndex((t) => t.includes('seed 11'));
    const warned = phone.lines.filter((t, k) => t.startsWith('I ') && phone.types[k] !== 'log');
    check(seedAt >= 0 && phone.types[seedAt] === 'log' && warned.length === 0, 'the game log reaches the console as log lines',
      warned.slice(0, 2).join(' | '));

    // Installable: a valid manifest with the icons it names, and a service
    // worker in control once the page has been loaded again.
    const manifest = await pcdp.send('Page.getAppManifest');
    const app = JSON.parse(manifest.data || '{}');
    check(manifest.errors.length === 0 && app.display === 'fullscreen' && app.orientation === 'portrait' && app.start_url,
      'the manifest is valid', JSON.stringify(manifest.errors));
    const sizes = [];
    for (const icon of app.icons || []) {
      const png = decodePng((await get(base + '/' + icon.src, {})).body);
      sizes.push(icon.src + ' ' + png.width + 'x' + png.height + (png.width + 'x' + png.height === icon.sizes ? '' : ' (not ' + icon.sizes + ')'));
    }
    check(sizes.length === 3 && sizes.every((t) => !t.includes('not')) && (app.icons || []).some((i) => i.purpose === 'maskable'),
      'the icons are there at their sizes, one maskable', sizes.join(', '));
    await ppage.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    let from = phone.lines.length;
    await ppage.reload({ waitUntil: 'load' });
    await waitForLog(phone.lines, ready(from), 60000);
    const controlled = await ppage.evaluate(() => !!navigator.serviceWorker.controller);
    check(controlled, 'the service worker controls the page');
    const installable = await pcdp.send('Page.getInstallabilityErrors');
    check(installable.installabilityErrors.length === 0, 'the browser finds the web app installable',
      JSON.stringify(installable.installabilityErrors));

    // The whole screen shows the salon: no black row at the top or the bottom.
    await sleep(2500);
    await waitFrames(ppage, 150);
    const shot = await ppage.screenshot({ path: path.join(outDir, 'web-phone.png') });
    const png = decodePng(Buffer.from(shot));
    const blackTop = blackInRow(png, 0) + blackInRow(png, 2), blackBottom = blackInRow(png, png.height - 1) + blackInRow(png, png.height - 3);
    check(png.height >= 2500 && blackTop === 0 && blackBottom === 0, 'the picture fills the phone, no black rows',
      png.width + 'x' + png.height + ', black pixels in the top rows ' + blackTop + ', in the bottom rows ' + blackBottom);

    // Hidden behind another page: game time stands still, then goes on.
    let pevents;
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const hidden = await ppage.evaluate(() => document.visibilityState);
    await sleep(2000);
    await ppage.bringToFront();
    await other.close();
    await sleep(1000);
    pevents = await readTrace(ppage, '/tmp/trace.jsonl');
    const pauses = pevents.filter((e) => e.event === 'pause'), resumes = pevents.filter((e) => e.event === 'resume');
    const pause = pauses[pauses.length - 1], resume = resumes[resumes.length - 1];
    check(hidden === 'hidden' && pause && resume && pause.frame === resume.frame && pause.time === resume.time,
      'while the page is hidden, frames and game time stand still',
      hidden + ', ' + JSON.stringify(pause) + ' ' + JSON.stringify(resume));
    check(phone.lines.some((t) => t.includes('paused: the page is hidden')), 'the log says why the game paused');
    // What was written by then is in the browser's lasting storage (IndexedDB), the log too.
    const kept = await ppage.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onerror = () => resolve('');
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/snip-salon.log');
        get.onerror = () => resolve('');
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      };
    }));
    check(kept.includes('paused: the page is hidden'), 'when the game pauses, its data folder is written to IndexedDB',
      kept.length + ' bytes of log kept');

    // Vibration starts off: cuts never vibrate. The stroke also shows that
    // the game goes on after the page was shown again.
    await stroke(ppage, heavyStroke(W, H).slice(0, 20), 30);
    await sleep(800);
    pevents = await readTrace(ppage, '/tmp/trace.jsonl');
    const quietCuts = pevents.filter((e) => e.event === 'cut').length;
    const quiet = await ppage.evaluate(() => window.snipVibrations);
    check(quietCuts > 0 && quiet === 0, 'with vibration off, cuts do not vibrate', quietCuts + ' cuts, ' + quiet + ' vibrations');
    const lastCut = pevents.filter((e) => e.event === 'cut').pop();
    check(resume && lastCut && lastCut.frame > resume.frame, 'the game goes on after the page is shown again');

    // Offline: the reload comes from the service worker's copy and plays.
    await ppage.setOfflineMode(true);
    from = phone.lines.length;
    await ppage.reload({ waitUntil: 'load' });
    const offlineReady = await waitForLog(phone.lines, ready(from), 60000);
    check(offlineReady, 'with the network off, a reload starts the game', phone.lines.slice(-3).join(' | '));
    await sleep(2500);
    await waitFrames(ppage, 150);
    // Vibration on (the settings button, then its switch, before the first
    // cut hides them), still offline: cuts vibrate.
    await tap(ppage, W, H, 100, 560);
    await sleep(1200);
    await tap(ppage, W, H, 235, 560);
    await sleep(500);
    pevents = await readTrace(ppage, '/tmp/trace.jsonl');
    const switched = pevents.some((e) => e.event === 'setting' && e.switch === 'vibration' && e.on === true);
    const beforeLoud = pevents.filter((e) => e.event === 'cut').length;
    const vibrationsBefore = await ppage.evaluate(() => window.snipVibrations);
    await stroke(ppage, heavyStroke(W, H).slice(20, 60), 30);
    await sleep(800);
    pevents = await readTrace(ppage, '/tmp/trace.jsonl');
    const loudCuts = pevents.filter((e) => e.event === 'cut');
    const loud = (await ppage.evaluate(() => window.snipVibrations)) - vibrationsBefore;
    check(switched && loudCuts.length > beforeLoud && loud > 0, 'with vibration on, cuts vibrate',
      (switched ? '' : 'the switch did not turn on; ') + (loudCuts.length - beforeLoud) + ' cuts, ' + loud + ' vibrations');

    const offlineCuts = (await readTrace(ppage, '/tmp/trace.jsonl')).filter((e) => e.event === 'cut').length;
    check(offlineCuts > 0, 'with the network off, a stroke cuts hair', offlineCuts + ' cuts');
    await ppage.setOfflineMode(false);
    await pcdp.detach();

    // Back leaves the page (after asking for the exit advertisement): on a
    // page opened afresh, and on the one that was loaded again.
    const leaves = async (run) => {
      await run.page.bringToFront();  // a page behind another is paused, its keys kept for later
      await sleep(500);
      const at = run.page.url();
      await run.page.evaluate(() => history.back());
      for (let k = 0; k < 100; k++) { if (run.page.url() !== at) break; await sleep(100); }
      return run.page.url() !== at && run.lines.some((t) => t.includes('leaving the page')) ? '' : 'still on ' + run.page.url();
    };
    const leaving = await openGame(browser, base, W, H, ['--seed', '12'], 3);
    await waitForLog(leaving.lines, ready(0), 60000);
    await sleep(1000);
    const fresh = await leaves(leaving), backAfterReload = await leaves(phone);
    check(!fresh && !backAfterReload, 'Back leaves the page', (fresh && 'fresh: ' + fresh) + (backAfterReload && ' reloaded: ' + backAfterReload));
    await leaving.page.close();
    await ppage.close();

    await heavy(W, H, 1, 0);
    await heavy(W, H, 1, 4);
    await heavy(W, H, 3, 0);
    await heavy(W, H, 3, 4);
    await heavy(1080, 1920, 1, 4);
    console.log('frames a second: ' + report.fps1080.toFixed(1) + ' at 1080x1920, ' + report.fps720.toFixed(1) + ' at 720x1280');
  } catch (e) {
    check(false, 'the browser test ran to its end', e.message);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log('web: ' + passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})();
