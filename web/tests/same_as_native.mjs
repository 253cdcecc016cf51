// node same_as_native.mjs PAGE NATIVE: every report of the WebAssembly
// build, run as a user runs it (node PAGE/run.mjs), in every form the page
// offers and the console's, byte for byte the native build's; and the
// study tools' output the native tools', on their built-in data and on
// problem files of one's own, from a file or standard input.
//
// The study tools' values of the extended type are the exception, as
// compare.mjs says: the CSV columns that hold them are compared to 1e-10
// relative, and the tools' text where it shows the program's arithmetic
// alone.
import { spawn, spawnSync } from 'node:child_process';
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

// Destinations under the host's /dev and /proc: a full device, the null
// device, a file in shared memory and the program's own standard output,
// reached through the kernel's links. Each as natively: the same bytes
// where they go, the same messages, the same status.
{
  const shm = fs.existsSync('/dev/shm') ? `/dev/shm/recout-web-${process.pid}` : null;
  const destinations = ['/dev/full', '/dev/null', '/dev/fd/1', '/dev/stdout', '/proc/self/fd/1', '/dev/shm/no such directory/x'];
  for (const p of ['transient3', 'heatquad2']) {
    for (const d of destinations) sameRun(`${p} ${d}`, both(p, [d]));
    if (!shm) continue;
    const web = run(['node', path.resolve(page, 'run.mjs'), p, shm]);
    const written = fs.existsSync(shm) ? fs.readFileSync(shm) : null;
    fs.rmSync(shm, { force: true });
    const native = run([nativePath(p), shm]);
    sameRun(`${p} ${shm}`, { web, native });
    if (!written) fail(`${p} ${shm}: no file in the host's /dev/shm`);
    else same(`${p} ${shm}, the file`, written, fs.readFileSync(shm));
    fs.rmSync(shm, { force: true });
  }
  // Standard output a file (spawnSync's own is a socket, which the kernel
  // does not open again): /dev/fd/1 writes the report into it.
  for (const d of ['/dev/fd/1', '/proc/self/fd/1']) {
    const into = (argv, name) => {
      const file = path.join(work, name);
      const fd = fs.openSync(file, 'w');
      const r = spawnSync(argv[0], argv.slice(1), { cwd: work, stdio: ['pipe', fd, 'pipe'] });
      fs.closeSync(fd);
      return { status: r.status, stdout: fs.readFileSync(file), stderr: r.stderr };
    };
    const r = { web: into(['node', path.resolve(page, 'run.mjs'), 'transient1', d], 'web.out'),
      native: into([nativePath('transient1'), d], 'native.out') };
    sameRun(`transient1 ${d}, standard output a file`, r);
    if (r.web.stdout.length === 0) fail(`transient1 ${d}, standard output a file: nothing written`);
  }
  const full = both('transient-study', ['--problem', '/dev/null']);
  sameRun('transient-study --problem /dev/null', full);
  const r = both('transient3', ['/dev/full']);
  if (r.web.status === 0 || !r.web.stderr.toString().includes('No space left on device')) {
    fail(`transient3 /dev/full: status ${r.web.status}, ${r.web.stderr}`);
  }
}

