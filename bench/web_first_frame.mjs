// The web build's first frame: time from navigation to the title's first frame
// in Debian's Chromium, from a cold cache, (a) over a 9 Mbit/s link with 150 ms
// latency and (b) on loopback with the CPU slowed 4x. Each figure stands beside
// a bare page's first WebGL frame under the same conditions (the floor any page
// pays), as a ratio. Goals: under 3 s for (a), under 1 s for (b).
//   node bench/web_first_frame.mjs [RUNS]       (after sh tools/web/build.sh; RUNS 5)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, serveSite } from '../tests/web/browser.mjs';

const runs = Number(process.argv[2] || 5);
const conditions = [
  { name: '9 Mbit/s, 150 ms', goalMs: 3000, network: { latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 } },
  { name: 'loopback, CPU 4x slower', goalMs: 1000, cpuRate: 4 },
];

// The floor: a page that draws one WebGL frame and says when.
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'contrio-bare-page-'));
fs.writeFileSync(path.join(bareDir, 'index.html'), `<!doctype html><canvas id="c" style="width:100vw;height:100vh"></canvas><script>
  window.Module = { contrioFirstFrameAt: null };
  requestAnimationFrame(() => {
    const gl = document.getElementById('c').getContext('webgl', { alpha: false, depth: false });
    gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(() => { Module.contrioFirstFrameAt = performance.now(); });
  });
</script>`);

const { server, base } = await serveSite({ '/bare/': bareDir });
const browser = await launchBrowser({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });

async function firstFrame(url, condition) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    const cdp = await page.createCDPSession();
    if (condition.network) {
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, ...condition.network });
    }
    if (condition.cpuRate) await cdp.send('Emulation.setCPUThrottlingRate', { rate: condition.cpuRate });
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await page.waitForFunction(() => window.Module && Module.contrioFirstFrameAt !== null, { timeout: 120000, polling: 20 });
    return await page.evaluate(() => {
      const bytes = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= Module.contrioFirstFrameAt)
        .reduce((sum, r) => sum + r.transferSize, performance.getEntriesByType('navigation')[0].transferSize);
      return { ms: Module.contrioFirstFrameAt, bytes };
    });
  } finally {
    await context.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`first frame, median of ${runs} cold loads at a phone viewport (390 x 844, scale 3)`);
console.log('condition                  | game ms | bare page ms | game / bare | bytes before it | goal');
try {
  for (const condition of conditions) {
    const game = [], bare = [];
    let bytes = 0;
    for (let run = 0; run < runs; ++run) {
      const g = await firstFrame(base + 'index.html', condition);
      game.push(g.ms);
      bytes = g.bytes;
      bare.push((await firstFrame(base + 'bare/index.html', condition)).ms);
    }
    const g = median(game), b = median(bare);
    console.log(`${condition.name.padEnd(26)} | ${g.toFixed(0).padStart(7)} | ${b.toFixed(0).padStart(12)} | ${(g / b).toFixed(1).padStart(11)} | ` +
      `${String(bytes).padStart(15)} | ${g < condition.goalMs ? 'met' : 'MISSED'} (< ${condition.goalMs} ms)`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(bareDir, { recursive: true, force: true });
}
