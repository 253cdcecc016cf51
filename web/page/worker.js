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
// instance of it: later runs take the code the engine has optimized since
// the first. emscripten's loader instantiates from the module's bytes;
// those of the module being run are compiled once, here.
const compiled = new Map();
let running = null;
const instantiate = WebAssembly.instantiate.bind(WebAssembly);
WebAssembly.instantiate = async (source, imports) => {
  const name = running;
  if (source instanceof WebAssembly.Module || name === null) return instantiate(source, imports);
  if (!compiled.has(name)) compiled.set(name, await WebAssembly.compile(source));
  const module = compiled.get(name);
  return { module, instance: await instantiate(module, imports) };
};

// The requests one after another, each to its end.
let queue = Promise.resolve();
self.onmessage = (event) => {
  queue = queue.then(() => answer(event.data));
};

async function answer(request) {
  const { id, module, args, stdin, files, collect } = request;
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
    running = null;
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
}
