// Runs one of the page's modules (a program or a study tool) as its command
// line would: arguments, what the console types, the files of its working
// directory; back come its exit status, the bytes it wrote to standard
// output and standard error, and the files asked for. The same code runs in
// the page, in its worker and under node (run.mjs).
(function (root) {
  'use strict';

  // A stream's bytes as they arrive, one at a time.
  class Bytes {
    constructor() {
      this.data = new Uint8Array(1 << 12);
      this.length = 0;
    }
    push(byte) {
      if (this.length === this.data.length) {
        const wider = new Uint8Array(this.data.length * 2);
        wider.set(this.data);
        this.data = wider;
      }
      this.data[this.length++] = byte & 0xff;
    }
    take() {
      return this.data.slice(0, this.length);
    }
  }

  // The names of the modules' factories: heatquad-study's is
  // recout_heatquad_study.
  function factoryName(module) {
    return 'recout_' + module.replace(/-/g, '_');
  }

  // run(factory, name, args, options): `name` is the program's own, its
  // argv[0] and so the name its messages begin with. options.stdin (the bytes typed, or a
  // function that gives the next byte or null at the end), options.files
  // ({name: bytes or text}, written first), options.collect (names read
  // back), options.prepare(FS) (before the files), options.onStdout(byte)
  // and options.onStderr(byte) (each byte as it is written), options.wasm
  // (the module's code compiled already, a WebAssembly.Module).
  async function run(factory, name, args, options = {}) {
    const input = options.stdin || new Uint8Array(0);
    let at = 0;
    const typed = typeof input === 'function' ? input : () => (at < input.length ? input[at++] : null);
    const stdout = new Bytes();
    const stderr = new Bytes();
    let status;
    // A module compiled already is instantiated as it is, without the
    // decoding and compiling of the code carried by its script.
    let failed = null;
    const failure = new Promise((resolve, reject) => {
      failed = reject;
    });
    const compiled = options.wasm ? {
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(options.wasm, imports).then((instance) => receive(instance, options.wasm), failed);
        return {};
      },
    } : {};
    const module = await Promise.race([failure, factory({
      ...compiled,
      noInitialRun: true,
      thisProgram: name,
      stdin: typed,
      stdout: (byte) => {
        stdout.push(byte);
        if (options.onStdout) options.onStdout(byte & 0xff);
      },
      stderr: (byte) => {
        stderr.push(byte);
        if (options.onStderr) options.onStderr(byte & 0xff);
      },
      // The runtime's own words (an abort) go where the program's do.
      print: (text) => new TextEncoder().encode(text + '\n').forEach((b) => stdout.push(b)),
      printErr: (text) => new TextEncoder().encode(text + '\n').forEach((b) => stderr.push(b)),
      quit: (code, reason) => {
        status = code;
        throw reason;
      },
    })]);
    const FS = module.FS;
    if (options.prepare) options.prepare(FS);
    for (const [name, data] of Object.entries(options.files || {})) FS.writeFile(name, data);
    let returned;
    try {
      returned = module.callMain(args);
    } catch (error) {
      // A trap of the WebAssembly, not an exit of the program.
      if (status === undefined) throw error;
    }
    if (status === undefined) status = returned;
    const files = {};
    for (const name of options.collect || []) {
      try {
        files[name] = FS.readFile(name);
      } catch (error) {
        // Not written: the caller sees it missing.
      }
    }
    return { status, stdout: stdout.take(), stderr: stderr.take(), files };
  }

  // Code page 866 as Unicode: ASCII, then the upper half.
  const upperHalf =
    'АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп' +
    '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
    'рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00a0';
  function fromCp866(bytes) {
    let text = '';
    for (const b of bytes) text += b < 0x80 ? String.fromCharCode(b) : upperHalf[b - 0x80];
    return text;
  }

  const engine = { run, factoryName, fromCp866 };
  if (typeof module === 'object' && module.exports) module.exports = engine;
  else root.recoutEngine = engine;
})(typeof self !== 'undefined' ? self : this);
