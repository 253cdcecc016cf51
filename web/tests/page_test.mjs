// node page_test.mjs PAGE NATIVE SHOTS [COPY]: the page in headless Chromium, from
// a static server on 127.0.0.1 and from a file, used as a reader uses it.
// What it shows and downloads is compared with the native programs and
// tools: every program's report (its file, its UTF-8, its console view), a
// study's table and text, the problem of an address, of a file opened or
// dropped, of the form and of the text, each refusal where it lies. The
// address follows what the page shows, a reload and a change of program
// keep the edits, nothing is discarded unasked; each value of an address
// that cannot be used is named; the slider crosses the stability limit and
// the pictures show the unstable step; a picture downloads at twice its
// size; the page speaks Russian; a study is one run; a long one shows the
// tool's progress and is cancelled. A screenshot of each view goes to
// SHOTS. With COPY, a copy of PAGE's page elsewhere (such as the Windows
// zip's web folder), the page is that copy opened from a file, and the
// test ends after the problem of an address: the three views, every
// report, the studies and an address's problem.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { compareCsv } from './compare.mjs';
import { serve } from './static_server.mjs';

const [page, native, shots, copy] = process.argv.slice(2);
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
function nativeRun(program, args, cwd = work) {
  const r = spawnSync(nativePath(program), args, { cwd, maxBuffer: 1 << 26 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}
const fromCp866 = (bytes) => spawnSync('iconv', ['-f', 'CP866', '-t', 'UTF-8'], { input: bytes }).stdout;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A program's own file with some values changed, as a lecturer edits it.
function edited(program, values) {
  let text = nativeRun(program.startsWith('heat') ? 'heatquad-study' : 'transient-study',
    ['--print-data', program.slice(-1)]).stdout.toString();
  for (const [key, value] of Object.entries(values)) text = text.replace(new RegExp(`^${key} = \\S+`, 'm'), `${key} = ${value}`);
  return text;
}

const server = await serve(page);
const origin = copy ? pathToFileURL(copy).href + '/' : server.origin;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'recout-page-'));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
fs.mkdirSync(shots, { recursive: true });
const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--disable-gpu'] });

