// Runs the page's modules in a worker, one request at a time, or on the
// page itself where no worker can start (a page opened from a file, in some
// browsers). A run is cancelled by ending its worker: a spare one, with the
// module loaded and its code compiled, takes over at once, so that a study
// that a new one replaces gives way without a wait.
(function (root) {
  'use strict';

  // The modules' code as the first worker to compile it gave it, handed to
  // every later worker.
  const compiled = new Map();
  let started = 0;
  root.recoutRuns = [];

  class Runner {
    constructor({ spare = false } = {}) {
      this.pending = new Map();
      this.next = 1;
      this.wantSpare = spare;
      this.spare = null;
      this.lastModule = null;
      this.worker = this.startWorker();
    }

    startWorker() {
      let worker;
      try {
        worker = new Worker('worker.js');
      } catch (error) {
        return null;
      }
      ++started;
      document.documentElement.dataset.workersStarted = String(started);
      worker.has = new Set();
      worker.onmessage = (event) => {
        const { id, progress, result, error } = event.data;
        if (event.data.compiled) {
          compiled.set(event.data.compiled, event.data.wasm);
          return;
        }
        if (worker !== this.worker) return;
        const request = this.pending.get(id);
        if (!request) return;
        if (progress !== undefined) return request.onProgress(progress);
        this.pending.delete(id);
        if (error !== undefined) request.reject(new Error(error));
        else request.resolve(result);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        if (worker !== this.worker) return;
        // The worker could not start: the requests run on the page instead.
        worker.terminate();
        this.worker = null;
        const waiting = [...this.pending.values()];
        this.pending.clear();
        for (const request of waiting) this.inPage(request.message).then(request.resolve, request.reject);
      };
      return worker;
    }

    post(worker, id, message) {
      const wasm = compiled.get(message.module);
      const seed = wasm && !worker.has.has(message.module) ? { wasm } : {};
      if (wasm) worker.has.add(message.module);
      worker.postMessage({ id, ...message, ...seed });
    }

    run(message, onProgress = () => {}) {
      this.lastModule = message.module;
      // Every run asked for, for the reader of the page's workings (and its
      // tests): one study is one run.
      if (message.args) root.recoutRuns.push({ module: message.module, args: message.args });
      if (!this.worker) return this.inPage(message);
      return new Promise((resolve, reject) => {
        const id = this.next++;
        this.pending.set(id, { resolve, reject, onProgress, message });
        this.post(this.worker, id, message);
      });
    }

    // Loads a module ahead of its use, and readies the spare with it.
    load(module) {
      const done = this.run({ module }).catch(() => {});
      if (this.wantSpare) this.readySpare();
      return done;
    }

    readySpare() {
      if (this.spare || !this.worker || !this.lastModule) return;
      this.spare = this.startWorker();
      if (this.spare) this.post(this.spare, 0, { module: this.lastModule });
    }

    async inPage(message) {
      const name = recoutEngine.factoryName(message.module);
      if (!root[name]) {
        await new Promise((resolve, reject) => {
          const script = document.createElement('script');
          script.src = `modules/${message.module}.js`;
          script.onload = resolve;
          script.onerror = () => reject(new Error(`modules/${message.module}.js could not be loaded`));
          document.head.appendChild(script);
        });
      }
      if (!message.args) return null;  // loaded ahead of its use
      return recoutEngine.run(root[name], message.module, message.args, message);
    }

    get cancellable() {
      return this.worker !== null;
    }
    // Whether a run (not a module's loading) waits for its answer.
    get busy() {
      return [...this.pending.values()].some((r) => r.message.args);
    }

    // Ends what runs: its requests fail as cancelled, and the spare (or a
    // fresh worker) answers the next. A module being loaded ahead of its
    // use is left to load.
    cancel() {
      if (!this.worker || !this.busy) return;
      this.worker.terminate();
      const waiting = [...this.pending.values()];
      this.pending.clear();
      this.worker = this.spare || this.startWorker();
      this.spare = null;
      for (const request of waiting) request.reject(new Error('cancelled'));
      if (this.wantSpare) setTimeout(() => this.readySpare(), 0);
    }
  }

  root.RecoutRunner = Runner;
})(window);
