// node same_as_native.mjs PAGE NATIVE: every report of the WebAssembly
// build, run as a user runs it (node PAGE/run.mjs), in every form the page
// offers and the console's, byte for byte the native build's; and the
// study tools' output the native tools', on their built-in data and on
// problem files of one's own.
//
// The study tools' values of the extended type are the exception, as
// compare.mjs says: the CSV columns that hold them are compared to 1e-10
// relative, and the tools' text where it shows the program's arithmetic
// alone.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { compareCsv } from './compare.mjs';

const [page, native] = process.argv.slice(2);
const skipped = 77;
if (!fs.existsSync(path.join(native, 'transient', 'transient3'))) {
  console.log(`no native build in ${native} to compare with: build it first (cmake -S . -B build && cmake --build build)`);
  process.exit(skipped);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'recout-web-'));
let failures = 0;
function fail(message) {
  console.log(`FAIL ${message}`);
  ++failures;
}

// Runs argv in `cwd` with `input` typed; gives status, stdout, stderr.
function run(argv, { input = '', cwd = work } = {}) {
  const r = spawnSync(argv[0], argv.slice(1), { cwd, input, maxBuffer: 1 << 28 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}
const nativePath = (program) =>
  path.resolve(native, program.endsWith('-study') ? 'study' : program.replace(/\d$/, ''), program);
const both = (program, args, options) => ({
  web: run(['node', path.resolve(page, 'run.mjs'), program, ...args], options),
  native: run([nativePath(program), ...args], options),
});
function same(what, web, native) {
  if (!Buffer.from(web).equals(Buffer.from(native))) fail(`${what}: the bytes differ`);
}
function sameRun(what, r) {
  same(`${what}, standard output`, r.web.stdout, r.native.stdout);
  same(`${what}, standard error`, r.web.stderr, r.native.stderr);
  if (r.web.status !== r.native.status) fail(`${what}: status ${r.web.status}, natively ${r.native.status}`);
}

// The reports: to a file, to CON, to a name asked for on the console, to
// NUL.
const programs = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
  'transient4'];
for (const p of programs) {
  const web = run(['node', path.resolve(page, 'run.mjs'), p, 'web.txt']);
  const native = run([nativePath(p), 'native.txt']);
  sameRun(`${p}, to a file`, { web, native });
  const report = fs.readFileSync(path.join(work, 'web.txt'));
  if (report.length === 0) fail(`${p}: an empty report`);
  same(`${p}, the file`, report, fs.readFileSync(path.join(work, 'native.txt')));
  sameRun(`${p} CON`, both(p, ['CON']));
  sameRun(`${p}, the name asked for`, both(p, [], { input: ' \ncon.lst\n' }));
  const nul = both(p, ['NUL']);
  sameRun(`${p} NUL`, nul);
  if (nul.web.stdout.length + nul.web.stderr.length > 0) fail(`${p} NUL: wrote to the console`);
}

// One CSV against the other, as compare.mjs says.
function sameCsv(what, web, native) {
  const r = compareCsv(web, native);
  if (r.difference) fail(`${what}: ${r.difference}`);
  return r.worst || 0;
}

let worst = 0;
for (const tool of ['heatquad-study', 'transient-study']) {
  for (const n of ['1', '2', '3', '4']) {
    for (const arithmetic of ['program', 'ideal', 'both']) {
      const r = both(tool, [n, '--csv', '--arithmetic', arithmetic]);
      if (r.web.status !== 0 || r.native.status !== 0) fail(`${tool} ${n} ${arithmetic}: status ${r.web.status}`);
      worst = Math.max(worst, sameCsv(`${tool} ${n} --csv --arithmetic ${arithmetic}`, r.web.stdout, r.native.stdout));
    }
    sameRun(`${tool} ${n}`, both(tool, [n]));
    sameRun(`${tool} --print-data ${n}`, both(tool, ['--print-data', n]));
  }
}

// A step beyond the stability limit: its rows up to where it left the
// bound, and what stopped it.
{
  const unstable = ['3', '--steps', '4e-4,1e-4'];
  sameRun('transient-study, an unstable step', both('transient-study', unstable));
  const r = both('transient-study', [...unstable, '--csv']);
  if (!r.native.stdout.toString().includes(',unstable,')) fail('transient-study 3 --steps 4e-4: no unstable step');
  worst = Math.max(worst, sameCsv('transient-study, an unstable step, CSV', r.web.stdout, r.native.stdout));
}

// Problems of one's own: the built-in data edited, a study of it, its
// report; then a broken file, refused with the same line.
const edits = [
  ['heatquad-study', '2', /^n_steps\s*=.*$/m, 'n_steps = 60', ['--subintervals', '60,120,240']],
  ['transient-study', '3', /^r1\s*=.*$/m, 'r1 = 12.5', ['--steps', '1e-4,5e-5,2.5e-5']],
];
for (const [tool, n, key, value, list] of edits) {
  const data = run([nativePath(tool), '--print-data', n]).stdout.toString();
  if (!key.test(data)) fail(`${tool} --print-data ${n}: no ${key}`);
  fs.writeFileSync(path.join(work, 'problem.toml'), data.replace(key, value));
  const r = both(tool, ['--problem', 'problem.toml', ...list, '--csv', '--arithmetic', 'both']);
  if (r.native.status !== 0) fail(`${tool} --problem: natively status ${r.native.status}: ${r.native.stderr}`);
  worst = Math.max(worst, sameCsv(`${tool} --problem`, r.web.stdout, r.native.stdout));
  sameRun(`${tool} --problem, the text`, both(tool, ['--problem', 'problem.toml', ...list]));
  sameRun(`${tool} --problem --report`, both(tool, ['--problem', 'problem.toml', '--report', list[1].split(',')[0], 'CON']));
  fs.writeFileSync(path.join(work, 'broken.toml'), data.replace(key, value.replace('=', '= = ')));
  const broken = both(tool, ['--problem', 'broken.toml']);
  sameRun(`${tool} --problem broken.toml`, broken);
  if (broken.web.status === 0 || !/broken\.toml:\d+:\d+: /.test(broken.web.stderr.toString())) {
    fail(`${tool} --problem broken.toml: status ${broken.web.status}, ${broken.web.stderr}`);
  }
}

fs.rmSync(work, { recursive: true, force: true });
console.log(`the extended type's values agree to ${worst.toExponential(1)} relative`);
if (failures > 0) {
  console.log(`${failures} differences`);
  process.exit(1);
}
console.log('every report, study and problem is the native build\'s');
