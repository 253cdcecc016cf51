// The page's worker: runs one module at a time off the page's thread, so
// that a long study leaves the page responsive and can be cancelled (the
// page ends the worker). A request is {id, module, args, stdin, files,
// collect, wasm}, or {id, module, wasm} to load a module ahead of its use;
// wasm, where the page has it, is the module's code compiled already. The
// answers are {id, progress} as a study tells it, {compiled, wasm} once
// this worker has compiled a module's code itself, and {id, result} or
// {id, error} at the end.
'use strict';
importScripts('engine.js');

const loaded = new Set();

// Each module compiled once, here or by the worker before (the page hands
// the compiled code on), though every run makes a fresh instance of it:
// later runs take the code the engine has optimized since the first.
// emscripten's loader instantiates from the module's bytes the first time;
// they are compiled here once, and the page is given the result.
const compiled = new Map();
let running = null;
const instantiate = WebAssembly.instantiate.bind(WebAssembly);
WebAssembly.instantiate = async (source, imports) => {
  const name = running;
  if (source instanceof WebAssembly.Module || name === null) return instantiate(source, imports);
  if (!compiled.has(name)) {
    compiled.set(name, await WebAssembly.compile(source));
    self.postMessage({ compiled: name, wasm: compiled.get(name) });
  }
  const module = compiled.get(name);
  return { module, instance: await instantiate(module, imports) };
};

// The requests one after another, each to its end.
let queue = Promise.resolve();
self.onmessage = (event) => {
  queue = queue.then(() => answer(event.data));
};

async function answer(request) {
  const { id, module, args, stdin, files, collect, wasm } = request;
  try {
    if (!loaded.has(module)) {
      importScripts(`modules/${module}.js`);
      loaded.add(module);
    }
    if (wasm && !compiled.has(module)) compiled.set(module, wasm);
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
    const result = await recoutEngine.run(factory, module, args,
      { stdin, files, collect, onStderr, wasm: compiled.get(module) });
    running = null;
    self.postMessage({ id, result });
  } catch (error) {
    running = null;
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
}
