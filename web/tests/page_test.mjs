// node page_test.mjs PAGE NATIVE SHOTS: the page in headless Chromium, from
// a static server on 127.0.0.1 and from a file, used as a reader uses it.
// Every program's report, downloaded, is the native report's bytes (and
// its UTF-8 download and its console view that report decoded); a study's
// table and text are the native tool's; a broken problem file shows its
// refusal at its line; a long study shows its progress, leaves the page
// responsive and is cancelled. A screenshot of each view goes to SHOTS.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { compareCsv } from './compare.mjs';
import { serve } from './static_server.mjs';

const [page, native, shots] = process.argv.slice(2);
const skipped = 77;
const chromium = process.env.RECOUT_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.log(`no Chromium at ${chromium} (Debian's package chromium; or set RECOUT_CHROMIUM)`);
  process.exit(skipped);
}
if (!fs.existsSync(path.join(native, 'transient', 'transient3'))) {
  console.log(`no native build in ${native} to compare with: build it first (cmake -S . -B build && cmake --build build)`);
  process.exit(skipped);
}
const require = createRequire(path.join(page, 'npm', 'package.json'));
const puppeteer = require('puppeteer-core');

let failures = 0;
function check(ok, message) {
  if (!ok) {
    console.log(`FAIL ${message}`);
    ++failures;
  }
  return ok;
}
const nativePath = (program) =>
  path.resolve(native, program.endsWith('-study') ? 'study' : program.replace(/\d$/, ''), program);
