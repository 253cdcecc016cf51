#!/usr/bin/env node
// node run.mjs PROGRAM [ARGUMENT...]: runs the WebAssembly build of a
// program or a study tool under node as the native one runs: a report
// goes to the file or device its argument names (CON: standard output, as
// raw bytes), a missing name is asked for on the console, and the exit
// status is the program's. Files are the host's own, at the same paths,
// and so are its devices: /dev/full, /dev/null, /dev/shm, /dev/tty and
// /dev/fd/N, /proc/self/fd/N behave as they do for the native program, and
// so do its standard streams, closed ones too.
//
//   node build/web/run.mjs transient3 report.txt
//   node build/web/run.mjs heatquad1 CON
//   node build/web/run.mjs transient-study 1 --csv
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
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

// The standard streams are the host's. A descriptor 0, 1 or 2 that was
// closed is closed for the module too, so that it meets it as the native
// program does (the recout library opens /dev/null in its place; a study
// tool's read or write fails with "Bad file descriptor"): node opens
// /dev/null for reading and writing on each of them that it finds closed,
// which no shell does for a redirection, and that is how it is told.
function closedByNode(fd) {
  try {
    return fs.readlinkSync(`/proc/self/fd/${fd}`) === '/dev/null' && accessOf(fd) === fs.constants.O_RDWR;
  } catch (error) {
    return false;
  }
}
// The access mode of node's descriptor fd (O_RDONLY, O_WRONLY or O_RDWR),
// or null where it is not open.
function accessOf(fd) {
  try {
    const flags = /^flags:\s*([0-7]+)$/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
    return flags === null ? null : Number.parseInt(flags[1], 8) & 3;
  } catch (error) {
    return null;
  }
}
// Standard input open, each read takes what one read of the host's
// descriptor 0 gives (standard output written out first, so that a
// question shows before its answer is read), its end is the host's, and a
// failure is the host's, with its reason (a directory, a descriptor open
// for writing alone). Standard output and standard error open, each write
// is the host's write, and so is its failure (a full device), which the
// program meets where it writes.
function hostStandardStreams(FS, failed) {
  for (const fd of [0, 1, 2]) if (closedByNode(fd)) FS.close(FS.getStream(fd));
  for (const fd of [1, 2]) {
    const out = FS.getStream(fd);
    if (!out) continue;
    out.stream_ops = {
      ...out.stream_ops,
      write: (s, buffer, offset, length) => {
        flush();
        for (;;) {
          try {
            return fs.writeSync(fd, buffer, offset, length);
          } catch (error) {
            if (error.code === 'EAGAIN') continue;
            // Its reader gone, the native program ends by SIGPIPE, which
            // node ignores: the same status, and no word.
            if (error.code === 'EPIPE') process.exit(128 + os.constants.signals.SIGPIPE);
            throw failed(error);
          }
        }
      },
    };
  }
  const stream = FS.getStream(0);
  if (!stream) return;
  stream.stream_ops = {
    ...stream.stream_ops,
    read: (s, buffer, offset, length) => {
      if (length === 0) return 0;
      flush();
      for (;;) {
        try {
          return fs.readSync(0, Buffer.from(buffer.buffer, buffer.byteOffset), offset, length, null);
        } catch (error) {
          if (error.code === 'EAGAIN') continue;
          if (error.code === 'EOF') return 0;
          throw failed(error);
        }
      }
    },
  };
}

// The host's directories at their own paths: its files through emscripten's
// NODEFS, and /dev and /proc through hostDevices, so that every name the
// native program may be given reaches the same file, device or pipe.
function mountHost(FS) {
  const NODEFS = FS.filesystems.NODEFS;
  const devices = hostDevices(FS, NODEFS);
  hostStandardStreams(FS, devices.failed);
  for (const entry of fs.readdirSync('/')) {
    const host = '/' + entry;
    try {
      if (!fs.statSync(host).isDirectory()) continue;
    } catch (error) {
      continue;
    }
    const own = entry === 'dev' || entry === 'proc';
    // emscripten's own /dev and /proc stay beneath the host's: the
    // module's standard streams are open on them already.
    if (!own && FS.analyzePath(host).exists) FS.rmdir(host === '/home' ? (FS.rmdir('/home/web_user'), host) : host);
    if (!FS.analyzePath(host).exists) FS.mkdir(host);
    FS.mount(own ? devices : NODEFS, { root: host }, host);
  }
  FS.chdir(process.cwd());
}

