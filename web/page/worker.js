// The page's worker: runs one module at a time off the page's thread, so
// that a long study leaves the page responsive and can be cancelled (the
// page ends the worker). A request is {id, module, args, stdin, files,
// collect}; the answers are {id, progress} as a study tells it and
// {id, result} or {id, error} at the end.
'use strict';
importScripts('engine.js');

const loaded = new Set();

self.onmessage = async (event) => {
  const { id, module, args, stdin, files, collect } = event.data;
  try {
    if (!loaded.has(module)) {
      importScripts(`modules/${module}.js`);
      loaded.add(module);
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
    const result = await recoutEngine.run(factory, module, args, { stdin, files, collect, onStderr });
    self.postMessage({ id, result });
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
