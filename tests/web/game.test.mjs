// The web build in Debian's Chromium: the README's input script against the
// desktop program's shots, a phone's taps into stage 0, progress across a reload.
//   node --test tests/web/game.test.mjs
// The site comes from build-web/site (CONTRIO_WEB_SITE), the desktop program
// from build/platform/linux/contrio (CONTRIO_DESKTOP_PROGRAM); the shots and
// screenshots it takes are left in build-web/test-output (CONTRIO_WEB_OUTPUT).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { comparePngs, designToPage, launchBrowser, openGame, readGameFiles, repoRoot, serveSite, waitForFirstFrame } from './browser.mjs';

const outputDir = process.env.CONTRIO_WEB_OUTPUT || path.join(repoRoot, 'build-web/test-output');
const desktopProgram = process.env.CONTRIO_DESKTOP_PROGRAM || path.join(repoRoot, 'build/platform/linux/contrio');
const readmeScript = path.join(repoRoot, 'docs/screenshots/readme.txt');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
fs.mkdirSync(outputDir, { recursive: true });

// A pixel differs when one of its channels is more than 10 % of full scale
// away. Measured with Mesa's llvmpipe (desktop) against SwiftShader (Chromium):
// no pixel of the six shots differs so, the largest channel difference is 12
// of 255 (blending's rounding); a wrong frame, a missing picture or a shifted
// layout differs in several per cent (a missing ad card: 0.6 to 30 %).
const channelThreshold = 26;
const differingAllowed = 0.005;

let site;
before(async () => { site = await serveSite({ '/test-scripts/': path.dirname(readmeScript) }); });
after(() => site.server.close());

describe('the README input script on the fixed clock', () => {
  it('takes the desktop program\'s six shots', { timeout: 900000 }, async () => {
    const shots = [...fs.readFileSync(readmeScript, 'utf8').matchAll(/^shot\s+(\S+)/gm)].map((m) => m[1]);
    assert.equal(shots.length, 6);
    const desktop = desktopShots();
    const browser = await launchBrowser({ width: 640, height: 1136, deviceScaleFactor: 1 });
    try {
      const page = await browser.newPage();
      const log = await openGame(page, site.base + 'index.html?script=/test-scripts/readme.txt');
      await page.waitForFunction(() => Module.contrioScriptExit !== null, { timeout: 840000, polling: 500 })
        .catch(() => { throw new Error('the script did not end; console:\n' + log.slice(-30).join('\n')); });
      assert.equal(await page.evaluate(() => Module.contrioScriptExit), 0, log.slice(-30).join('\n'));
      const files = await readGameFiles(page);
      const compare = await browser.newPage();
      const rows = [];
      for (const shot of shots) {
        const web = Object.entries(files).find(([name]) => path.basename(name) === shot)?.[1];
        assert.ok(web, `the web run wrote no ${shot}; it wrote ${Object.keys(files).join(', ')}`);
        assert.ok(desktop[shot], `the desktop run wrote no ${shot}`);
        fs.writeFileSync(path.join(outputDir, 'web-' + shot), web);
        fs.writeFileSync(path.join(outputDir, 'desktop-' + shot), desktop[shot]);
        const result = await comparePngs(compare, web, desktop[shot], channelThreshold);
        rows.push({ shot, ...result });
      }
      console.log(JSON.stringify({ event: 'screenshots', channelThreshold, rows }));
      for (const row of rows) {
        assert.ok(!row.sizes, `${row.shot}: sizes differ ${JSON.stringify(row.sizes)}`);
        assert.ok(row.differing <= differingAllowed,
          `${row.shot}: ${(row.differing * 100).toFixed(2)} % of pixels differ (see ${outputDir})`);
      }
    } finally {
      await browser.close();
    }
  });
});