// Standard input as the problem file (--problem -): from a pipe, in many
// reads; closed, a directory, open for writing alone, each refused with
// the host's reason and nothing else, as natively. And each standard
// stream closed for a program: as natively, where the recout library opens
// /dev/null in its place.
{
  const data = run([nativePath('transient-study'), '--print-data', '2']).stdout.toString();
  // At the largest a problem file may be, and a byte past it.
  const long = (data + `# ${'x'.repeat(99)}\n`.repeat(700)).slice(0, 65535) + '\n';
  const piped = both('transient-study', ['--problem', '-', '--print-data'], { input: long });
  sameRun('transient-study --problem - from a pipe', piped);
  if (piped.web.stdout.toString() !== data) fail('transient-study --problem - from a pipe: not the file that it read');
  const longer = both('transient-study', ['--problem', '-'], { input: long + '#' });
  sameRun('transient-study --problem - from a pipe, a byte too long', longer);
  if (longer.web.status !== 2) fail(`transient-study --problem -, a byte too long: status ${longer.web.status}`);
  const redirected = (redirection, program, args) => {
    const r = (argv) => {
      const ran = spawnSync('sh', ['-c', `exec "$@" ${redirection}`, 'sh', ...argv], { cwd: work,
        env: { ...process.env, DIRECTORY: work } });
      return { status: ran.status, stdout: ran.stdout, stderr: ran.stderr };
    };
    return { web: r(['node', path.resolve(page, 'run.mjs'), program, ...args]), native: r([nativePath(program), ...args]) };
  };
  for (const [what, redirection] of [['closed', '<&-'], ['a directory', '< "$DIRECTORY"'], ['open for writing alone', '0>/dev/null']]) {
    for (const tool of ['transient-study', 'heatquad-study']) {
      const r = redirected(redirection, tool, ['--problem', '-']);
      sameRun(`${tool} --problem -, standard input ${what}`, r);
      if (r.web.status !== 2 || !/^[\w-]+: standard input: cannot read the problem file: .+\n$/.test(r.web.stderr.toString())) {
        fail(`${tool} --problem -, standard input ${what}: status ${r.web.status}, ${JSON.stringify(r.web.stderr.toString())}`);
      }
    }
    sameRun(`transient1 asking for its file name, standard input ${what}`, redirected(redirection, 'transient1', []));
  }
  for (const [what, redirection] of [['standard output closed', '>&-'], ['standard error closed', '2>&-']]) {
    for (const p of ['transient3', 'heatquad2']) {
      const r = redirected(redirection, p, ['CON']);
      sameRun(`${p} CON, ${what}`, r);
      if (what.includes('output') && r.web.status === 0) fail(`${p} CON, ${what}: status 0`);
    }
  }
}

// The descriptors are the program's alone: /dev/fd/N of one that node
// opened for itself (its event loop's pipes, polls and counters) cannot be
// opened, as natively, where it is not open; one that the shell opened
// (9>FILE) is written, and a full standard output fails in the program's
// own line.
{
  const sh = (script, argv) => {
    const r = spawnSync('sh', ['-c', script, 'sh', ...argv], { cwd: work });
    return { status: r.status, stdout: r.stdout, stderr: r.stderr };
  };
  const web = (program, args) => ['node', path.resolve(page, 'run.mjs'), program, ...args];
  for (let fd = 3; fd <= 12; ++fd) {
    const d = fd === 6 ? `/proc/self/fd/${fd}` : `/dev/fd/${fd}`;
    sameRun(`transient3 ${d}, a descriptor the program was not given`,
      { web: sh('exec "$@"', web('transient3', [d])), native: sh('exec "$@"', [nativePath('transient3'), d]) });
  }
  const nine = (argv, name) => {
    const r = sh(`exec "$@" 9>"${name}"`, argv);
    return { ...r, stdout: fs.readFileSync(path.join(work, name)) };
  };
  const given = { web: nine(web('heatquad3', ['/dev/fd/9']), 'web9.txt'),
    native: nine([nativePath('heatquad3'), '/dev/fd/9'], 'native9.txt') };
  sameRun('heatquad3 /dev/fd/9, a descriptor the shell opened', given);
  if (given.web.stdout.length === 0) fail('heatquad3 /dev/fd/9, a descriptor the shell opened: nothing written');
  // Two descriptors of one end of a pipe (2>&1, 9>&1 into a pipe) are the
  // program's, though both name the same pipe: a report to either reaches
  // the reader.
  for (const [d, redirect] of [['/dev/fd/1', '2>&1'], ['/dev/fd/9', '9>&1']]) {
    const piped = (argv) => sh(`"$@" ${redirect} | cat`, argv);
    const r = { web: piped(web('heatquad3', [d])), native: piped([nativePath('heatquad3'), d]) };
    sameRun(`heatquad3 ${d} with ${redirect} into a pipe`, r);
    if (r.web.stdout.length === 0) fail(`heatquad3 ${d} with ${redirect} into a pipe: nothing written`);
  }
  for (const p of ['transient3', 'heatquad1']) {
    const r = { web: sh('exec "$@" >/dev/full', web(p, ['CON'])), native: sh('exec "$@" >/dev/full', [nativePath(p), 'CON']) };
    sameRun(`${p} CON, standard output /dev/full`, r);
    if (r.web.status === 0) fail(`${p} CON, standard output /dev/full: status 0`);
  }
}