// Whether `name` in the directory `directory` (a real path) is a
// descriptor of node's that is not the program's: one that is not open, or
// one that node opened for itself, its event loop's polls and counters and
// the pipes of which it holds both ends, one for reading and one for
// writing (two descriptors of one end, as 2>&1 into a pipe gives, are the
// shell's). Natively a name of one is not open, and a write into one would
// end node's loop.
function nodesOwn(directory, name) {
  const own = new RegExp(`^/proc/${process.pid}(?:/task/\\d+)?/fd$`);
  if (!own.test(directory) || !/^\d+$/.test(name)) return false;
  const target = (fd) => {
    try {
      return fs.readlinkSync(`/proc/self/fd/${fd}`);
    } catch (error) {
      return null;
    }
  };
  const link = target(name);
  if (link === null || link.startsWith('anon_inode:')) return true;
  if (!link.startsWith('pipe:')) return false;
  const ends = new Set(fs.readdirSync('/proc/self/fd').filter((fd) => target(fd) === link).map(accessOf));
  return ends.has(fs.constants.O_RDONLY) && ends.has(fs.constants.O_WRONLY);
}

// A file system of host paths that the host itself resolves: a name is
// whatever the host's stat finds once it has followed every link, so that
// the kernel's own links (/proc/self, /dev/fd/1, /dev/stdout) lead where
// they lead natively, a pipe or a terminal included, and each file is
// opened, written and synchronised by the host at its own path. A pipe or
// a socket shows as a character device, which emscripten neither seeks
// nor truncates; the program asks only whether its file is a regular one.
function hostDevices(FS, NODEFS) {
  const failed = (error) => {
    if (!error.code) throw error;
    return new FS.ErrnoError(NODEFS.convertNodeCode(error) ?? NODEFS.convertNodeCode({ code: 'EIO' }));
  };
  const host = (action) => {
    try {
      return action();
    } catch (error) {
      throw failed(error);
    }
  };
  const notOpen = () => new FS.ErrnoError(NODEFS.convertNodeCode({ code: 'ENOENT' }));
  const characterDevice = 0o020000;
  const modeOf = (stat) => (stat.isFile() || stat.isDirectory() ? stat.mode : (stat.mode & 0o7777) | characterDevice);
  const regular = (node) => FS.isFile(node.mode);
  const devices = {
    failed,
    mount: (mount) => devices.createNode(null, '/', modeOf(host(() => fs.statSync(mount.opts.root)))),
    createNode: (parent, name, mode) => {
      const node = FS.createNode(parent, name, mode);
      node.node_ops = devices.node_ops;
      node.stream_ops = devices.stream_ops;
      return node;
    },
    node_ops: {
      ...NODEFS.node_ops,
      getattr: (node) => {
        if (node.notGiven) throw notOpen();
        const stat = host(() => fs.statSync(NODEFS.realPath(node)));
        const { dev, ino, nlink, uid, gid, rdev, size, atime, mtime, ctime, blksize, blocks } = stat;
        return { dev, ino, mode: modeOf(stat), nlink, uid, gid, rdev, size, atime, mtime, ctime, blksize, blocks };
      },
      lookup: (parent, name) => {
        const path = `${NODEFS.realPath(parent)}/${name}`;
        // One of node's own: a name that is not open, as natively, whose
        // opening fails so (before the parent's permissions are asked).
        if (nodesOwn(host(() => fs.realpathSync(NODEFS.realPath(parent))), name)) {
          const none = devices.createNode(parent, name, characterDevice | 0o666);
          none.notGiven = true;
          return none;
        }
        return devices.createNode(parent, name, modeOf(host(() => fs.statSync(path))));
      },
      mknod: (parent, name, mode) => {
        const node = devices.createNode(parent, name, mode);
        const path = NODEFS.realPath(node);
        host(() => (FS.isDir(mode) ? fs.mkdirSync(path, mode) : fs.writeFileSync(path, '', { mode })));
        return node;
      },
    },
    stream_ops: {
      ...NODEFS.stream_ops,
      open: (stream) => {
        if (stream.node.notGiven) throw notOpen();
        if (FS.isDir(stream.node.mode)) return;
        stream.nfd = host(() => fs.openSync(NODEFS.realPath(stream.node), NODEFS.flagsForNode(stream.flags)));
      },
      close: (stream) => {
        if (stream.nfd !== undefined) host(() => fs.closeSync(stream.nfd));
      },
      read: (stream, buffer, offset, length, position) => (length === 0 ? 0 : host(() =>
        fs.readSync(stream.nfd, Buffer.from(buffer.buffer), offset, length, regular(stream.node) ? position : null))),
      write: (stream, buffer, offset, length, position) => host(() =>
        fs.writeSync(stream.nfd, Buffer.from(buffer.buffer), offset, length, regular(stream.node) ? position : null)),
      fsync: (stream) => {
        try {
          fs.fsyncSync(stream.nfd);
          return 0;
        } catch (error) {
          return -failed(error).errno;
        }
      },
    },
  };
  return devices;
}

const result = await engine.run(factory, program, args, {
  stdin: () => null,
  prepare: mountHost,
  onStdout: (byte) => {
    pending.push(byte);
    if (pending.length >= 1 << 16) flush();
  },
  onStderr: (byte) => fs.writeSync(2, Uint8Array.of(byte)),
});
flush();
process.exitCode = result.status;