function nativeRun(program, args, cwd) {
  const r = spawnSync(nativePath(program), args, { cwd, maxBuffer: 1 << 26 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}
const fromCp866 = (bytes) => spawnSync('iconv', ['-f', 'CP866', '-t', 'UTF-8'], { input: bytes }).stdout;

const server = await serve(page);
const { origin } = server;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'recout-page-'));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
fs.mkdirSync(shots, { recursive: true });
const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--disable-gpu'] });
try {
  const tab = await browser.newPage();
  tab.on('pageerror', (error) => check(false, `the page threw: ${error.message}`));
  await tab.setViewport({ width: 1280, height: 900 });
  const cdp = await tab.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  const shown = (what) => tab.waitForFunction((w) => document.documentElement.dataset[w], { timeout: 60000 }, what);
  async function open(query, what) {
    await tab.goto(origin + 'index.html' + query);
    if (what) await shown(what);
  }
  // Clicks a download button and gives the bytes of the file it saved.
  async function download(selector, name) {
    const file = path.join(downloads, name);
    fs.rmSync(file, { force: true });
    await tab.click(selector);
    for (let k = 0; k < 200 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 50));
    check(fs.existsSync(file), `${selector}: no download ${name}`);
    return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  }
  const shot = (name) => tab.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true });

  // The default view: transient3's report.
  await open('', 'reportShown');
  check((await tab.$eval('#program', (e) => e.value)) === 'transient3', 'the page does not open on transient3');
  await shot('report-transient3');

  // Every program: the file's bytes, its UTF-8, the console's view.
  const programs = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4'];
  for (const p of programs) {
    await open(`?program=${p}`, 'reportShown');
    nativeRun(p, ['native.txt'], work);
    const expected = fs.readFileSync(path.join(work, 'native.txt'));
    const got = await download('#download-report', `${p}.txt`);
    check(got.equals(expected), `${p}: the downloaded report is not the native report's bytes`);
    const utf8 = await download('#download-report-utf8', `${p}.utf8.txt`);
    check(utf8.equals(fromCp866(expected)), `${p}: the UTF-8 download is not the report decoded`);
    const console_ = await tab.$eval('#console', (e) => e.textContent);
    check(console_ === fromCp866(nativeRun(p, ['CON'], work).stdout).toString(),
      `${p}: the console's view is not what CON shows`);
  }
  await open('?program=heatquad1', 'reportShown');
  await shot('report-heatquad1');

  // A study at its own address: its table (downloaded) and its text.
  const studies = [
    ['transient-study', '?program=transient1&view=study&steps=1e-4,5e-5', ['1', '--steps', '1e-4,5e-5']],
    ['heatquad-study', '?program=heatquad2&view=study&subintervals=100,200,400&arithmetic=both',
      ['2', '--subintervals', '100,200,400', '--arithmetic', 'both']],
  ];
  for (const [tool, query, args] of studies) {
    await open(query, 'studyShown');
    check(await tab.evaluate(() => location.search) === query, `${query}: the address became ${await tab.evaluate(
      () => location.search)}`);
    const csv = await download('#study-output button', `${tool}-${tool === 'transient-study' ? 'transient1' : 'heatquad2'}.csv`);
    const compared = compareCsv(csv, nativeRun(tool, [...args, '--csv']).stdout);
    check(!compared.difference, `${query}: the table is not the native CSV: ${compared.difference}`);
    const text = await tab.$eval('.study-text', (e) => e.textContent);
    const nativeText = nativeRun(tool, args).stdout.toString();
    // The text in the program's arithmetic is the native text; the rule's
    // own floor column is binary128's, not the 80-bit type's.
    if (!args.includes('both')) check(text === nativeText, `${query}: the study's text is not the native text`);
    else check(text.split('\n').length === nativeText.split('\n').length, `${query}: the study's text has other lines`);
    check(await tab.$$eval('.pictures canvas', (c) => c.length) > 0, `${query}: no picture`);
    await shot(tool === 'transient-study' ? 'study-transient1' : 'study-heatquad2-both');
  }

  // A problem of one's own, broken: the refusal at its line and column, as
  // the native tool gives it.
  await open('?program=transient3&view=problem');
  await tab.waitForFunction(() => document.getElementById('problem-text').value.includes('r1 ='));
  const data = await tab.$eval('#problem-text', (e) => e.value);
  const broken = data.replace(/^r1 = .*$/m, 'r1 = -30');
  await tab.$eval('#problem-text', (e, text) => { e.value = text; }, broken);
  await tab.click('#run-study');
  await tab.waitForFunction(() => document.getElementById('problem-message').textContent !== '', { timeout: 60000 });
  fs.writeFileSync(path.join(work, 'problem.toml'), broken);
  const refusal = nativeRun('transient-study', ['--problem', 'problem.toml'], work).stderr.toString();
  const at = /problem\.toml:(\d+):(\d+): (.*)/.exec(refusal);
  const message = await tab.$eval('#problem-message', (e) => e.textContent);
  if (check(at, `the native tool did not refuse r1 = -30: ${refusal}`)) {
    check(message.includes(`Line ${at[1]}, column ${at[2]}: ${at[3]}`), `the refusal shown is "${message}", not ${refusal}`);
    check(message.includes('r1 = -30'), 'the refused line is not shown');
  }
  await shot('problem-refused');
  // Mended, it is studied; its report is the native report of the file.
  const mended = data.replace(/^r1 = .*$/m, 'r1 = 12.5');
  await tab.$eval('#problem-text', (e, text) => { e.value = text; }, mended);
  await tab.evaluate(() => delete document.documentElement.dataset.studyShown);
  await tab.click('#run-study');
  await shown('studyShown');
  check(await tab.$eval('#problem-message', (e) => e.textContent) === '', 'the mended problem still shows a refusal');
  fs.writeFileSync(path.join(work, 'problem.toml'), mended);
  const mendedText = nativeRun('transient-study', ['--problem', 'problem.toml', '--arithmetic', 'program'], work);
  check(await tab.$eval('.study-text', (e) => e.textContent) === mendedText.stdout.toString(),
    'the mended problem\'s study is not the native one');
  await shot('problem-studied');

  // A long study, at the tools' bound: its progress, a page that answers,
  // and the cancel button.
  await open('?program=transient1&view=study&steps=2.5e-9,5e-9');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  const first = await tab.$eval('#progress', (e) => Number(e.value));
  const before = Date.now();
  await tab.click('#theme');
  const answered = Date.now() - before;
  check(await tab.$eval('html', (e) => e.dataset.theme) === 'dark', 'the theme did not change during the study');
  check(answered < 2000, `the page took ${answered} ms to answer a click during the study`);
  await tab.waitForFunction((p) => Number(document.getElementById('progress').value) > p, { timeout: 120000 }, first);
  await shot('study-long-running');
  await tab.click('#cancel');
  await tab.waitForFunction(() => document.getElementById('busy').hidden, { timeout: 10000 });
  check((await tab.$eval('#status', (e) => e.textContent)).includes('cancelled'), 'the cancelled study says nothing');
  // The workers that follow run as before.
  await tab.evaluate(() => delete document.documentElement.dataset.studyShown);
  await tab.$eval('#list', (e) => { e.value = '1e-4'; });
  await tab.click('#run-study');
  await shown('studyShown');
  // Another view, chosen while a long study runs, ends it.
  await tab.$eval('#list', (e) => { e.value = '2.5e-9,5e-9'; });
  await tab.click('#run-study');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  await tab.evaluate(() => delete document.documentElement.dataset.reportShown);
  await tab.click('#view-report');
  await shown('reportShown');
  await tab.waitForFunction(() => document.getElementById('busy').hidden, { timeout: 10000 });
  check(await tab.$eval('#console', (e) => e.textContent) === fromCp866(nativeRun('transient1', ['CON'], work).stdout)
    .toString(), 'the report after a cancelled study is not what CON shows');
  await tab.click('#theme');

  // A phone's width and the dark theme.
  await tab.setViewport({ width: 390, height: 844 });
  await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  await tab.evaluate(() => localStorage.removeItem('recout-theme'));
  await open('?program=transient3&view=study', 'studyShown');
  check(await tab.$eval('html', (e) => e.dataset.theme) === 'dark', 'the page does not follow a dark system');
  const wide = await tab.evaluate(() => document.documentElement.scrollWidth);
  check(wide <= 390, `at a phone's width the page is ${wide} px wide`);
  await shot('study-phone-dark');

  // Every control has a name a screen reader says.
  const unnamed = await tab.$$eval('input, select, textarea, button', (all) =>
    all.filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim() && !e.getAttribute('aria-label'))
      .map((e) => e.id || e.outerHTML.slice(0, 40)));
  check(unnamed.length === 0, `controls without a name: ${unnamed.join(', ')}`);

  // Opened from a file, where no worker may start: the report all the same.
  await tab.setViewport({ width: 1280, height: 900 });
  await tab.goto(pathToFileURL(path.join(page, 'index.html')).href + '?program=transient2');
  await shown('reportShown');
  nativeRun('transient2', ['CON'], work);
  check(await tab.$eval('#console', (e) => e.textContent) === fromCp866(nativeRun('transient2', ['CON'], work).stdout)
    .toString(), 'from a file: the console\'s view is not what CON shows');
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log(`the page in Chromium gives the native bytes; screenshots in ${shots}`);
