// node bench/page_budgets.mjs PAGE: what the page costs, against its
// budgets (2 MB compressed in all, the first report within a second of
// opening, each program's default study within 100 ms of the click, each
// change of the study's slider within 100 ms), measured in headless
// Chromium from a static server on 127.0.0.1. It prints the figures; it
// does not judge them, since a busy machine is slower. On two cores:
// taskset -c 0,1 node bench/page_budgets.mjs PAGE.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { serve } from '../web/tests/static_server.mjs';

const page = path.resolve(process.argv[2] || 'build/web');
const chromium = process.env.RECOUT_CHROMIUM || '/usr/bin/chromium';
const require = createRequire(path.join(page, 'npm', 'package.json'));
const puppeteer = require('puppeteer-core');

// The files the page loads (what cmake --install puts under share/recout/web,
// less the runner for node).
const files = [...fs.readdirSync(page).filter((f) => /\.(html|css|js)$/.test(f)),
  ...fs.readdirSync(path.join(page, 'modules')).map((f) => `modules/${f}`)];
let raw = 0;
let gzip = 0;
for (const f of files) {
  const bytes = fs.readFileSync(path.join(page, f));
  raw += bytes.length;
  gzip += zlib.gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2);
const cores = typeof os.availableParallelism === 'function' ? os.availableParallelism() : os.cpus().length;
console.log(`on ${cores} cores (${os.cpus()[0].model})`);
console.log(`the page: ${files.length} files, ${mb(raw)} MB, ${mb(gzip)} MB compressed (gzip -9); budget 2 MB`);

const server = await serve(page);
const { origin } = server;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const shown = (tab, what) => tab.waitForFunction((w) => document.documentElement.dataset[w], { timeout: 60000 }, what);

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
    await shown(tab, 'reportShown');
    opened.push(await tab.evaluate(() => Number(document.documentElement.dataset.reportShown) - performance.timeOrigin));
    await context.close();
  }
  console.log(`the first report (transient3's) shown ${Math.round(median(opened))} ms after opening ` +
    `(median of 5, ${opened.map(Math.round).join(', ')}); budget 1000 ms`);

  // Each program's default study, from the click to the text, the table
  // and the pictures on the screen, its module loaded; then the slider at
  // ten places of its scale, each from the change to the study shown.
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 900 });
  const studies = [];
  const slides = [];
  let worstStudy = 0;
  let worstSlide = 0;
  for (const p of ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4']) {
    await tab.goto(`${origin}index.html?program=${p}&view=study`);
    await shown(tab, 'studyShown');
    const times = [];
    for (let k = 0; k < 5; ++k) {
      const clicked = await tab.evaluate(() => {
        delete document.documentElement.dataset.studyShown;
        const at = performance.timeOrigin + performance.now();
        document.getElementById('run-study').click();
        return at;
      });
      await shown(tab, 'studyShown');
      times.push(await tab.evaluate(() => Number(document.documentElement.dataset.studyShown)) - clicked);
    }
    studies.push(`${p} ${Math.round(median(times))}`);
    worstStudy = Math.max(worstStudy, ...times);
    const moved = [];
    for (const place of [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1]) {
      const changed = await tab.evaluate((f) => {
        delete document.documentElement.dataset.studyShown;
        const slider = document.getElementById('slider');
        slider.value = String(Math.round(f * Number(slider.max)));
        const at = performance.timeOrigin + performance.now();
        slider.dispatchEvent(new Event('input', { bubbles: true }));
        return at;
      }, place);
      // A place whose list is the one shown already runs nothing.
      const ran = await tab.waitForFunction(() => document.documentElement.dataset.studyShown ||
        document.getElementById('busy').hidden, { timeout: 60000 }).then(() => tab.evaluate(() =>
        Boolean(document.documentElement.dataset.studyShown)));
      if (!ran) continue;
      moved.push(await tab.evaluate(() => Number(document.documentElement.dataset.studyShown)) - changed);
    }
    slides.push(`${p} ${Math.round(median(moved))}/${Math.round(Math.max(...moved))}`);
    worstSlide = Math.max(worstSlide, ...moved);
  }
  console.log(`a default study, click to text, table and pictures, median of 5 (ms): ${studies.join(', ')}; ` +
    `the slowest of all ${Math.round(worstStudy)}; budget 100 ms`);
  console.log(`a change of the slider, to the study shown, median/slowest of 10 places (ms): ${slides.join(', ')}; ` +
    `the slowest of all ${Math.round(worstSlide)}; budget 100 ms`);
} finally {
  await browser.close();
  server.close();
}
