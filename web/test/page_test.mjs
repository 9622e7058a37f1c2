// The page played as a phone's player would: Debian's chromium, headless, in
// a phone-sized viewport with touch, on the page served from build/web.
//   node --test web/test/page_test.mjs
// Environment: SHARKGAME_BINARY (the desktop build's sharkgame, for the save
// tools), SHARKGAME_WEB_CACHE (where setup put playwright-core),
// PAGE_SCREENSHOTS (a folder: pictures of the page are written there).

import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir, homedir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const cache = process.env.SHARKGAME_WEB_CACHE || join(homedir(), '.cache/sharkgame-web');
const { chromium } = createRequire(join(cache, 'node/'))('playwright-core');
const binary = process.env.SHARKGAME_BINARY || join(root, 'build/default/sharkgame');
const shots = process.env.PAGE_SCREENSHOTS;
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
// Software WebGL on a busy machine draws a few frames a second: waits are long.
const patience = 90000;

// Serves build/web on a free port of this machine; resolves to the address.
function serve() {
  const server = spawn('python3', [join(root, 'scripts/serve_page.py'), join(root, 'build/web'), '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((done, fail) => {
    server.stdout.on('data', (chunk) => {
      const m = /open (http:\S+)/.exec(String(chunk));
      if (m) done({ server, address: m[1] });
    });
    server.on('exit', (code) => fail(new Error(`the page server stopped (${code})`)));
  });
}

// The page's console lines, and waiting for one that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => this.add('page error: ' + e.message));
  }
  add(line) {
    this.lines.push(line);
    this.waiters = this.waiters.filter((w) => !(w.pattern.test(line) && (w.done(line), true)));
  }
  wait(pattern, what, from = 0) {
    const seen = this.lines.slice(from).find((l) => pattern.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((done, fail) => {
      const timer = setTimeout(() => fail(new Error(`no ${what} on the console; last lines:\n` +
        this.lines.slice(-15).join('\n'))), patience);
      this.waiters.push({ pattern, done: (l) => { clearTimeout(timer); done(l); } });
    });
  }
}

const progress = (page) => page.evaluate(() => JSON.parse(Module.ccall('sharkgame_progress', 'string', [], [])));

// Opens the page and waits for its first picture and the start-up screen.
async function open(page, log, address) {
  const from = log.lines.length;
  await page.goto(address);
  await log.wait(/^sharkgame: first frame/, 'first frame', from);
  await log.wait(/event=GameStateChanged/, 'start-up state', from);
}

// Taps the middle until the level plays (a title screen may ask for more than one).
async function start(page, log) {
  const box = await page.locator('#canvas').boundingBox();
  const from = log.lines.length;
  for (let i = 0; i < 10; ++i) {
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    const played = await Promise.race([log.wait(/"state":"Play"/, 'play', from).then(() => true),
      page.waitForTimeout(3000).then(() => false)]);
    if (played) return box;
  }
  throw new Error('tapping the page never started the level');
}

// A finger on the canvas, by the browser's own touch events.
async function drag(page, box, path, stepMs) {
  const cdp = await page.context().newCDPSession(page);
  const at = ([x, y]) => [{ x: box.x + x * box.width, y: box.y + y * box.height, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(path[0]) });
  for (const point of path.slice(1)) {
    await page.waitForTimeout(stepMs);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(point) });
  }
  return async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  };
}

// Pixels of the canvas as the player sees them, classified by colour.
async function look(page) {
  const png = (await page.locator('#canvas').screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data: px, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const counts = { sea: 0, shark: 0, outline: 0, total: width * height };
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x), r = px[i], gr = px[i + 1], b = px[i + 2];
        if (b > r + 60 && b > gr) ++counts.sea;
        // The shark is grey and swims in the middle of the lower half.
        const middle = x > width * 0.3 && x < width * 0.7 && y > height * 0.5 && y < height * 0.8;
        if (middle && Math.abs(r - gr) < 16 && Math.abs(gr - b) < 20 && r > 80 && r < 210) ++counts.shark;
        // Prey is drawn with an outline: green for what the shark may eat, red for the rest.
        if ((r > 190 && gr < 70 && b < 70) || (gr > 190 && r < 70 && b < 70)) ++counts.outline;
      }
    }
    return counts;
  }, png);
}

async function picture(page, name) {
  if (shots) await page.screenshot({ path: join(shots, name) });
}

