// The page's budgets on this machine, in headless chromium (as the browser
// test opens it): the first frame after opening, five fresh loads, and each
// level's game logic per frame (index.html?measure=LEVEL).
//   node web/test/measure_page.mjs [LEVELS]     (default 5 levels)
// Prints one line per figure; build the page first (./run.sh web --build-only).

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { homedir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const cache = process.env.SHARKGAME_WEB_CACHE || join(homedir(), '.cache/sharkgame-web');
const { chromium } = createRequire(join(cache, 'node/'))('playwright-core');
const levels = Number(process.argv[2] || 5);

const server = spawn('python3', [join(root, 'scripts/serve_page.py'), join(root, 'build/web'), '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((done) => server.stdout.on('data', (c) => {
  const m = /open (http:\S+)/.exec(String(c));
  if (m) done(m[1]);
}));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });

// Opens `url` in a fresh phone-sized context and resolves to the first line matching `pattern`.
async function lineOf(url, pattern) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const line = new Promise((done) => page.on('console', (m) => pattern.test(m.text()) && done(m.text())));
  await page.goto(url);
  const text = await line;
  await context.close();
  return text;
}

try {
  for (let i = 0; i < 5; ++i) console.log(await lineOf(address, /^sharkgame: first frame/));
  for (let level = 1; level <= levels; ++level)
    console.log(await lineOf(`${address}?measure=${level}`, /^sharkgame: measure/));
} finally {
  await browser.close();
  server.kill();
}