// A tab in a browser of its own (nothing kept from the tabs before), with
// its downloads in `downloads`.
async function freshTab(width = 1280, height = 900) {
  const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  const tab = await context.newPage();
  tab.on('pageerror', (error) => check(false, `the page threw: ${error.message}`));
  tab.on('dialog', (dialog) => {
    check(false, `the page opened a dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  await tab.setViewport({ width, height });
  return tab;
}
const shown = (tab, what, timeout = 60000) =>
  tab.waitForFunction((w) => document.documentElement.dataset[w], { timeout }, what);
async function open(tab, query, what) {
  await tab.goto(origin + 'index.html' + query);
  if (what) await shown(tab, what);
}
const forget = (tab, what) => tab.evaluate((w) => delete document.documentElement.dataset[w], what);
// Clicks a download button and gives the bytes of the file it saved.
async function download(tab, selector, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await tab.click(selector);
  for (let k = 0; k < 200 && !fs.existsSync(file); ++k) await pause(50);
  await pause(50);
  check(fs.existsSync(file), `${selector}: no download ${name}`);
  return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
}
const shot = (tab, name) => tab.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true });
const text = (tab, selector) => tab.$eval(selector, (e) => e.textContent);
const search = (tab) => tab.evaluate(() => location.search);
// How much of a PNG is not its background: in all, in the band above the
// plot (the title) and in the band at its foot (the legend).
const inked = (tab, png) => tab.evaluate(async (base64) => {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  const c = new OffscreenCanvas(image.width, image.height);
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  const d = g.getImageData(0, 0, image.width, image.height).data;
  const colours = new Set();
  const rows = { all: 0, top: 0, foot: 0 };
  for (let k = 0; k < d.length; k += 4) {
    const row = Math.floor(k / 4 / image.width);
    const ink = d[k] !== d[0] || d[k + 1] !== d[1] || d[k + 2] !== d[2];
    if (ink) {
      ++rows.all;
      if (row < image.height * 0.05) ++rows.top;
      if (row > image.height * 0.93) ++rows.foot;
    }
    if (k % 64 === 0) colours.add((d[k] << 16) | (d[k + 1] << 8) | d[k + 2]);
  }
  const pixels = d.length / 4;
  return { ink: rows.all / pixels, top: rows.top / pixels, foot: rows.foot / pixels, colours: colours.size };
}, png.toString('base64'));
const inkOf = (i) => i.ink > 0.03 && i.colours > 5 && i.top > 0.0005 && i.foot > 0.0001;
// Types into a field of the page as a reader does.
async function type(tab, selector, value) {
  await tab.$eval(selector, (e) => e.select());
  await tab.type(selector, value);
}

checks: try {
  const tab = await freshTab();

  // ---- the reports

  await open(tab, '', 'reportShown');
  check((await tab.$eval('#program', (e) => e.value)) === 'transient3', 'the page does not open on transient3');
  await shot(tab, 'report-transient3');
  const programs = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4'];
  for (const p of programs) {
    await open(tab, `?program=${p}`, 'reportShown');
    nativeRun(p, ['native.txt']);
    const expected = fs.readFileSync(path.join(work, 'native.txt'));
    check((await download(tab, '#download-report', `${p}.txt`)).equals(expected),
      `${p}: the downloaded report is not the native report's bytes`);
    check((await download(tab, '#download-report-utf8', `${p}.utf8.txt`)).equals(fromCp866(expected)),
      `${p}: the UTF-8 download is not the report decoded`);
    check(await text(tab, '#console') === fromCp866(nativeRun(p, ['CON']).stdout).toString(),
      `${p}: the console's view is not what CON shows`);
    await tab.waitForSelector('#report-picture canvas');
  }

  // One worker runs one module after another: the reports of a transient
  // and a heat program, then both study tools, with no worker started
  // between them.
  await open(tab, '?program=transient2', 'reportShown');
  const started = await tab.evaluate(() => document.documentElement.dataset.workersStarted);
  for (const [query, wait, expected] of [
    ['heatquad4', 'reportShown', () => fromCp866(nativeRun('heatquad4', ['CON']).stdout).toString()],
    ['transient4', 'reportShown', () => fromCp866(nativeRun('transient4', ['CON']).stdout).toString()]]) {
    await forget(tab, wait);
    await tab.select('#program', query);
    await shown(tab, wait);
    check(await text(tab, '#console') === expected(), `${query} after another module in the same worker: not CON's view`);
  }
  for (const [program, tool] of [['transient4', 'transient-study'], ['heatquad4', 'heatquad-study']]) {
    await forget(tab, 'studyShown');
    if (program === 'heatquad4') await tab.select('#program', program);
    await tab.click('#view-study');
    await shown(tab, 'studyShown');
    const got = await text(tab, '.study-text');
    const expected = nativeRun(tool, [program.slice(-1)]).stdout.toString();
    check(got === expected, `${tool} in a worker that ran other modules: not the native study:\n${got.slice(0, 300)}\n${expected.slice(0, 300)}`);
  }
  check(await tab.evaluate(() => document.documentElement.dataset.workersStarted) === started,
    'a worker was started for another module');

  // ---- a study at its own address: its table, its text, one run

  const studies = [
    ['transient-study', '?program=transient1&view=study&steps=1e-4,5e-5', ['1', '--steps', '1e-4,5e-5'], 'transient1'],
    ['heatquad-study', '?program=heatquad2&view=study&subintervals=100,200,400&arithmetic=both',
      ['2', '--subintervals', '100,200,400', '--arithmetic', 'both'], 'heatquad2'],
  ];
  for (const [tool, query, args, program] of studies) {
    await open(tab, query, 'studyShown');
    check(await search(tab) === query, `${query}: the address became ${await search(tab)}`);
    const csv = await download(tab, '#download-csv', `${tool}-${program}.csv`);
    const compared = compareCsv(csv, nativeRun(tool, [...args, '--csv']).stdout);
    check(!compared.difference, `${query}: the table is not the native CSV: ${compared.difference}`);
    const shownText = await text(tab, '.study-text');
    const nativeText = nativeRun(tool, args).stdout.toString();
    // The text in the program's arithmetic is the native text; the rule's
    // own floor column is binary128's, not the 80-bit type's.
    if (!args.includes('both')) check(shownText === nativeText, `${query}: the study's text is not the native text`);
    else check(shownText.split('\n').length === nativeText.split('\n').length, `${query}: the study's text has other lines`);
    const runs = await tab.evaluate((t) => recoutRuns.filter((r) => r.module === t && !r.args.includes('--print-data'))
      .length, tool);
    check(runs === 1, `${query}: the study took ${runs} runs of ${tool}, not one`);
    await shot(tab, tool === 'transient-study' ? 'study-transient1' : 'study-heatquad2-both');
  }

  // The verdict's sentences wrap at the page's width; only the tables
  // scroll sideways.
  await open(tab, '?program=transient1&view=study', 'studyShown');
  const overflow = await tab.evaluate(() => {
    const box = document.querySelector('.study-text');
    const wide = [...box.querySelectorAll('p')].filter((p) => p.scrollWidth > p.clientWidth + 1).length;
    return { wide, box: box.scrollWidth - box.clientWidth, prose: box.querySelectorAll('p').length };
  });
  check(overflow.prose > 3 && overflow.wide === 0 && overflow.box <= 1,
    `the verdict does not wrap at 1280 px: ${JSON.stringify(overflow)}`);
  await shot(tab, 'study-transient1-default');

  // ---- the problem of an address, in a browser that has never seen it

  const lecture = { r3: '10', c: '5e-6' };
  fs.writeFileSync(path.join(work, 'lecture.toml'), edited('transient1', lecture));
  {
    const fresh = await freshTab();
    const query = '?program=transient1&view=study&r3=10&c=5e-6&steps=4e-4,3.2e-4';
    await open(fresh, query, 'studyShown');
    check(await search(fresh) === query, `${query}: the address became ${await search(fresh)}`);
    const args = ['--problem', 'lecture.toml', '--steps', '4e-4,3.2e-4'];
    check(await text(fresh, '.study-text') === nativeRun('transient-study', args).stdout.toString(),
      `${query}: not the native study of the same file`);
    const compared = compareCsv(await download(fresh, '#download-csv', 'transient-study-transient1.csv'),
      nativeRun('transient-study', [...args, '--csv']).stdout);
    check(!compared.difference, `${query}: the table is not the native CSV of the same file: ${compared.difference}`);
    check((await text(fresh, '#study-heading')).includes('own'), `${query}: the heading does not say it is a problem of one's own`);
    check(/r3 = 10.*c = 5e-6/.test(await text(fresh, '#study-differs')), `${query}: the heading does not say what differs`);
    // The report of it, from its own address.
    await forget(fresh, 'reportShown');
    await fresh.click('#view-report');
    await shown(fresh, 'reportShown');
    check(await search(fresh) === '?program=transient1&r3=10&c=5e-6', `the report's address is ${await search(fresh)}`);
    nativeRun('transient-study', ['--problem', 'lecture.toml', '--report', '1e-4', 'native.txt']);
    check((await download(fresh, '#download-report', 'transient1.txt')).equals(fs.readFileSync(path.join(work, 'native.txt'))),
      'the report of an address\'s problem is not the native report of the same file');
    await shot(fresh, 'report-of-a-problem');
    // Its file, saved, is the file the tool writes for the same values.
    await forget(fresh, 'problemShown');
    await fresh.click('#view-problem');
    await shown(fresh, 'problemShown');
    check((await download(fresh, '#save-problem', 'transient1.toml')).equals(
      nativeRun('transient-study', ['--problem', 'lecture.toml', '--print-data']).stdout),
      'the address\'s problem saved is not the file --print-data --problem writes for it');
    await fresh.browserContext().close();
  }
  if (copy) break checks;

  // Each value of an address that cannot be used is named, with the
  // tools' own reason where they judge it, and the page shows what it did.
  const bad = [
    ['?program=transient9', /program=transient9.*transient3/, 'reportShown', '?program=transient3'],
    ['?program=transient1&view=graphs', /view=graphs/, 'reportShown', '?program=transient1'],
    ['?program=transient1&view=study&arithmetic=quad', /arithmetic=quad.*program's arithmetic/, 'studyShown',
      '?program=transient1&view=study'],
    ['?program=heatquad1&view=study&steps=1e-4', /steps=1e-4.*subintervals=/, 'studyShown', '?program=heatquad1&view=study'],
    ['?program=transient2&view=study&subintervals=100', /subintervals=100.*steps=/, 'studyShown', '?program=transient2&view=study'],
    ['?program=transient1&lang=fr', /lang=fr/, 'reportShown', '?program=transient1'],
    ['?program=transient1&view=problem&R3=10', /R3=10.*unknown key 'R3' for transient1; did you mean 'r3'\? The page keeps/,
      'problemShown', '?program=transient1&view=problem'],
    ['?program=transient1&view=problem&r3=-5&c=5e-6', /r3=-5.*r3 must be positive, not -5/, 'problemShown',
      '?program=transient1&view=problem&c=5e-6'],
    // A rule between values refused: the value that breaks it is named,
    // the others are kept.
    ['?program=transient1&view=problem&r3=10&t2=0.005', /^(?![^]*r3=10 cannot)[^]*t2=0\.005 cannot be used: t1 must lie after start and before t2/,
      'problemShown', '?program=transient1&view=problem&r3=10'],
    ['?program=heatquad1&view=problem&n_steps=1.5', /n_steps=1\.5.*whole number/, 'problemShown',
      '?program=heatquad1&view=problem'],
    ['?program=transient1&view=problem&r3=%0Ar4%3D1', /not the text of a number/, 'problemShown',
      '?program=transient1&view=problem'],
    ['?program=transient1&view=study&steps=abc', /steps=abc.*default list/, 'studyShown', '?program=transient1&view=study'],
  ];
  for (const [query, said, what, instead] of bad) {
    await open(tab, query, what);
    const note = await text(tab, '#notes');
    check(said.test(note), `${query}: the page says "${note}"`);
    check(await tab.$eval('#notes', (e) => !e.hidden), `${query}: the message is hidden`);
    check(await search(tab) === instead, `${query}: the address became ${await search(tab)}, not ${instead}`);
  }
  await shot(tab, 'address-refused');
  // After the address's refused list and the default study in its place, a
  // study that replaces another still shows as running until it ends.
  await tab.$eval('#list', (e) => { e.value = '2.5e-9,5e-9'; });
  await tab.click('#run-study');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  await tab.$eval('#list', (e) => { e.value = '2.4e-9,5e-9'; });
  await tab.click('#run-study');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  check(!(await tab.$eval('#busy', (e) => e.hidden)), 'a study that replaced another, after a refused list, shows as ended');
  await tab.$eval('#cancel', (e) => e.click());
  await tab.waitForFunction(() => document.getElementById('busy').hidden, { timeout: 10000 });

  // ---- the problem: form and text, kept, saved and opened

  await open(tab, '?program=transient1&view=problem', 'problemShown');
  const own1 = nativeRun('transient-study', ['--print-data', '1']).stdout.toString();
  check(await tab.$eval('#problem-text', (e) => e.value) === own1, 'the problem view does not hold --print-data 1');
  // A field edits the text, and the address follows the tool's reading.
  await forget(tab, 'problemRead');
  await type(tab, '#field-r3', '10');
  await shown(tab, 'problemRead');
  check((await tab.$eval('#problem-text', (e) => e.value)).includes('\nr3 = 10 '), 'the field r3 did not edit the text');
  check(await search(tab) === '?program=transient1&view=problem&r3=10', `after r3 = 10 the address is ${await search(tab)}`);
  // The text edits the field.
  await forget(tab, 'problemRead');
  await tab.$eval('#problem-text', (e, t) => {
    e.value = t;
    e.dispatchEvent(new Event('input'));
  }, own1.replace(/^r3 = \S+/m, 'r3 = 1_0').replace(/^c = \S+/m, 'c = 5E-6') + '# the lecture\'s circuit\n');
  await shown(tab, 'problemRead');
  check(await tab.$eval('#field-c', (e) => e.value) === '0.000005', 'the text\'s c = 5E-6 is not the field\'s value');
  check(await tab.$eval('#field-r3', (e) => e.value) === '10', 'the text\'s r3 = 1_0 is not the field\'s value');
  check(await search(tab) === '?program=transient1&view=problem&r3=10&c=5e-6', `the address is ${await search(tab)}`);
  const kept = await tab.$eval('#problem-text', (e) => e.value);
  // A refused value is marked at its field, with the tool's message.
  await forget(tab, 'problemRead');
  await type(tab, '#field-l', '-1');
  await shown(tab, 'problemRead');
  fs.writeFileSync(path.join(work, 'problem.toml'), await tab.$eval('#problem-text', (e) => e.value));
  const refusal = /problem\.toml:(\d+):(\d+): (.*)/.exec(nativeRun('transient-study', ['--problem', 'problem.toml']).stderr.toString());
  if (check(refusal, 'the native tool did not refuse l = -1')) {
    check(await tab.$eval('#field-l', (e) => e.getAttribute('aria-invalid')) === 'true', 'the field l is not marked');
    check(await text(tab, '#message-l') === refusal[3], `the field l says "${await text(tab, '#message-l')}"`);
    const message = await text(tab, '#problem-message');
    check(message.includes(`Line ${refusal[1]}, column ${refusal[2]}: ${refusal[3]}`), `the refusal shown is "${message}"`);
  }
  await shot(tab, 'problem-refused');
  await forget(tab, 'problemRead');
  await type(tab, '#field-l', '0.00557');
  await shown(tab, 'problemRead');
  check(await tab.$eval('#problem-text', (e) => e.value) === kept, 'mending the field does not give the text back');

  // A reload keeps the edits, and so does a change of program and back.
  await forget(tab, 'problemShown');
  await tab.reload();
  await shown(tab, 'problemShown');
  check(await tab.$eval('#problem-text', (e) => e.value) === kept, 'a reload lost the edits');
  await forget(tab, 'problemShown');
  await tab.select('#program', 'heatquad3');
  await shown(tab, 'problemShown');
  await forget(tab, 'problemShown');
  await tab.select('#program', 'transient1');
  await shown(tab, 'problemShown');
  check(await tab.$eval('#problem-text', (e) => e.value) === kept, 'a change of program and back lost the edits');
  check(await search(tab) === '?program=transient1&view=problem&r3=10&c=5e-6', `back again, the address is ${await search(tab)}`);
  // The Study view studies them: one way to study.
  await forget(tab, 'studyShown');
  await tab.click('#study-problem');
  await shown(tab, 'studyShown');
  fs.writeFileSync(path.join(work, 'kept.toml'), kept);
  check(await text(tab, '.study-text') === nativeRun('transient-study', ['--problem', 'kept.toml']).stdout.toString(),
    'the study view does not study the edited problem');
  await tab.click('#view-problem');
  await shown(tab, 'problemShown');

  // Saved, it is the file; opened in another browser, it is the problem.
  const saved = await download(tab, '#save-problem', 'transient1.toml');
  check(saved.toString() === kept, 'the saved file is not the edited text');
  {
    const fresh = await freshTab();
    await open(fresh, '?program=heatquad2&view=problem', 'problemShown');
    await forget(fresh, 'problemShown');
    const chooser = await fresh.$('#problem-file');
    await chooser.uploadFile(path.join(downloads, 'transient1.toml'));
    await fresh.waitForFunction(() => document.getElementById('program').value === 'transient1' &&
      document.documentElement.dataset.problemShown, { timeout: 20000 });
    check(await fresh.$eval('#problem-text', (e) => e.value) === kept, 'the opened file is not the saved text');
    check(await search(fresh) === '?program=transient1&view=problem&r3=10&c=5e-6',
      `the opened file's address is ${await search(fresh)}`);
    // Saved again, the same bytes.
    check((await download(fresh, '#save-problem', 'transient1.toml')).equals(saved), 'save, open, save changed the bytes');
    // Text dragged within the editor (no file) is the editor's to move, as
    // in any text field: the page leaves it alone.
    const textDrag = await fresh.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'r3 = 10');
      const editor = document.getElementById('problem-text');
      return ['dragover', 'drop'].map((kind) => {
        const event = new DragEvent(kind, { dataTransfer: data, bubbles: true, cancelable: true });
        editor.dispatchEvent(event);
        return event.defaultPrevented;
      });
    });
    check(!textDrag[0] && !textDrag[1], `text dragged within the editor is stopped by the page: ${textDrag}`);
    // Dropped on the editor: each valid spelling of TOML is the tools' to
    // read, and the report of it is the native one.
    const spellings = own1.replace(/^h = \S+/m, '"h" = 0.5e-4').replace(/^r1 = \S+/m, 'r1 = 0x14');
    await fresh.evaluate((t) => {
      const data = new DataTransfer();
      data.items.add(new File([t], 'spelled.toml'));
      document.getElementById('problem-text').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,
        cancelable: true }));
    }, spellings);
    await fresh.waitForSelector('#problem-confirm:not([hidden])');
    await fresh.click('#confirm-yes');
    await fresh.waitForFunction((t) => document.getElementById('problem-text').value === t, { timeout: 20000 }, spellings);
    await forget(fresh, 'reportShown');
    await fresh.click('#report-problem');
    await shown(fresh, 'reportShown');
    fs.writeFileSync(path.join(work, 'spelled.toml'), spellings);
    nativeRun('transient-study', ['--problem', 'spelled.toml', '--report', '5e-5', 'native.txt']);
    check((await download(fresh, '#download-report', 'transient1.txt')).equals(fs.readFileSync(path.join(work, 'native.txt'))),
      'the report of a dropped file is not the native report');
    await fresh.browserContext().close();
  }
  // The report of every spelling of a count: the tool's reading, not the
  // text's.
  for (const [spelling, count] of [['0x64', 100], ['1_00', 100], ['100.0', 100], ['0x32', 50], ['5_0', 50], ['50.0', 50],
    ['5e1', 50]]) {
    const fresh = await freshTab();
    await open(fresh, '?program=heatquad1&view=problem', 'problemShown');
    const file = nativeRun('heatquad-study', ['--print-data', '1']).stdout.toString().replace(/^n_steps = \S+/m, `"n_steps" = ${spelling}`);
    fs.writeFileSync(path.join(work, 'spelled.toml'), file);
    await forget(fresh, 'problemRead');
    await fresh.$eval('#problem-text', (e, t) => {
      e.value = t;
      e.dispatchEvent(new Event('input'));
    }, file);
    await shown(fresh, 'problemRead');
    await forget(fresh, 'reportShown');
    await fresh.click('#report-problem');
    await shown(fresh, 'reportShown');
    check(await text(fresh, '#console') ===
      fromCp866(nativeRun('heatquad-study', ['--problem', 'spelled.toml', '--report', String(count), 'CON']).stdout).toString(),
      `n_steps = ${spelling}: the report is not the native one at ${count} subintervals`);
    const query = count === 100 ? '?program=heatquad1' : `?program=heatquad1&n_steps=${count}`;
    check(await search(fresh) === query, `n_steps = ${spelling}: the address is ${await search(fresh)}`);
    await fresh.browserContext().close();
  }

  // Nothing is discarded unasked: going back to the program's own data
  // asks first.
  await tab.click('#reset-problem');
  await tab.waitForSelector('#problem-confirm:not([hidden])');
  await tab.click('#confirm-no');
  check(await tab.$eval('#problem-text', (e) => e.value) === kept, 'declining the discard lost the edits');
  await forget(tab, 'problemShown');
  await tab.click('#reset-problem');
  await tab.click('#confirm-yes');
  await shown(tab, 'problemShown');
  check(await tab.$eval('#problem-text', (e) => e.value) === own1, 'the confirmed discard kept the edits');
  check(await search(tab) === '?program=transient1&view=problem', `after the discard the address is ${await search(tab)}`);
  await tab.reload();
  await shown(tab, 'problemShown');
  check(await tab.$eval('#problem-text', (e) => e.value) === own1, 'the discarded edits came back on a reload');

  // An address with another problem than the edits kept: it is shown, the
  // kept edits are offered, and they are replaced only when the reader
  // says so.
  await forget(tab, 'problemRead');
  await type(tab, '#field-r3', '10');
  await shown(tab, 'problemRead');
  const mine = await tab.$eval('#problem-text', (e) => e.value);
  await open(tab, '?program=transient1&view=problem&r3=20', 'problemShown');
  check((await tab.$eval('#problem-text', (e) => e.value)).includes('\nr3 = 20 '), 'the address\'s problem is not shown');
  check(/keeps other edits of transient1.*r3 = 10/.test(await text(tab, '#notes')), `the kept edits are not offered: "${await text(tab, '#notes')}"`);
  await forget(tab, 'problemShown');
  await tab.click('#open-kept');
  await shown(tab, 'problemShown');
  check(await tab.$eval('#problem-text', (e) => e.value) === mine && await search(tab) === '?program=transient1&view=problem&r3=10',
    `the kept edits opened: ${await search(tab)}`);
  await open(tab, '?program=transient1&view=problem&r3=20', 'problemShown');
  await forget(tab, 'problemRead');
  await type(tab, '#field-c', '1e-5');
  await shown(tab, 'problemRead');
  check(await tab.$eval('#problem-kept', (e) => !e.hidden), 'editing beside kept edits does not say they are not kept');
  await tab.reload();
  await shown(tab, 'problemShown');
  check((await tab.$eval('#problem-text', (e) => e.value)).includes('\nc = 0.00001 ') && /r3 = 10/.test(await text(tab, '#notes')),
    'a reload of unkept edits lost the address\'s problem or the kept edits');
  await forget(tab, 'problemRead');
  await type(tab, '#field-c', '2e-5');
  await type(tab, '#field-c', '1e-5');
  await shown(tab, 'problemRead');
  await tab.click('#replace-kept');
  await open(tab, '?program=transient1&view=problem', 'problemShown');
  await forget(tab, 'problemShown');
  await tab.select('#program', 'transient2');
  await shown(tab, 'problemShown');
  await forget(tab, 'problemShown');
  await tab.select('#program', 'transient1');
  await shown(tab, 'problemShown');
  check(await search(tab) === '?program=transient1&view=problem&r3=20&c=1e-5', `the replaced kept edits: ${await search(tab)}`);

  // Never lost where the browser keeps nothing (its storage full or turned
  // off): the edits stay across a change of program and back, and the page
  // says that they are not kept.
  for (const refused of ['full', 'off']) {
    const fresh = await freshTab();
    await fresh.evaluateOnNewDocument((how) => {
      if (how === 'full') {
        Storage.prototype.setItem = () => {
          throw new DOMException('the quota is exceeded', 'QuotaExceededError');
        };
      } else {
        Object.defineProperty(window, 'localStorage', { get: () => { throw new DOMException('denied', 'SecurityError'); } });
      }
    }, refused);
    await open(fresh, '?program=transient1&view=problem', 'problemShown');
    await forget(fresh, 'problemRead');
    await type(fresh, '#field-r3', '10');
    await shown(fresh, 'problemRead');
    check(await fresh.$eval('#problem-kept', (e) => !e.hidden && /not keep/.test(e.textContent)),
      `storage ${refused}: the page does not say that the edits are not kept`);
    await forget(fresh, 'problemShown');
    await fresh.select('#program', 'heatquad1');
    await shown(fresh, 'problemShown');
    await forget(fresh, 'problemShown');
    await fresh.select('#program', 'transient1');
    await shown(fresh, 'problemShown');
    check(await search(fresh) === '?program=transient1&view=problem&r3=10' &&
      (await fresh.$eval('#problem-text', (e) => e.value)).includes('\nr3 = 10 '),
    `storage ${refused}: a change of program and back lost the edits: ${await search(fresh)}`);
    await fresh.browserContext().close();
  }
  // The address's problem discarded beside other kept edits: those stay
  // kept, and offered, for the discard asked about the problem shown alone.
  {
    const fresh = await freshTab();
    await open(fresh, '?program=transient1&view=problem', 'problemShown');
    await forget(fresh, 'problemRead');
    await type(fresh, '#field-r3', '10');
    await shown(fresh, 'problemRead');
    await open(fresh, '?program=transient1&view=problem&r3=20', 'problemShown');
    await fresh.click('#reset-problem');
    await fresh.waitForSelector('#problem-confirm:not([hidden])');
    await forget(fresh, 'problemShown');
    await fresh.click('#confirm-yes');
    await shown(fresh, 'problemShown');
    const keptNow = await fresh.evaluate(() => localStorage.getItem('recout-problem:transient1'));
    check(/"key":"r3","text":"10"/.test(keptNow || '') && /keeps other edits of transient1.*r3 = 10/.test(await text(fresh, '#notes')),
      `the kept edits, discarded with the address's problem: ${keptNow}, "${await text(fresh, '#notes')}"`);
    await fresh.browserContext().close();
  }
  // Two tabs of one browser: the edits of one are not replaced unasked by
  // the other's; the other is told that its own are not kept.
  {
    const first = await freshTab();
    const second = await first.browserContext().newPage();
    await second.setViewport({ width: 1280, height: 900 });
    for (const t of [first, second]) {
      await t.bringToFront();
      await open(t, '?program=transient1&view=problem', 'problemShown');
    }
    for (const [t, field, value] of [[first, '#field-r3', '10'], [second, '#field-c', '5e-6']]) {
      await t.bringToFront();
      await forget(t, 'problemRead');
      await type(t, field, value);
      await shown(t, 'problemRead');
    }
    check(await second.$eval('#problem-kept', (e) => !e.hidden), 'the second tab does not say that its edits are not kept');
    await first.bringToFront();
    await forget(first, 'problemShown');
    await first.select('#program', 'heatquad1');
    await shown(first, 'problemShown');
    await forget(first, 'problemShown');
    await first.select('#program', 'transient1');
    await shown(first, 'problemShown');
    check(await search(first) === '?program=transient1&view=problem&r3=10',
      `the first tab's edits, replaced by the second's: ${await search(first)}`);
    await first.browserContext().close();
  }
  // A file of another program opened: that program's kept edits are not
  // replaced unasked, but offered beside it; a file of the other kind of
  // program that its tool refuses is named with that tool's reason, under
  // its own program.
  {
    const fresh = await freshTab();
    await open(fresh, '?program=transient2&view=problem', 'problemShown');
    await forget(fresh, 'problemRead');
    await type(fresh, '#field-r3', '10');
    await shown(fresh, 'problemRead');
    await forget(fresh, 'problemShown');
    await fresh.select('#program', 'transient1');
    await shown(fresh, 'problemShown');
    fs.writeFileSync(path.join(work, 'transient2.toml'), edited('transient2', { c: '5e-6' }));
    await forget(fresh, 'problemShown');
    await (await fresh.$('#problem-file')).uploadFile(path.join(work, 'transient2.toml'));
    await fresh.waitForFunction(() => document.getElementById('program').value === 'transient2' &&
      document.documentElement.dataset.problemShown, { timeout: 20000 });
    const keptNow = await fresh.evaluate(() => localStorage.getItem('recout-problem:transient2'));
    check(/"key":"r3"/.test(keptNow || ''), `transient2's kept edits, replaced by a file opened on transient1: ${keptNow}`);
    check(/keeps other edits of transient2.*r3 = 10/.test(await text(fresh, '#notes')),
      `transient2's kept edits are not offered beside the file: "${await text(fresh, '#notes')}"`);
    const faulty = edited('heatquad1', { n_steps: '0' });
    fs.writeFileSync(path.join(work, 'faulty.toml'), faulty);
    const reason = /faulty\.toml:(\d+):(\d+): (.*)/.exec(nativeRun('heatquad-study', ['--problem', 'faulty.toml']).stderr.toString());
    // Nothing of transient2's is replaced by it: nothing to confirm.
    await forget(fresh, 'problemShown');
    await (await fresh.$('#problem-file')).uploadFile(path.join(work, 'faulty.toml'));
    await shown(fresh, 'problemShown');
    check(await fresh.$eval('#problem-confirm', (e) => e.hidden), 'a file of another program asks to replace transient2\'s edits');
    const said = await text(fresh, '#problem-message');
    check(await fresh.$eval('#program', (e) => e.value) === 'heatquad1' && reason &&
      said.includes(`Line ${reason[1]}, column ${reason[2]}: ${reason[3]}`),
    `a faulty heatquad1 file opened on transient2: ${await fresh.$eval('#program', (e) => e.value)}, "${said.slice(0, 160)}"`);
    await fresh.browserContext().close();
  }

  // A broken file: the refusal at its line, the caret under its column.
  for (const [line, replaced] of [[/^r1 = .*$/m, 'r1 = -30'], [/^omega = .*$/m, '\tomega = 314.15927 junk']]) {
    await forget(tab, 'problemRead');
    await tab.$eval('#problem-text', (e, t) => {
      e.value = t;
      e.dispatchEvent(new Event('input'));
    }, own1.replace(line, replaced));
    await shown(tab, 'problemRead');
    fs.writeFileSync(path.join(work, 'problem.toml'), own1.replace(line, replaced));
    const at = /problem\.toml:(\d+):(\d+): (.*)/.exec(nativeRun('transient-study', ['--problem', 'problem.toml']).stderr.toString());
    if (!check(at, `the native tool did not refuse ${replaced}`)) continue;
    check((await text(tab, '#problem-message')).includes(`Line ${at[1]}, column ${at[2]}: ${at[3]}`),
      `${replaced}: the refusal shown is "${await text(tab, '#problem-message')}"`);
    const [source, caret] = (await text(tab, '#problem-message pre')).split('\n');
    const start = source.indexOf('| ') + 2;
    check(source.slice(start) === replaced, `${replaced}: the excerpt is "${source}"`);
    check(caret.length === start + Number(at[2]) && caret.endsWith('^') &&
      caret.slice(start, -1) === replaced.slice(0, Number(at[2]) - 1).replace(/[^\t]/g, ' '),
      `${replaced}: the caret stands at ${caret.length - start}, not under column ${at[2]}`);
  }

  // A file of 64 KiB whose one key nests 32,000 levels: refused in one
  // line at its place, as natively.
  {
    const deep = `program = "transient1"\n${Array(32000).fill('x').join('.')} = 1\n`.slice(0, 65536);
    await forget(tab, 'problemRead');
    await tab.$eval('#problem-text', (e, t) => {
      e.value = t;
      e.dispatchEvent(new Event('input'));
    }, deep);
    await shown(tab, 'problemRead');
    fs.writeFileSync(path.join(work, 'problem.toml'), deep);
    const at = /problem\.toml:(\d+):(\d+): (.*)/.exec(nativeRun('transient-study', ['--problem', 'problem.toml']).stderr.toString());
    const message = await text(tab, '#problem-message');
    check(at && message.includes(`Line ${at[1]}, column ${at[2]}: ${at[3]}`), `the nested key: the page says "${message.slice(0, 200)}"`);
  }

  await tab.click('#reset-problem');
  await forget(tab, 'problemShown');
  await tab.click('#confirm-yes');
  await shown(tab, 'problemShown');

  // ---- the slider: across the stability limit, live

  await open(tab, '?program=transient1&view=study', 'studyShown');
  const scale = await text(tab, '#slider-scale');
  check(/h\* = 0\.0002684/.test(scale), `the slider's scale does not mark h*: "${scale}"`);
  // Moves the slider to the place of a value, as the places stand now.
  const slide = async (value) => {
    await forget(tab, 'studyShown');
    await tab.$eval('#slider', (e, v) => {
      const values = e.dataset.values.split(',').map(Number);
      e.value = String(values.reduce((best, x, k) => (Math.abs(Math.log(x / v)) < Math.abs(Math.log(values[best] / v)) ? k : best), 0));
      e.dispatchEvent(new Event('input', { bubbles: true }));
    }, value);
    await shown(tab, 'studyShown');
  };
  // Beyond h*: the unstable step's state, its departure and the bound.
  // The slider's places, each a value of its own: the first beyond h*.
  const places = await tab.$eval('#slider', (e) => ({ values: e.dataset.values.split(',').map(Number),
    limit: Number(e.dataset.limit), max: Number(e.max) }));
  const position = places.values.findIndex((v) => v > places.limit);
  check(position > 0 && position < places.max && places.values.length === places.max + 1,
    `h* lies at ${position} of the slider's ${places.max}`);
  await slide(places.values[Math.min(places.max, position + 2)]);
  const csv = (await tab.evaluate(() => location.search)).match(/steps=([^&]+)/);
  check(csv && Number(csv[1].split(',')[0]) > 2.684e-4, `beyond h* the address is ${await search(tab)}`);
  const state = await tab.$eval('.chart canvas', (e) => e.getAttribute('aria-label'));
  check(/unstable/.test(state) && /left the bound/.test(state) && /bound \(1000/.test(state),
    `the state's picture does not show the unstable step: "${state}"`);
  check(/> h\*/.test(await text(tab, '#slider-value')), `beyond h* the slider says "${await text(tab, '#slider-value')}"`);
  check((await text(tab, '.study-text')).includes('Unstable at'), 'the study beyond h* does not say it is unstable');
  const worst = await tab.$$eval('.chart canvas', (all) => all.map((e) => e.getAttribute('aria-label')).join(' | '));
  check(/stability limit h\*/.test(worst) && /unstable step/.test(worst), 'the worst error\'s picture does not mark h*');
  await shot(tab, 'study-slider-beyond-limit');
  // Back below: stable, and the study is the native one of the slider's list.
  await slide(places.values[Math.max(0, position - 4)]);
  const list = decodeURIComponent((await search(tab)).match(/steps=([^&]+)/)[1]);
  check(await text(tab, '.study-text') === nativeRun('transient-study', ['1', '--steps', list]).stdout.toString(),
    `the slider's study (${list}) is not the native one`);
  // Each place of the slider is a study of its own: a key moves it on.
  const was = await search(tab);
  await forget(tab, 'studyShown');
  await tab.focus('#slider');
  await tab.keyboard.press('ArrowRight');
  await shown(tab, 'studyShown');
  check(await search(tab) !== was, `the slider's next place studied the same steps: ${was}`);
  // A change while a study runs ends it.
  await tab.$eval('#list', (e) => { e.value = '2.5e-9,5e-9'; });
  await tab.click('#run-study');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 60000 });
  const before = Date.now();
  await slide(places.values[Math.max(0, position - 7)]);
  check(Date.now() - before < 5000, `the slider's study waited ${Date.now() - before} ms for the one it replaced`);
  check(await tab.$eval('#busy', (e) => e.hidden), 'the replaced study still shows as running');

  // ---- a picture to take away: twice its size, not blank

  const png = await download(tab, '.chart .download-png', 'transient-study-transient1-state-i.png');
  const stated = await tab.$eval('.chart canvas', (e) => ({ width: Number(e.dataset.pngWidth), height: Number(e.dataset.pngHeight),
    shown: [e.getBoundingClientRect().width, e.getBoundingClientRect().height], said: e.parentNode.querySelector('button').textContent }));
  const size = png.length > 24 ? { width: png.readUInt32BE(16), height: png.readUInt32BE(20) } : {};
  check(size.width === stated.width && size.height === stated.height && size.width === 2 * Math.round(stated.shown[0]) &&
    size.height === 2 * Math.round(stated.shown[1]) && stated.said.includes(`${size.width} × ${size.height}`),
    `the PNG is ${size.width} × ${size.height}, stated ${JSON.stringify(stated)}`);
  check(inkOf(await inked(tab, png)), `the PNG is blank, or has no title or legend: ${JSON.stringify(await inked(tab, png))}`);

  // On a screen of 1.5 pixels to the CSS pixel, each kind of picture is
  // drawn at the screen's pixels, and its PNG at exactly twice its shown
  // size all the same.
  {
    const dense = await freshTab();
    await dense.setViewport({ width: 1280, height: 900, deviceScaleFactor: 1.5 });
    for (const [query, what, name] of [['?program=heatquad2', 'reportShown', 'heatquad2-report.png'],
      ['?program=transient4', 'reportShown', 'transient4-report.png'],
      ['?program=heatquad3&view=study', 'studyShown', 'heatquad-study-heatquad3.png'],
      ['?program=transient2&view=study&steps=4e-4,1e-4', 'studyShown', 'transient-study-transient2-state-i.png']]) {
      await open(dense, query, what);
      await dense.waitForSelector('.chart canvas');
      const shownSize = await dense.$eval('.chart canvas', (e) => ({ css: [e.getBoundingClientRect().width, e.getBoundingClientRect().height],
        pixels: [e.width, e.height] }));
      check(shownSize.pixels.every((p, k) => Math.abs(p - 1.5 * shownSize.css[k]) <= 1),
        `${query}: a picture of ${shownSize.css.join(' × ')} CSS pixels drawn on ${shownSize.pixels.join(' × ')} at 1.5 to the pixel`);
      const image = await download(dense, '.chart .download-png', name);
      const got = image.length > 24 ? [image.readUInt32BE(16), image.readUInt32BE(20)] : [];
      check(got[0] === 2 * Math.round(shownSize.css[0]) && got[1] === 2 * Math.round(shownSize.css[1]),
        `${query}: the PNG is ${got.join(' × ')}, not twice ${shownSize.css.join(' × ')}`);
      const ink = await inked(dense, image);
      check(inkOf(ink), `${query}: the PNG is blank, or has no title or legend: ${JSON.stringify(ink)}`);
    }
    await dense.browserContext().close();
  }

  // ---- progress: the tool's own percents, and cancelling

  {
    const args = ['1', '--steps', '1e-7', '--arithmetic', 'program'];
    const told = nativeRun('transient-study', [...args, '--progress']).stderr.toString().split('\n')
      .map((l) => /^progress (\d+)%$/.exec(l)).filter(Boolean).map((m) => m[1] + '%');
    await open(tab, '?program=transient1&view=study&steps=1e-4');
    await shown(tab, 'studyShown');
    await tab.evaluate(() => {
      window.percents = [];
      new MutationObserver(() => {
        const p = document.getElementById('percent').textContent;
        if (p && p !== window.percents[window.percents.length - 1]) window.percents.push(p);
      }).observe(document.getElementById('percent'), { childList: true, characterData: true, subtree: true });
    });
    await forget(tab, 'studyShown');
    await tab.$eval('#list', (e) => { e.value = '1e-7'; });
    await tab.click('#run-study');
    await shown(tab, 'studyShown');
    const percents = await tab.evaluate(() => window.percents);
    check(percents.join(' ') === told.join(' '), `the page showed ${percents.length} percents, not the tool's ${told.length}: ` +
      `${percents.slice(0, 5).join(' ')} ... against ${told.slice(0, 5).join(' ')} ...`);
  }
  await open(tab, '?program=transient1&view=study&steps=2.5e-9,5e-9');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  const first = await tab.$eval('#progress', (e) => Number(e.value));
  const clicked = Date.now();
  await tab.click('#theme');
  check(Date.now() - clicked < 2000, `the page took ${Date.now() - clicked} ms to answer a click during the study`);
  check(await tab.$eval('html', (e) => e.dataset.theme) === 'dark', 'the theme did not change during the study');
  await tab.waitForFunction((p) => Number(document.getElementById('progress').value) > p, { timeout: 120000 }, first);
  check(Number(await tab.$eval('#progress', (e) => e.value)) + '%' === await text(tab, '#percent'),
    'the bar and the percent differ');
  await shot(tab, 'study-long-running');
  await tab.click('#cancel');
  await tab.waitForFunction(() => document.getElementById('busy').hidden, { timeout: 10000 });
  check((await text(tab, '#status')).includes('cancelled'), 'the cancelled study says nothing');
  await forget(tab, 'studyShown');
  await tab.$eval('#list', (e) => { e.value = '1e-4'; });
  await tab.click('#run-study');
  await shown(tab, 'studyShown');
  // Another view, chosen while a long study runs, ends it.
  await tab.$eval('#list', (e) => { e.value = '2.5e-9,5e-9'; });
  await tab.click('#run-study');
  await tab.waitForFunction(() => Number(document.getElementById('progress').value) >= 1, { timeout: 120000 });
  await forget(tab, 'reportShown');
  await tab.click('#view-report');
  await shown(tab, 'reportShown');
  await tab.waitForFunction(() => document.getElementById('busy').hidden, { timeout: 10000 });
  check(await text(tab, '#console') === fromCp866(nativeRun('transient1', ['CON']).stdout).toString(),
    'the report after a cancelled study is not what CON shows');
  await tab.click('#theme');

  // ---- Russian, and every view at a projector's and a phone's width

  {
    const ru = await freshTab(1920, 1080);
    await open(ru, '?program=transient3&view=study&lang=ru&steps=4e-4,2e-4,1e-4,5e-5', 'studyShown');
    check(await ru.$eval('html', (e) => e.lang) === 'ru', 'lang=ru: the page is not marked Russian');
    check(await text(ru, '#view-study') === 'Исследование' && (await text(ru, '#study-heading')).startsWith('Исследование'),
      'lang=ru: the headings are not Russian');
    const labels = await ru.$$eval('.chart canvas', (all) => all.map((e) => e.getAttribute('aria-label')).join(' | '));
    for (const word of ['время t, с', 'шаг h, с', 'точное решение', 'неустойчив', 'граница', 'предел устойчивости h*',
      'до t1', 'первый порядок']) {
      check(labels.includes(word), `lang=ru: the pictures lack "${word}"`);
    }
    await shot(ru, 'study-transient3-ru-1920');
    await open(ru, '?program=heatquad2&lang=ru', 'reportShown');
    // The picture follows the report, once the study tool has told the
    // exact heat.
    await ru.waitForSelector('#report-picture canvas');
    const report = await ru.$eval('#report-picture canvas', (e) => e.getAttribute('aria-label'));
    check(/теплота Q, Дж/.test(report) && /точная теплота 5\.178513e-05 Дж/.test(report),
      `lang=ru: the report's picture says "${report}"`);
    await shot(ru, 'report-heatquad2-ru-1920');
    // The control switches the language, and the address follows.
    await ru.select('#lang', 'en');
    check(await text(ru, '#view-study') === 'Study' && await search(ru) === '?program=heatquad2',
      `the language control: "${await text(ru, '#view-study')}", ${await search(ru)}`);
    await ru.browserContext().close();
  }
  for (const [width, height, name] of [[390, 844, 'phone'], [1920, 1080, 'projector']]) {
    const sized = await freshTab(width, height);
    await sized.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: width < 500 ? 'dark' : 'light' }]);
    for (const [query, what, view] of [['?program=transient3&view=study&steps=4e-4,1e-4', 'studyShown', 'study'],
      ['?program=heatquad1&view=problem&lang=ru', 'problemShown', 'problem'], ['?program=transient2', 'reportShown', 'report'],
      ['?program=heatquad1&view=study&arithmetic=both', 'studyShown', 'study-heat']]) {
      await open(sized, query, what);
      const wide = await sized.evaluate(() => document.documentElement.scrollWidth);
      check(wide <= width, `${name}: ${query} is ${wide} px wide`);
      await shot(sized, `${view}-${name}`);
    }
    if (width < 500) check(await sized.$eval('html', (e) => e.dataset.theme) === 'dark', 'the page does not follow a dark system');
    await sized.browserContext().close();
  }

  // Every control has a name a screen reader says.
  await open(tab, '?program=transient1&view=problem', 'problemShown');
  for (const view of ['#view-problem', '#view-study']) {
    if (view === '#view-study') {
      await forget(tab, 'studyShown');
      await tab.click(view);
      await shown(tab, 'studyShown');
    }
    const unnamed = await tab.$$eval('input, select, textarea, button', (all) =>
      all.filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim() && !e.getAttribute('aria-label'))
        .map((e) => e.id || e.outerHTML.slice(0, 40)));
    check(unnamed.length === 0, `controls without a name: ${unnamed.join(', ')}`);
  }

  // Opened from a file, where no worker may start: the report all the same.
  await tab.goto(pathToFileURL(path.join(page, 'index.html')).href + '?program=transient2');
  await shown(tab, 'reportShown');
  check(await text(tab, '#console') === fromCp866(nativeRun('transient2', ['CON']).stdout).toString(),
    'from a file: the console\'s view is not what CON shows');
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
