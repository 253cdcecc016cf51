// node bench/page_budgets.mjs PAGE: what the page costs, against its
// budgets (2 MB compressed in all, the first report within a second of
// opening, a default study within 100 ms of the click), measured in
// headless Chromium from a static server on 127.0.0.1. It prints the
// figures; it does not judge them, since a busy machine is slower.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

import { serve } from '../web/tests/static_server.mjs';

const page = path.resolve(process.argv[2] || 'build/web');
const chromium = process.env.RECOUT_CHROMIUM || '/usr/bin/chromium';
const require = createRequire(path.join(page, 'npm', 'package.json'));
const puppeteer = require('puppeteer-core');

// The files the page loads (what cmake --install puts under share/recout/web,
// less the runner for node).
const files = ['index.html', 'page.css', 'page.js', 'charts.js', 'worker.js', 'engine.js',
  ...fs.readdirSync(path.join(page, 'modules')).map((f) => `modules/${f}`),
  ...fs.readdirSync(path.join(page, 'vendor')).filter((f) => f !== 'LICENSE').map((f) => `vendor/${f}`)];
let raw = 0;
let gzip = 0;
for (const f of files) {
  const bytes = fs.readFileSync(path.join(page, f));
  raw += bytes.length;
  gzip += zlib.gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`the page: ${files.length} files, ${mb(raw)} MB, ${mb(gzip)} MB compressed (gzip -9); budget 2 MB`);

const server = await serve(page);
const { origin } = server;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  // The first report, from a cold cache: from the start of the navigation
  // to the report on the screen.
  const opened = [];
  for (let k = 0; k < 5; ++k) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.setCacheEnabled(false);
    await tab.goto(origin);
    await tab.waitForFunction(() => document.documentElement.dataset.reportShown, { timeout: 60000 });
    opened.push(await tab.evaluate(() => Number(document.documentElement.dataset.reportShown) - performance.timeOrigin));
    await context.close();
  }
  console.log(`the first report (transient3's) shown ${Math.round(median(opened))} ms after opening ` +
    `(median of 5, ${opened.map(Math.round).join(', ')}); budget 1000 ms`);

  // Each program's default study, from the click to the table and pictures
  // on the screen, its modules loaded.
  const tab = await browser.newPage();
  const studies = [];
  for (const p of ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4']) {
    await tab.goto(`${origin}index.html?program=${p}&view=study`);
    await tab.waitForFunction(() => document.documentElement.dataset.studyShown, { timeout: 60000 });
    const times = [];
    for (let k = 0; k < 5; ++k) {
      const clicked = await tab.evaluate(() => {
        delete document.documentElement.dataset.studyShown;
        const at = performance.timeOrigin + performance.now();
        document.getElementById('run-study').click();
        return at;
      });
      await tab.waitForFunction(() => document.documentElement.dataset.studyShown, { timeout: 60000 });
      times.push(await tab.evaluate(() => Number(document.documentElement.dataset.studyShown)) - clicked);
    }
    studies.push(`${p} ${Math.round(median(times))}`);
  }
  console.log(`a default study, click to table and pictures, median of 5 (ms): ${studies.join(', ')}; budget 100 ms`);
} finally {
  await browser.close();
  server.close();
}
