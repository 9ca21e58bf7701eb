// Opens the HTML reports of quorvane-analyze in headless Chromium from
// file:// and checks what a reader sees: no console error, no request, no
// dialog; the charts and the map hold the values of the command's table;
// the year slider and the arrow keys redraw the map; the legend hides a
// file; hostile patch names and paths show as text. Pages of the example,
// of 20 generated files and of a file with hostile names, with a screenshot
// of each in the output folder.
//
// usage: node report.test.mjs   (CTest runs it; it reads)
//   QUORVANE_ANALYZE_BINARY  the built quorvane-analyze
//   QUORVANE_SOURCE_DIR      the source tree (examples/, bench/, node_modules/)
//   QUORVANE_PYTHON          the Python that runs bench/make_mp.py (default python3)
//   QUORVANE_BROWSER_OUT     the folder for the pages and screenshots
//   QUORVANE_CHROMIUM        the browser (default /usr/bin/chromium)
// Exits with 77 (skipped) when the browser or node_modules is missing.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const source = process.env.QUORVANE_SOURCE_DIR;
const analyze = process.env.QUORVANE_ANALYZE_BINARY;
const out = process.env.QUORVANE_BROWSER_OUT;
const chromiumPath = process.env.QUORVANE_CHROMIUM || '/usr/bin/chromium';
if (!source || !analyze || !out) {
  console.error('report.test.mjs: set QUORVANE_SOURCE_DIR, QUORVANE_ANALYZE_BINARY and QUORVANE_BROWSER_OUT');
  process.exit(2);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIPPED: no browser at ${chromiumPath} (Debian: apt-get install chromium)`);
  process.exit(77);
}
if (!fs.existsSync(path.join(source, 'node_modules', 'playwright-core'))) {
  console.log(`SKIPPED: no node_modules/playwright-core in ${source} (run npm ci there)`);
  process.exit(77);
}
const { chromium } = createRequire(path.join(source, 'package.json'))('playwright-core');

// ---- The command's table, read back

function parseCsv(text) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i++; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; }
    else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; }
    else field += c;
  }
  const [names, ...body] = rows;
  return body.map((cells) => Object.fromEntries(names.map((name, k) => [name, cells[k]])));
}

function number(text) {
  return text === 'NA' ? null : text === 'Inf' ? Infinity : text === '-Inf' ? -Infinity : Number(text);
}

// The p-quantile by linear interpolation between closest ranks.
function quantile(sorted, p) {
  const rank = p * (sorted.length - 1), below = Math.floor(rank), above = Math.min(below + 1, sorted.length - 1);
  return sorted[below] + (rank - below) * (sorted[above] - sorted[below]);
}

function run(args, cwd) {
  return execFileSync(analyze, args, { encoding: 'utf8', maxBuffer: 1 << 28, cwd });
}

// ---- The pages

let context, profile;
const pages = {};

function writeMp(file, names, years) {
  const lines = ['Hostile names', 'Map resolution 0.5 km per cell'];
  names.forEach((name, i) => lines.push(`${name},${i * 3 + 1},${(i * 7) % 5 + 1},h${i}.KCH`));
  lines.push('Migration', 'Pop. ALL');
  for (let y = 0; y < years; y++) lines.push('10');
  names.forEach((name, i) => {
    lines.push(`Pop. ${i + 1}`);
    for (let y = 0; y < years; y++) lines.push(String((i + y) % 3 === 0 ? 0 : 5 + i + y));
  });
  lines.push('end');
  fs.writeFileSync(file, lines.join('\n') + '\n');
}

const HOSTILE_NAMES = ['<img src=x onerror=alert(1)>', '</script><script>alert(2)</script>', '&amp; "quoted" \u2028 <!--',
  'Plain patch'];

before(async () => {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.join(out, 'runs'), { recursive: true });

  // As the README shows it: the page of docs/woodland-report.png.
  pages.example = { html: path.join(out, 'woodland.html'),
    csv: parseCsv(run(['--html', path.join(out, 'woodland.html'), '2001', 'examples/woodland.mp'], source)) };

  // 20 files of 300 patches and 40 years by bench/make_mp.py, in one process.
  const runs = Array.from({ length: 20 }, (_, i) => path.join(out, 'runs', `run${String(i + 1).padStart(2, '0')}.mp`));
  execFileSync(process.env.QUORVANE_PYTHON || 'python3', ['-c',
    'import sys; sys.path.insert(0, sys.argv[1]); import make_mp\n' +
    'for seed, file in enumerate(sys.argv[2:], 1):\n    sys.argv = ["make_mp.py", "300", "40", file, str(seed)]; make_mp.main()',
    path.join(source, 'bench'), ...runs]);
  pages.runs = { html: path.join(out, 'runs.html'), csv: parseCsv(run(['--km', '--html', path.join(out, 'runs.html'), '2001', ...runs])) };

  const hostileDir = path.join(out, 'hostile');
  fs.mkdirSync(hostileDir);
  const hostileFile = path.join(hostileDir, '<img src=x onerror=alert(3)>.mp');
  writeMp(hostileFile, HOSTILE_NAMES, 6);
  pages.hostile = { html: path.join(out, 'hostile.html'), path: hostileFile,
    csv: parseCsv(run(['--html', path.join(out, 'hostile.html'), '--edge', '0.5:y:high', '2001', hostileFile])) };

  // Three patches over five years whose rates are known: the total grows
  // by 10 a year, the occupied patches by 0.3 a year; B is first occupied
  // in 2003, C never.
  const ratesFile = path.join(out, 'rates.mp');
  fs.writeFileSync(ratesFile, ['Known rates', 'Map resolution 1 km per cell', 'A,0,0,a.KCH', 'B,10,0,b.KCH', 'C,5,5,c.KCH',
    'Migration', 'Pop. ALL', '10', '20', '30', '40', '50', 'Pop. 1', '10', '20', '20', '30', '40', 'Pop. 2', '0', '0', '10', '10', '10',
    'Pop. 3', '0', '0', '0', '0', '0', 'end', ''].join('\n'));
  pages.rates = { html: path.join(out, 'rates.html'), csv: parseCsv(run(['--html', path.join(out, 'rates.html'), '2001', ratesFile])) };
  pages.runs.rates = parseCsv(run(['--km', '--table', 'rates', '2001', ...runs]));

  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (context) await context.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// Opens the page and watches it: console errors, page errors, requests
// other than the page itself, dialogs.
async function open(html) {
  const page = await context.newPage();
  const url = pathToFileURL(html).href;
  const seen = { errors: [], requests: [], dialogs: [] };
  page.on('console', (message) => { if (message.type() === 'error') seen.errors.push(message.text()); });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  page.on('request', (request) => { if (request.url() !== url) seen.requests.push(request.url()); });
  page.on('dialog', async (dialog) => { seen.dialogs.push(dialog.message()); await dialog.dismiss(); });
  const begin = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.quorvaneReport && window.quorvaneReport.ready, null, { timeout: 10000 });
  seen.loadMilliseconds = Date.now() - begin;
  return { page, seen };
}

function assertQuiet(seen) {
  assert.deepEqual(seen.errors, [], 'console errors');
  assert.deepEqual(seen.requests, [], 'requests');
  assert.deepEqual(seen.dialogs, [], 'dialogs');
}

// Every chart's lines (per file) against the table, within the page's
// 18-bit resolution of each chart's range.
async function assertChartsMatch(page, rows, filesInOrder) {
  const charts = await page.evaluate(() => window.quorvaneReport.charts.map((entry) => ({
    column: entry.column, years: entry.plot.data[0],
    // NaN, where a file has no value, as null
    files: entry.files.map((values) => Array.from(values, (v) => (isNaN(v) ? null : v))),
    band: entry.band && Object.fromEntries(Object.entries(entry.band).map(([name, values]) => [name, Array.from(values)])) })));
  const ranges = await page.evaluate(() => window.quorvaneReport.data.charts.map((c) => ({ column: c.column, min: c.min, max: c.max })));
  assert.equal(charts.length, 4);
  charts.forEach((chart, c) => {
    const tolerance = (ranges[c].max - ranges[c].min) / 262142 + 1e-9 * Math.abs(ranges[c].max);
    filesInOrder.forEach((file, f) => {
      chart.years.forEach((year, k) => {
        const row = rows.find((r) => r.file === file && Number(r.year) === year);
        const expected = row ? number(row[chart.column]) : null;
        const got = chart.files[f][k];
        if (expected === null || !isFinite(expected)) assert.equal(got, null, `${chart.column} ${file} ${year}`);
        else assert.ok(Math.abs(got - expected) <= tolerance, `${chart.column} ${file} ${year}: ${got} vs ${expected}`);
      });
    });
  });
  return { charts, ranges };
}

// The area of the polygon of the points text ("x,y x,y ...") in pixels.
function area(points) {
  const xy = points.trim().split(/\s+/).filter(Boolean).map((p) => p.split(',').map(Number));
  let twice = 0;
  for (let i = 0; i < xy.length; i++) {
    const [x1, y1] = xy[i], [x2, y2] = xy[(i + 1) % xy.length];
    twice += x1 * y2 - x2 * y1;
  }
  return Math.abs(twice) / 2;
}

async function mapState(page) {
  return page.evaluate(() => ({
    year: document.getElementById('year-label').textContent,
    occupied: document.querySelectorAll('#map circle.patch.occupied').length,
    patches: document.querySelectorAll('#map circle.patch').length,
    tracks: document.querySelectorAll('#map path.track').length,
    hulls: document.querySelectorAll('#map polygon.hull').length,
    yearHull: document.querySelector('#map polygon.hull.year') ? document.querySelector('#map polygon.hull.year').getAttribute('points') : null,
    scale: window.quorvaneReport.map.X(1) - window.quorvaneReport.map.X(0),
  }));
}

// Moves the mouse over the element (scrolled into view) and returns the
// tooltip's lines.
async function hover(page, locator) {
  await (typeof locator === 'string' ? page.locator(locator).first() : locator).hover();
  return page.evaluate(() => Array.from(document.querySelectorAll('#tooltip > div')).map((line) => line.textContent));
}

test('the example: header, charts, map, slider, legend, CSV', async () => {
  const { page, seen } = await open(pages.example.html);
  await page.screenshot({ path: path.join(out, 'woodland.png'), fullPage: true });
  const rows = pages.example.csv;
  const file = rows[0].file;

  const header = await page.evaluate(() => Array.from(document.querySelectorAll('#files tbody td')).map((td) => td.textContent));
  assert.deepEqual(header, [file, '2001\u20132020', '7']);
  assert.match(await page.textContent('#meta'), /^Quorvane \d+\.\d+\.\d+ \u00b7 \d{4}-\d\d-\d\d \u00b7 1 file/);
  assert.equal(await page.textContent('#settings'), 'start year 2001');

  assert.equal(await page.locator('#charts canvas').count(), 4);
  await assertChartsMatch(page, rows, [file]);
  const hoverLines = await hover(page, '#charts .u-over');
  assert.ok(hoverLines.some((line) => line.startsWith(file + ': ')), hoverLines.join(' | '));

  // The map at the last year, 2020, then every year through the arrow keys.
  let state = await mapState(page);
  assert.deepEqual([state.year, state.patches, state.tracks, state.hulls], ['2020', 7, 1, 3]);
  await page.focus('#year');
  await page.keyboard.press('Home');
  const areas = [];
  for (let k = 0; k < 20; k++) {
    state = await mapState(page);
    const row = rows[k];
    assert.equal(state.year, row.year);
    assert.equal(state.occupied, Number(row.occupied), `occupied in ${row.year}`);
    areas.push(area(state.yearHull) / (state.scale * state.scale));
    assert.ok(Math.abs(areas[k] - Number(row.mcp_area)) < 0.01 * Number(row.mcp_area) + 0.5,
      `home range in ${row.year}: ${areas[k]} vs ${row.mcp_area}`);
    await page.keyboard.press('ArrowRight');
  }
  // The arrow keys move the year with the focus anywhere on the page.
  await page.click('h1');
  await page.keyboard.press('ArrowLeft');
  assert.equal((await mapState(page)).year, '2019');

  const patch = await hover(page, '#map circle.patch');
  assert.equal(patch[0], 'Birch Hollow');
  assert.ok(patch.some((line) => line.startsWith('occupied in ')), patch.join(' | '));

  // The legend hides the file on the charts and the map.
  await page.click('#legend button[data-file="0"]');
  assert.deepEqual(await page.evaluate(() => window.quorvaneReport.charts.map((entry) => entry.plot.series[1].show)),
    [false, false, false, false]);
  assert.equal(await page.evaluate(() => document.querySelector('#map path.track').style.display), 'none');
  await page.click('#legend button[data-file="0"]');

  // The download is the command's table, value for value.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'quorvane-table.csv');
  const downloaded = parseCsv(fs.readFileSync(await download.path(), 'utf8'));
  assert.equal(downloaded.length, rows.length);
  rows.forEach((row, r) => {
    for (const name of Object.keys(row)) {
      if (name === 'file') assert.equal(downloaded[r][name], row[name]);
      else assert.equal(number(downloaded[r][name]), number(row[name]), `${name} row ${r}`);
    }
  });

  assertQuiet(seen);
  await page.close();
});

test('20 files: median and band across files, grey lines, legend, map', async () => {
  const { page, seen } = await open(pages.runs.html);
  await page.screenshot({ path: path.join(out, 'runs.png'), fullPage: true });
  const rows = pages.runs.csv;
  const files = [...new Set(rows.map((row) => row.file))];
  assert.equal(files.length, 20);
  assert.equal(await page.locator('#files tbody tr').count(), 20);

  const { charts, ranges } = await assertChartsMatch(page, rows, files);
  charts.forEach((chart, c) => {
    const tolerance = (ranges[c].max - ranges[c].min) / 262142 + 1e-9 * Math.abs(ranges[c].max);
    chart.years.forEach((year, k) => {
      const values = rows.filter((row) => Number(row.year) === year).map((row) => number(row[chart.column]))
        .filter((v) => v !== null && isFinite(v)).sort((a, b) => a - b);
      [['low', 0.05], ['median', 0.5], ['high', 0.95]].forEach(([name, p]) => {
        assert.ok(Math.abs(chart.band[name][k] - quantile(values, p)) <= tolerance, `${chart.column} ${year} ${name}`);
      });
    });
  });
  // The band and the median are series of the charts; the files' grey lines
  // are drawn under them.
  assert.deepEqual(await page.evaluate(() => window.quorvaneReport.charts.map((entry) => entry.plot.series.map((s) => s.label))),
    Array(4).fill(['year', '5 %', '95 %', 'median']));

  // Hovering names the nearest file and gives the median and the band.
  const hoverLines = await hover(page, '#charts .u-over');
  assert.ok(hoverLines.some((line) => line.startsWith('median ')), hoverLines.join(' | '));

  // The legend hides a file's grey line from the charts and its track from the map.
  const pixels = () => page.evaluate(() => {
    const canvas = document.querySelector('#charts canvas');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let painted = 0;
    for (let i = 3; i < rgba.length; i += 4) if (rgba[i] > 0) painted++;
    return painted;
  });
  const tracks = () => page.evaluate(() => document.querySelector('#map path.track').getAttribute('d').split('M').length - 1);
  const before = [await pixels(), await tracks()];
  await page.click('#legend button[data-file="3"]');
  assert.equal(await page.getAttribute('#legend button[data-file="3"]', 'aria-pressed'), 'false');
  assert.ok(await pixels() < before[0], 'the hidden line is not drawn');
  assert.ok(await tracks() < before[1], 'the hidden track is not drawn');

  // The map of the first file (300 patches), the tracks of the files as one
  // grey path; the slider redraws the occupancy and the home range.
  const last = await mapState(page);
  assert.deepEqual([last.year, last.patches, last.tracks, last.hulls], ['2040', 300, 1, 3]);
  const firstRows = rows.filter((row) => row.file === files[0]);
  assert.equal(last.occupied, Number(firstRows[39].occupied));
  await page.locator('#year').fill('0');
  const first = await mapState(page);
  assert.equal(first.year, '2001');
  assert.equal(first.occupied, Number(firstRows[0].occupied));
  assert.notEqual(first.yearHull, last.yearHull);
  const km2 = area(first.yearHull) / (first.scale * first.scale);
  assert.ok(Math.abs(km2 - Number(firstRows[0].mcp_area_km2)) < 0.01 * Number(firstRows[0].mcp_area_km2));

  // The rates: per measure the median and the 5-95 % of the files' slopes
  // of the command's rates table (6 significant digits).
  const rates = await page.evaluate(() => window.quorvaneReport.data.rates);
  assert.ok(rates.measures.length > 5);
  rates.measures.forEach((measure, m) => {
    const slopes = pages.runs.rates.filter((row) => row.measure === measure).map((row) => number(row.slope))
      .filter((v) => v !== null).sort((a, b) => a - b);
    assert.equal(slopes.length, 20, measure);
    [['low', 0.05], ['median', 0.5], ['high', 0.95]].forEach(([name, p]) => {
      const expected = quantile(slopes, p);
      assert.ok(Math.abs(rates[name].slope[m] - expected) <= 1e-5 * Math.abs(expected) + 1e-12, `${measure} ${name}`);
    });
  });
  assert.equal(await page.locator('#rates tbody tr').count(), rates.measures.length);

  await page.selectOption('#colour', 'population');
  const patch = await hover(page, '#map circle.patch.occupied');
  assert.ok(patch.some((line) => /^2001: population \u2248 /.test(line)), patch.join(' | '));

  const drawn = await page.evaluate(() => window.quorvaneReport.drawMilliseconds);
  console.log(`20 files: drawn in ${drawn.toFixed(0)} ms, opened and drawn in ${seen.loadMilliseconds} ms`);
  assert.ok(drawn < 2000);
  assertQuiet(seen);
  await page.close();
});

test('a file of known rates: the rates table, the first occupied years on the map', async () => {
  const { page, seen } = await open(pages.rates.html);
  const rates = await page.evaluate(() => Object.fromEntries(Array.from(document.querySelectorAll('#rates tbody tr'))
    .map((tr) => Array.from(tr.children, (td) => td.textContent)).map((cells) => [cells[0], cells.slice(1)])));
  assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#rates th'), (th) => th.textContent)),
    ['measure', 'slope per year', 'SE', 'r\u00b2', 'n']);
  assert.deepEqual(rates.total_population, ['10', '0', '1', '5']);
  assert.deepEqual(rates.occupied, ['0.3', '0.1', '0.75', '5']);
  assert.ok(!('patches' in rates) && !('occupied_share' in rates), Object.keys(rates).join(' '));

  const lines = [];
  for (let i = 0; i < 3; i++) lines.push(await hover(page, page.locator('#map circle.patch').nth(i)));
  assert.deepEqual(lines.map((patch) => [patch[0], patch.find((line) => /^first occupied in |^never occupied$/.test(line))]),
    [['A', 'first occupied in 2001'], ['B', 'first occupied in 2003'], ['C', 'never occupied']]);

  // Coloured by the first occupied year: the earliest and the latest at
  // the ends of the scale, the never occupied grey.
  await page.selectOption('#colour', 'first');
  const colours = await page.evaluate(() => Array.from(document.querySelectorAll('#map circle.patch'),
    (circle) => [circle.getAttribute('fill'), circle.getAttribute('stroke')]));
  assert.deepEqual(colours.map((pair) => pair[0]).slice(0, 2), ['rgb(68,1,84)', 'rgb(253,231,37)']);
  assert.deepEqual(colours[2], ['#fff', '#999']);
  assert.match(await page.textContent('#map-legend'), /first occupied in 2001.*2003/);
  assertQuiet(seen);
  await page.close();
});

test('hostile patch names and paths show as text', async () => {
  const { page, seen } = await open(pages.hostile.html);
  await page.screenshot({ path: path.join(out, 'hostile.png'), fullPage: true });
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.locator('script').count(), 3);
  assert.equal(await page.textContent('#files tbody td.path'), pages.hostile.path);
  assert.equal(await page.title(), 'Quorvane report: ' + pages.hostile.path);
  assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#settings li')).map((li) => li.textContent)),
    ['start year 2001', '--edge 0.5:y:high']);
  assert.equal(await page.textContent('#map-note .path'), pages.hostile.path);

  const names = [];
  const count = await page.locator('#map circle.patch').count();
  for (let i = 0; i < count; i++) names.push((await hover(page, page.locator('#map circle.patch').nth(i)))[0]);
  assert.deepEqual(names.sort(), [...HOSTILE_NAMES].sort());
  assertQuiet(seen);
  await page.close();
});
