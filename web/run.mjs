#!/usr/bin/env node
// node run.mjs PROGRAM [ARGUMENT...]: runs the WebAssembly build of a
// program or a study tool under node as the native one runs: a report
// goes to the file or device its argument names (CON: standard output, as
// raw bytes), a missing name is asked for on the console, and the exit
// status is the program's. Files are the host's own, at the same paths.
//
//   node build/web/run.mjs transient3 report.txt
//   node build/web/run.mjs heatquad1 CON
//   node build/web/run.mjs transient-study 1 --csv
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const engine = require(path.join(here, 'engine.js'));

const modules = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
  'transient4', 'heatquad-study', 'transient-study'];
const [program, ...args] = process.argv.slice(2);
if (!modules.includes(program)) {
  process.stderr.write(`usage: node run.mjs PROGRAM [ARGUMENT...]; PROGRAM is one of ${modules.join(', ')}\n`);
  process.exit(2);
}
const factory = require(path.join(here, 'modules', `${program}.js`));

// Standard output in pieces, written out before the console is read, so
// that a question shows before its answer is typed.
let pending = [];
function flush() {
  if (pending.length > 0) fs.writeSync(1, Uint8Array.from(pending));
  pending = [];
}
let line = Buffer.alloc(0);
let at = 0;
function typed() {
  if (at === line.length) {
    flush();
    const buffer = Buffer.alloc(4096);
    let n = 0;
    for (;;) {
      try {
        n = fs.readSync(0, buffer, 0, buffer.length, null);
        break;
      } catch (error) {
        if (error.code === 'EAGAIN') continue;
        if (error.code === 'EOF') break;
        throw error;
      }
    }
    if (n === 0) return null;
    line = buffer.subarray(0, n);
    at = 0;
  }
  return line[at++];
}

// The host's directories at their own paths, beside the module's devices.
function mountHost(FS) {
  const NODEFS = FS.filesystems.NODEFS;
  for (const entry of fs.readdirSync('/')) {
    if (entry === 'dev' || entry === 'proc') continue;
    const host = '/' + entry;
    try {
      if (!fs.statSync(host).isDirectory()) continue;
    } catch (error) {
      continue;
    }
    if (FS.analyzePath(host).exists) FS.rmdir(host === '/home' ? (FS.rmdir('/home/web_user'), host) : host);
    FS.mkdir(host);
    FS.mount(NODEFS, { root: host }, host);
  }
  FS.chdir(process.cwd());
}

const result = await engine.run(factory, program, args, {
  stdin: typed,
  prepare: mountHost,
  onStdout: (byte) => {
    pending.push(byte);
    if (pending.length >= 1 << 16) flush();
  },
  onStderr: (byte) => fs.writeSync(2, Uint8Array.of(byte)),
});
flush();
process.exitCode = result.status;
