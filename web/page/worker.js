// The page's worker: runs one module at a time off the page's thread, so
// that a long study leaves the page responsive and can be cancelled (the
// page ends the worker). A request is {id, module, args, stdin, files,
// collect}, or {id, module} to load a module ahead of its use; the answers
// are {id, progress} as a study tells it and {id, result} or {id, error}
// at the end.
'use strict';
importScripts('engine.js');

const loaded = new Set();

// Each module compiled once in this worker, though every run makes a fresh
// instance of it: its WebAssembly is decoded and compiled only at its first
// run, and later runs take the code the engine has optimized since.
// emscripten's loader instantiates from the bytes; the bytes of the module
// being run are compiled once, here.
const compiled = new Map();
let running = null;
const instantiate = WebAssembly.instantiate.bind(WebAssembly);
WebAssembly.instantiate = async (source, imports) => {
  if (source instanceof WebAssembly.Module || running === null) return instantiate(source, imports);
  if (!compiled.has(running)) compiled.set(running, await WebAssembly.compile(source));
  const module = compiled.get(running);
  return { module, instance: await instantiate(module, imports) };
};

self.onmessage = async (event) => {
  const { id, module, args, stdin, files, collect } = event.data;
  try {
    if (!loaded.has(module)) {
      importScripts(`modules/${module}.js`);
      loaded.add(module);
    }
    // A request without arguments only loads the module, ahead of its use.
    if (!args) {
      self.postMessage({ id, result: null });
      return;
    }
    // The study tools' "progress P%" lines, as they come.
    let line = '';
    const onStderr = (byte) => {
      if (byte !== 10) {
        line += String.fromCharCode(byte);
        return;
      }
      const told = /^progress (\d+)%$/.exec(line);
      if (told) self.postMessage({ id, progress: Number(told[1]) });
      line = '';
    };
    const factory = self[recoutEngine.factoryName(module)];
    running = module;
    const result = await recoutEngine.run(factory, module, args, { stdin, files, collect, onStderr });
    running = null;
    self.postMessage({ id, result });
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
