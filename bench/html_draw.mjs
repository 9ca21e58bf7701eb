// Opens an HTML report of quorvane-analyze in headless Chromium from file://
// LOADS times and prints the medians of two times in milliseconds: from the
// start of the navigation until the page has drawn everything, and of the
// page's script alone (reading its data and drawing). Fails on a console
// error.
//
// usage: node html_draw.mjs PAGE [LOADS]   (QUORVANE_CHROMIUM: the browser,
// default /usr/bin/chromium; playwright-core from the source tree's
// node_modules)

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [page, loads = '3'] = process.argv.slice(2);
if (!page) {
  console.error('usage: node html_draw.mjs PAGE [LOADS]');
  process.exit(2);
}
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'package.json'))('playwright-core');

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.QUORVANE_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1280, height: 900 },
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const opened = [], script = [];
try {
  for (let n = 0; n < Number(loads); n++) {
    const tab = await context.newPage();
    const errors = [];
    tab.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    tab.on('pageerror', (error) => errors.push(String(error)));
    const begin = Date.now();
    await tab.goto(pathToFileURL(path.resolve(page)).href);
    await tab.waitForFunction(() => window.quorvaneReport && window.quorvaneReport.ready, null, { timeout: 60000 });
    // The next frame, once the drawing is on the screen.
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
    opened.push(Date.now() - begin);
    script.push(await tab.evaluate(() => window.quorvaneReport.drawMilliseconds));
    if (errors.length) throw new Error(errors.join('\n'));
    await tab.close();
  }
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(median(opened), median(script).toFixed(1));
