// The web build in Debian's Chromium: the README's input script against the
// desktop program's shots, a phone's taps into stage 0, progress across a reload
// and across a tab and browser killed right after a write.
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
import { comparePngs, designToPage, killBrowser, launchBrowser, openGame, readGameFiles, repoRoot, serveSite, waitForFirstFrame } from './browser.mjs';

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

  const tap = (x, y) => tapDesign(page, x, y);
  // The sound button as drawn, 130 design units square.
  const soundButtonShot = async () => {
    const centre = await designToPage(page, soundButton.x, soundButton.y);
    const half = 65 * centre.scale;
    return page.screenshot({ clip: { x: centre.x - half, y: centre.y - half, width: 2 * half, height: 2 * half } });
  };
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

    await openFirstAnswers(page, log);
    fs.writeFileSync(path.join(outputDir, 'phone-answers.png'), await page.screenshot());
    await tap(...firstAnswer);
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

// Every write to the writable folder is also copied synchronously into
// localStorage, since IndexedDB lands it only a few milliseconds later.
describe('progress in the browser\'s storage', () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
  const answerKey = /already_select_option_0_\d+_\d+/;

  it('keeps an answer when its tab and the browser are killed before IndexedDB has it', { timeout: 300000 }, async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'contrio-profile-'));
    try {
      let browser = await launchBrowser(phone, { profile });
      let answered;
      try {
        const page = await browser.newPage();
        const log = await openGame(page, site.base + 'index.html?verbose');
        await page.waitForFunction(() => Module.contrioRestPack.ready, { timeout: 120000 });
        // From here on no write-back reaches IndexedDB: the tab goes in the milliseconds one takes.
        await page.evaluate(() => {
          const sync = FS.syncfs;
          FS.syncfs = (populate, done) => { if (populate) sync(populate, done); };
        });
        await sleep(3000);  // the title takes its taps 2.32 s after it is built
        await openFirstAnswers(page, log);
        await tapDesign(page, ...firstAnswer);
        answered = await (await page.waitForFunction((pattern) => {
          const copy = localStorage.getItem('contrio.mirror:store.db');
          const found = copy && atob(copy.split(' ')[2]).match(new RegExp(pattern, 'g'));
          return found && [...new Set(found)].sort();
        }, { timeout: 30000, polling: 50 }, answerKey.source)).jsonValue();
        await killBrowser(browser);
        browser = null;
      } finally {
        await browser?.close();
      }

      browser = await launchBrowser(phone, { profile });
      try {
        const page = await browser.newPage();
        const log = await openGame(page, site.base + 'index.html');
        assert.deepEqual(storedKeys(await readGameFiles(page, '/data'), answerKey), answered, log.join('\n'));
        assert.equal(log.filter((line) => /store\.db taken from its localStorage copy/.test(line)).length, 1, log.join('\n'));
        // The launch's own write carries the answer to IndexedDB; then its copy goes.
        await waitForNoCopies(page);
        const inIndexedDB = await page.evaluate(() => new Promise((resolve, reject) => {
          const open = indexedDB.open('/data');
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/store.db');
            get.onsuccess = () => resolve(Array.from(get.result.contents, (byte) => String.fromCharCode(byte)).join(''));
          };
        }));
        assert.deepEqual(storedKeys({ store: Buffer.from(inIndexedDB, 'latin1') }, answerKey), answered);
      } finally {
        await browser.close();
      }
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  it('sets damaged copies aside at start-up and keeps IndexedDB\'s files', { timeout: 180000 }, async () => {
    const browser = await launchBrowser(phone);
    try {
      const page = await browser.newPage();
      const log = await openGame(page, site.base + 'index.html');
      await waitForNoCopies(page);
      const damaged = {
        'store.db': '999999999 24576 @@not base64@@',
        'contrio_3.plist': 'x7 4 AAAAAA==',
        'contrio_4.plist': '999999999 300 QUJD',
        'contrio_5.plist': 'no fields',
        '../outside': '999999999 3 QUJD',
      };
      await page.evaluate((damaged) => {
        for (const [name, value] of Object.entries(damaged)) localStorage.setItem('contrio.mirror:' + name, value);
      }, damaged);
      log.length = 0;
      await page.reload({ waitUntil: 'load' });
      await waitForFirstFrame(page, log);
      await waitForNoCopies(page);
      for (const name of Object.keys(damaged)) {
        const lines = log.filter((line) => line.includes(`the localStorage copy of ${name} is damaged`));
        assert.equal(lines.length, 1, `${name}:\n${log.join('\n')}`);
      }
      assert.deepEqual(log.filter((line) => /pageerror/.test(line)), []);
      // The store opened as IndexedDB gave it, and none of the copies became a file.
      const files = await readGameFiles(page, '/');
      assert.deepEqual(Object.keys(files).sort(), ['/data/.copy-generation', '/data/store.db']);
      assert.deepEqual(storedKeys(files, /already_initialize/), ['already_initialize']);
      const setAside = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
        .filter((key) => key.startsWith('contrio.mirror-damaged:')).map((key) => [key.slice(23), localStorage.getItem(key)])));
      assert.deepEqual(setAside, damaged);
    } finally {
      await browser.close();
    }
  });

  // Three flips of the title's sound switch, each a store write; what the game was told of each.
  const conditions = {
    localStorageUnavailable: () => Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The document is sandboxed', 'SecurityError'); } }),
    localStorageFull: () => {
      for (let i = 0, chunk = 'x'.repeat(1 << 20); chunk.length > 0; ++i) {
        try { localStorage.setItem('filler' + i, chunk); } catch { chunk = chunk.slice(0, chunk.length >> 1); }
      }
    },
    indexedDBAbsent: () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
    indexedDBRefused: () => { IDBFactory.prototype.open = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); }; },
  };
  // Once the game is running: every write-back to IndexedDB fails (its quota is gone).
  const indexedDBWritesFail = () => {
    const sync = FS.syncfs;
    FS.syncfs = (populate, done) => populate ? sync(populate, done) : setTimeout(() => done(new Error('QuotaExceededError')));
  };
  const cases = [
    { name: 'localStorage unavailable', before: ['localStorageUnavailable'], reported: [1, 1, 1], once: /localStorage is unavailable/ },
    { name: 'localStorage full', before: ['localStorageFull'], reported: [1, 1, 1], once: /localStorage cannot take the copy of store\.db/ },
    { name: 'IndexedDB writes failing: the copy holds them', failWrites: true, reported: [1, 1, 1],
      once: /could not be written to the browser's storage/ },
    { name: 'IndexedDB writes failing, localStorage full', before: ['localStorageFull'], failWrites: true, reported: [1, 0, 0] },
    { name: 'no IndexedDB', before: ['indexedDBAbsent'], reported: [0, 0, 0], once: /IndexedDB is unavailable/ },
    { name: 'IndexedDB refused, localStorage unavailable', before: ['indexedDBRefused', 'localStorageUnavailable'], reported: [0, 0, 0],
      once: /could not be read from the browser's storage: SecurityError/ },
  ];
  it('counts a write as stored only where it was stored', { timeout: 300000 }, async () => {
    const browser = await launchBrowser(phone);
    try {
      for (const { name, before = [], failWrites, reported, once } of cases) {
        const context = await browser.createBrowserContext();
        try {
          const page = await context.newPage();
          for (const condition of before) await page.evaluateOnNewDocument(conditions[condition]);
          const log = await openGame(page, site.base + 'index.html');
          await sleep(3000);  // the title takes its taps 2.32 s after it is built
          if (failWrites) await page.evaluate(indexedDBWritesFail);
          await page.evaluate(() => {
            const writeBack = Module.contrioWriteBack;
            window.reported = [];
            Module.contrioWriteBack = () => { const stored = writeBack(); window.reported.push(stored); return stored; };
          });
          // A flip writes music and effects: stored when both were.
          const flips = [];
          for (let flip = 0; flip < 3; ++flip) {
            await tapDesign(page, 320, 165);
            await sleep(700);
            flips.push(await page.evaluate(() => window.reported.splice(0)));
          }
          assert.ok(flips.every((writes) => writes.length > 0), `${name}: a flip wrote nothing`);
          assert.deepEqual(flips.map((writes) => Math.min(...writes)), reported, `${name}:\n${log.join('\n')}`);
          if (once) assert.equal(log.filter((line) => once.test(line)).length, 1, `${name}:\n${log.join('\n')}`);
          assert.deepEqual(log.filter((line) => /pageerror|Aborted/.test(line)), [], name);
        } finally {
          await context.close();
        }
      }
    } finally {
      await browser.close();
    }
  });
});

// Until every localStorage copy of the writable folder is gone: IndexedDB holds it all.
function waitForNoCopies(page) {
  return page.waitForFunction(() => !Object.keys(localStorage).some((key) => key.startsWith('contrio.mirror:')),
    { timeout: 30000, polling: 50 });
}

// A point in design units tapped on the touch screen.
async function tapDesign(page, x, y) {
  const point = await designToPage(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
}

// Height 600 lies on a card whether the answer modal stacks three (the lowest)
// or four (the second from the bottom).
const firstAnswer = [320, 600];

// From the title of a fresh profile (the rest pack in) to the answer modal of
// stage 0's first question: the start, then the taps of
// docs/screenshots/readme.txt (two lines, the question, the modal).
async function openFirstAnswers(page, log) {
  await tapDesign(page, 320, 600);
  await waitForConsole(log, /GoogleAnalytics\.trackView 正在游戏/, 60000);
  await sleep(5000);  // the counterpart walks in
  for (const wait of [1000, 1000, 1000, 1500]) {
    await tapDesign(page, 320, 600);
    await sleep(wait);
  }
}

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
