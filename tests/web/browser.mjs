// Debian's Chromium driven through puppeteer-core, for the web build's tests and
// its first-frame benchmark: start the browser, serve the site, open the game.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../tools/web/serve.mjs';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.CONTRIO_WEB_SITE || path.join(repoRoot, 'build-web/site');
export const design = { width: 640, height: 1136 };

// Chromium from CHROMIUM, else the first on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
  } catch {
    throw new Error('no chromium on PATH (sh tools/install-deps.sh --web installs it; or set CHROMIUM)');
  }
}

// A browser that reaches no outside host, on `profile` (a folder the caller
// keeps) or else on a fresh profile that closing the browser removes.
export async function launchBrowser(viewport, { profile } = {}) {
  const ownProfile = !profile;
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'contrio-chromium-'));
  const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: viewport,
    userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (ownProfile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// Ends the browser as a crash would, by SIGKILL: its tabs first (they die
// at once, with no pagehide and nothing more of their scripts), then the
// browser itself. The profile stays as the crash left it.
export async function killBrowser(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  const pages = await browser.pages();
  const crashed = Promise.all(pages.map((page) => new Promise((resolve) => page.once('error', resolve))));
  for (const { type, id } of processInfo) {
    if (type === 'renderer') process.kill(id, 'SIGKILL');
  }
  // The browser has seen its tabs die once puppeteer hears of the crash.
  await Promise.race([crashed, new Promise((resolve) => setTimeout(resolve, 5000))]);
  const exited = new Promise((resolve) => browser.process().once('exit', resolve));
  browser.process().kill('SIGKILL');
  await exited;
  await browser.disconnect().catch(() => {});
}

// The built site (and any extra folders) on a free loopback port.
export async function serveSite(extra = {}) {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) throw new Error(`no site in ${siteDir}: run sh tools/web/build.sh`);
  const server = await serve(siteDir, 0, { extra });
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// Opens the game and waits for its first frame; every console line goes to `log`.
export async function openGame(page, url, log = [], timeout = 120000) {
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('pageerror: ' + error.message));
  await page.goto(url, { waitUntil: 'load', timeout });
  await waitForFirstFrame(page, log, timeout);
  return log;
}

export async function waitForFirstFrame(page, log, timeout = 120000) {
  await page.waitForFunction(() => window.Module && Module.contrioFirstFrameAt !== null, { timeout, polling: 50 })
    .catch(() => { throw new Error('no first frame; console:\n' + log.slice(-30).join('\n')); });
  return page.evaluate(() => Module.contrioFirstFrameAt);
}

// A point in design units (origin bottom left, show-all letterbox) as page pixels on the canvas.
export async function designToPage(page, x, y) {
  const box = await page.$eval('#canvas', (canvas) => { const r = canvas.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; });
  const scale = Math.min(box.width / design.width, box.height / design.height);
  const left = box.x + (box.width - design.width * scale) / 2;
  const top = box.y + (box.height - design.height * scale) / 2;
  return { x: left + x * scale, y: top + (design.height - y) * scale, scale };
}

// Every file under the game's in-memory file system but the assets, as name -> bytes (base64).
export function readGameFiles(page, folder = '/') {
  return page.evaluate((folder) => {
    const out = {};
    const skip = new Set(['/dev', '/proc', '/Resources', '/tmp']);
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = (dir === '/' ? '' : dir) + '/' + name;
        if (skip.has(full)) continue;
        const mode = FS.stat(full).mode;
        if (FS.isDir(mode)) walk(full);
        else if (FS.isFile(mode)) {
          const bytes = FS.readFile(full);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          out[full] = btoa(text);
        }
      }
    };
    walk(folder);
    return out;
  }, folder).then((files) => Object.fromEntries(Object.entries(files).map(([name, data]) => [name, Buffer.from(data, 'base64')])));
}

// How far two PNG pictures are apart, decoded by the browser: the share of
// pixels whose largest channel difference exceeds `threshold` (0-255) and the
// mean and the largest channel difference. Pictures of other sizes are reported as such.
export function comparePngs(page, a, b, threshold) {
  return page.evaluate(async (a, b, threshold) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = await Promise.all([pixels(a), pixels(b)]);
    if (p.width !== q.width || p.height !== q.height) return { sizes: [[p.width, p.height], [q.width, q.height]] };
    let over = 0, sum = 0, largest = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(p.data[i + c] - q.data[i + c]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > threshold) ++over;
      largest = Math.max(largest, most);
    }
    const count = p.data.length / 4;
    return { differing: over / count, meanDifference: sum / (count * 3), largestDifference: largest };
  }, a.toString('base64'), b.toString('base64'), threshold);
}