test('the page plays, keeps and hands over the saved game', { timeout: 600000 }, async (t) => {
  const scratch = mkdtempSync(join(tmpdir(), 'sharkgame-page-'));
  const { server, address } = await serve();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
  t.after(async () => {
    await browser.close();
    server.kill();
    rmSync(scratch, { recursive: true, force: true });
  });
  const context = await browser.newContext({ ...phone, acceptDownloads: true });
  const page = await context.newPage();
  const log = new Console(page);
  let money = 0;

  let box;
  await t.test('a tap starts the level; the canvas shows the sea, the shark and outlined prey', async () => {
    await open(page, log, address);
    await picture(page, 'web_start.png');
    box = await start(page, log);
    // The whole phone screen, at its device pixels.
    assert.deepEqual([box.width, box.height], [390, 844]);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]), [780, 1688]);
    const seen = await look(page);
    await picture(page, 'web_play.png');
    assert.ok(seen.sea > seen.total / 3, `sea pixels ${seen.sea} of ${seen.total}`);
    assert.ok(seen.shark > 400, `shark pixels ${seen.shark}`);
    assert.ok(seen.outline > 30, `outline pixels ${seen.outline}`);
  });

  await t.test('a drag steers the shark to a bite, on the console as in a headless run', async () => {
    const from = log.lines.length;
    // Ahead, then a slow sweep left and right: the shark meets the prey around it.
    const sweep = [[0.5, 0.7], [0.5, 0.6]];
    for (let i = 0; i <= 12; ++i) sweep.push([0.5 + 0.25 * Math.sin(i / 2), 0.6]);
    const lift = await drag(page, box, sweep, 400);
    const bite = await log.wait(/event=CreateFlyingCurrency payload=\{"amount":[1-9]/, 'bite', from);
    assert.match(bite, /^frame=\d+ time=\d+\.\d{3} event=CreateFlyingCurrency payload=/);
    await lift();
    await picture(page, 'web_bite.png');
  });

  await t.test('the money and the level are there after a reload', async () => {
    const from = log.lines.length;
    await page.tap('#gear');
    await log.wait(/^sharkgame: save kept in the browser/, 'save kept', from);
    ({ money } = await progress(page));
    assert.ok(money > 0, `money ${money}`);
    await picture(page, 'web_settings.png');
    const level = (await progress(page)).level;
    await page.reload();
    await log.wait(/^sharkgame: first frame/, 'first frame after the reload', from);
    assert.deepEqual(await progress(page), { money, level });
  });

  await t.test('an exported save decodes with the save tool; an imported one is played', async () => {
    await page.tap('#gear');
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#export')]);
    const file = join(scratch, 'exported.save');
    await download.saveAs(file);
    const xml = execFileSync(binary, ['save', 'decode', file], { encoding: 'utf8' });
    assert.match(xml, new RegExp(`<currentCurrencyAmount>${money}</currentCurrencyAmount>`));

    const richer = xml.replace(/<currentCurrencyAmount>\d+</, '<currentCurrencyAmount>4321<')
      .replace(/<levelCounter>\d+</, '<levelCounter>3<');
    const imported = join(scratch, 'imported.save');
    writeFileSync(imported, execFileSync(binary, ['save', 'encode'], { input: richer }));
    const from = log.lines.length;
    await page.setInputFiles('#import', imported);
    await log.wait(/^sharkgame: first frame/, 'first frame after the import', from);
    assert.deepEqual(await progress(page), { money: 4321, level: 3 });
  });

  await t.test('a wide window shows the game in an upright band in its middle', async () => {
    const wide = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    const desk = await wide.newPage();
    await open(desk, new Console(desk), address);
    const band = await desk.locator('#canvas').boundingBox();
    assert.deepEqual([band.width, band.height, band.x], [405, 720, (1280 - 405) / 2]);
    assert.deepEqual(await desk.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]), [405, 720]);
    await picture(desk, 'web_wide.png');
    await wide.close();
  });

  await t.test('a play recorded in the page (?record) plays again headless to the same events', async () => {
    const fresh = await browser.newContext({ ...phone, acceptDownloads: true });
    const rec = await fresh.newPage();
    const recLog = new Console(rec);
    await open(rec, recLog, address + '?record');
    const recBox = await start(rec, recLog);
    const sweep = [[0.5, 0.7], [0.5, 0.6]];
    for (let i = 0; i <= 12; ++i) sweep.push([0.5 + 0.25 * Math.sin(i / 2), 0.6]);
    const lift = await drag(rec, recBox, sweep, 300);
    await recLog.wait(/event=CreateFlyingCurrency/, 'bite while recording');
    await lift();
    await rec.tap('#gear');
    const [download] = await Promise.all([rec.waitForEvent('download'), rec.tap('#record')]);
    const file = join(scratch, 'play.txt');
    await download.saveAs(file);
    const events = recLog.lines.filter((l) => / event=/.test(l) && /^frame=\d+ /.test(l));
    const last = Number(/^frame=(\d+)/.exec(events[events.length - 1])[1]);
    const replay = execFileSync(binary, ['--headless', '--seed', '0', '--frames', String(last), '--input', file,
      '--events', '--data-dir', join(scratch, 'replay')], { encoding: 'utf8' });
    assert.deepEqual(replay.split('\n').filter((l) => / event=/.test(l)), events);
    await fresh.close();
  });

  await t.test('a file that is not a saved game is refused and changes nothing', async () => {
    await page.tap('#gear');
    const junk = join(scratch, 'junk.save');
    writeFileSync(junk, 'not a save\n');
    await page.setInputFiles('#import', junk);
    await page.waitForFunction(() => /^Not loaded/.test(document.getElementById('note').textContent));
    assert.equal((await progress(page)).money, 4321);
  });
});