// The desktop program plays the same script headless in a scratch folder.
function desktopShots() {
  assert.ok(fs.existsSync(desktopProgram), `no desktop program at ${desktopProgram}: build it first (README)`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'contrio-desktop-shots-'));
  try {
    execFileSync(desktopProgram, ['--script', readmeScript], { cwd: work, stdio: 'inherit', timeout: 300000,
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    return Object.fromEntries(fs.readdirSync(work).filter((f) => f.endsWith('.png')).map((f) => [f, fs.readFileSync(path.join(work, f))]));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

describe('on a phone (390 x 844 at device scale 3, touch)', () => {
  let browser, page, releaseRest;
  const log = [];
  const soundButton = { x: 320, y: 165 };
  const shots = {};

  before(async () => {
    browser = await launchBrowser({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    page = await browser.newPage();
    releaseRest = await holdBackRestPack(page);
  });
  after(() => browser?.close());

  const tap = async (x, y) => {
    const point = await designToPage(page, x, y);
    await page.touchscreen.tap(point.x, point.y);
  };
  // The sound button as drawn, 130 design units square.
  const soundButtonShot = async () => {
    const centre = await designToPage(page, soundButton.x, soundButton.y);
    const half = 65 * centre.scale;
    return page.screenshot({ clip: { x: centre.x - half, y: centre.y - half, width: 2 * half, height: 2 * half } });
  };
  const waitForLine = (pattern, timeout) => waitForConsole(log, pattern, timeout);
  const missedAssets = () => log.filter((line) => /not found/.test(line));

  it('draws the title from the boot pack alone', { timeout: 180000 }, async () => {
    await openGame(page, site.base + 'index.html?verbose', log);
    await sleep(3000);  // the title is ready 2.32 s after it is built
    assert.equal(await page.evaluate(() => Module.contrioRestPack.ready), false);
    assert.deepEqual(missedAssets(), []);
    fs.writeFileSync(path.join(outputDir, 'phone-title.png'), await page.screenshot());
    shots.soundOn = await soundButtonShot();
    releaseRest();
    await page.waitForFunction(() => Module.contrioRestPack.ready, { timeout: 120000 });
  });

  it('taps from the title into stage 0 and answers its first question', { timeout: 180000 }, async () => {
    await tap(soundButton.x, soundButton.y);  // sound off, kept for the reload below
    await sleep(500);
    shots.soundOff = await soundButtonShot();
    const compare = await browser.newPage();
    assert.ok((await comparePngs(compare, shots.soundOn, shots.soundOff, channelThreshold)).differing > 0.05,
      'the sound button did not change');
    await compare.close();

    await tap(320, 600);  // start: a fresh profile goes to the intro of stage 0
    await waitForLine(/GoogleAnalytics\.trackView 正在游戏/, 60000);
    // The counterpart walks in; then the taps of docs/screenshots/readme.txt: two
    // lines, the question, the answer modal. Height 600 lies on a card whether
    // the modal stacks three (the lowest) or four (the second from the bottom).
    await sleep(5000);
    for (const wait of [1000, 1000, 1000, 1500]) {
      await tap(320, 600);
      await sleep(wait);
    }
    fs.writeFileSync(path.join(outputDir, 'phone-answers.png'), await page.screenshot());
    await tap(320, 600);
    await sleep(1500);
    const answered = storedKeys(await readGameFiles(page), /already_select_option_0_\d+_\d+/);
    assert.ok(answered.length > 0, 'no answer of stage 0 was stored; console:\n' + log.slice(-20).join('\n'));
    shots.answered = answered;
  });

  it('keeps the progress and the sound setting across a reload', { timeout: 180000 }, async () => {
    await sleep(1000);
    log.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page, log);
    await sleep(3000);
    // The title with sound off is drawn from the boot pack as well.
    assert.equal(await page.evaluate(() => Module.contrioRestPack.ready), false);
    assert.deepEqual(missedAssets(), []);
    const compare = await browser.newPage();
    const soundButtonNow = await soundButtonShot();
    assert.ok((await comparePngs(compare, soundButtonNow, shots.soundOff, channelThreshold)).differing < 0.01,
      'the sound button is not the "off" one after the reload');
    await compare.close();
    const files = await readGameFiles(page);
    assert.deepEqual(storedKeys(files, /already_select_option_0_\d+_\d+/), shots.answered);
    assert.deepEqual(storedKeys(files, /bgm_enable/), ['bgm_enable']);
    releaseRest();
  });
});

// Every request for the rest pack waits until the returned function is called
// (and later ones pass at once).
async function holdBackRestPack(page) {
  let held = [], holding = true;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (holding && /\/rest\.data$/.test(new URL(request.url()).pathname)) held.push(request);
    else request.continue();
  });
  return () => {
    holding = false;
    for (const request of held) request.continue();
    held = [];
    holding = true;  // the next page load is held back again
  };
}

// The store keys matching `pattern` found in the game's files (SQLite keeps a key's text as it is).
function storedKeys(files, pattern) {
  const found = new Set();
  for (const bytes of Object.values(files)) {
    for (const match of bytes.toString('latin1').matchAll(new RegExp(pattern.source, 'g'))) found.add(match[0]);
  }
  return [...found].sort();
}

async function waitForConsole(log, pattern, timeout) {
  for (const start = Date.now(); Date.now() - start < timeout; await sleep(100)) {
    if (log.some((line) => pattern.test(line))) return;
  }
  throw new Error(`no console line ${pattern} in ${timeout / 1000} s; console:\n` + log.slice(-20).join('\n'));
}