// The question shows before the program waits for its answer: the answer
// is typed only once the question has been read.
async function askedFirst(program) {
  const child = spawn('node', [path.resolve(page, 'run.mjs'), program], { cwd: work, stdio: ['pipe', 'pipe', 'pipe'] });
  let shown = Buffer.alloc(0);
  let answered = false;
  const ended = new Promise((resolve) => child.on('close', resolve));
  const question = new Promise((resolve) => {
    child.stdout.on('data', (bytes) => {
      shown = Buffer.concat([shown, bytes]);
      if (!answered && shown.toString().includes('UNIT 1?')) {
        answered = true;
        resolve(true);
      }
    });
    ended.then(() => resolve(false));
  });
  const waited = setTimeout(() => child.kill(), 10000);
  const asked = await question;
  if (asked) child.stdin.end('asked.txt\n');
  const status = await ended;
  clearTimeout(waited);
  if (!asked) fail(`${program} with no argument: no question before the answer was typed (shown: ${JSON.stringify(shown.toString())})`);
  if (status !== 0) fail(`${program}, the name typed after the question: status ${status}`);
  const native = run([nativePath(program)], { input: 'asked-native.txt\n' });
  same(`${program}, the question`, shown, native.stdout);
  const file = path.join(work, 'asked.txt');
  if (!fs.existsSync(file)) fail(`${program}: no report at the name typed after the question`);
  else same(`${program}, the report at the name typed`, fs.readFileSync(file), fs.readFileSync(path.join(work, 'asked-native.txt')));
}
await askedFirst('transient1');
await askedFirst('heatquad3');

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

// The text and the CSV of one run: --csv-file writes the CSV beside the
// text, as natively, and the CSV is the --csv run's.
for (const [tool, args] of [['transient-study', ['2', '--steps', '1e-4,5e-5']], ['heatquad-study', ['3', '--arithmetic', 'both']]]) {
  const web = run(['node', path.resolve(page, 'run.mjs'), tool, ...args, '--csv-file', 'web.csv']);
  const nativeRun = run([nativePath(tool), ...args, '--csv-file', 'native.csv']);
  if (!args.includes('both')) sameRun(`${tool} ${args.join(' ')} --csv-file`, { web, native: nativeRun });
  worst = Math.max(worst, sameCsv(`${tool} ${args.join(' ')} --csv-file, the file`, fs.readFileSync(path.join(work, 'web.csv')),
    fs.readFileSync(path.join(work, 'native.csv'))));
  same(`${tool} --csv-file: the file is --csv's`, fs.readFileSync(path.join(work, 'native.csv')),
    run([nativePath(tool), ...args, '--csv']).stdout);
}

// A problem file of 64 KiB whose one key has 32,000 dotted levels: refused
// in one line, as natively, not a crash of the parser's recursion.
{
  for (const [tool, program] of [['transient-study', 'transient1'], ['heatquad-study', 'heatquad1']]) {
    const deep = `program = "${program}"\n${Array(32000).fill('x').join('.')} = 1\n`.slice(0, 65536);
    fs.writeFileSync(path.join(work, 'deep.toml'), deep);
    const r = both(tool, ['--problem', 'deep.toml']);
    sameRun(`${tool} --problem deep.toml`, r);
    const lines = r.web.stderr.toString().split('\n').filter(Boolean);
    if (r.web.status !== 2 || lines.length !== 1 || !lines[0].startsWith(`${tool}: deep.toml:2:`)) {
      fail(`${tool} --problem deep.toml: status ${r.web.status}, ${JSON.stringify(r.web.stderr.toString().slice(0, 200))}`);
    }
  }
}

// Problems of one's own: the built-in data edited, a study of it, its
// report, the tool's reading of it; then a broken file, refused with the
// same line.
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
  sameRun(`${tool} --problem --print-data`, both(tool, ['--problem', 'problem.toml', '--print-data']));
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
