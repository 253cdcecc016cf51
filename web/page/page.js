// The page: a program's report, its study and a problem of one's own, each
// at an address of its own (?program=transient1&view=study&steps=1e-4,5e-5),
// run by the modules in workers (or, where the browser allows no worker, on
// the page itself).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const family = (program) => (program.startsWith('heat') ? 'heat' : 'transient');
  const toolOf = (program) => (family(program) === 'heat' ? 'heatquad-study' : 'transient-study');
  const listOf = {
    heat: { option: '--subintervals', query: 'subintervals', label: 'Numbers of subintervals',
      help: 'separated by commas; empty for the default: the program\'s count and four doublings' },
    transient: { option: '--steps', query: 'steps', label: 'Steps, s',
      help: 'separated by commas; empty for the default: the program\'s step h and h/2 to h/16' },
  };
  const views = ['report', 'study', 'problem'];
  const programs = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4'];

  // Runs modules in a worker, one request at a time, or on the page where
  // no worker can start (a page opened from a file, in some browsers).
  class Runner {
    constructor() {
      this.pending = new Map();
      this.next = 1;
      this.start();
    }
    start() {
      this.worker = null;
      try {
        this.worker = new Worker('worker.js');
      } catch (error) {
        return;
      }
      this.worker.onmessage = (event) => {
        const { id, progress, result, error } = event.data;
        const request = this.pending.get(id);
        if (!request) return;
        if (progress !== undefined) return request.onProgress(progress);
        this.pending.delete(id);
        if (error !== undefined) request.reject(new Error(error));
        else request.resolve(result);
      };
      this.worker.onerror = (event) => {
        event.preventDefault();
        // The worker could not start: the requests run on the page instead.
        this.worker.terminate();
        this.worker = null;
        const waiting = [...this.pending.values()];
        this.pending.clear();
        for (const request of waiting) this.inPage(request.message).then(request.resolve, request.reject);
      };
    }
    run(message, onProgress = () => {}) {
      if (!this.worker) return this.inPage(message);
      return new Promise((resolve, reject) => {
        const id = this.next++;
        this.pending.set(id, { resolve, reject, onProgress, message });
        this.worker.postMessage({ id, ...message });
      });
    }
    async inPage(message) {
      const name = recoutEngine.factoryName(message.module);
      if (!window[name]) {
        await new Promise((resolve, reject) => {
          const script = document.createElement('script');
          script.src = `modules/${message.module}.js`;
          script.onload = resolve;
          script.onerror = () => reject(new Error(`modules/${message.module}.js could not be loaded`));
          document.head.appendChild(script);
        });
      }
      if (!message.args) return null;  // loaded ahead of its use
      return recoutEngine.run(window[name], message.module, message.args, message);
    }
    get cancellable() {
      return this.worker !== null;
    }
    cancel() {
      if (!this.worker) return;
      this.worker.terminate();
      for (const request of this.pending.values()) request.reject(new Error('cancelled'));
      this.pending.clear();
      this.start();
    }
  }
  const runners = [new Runner(), new Runner()];

  // The address: program, view, the study's list and arithmetic.
  function stateOf(search) {
    const q = new URLSearchParams(search);
    const program = programs.includes(q.get('program')) ? q.get('program') : 'transient3';
    const view = views.includes(q.get('view')) ? q.get('view') : 'report';
    const arithmetic = ['program', 'ideal', 'both'].includes(q.get('arithmetic')) ? q.get('arithmetic') : 'program';
    return { program, view, list: q.get(listOf[family(program)].query) || '', arithmetic };
  }
  function addressOf(s) {
    const q = new URLSearchParams({ program: s.program });
    if (s.view !== 'report') q.set('view', s.view);
    if (s.view !== 'report' && s.list) q.set(listOf[family(s.program)].query, s.list);
    if (s.view !== 'report' && s.arithmetic !== 'program') q.set('arithmetic', s.arithmetic);
    // Commas as they are typed: the address reads as the tool's list.
    return '?' + q.toString().replace(/%2C/gi, ',');
  }
  let state = stateOf(location.search);

  // What is shown while a run lasts, and its end.
  let busy = 0;
  function setStatus(text) {
    $('status').textContent = text;
  }
  function showBusy(label, cancellable) {
    ++busy;
    $('progress-label').textContent = label;
    $('progress').removeAttribute('value');
    $('percent').textContent = '';
    $('cancel').hidden = !cancellable;
    $('busy').hidden = false;
    for (const b of document.querySelectorAll('main button:not(#cancel)')) b.disabled = true;
  }
  function endBusy() {
    if (--busy > 0) return;
    $('busy').hidden = true;
    for (const b of document.querySelectorAll('main button')) b.disabled = false;
    $('download-report').disabled = !lastReport;
    $('download-report-utf8').disabled = !lastReport;
  }
  $('cancel').addEventListener('click', () => runners.forEach((r) => r.cancel()));

  const decodeUtf8 = (bytes) => new TextDecoder().decode(bytes);
  // A tool's message lines, without its progress.
  const messages = (bytes) => decodeUtf8(bytes).split('\n').filter((l) => l && !/^progress \d+%$/.test(l));

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // The report: the console's view (code page 866 decoded, the control
  // column applied by the program itself), and the file's bytes.
  let lastReport = null;
  async function runReport(module, args, label) {
    showBusy('Running ' + label, false);
    setStatus('');
    $('report-command').textContent = '$ ' + [module, ...args, 'CON'].join(' ');
    const started = performance.now();
    try {
      const [shown, filed] = await Promise.all([
        runners[0].run({ module, args: [...args, 'CON'], files: problemFiles(args) }),
        runners[1].run({ module, args: [...args, 'report.txt'], collect: ['report.txt'], files: problemFiles(args) }),
      ]);
      const errors = messages(shown.stderr);
      $('console').textContent = recoutEngine.fromCp866(shown.stdout) + (errors.length ? '\n' + errors.join('\n') : '');
      $('console').classList.toggle('failed', shown.status !== 0);
      lastReport = filed.files['report.txt'] ? { name: label + '.txt', bytes: filed.files['report.txt'] } : null;
      setStatus(shown.status === 0
        ? `${label}: the report, in ${Math.round(performance.now() - started)} ms`
        : `${module} ended with status ${shown.status}: ${errors.join(' ')}`);
      document.documentElement.dataset.reportShown = String(Date.now());
      return { status: shown.status, errors };
    } catch (error) {
      setStatus(`${label}: ${error.message}`);
      return { status: -1, errors: [error.message] };
    } finally {
      endBusy();
    }
  }
  $('run-report').addEventListener('click', () => runReport(state.program, [], state.program));
  $('download-report').addEventListener('click', () => {
    if (lastReport) download(lastReport.name, lastReport.bytes, 'application/octet-stream');
  });
  $('download-report-utf8').addEventListener('click', () => {
    if (!lastReport) return;
    const text = recoutEngine.fromCp866(lastReport.bytes);
    download(lastReport.name.replace(/\.txt$/, '.utf8.txt'), new TextEncoder().encode(text), 'text/plain;charset=utf-8');
  });

  // A problem of one's own: the program's data as the study tools print it.
  const problemName = 'problem.toml';
  let problemOf = null;  // the program whose data the editor holds
  function problemFiles(args) {
    return args.includes(problemName) ? { [problemName]: $('problem-text').value } : {};
  }
  async function loadProblem(program) {
    try {
      const r = await runners[0].run({ module: toolOf(program), args: ['--print-data', program.slice(-1)] });
      $('problem-text').value = decodeUtf8(r.stdout);
      problemOf = program;
      showProblemMessage(null);
    } catch (error) {
      setStatus(`${toolOf(program)} --print-data: ${error.message}`);
    }
  }
  // A refusal of the file, "problem.toml:LINE:COLUMN: what", with its line
  // shown and selected in the editor.
  function showProblemMessage(lines) {
    const box = $('problem-message');
    box.replaceChildren();
    $('problem-text').removeAttribute('aria-invalid');
    if (!lines || lines.length === 0) return false;
    for (const text of lines) {
      const at = /problem\.toml:(\d+):(\d+): (.*)$/.exec(text);
      const p = document.createElement('p');
      if (!at) {
        p.textContent = text.replace(/^[\w-]+: /, '');
        box.appendChild(p);
        continue;
      }
      const [line, column] = [Number(at[1]), Number(at[2])];
      p.textContent = `Line ${line}, column ${column}: ${at[3]}`;
      box.appendChild(p);
      const all = $('problem-text').value.split('\n');
      const source = all[line - 1] ?? '';
      const excerpt = document.createElement('pre');
      excerpt.textContent = `${String(line).padStart(4)} | ${source}\n       ${' '.repeat(Math.max(0, column - 1))}^`;
      box.appendChild(excerpt);
      const start = all.slice(0, line - 1).reduce((n, l) => n + l.length + 1, 0);
      $('problem-text').setAttribute('aria-invalid', 'true');
      $('problem-text').setSelectionRange(start, start + source.length);
    }
    return true;
  }
  $('reset-problem').addEventListener('click', () => loadProblem(state.program));
  $('report-problem').addEventListener('click', async () => {
    // The program's own count or step, as the file gives it.
    const key = family(state.program) === 'heat' ? 'n_steps' : 'h';
    const size = new RegExp(`^\\s*${key}\\s*=\\s*([^\\s#]+)`, 'm').exec($('problem-text').value);
    const args = ['--problem', problemName, '--report', size ? size[1] : '0'];
    const from = state;
    navigate({ ...state, view: 'report' }, false);
    const r = await runReport(toolOf(state.program), args, state.program);
    if (r.status !== 0) {
      // Refused: back to the editor, with the refusal.
      navigate(from, false);
      showProblemMessage(r.errors);
    }
  });

  // The study: the tool's text and its CSV, run side by side, with the
  // table and the pictures of the CSV.
  let lastCsv = null;
  async function runStudy(onProblem) {
    const p = state.program;
    const tool = toolOf(p);
    const base = onProblem ? ['--problem', problemName] : [p.slice(-1)];
    const list = $('list').value.trim().replace(/\s+/g, '');
    if (list) base.push(listOf[family(p)].option, list);
    base.push('--arithmetic', $('arithmetic').value);
    if (!onProblem) navigate({ ...state, list, arithmetic: $('arithmetic').value }, true);
    const files = onProblem ? { [problemName]: $('problem-text').value } : {};
    const cancellable = runners.every((r) => r.cancellable);
    showBusy(`Running ${tool} ${base.join(' ')}`, cancellable);
    setStatus('');
    const told = [0, 0];
    const progressed = (k) => (percent) => {
      told[k] = percent;
      $('progress').value = (told[0] + told[1]) / 2;
      $('percent').textContent = `${Math.floor((told[0] + told[1]) / 2)}%`;
    };
    const started = performance.now();
    try {
      const [text, csv] = await Promise.all([
        runners[0].run({ module: tool, args: [...base, '--progress'], files }, progressed(0)),
        runners[1].run({ module: tool, args: [...base, '--csv', '--progress'], files }, progressed(1)),
      ]);
      const errors = messages(text.stderr);
      if (text.status !== 0) {
        if (onProblem && showProblemMessage(errors)) {
          $('study-output').replaceChildren();
          setStatus('The problem file was refused: see the message under it.');
        } else {
          showStudyMessage(errors);
          setStatus(`${tool} refused the study.`);
        }
        return;
      }
      if (onProblem) showProblemMessage(null);
      showStudy(p, tool, base, decodeUtf8(text.stdout), decodeUtf8(csv.stdout));
      setStatus(`${tool}: the study, in ${Math.round(performance.now() - started)} ms`);
      document.documentElement.dataset.studyShown = String(Date.now());
    } catch (error) {
      setStatus(error.message === 'cancelled' ? 'The study was cancelled.' : `${tool}: ${error.message}`);
    } finally {
      endBusy();
    }
  }
  $('study-form').addEventListener('submit', (event) => {
    event.preventDefault();
    runStudy(state.view === 'problem');
  });

  function showStudyMessage(lines) {
    const out = $('study-output');
    out.replaceChildren();
    const p = document.createElement('p');
    p.className = 'message';
    p.setAttribute('role', 'alert');
    p.textContent = lines.join(' ');
    out.appendChild(p);
  }

  const firstRows = 200;
  function showStudy(program, tool, args, text, csv) {
    const out = $('study-output');
    out.replaceChildren();
    const verdict = document.createElement('pre');
    verdict.className = 'study-text';
    verdict.tabIndex = 0;
    verdict.setAttribute('aria-label', 'What the study says');
    verdict.textContent = text;
    const command = document.createElement('p');
    command.className = 'command';
    command.innerHTML = '<code></code>';
    command.firstChild.textContent = `$ ${tool} ${args.join(' ')}`;
    out.append(command, verdict);

    const rows = csv.trim().split('\n').map((line) => line.split(','));
    const header = rows.shift();
    const pictures = document.createElement('div');
    pictures.className = 'pictures';
    out.appendChild(pictures);
    const records = rows.map((r) => Object.fromEntries(header.map((h, k) => [h, r[k]])));
    recoutCharts.draw(pictures, family(program), records, tool);

    const bar = document.createElement('div');
    bar.className = 'actions';
    const save = document.createElement('button');
    save.type = 'button';
    save.textContent = 'Download the table (CSV)';
    lastCsv = { name: `${tool}-${program}.csv`, text: csv };
    save.addEventListener('click', () => download(lastCsv.name, new TextEncoder().encode(lastCsv.text), 'text/csv'));
    bar.appendChild(save);
    const heading = document.createElement('h3');
    heading.textContent = 'The table';
    out.append(heading, bar);

    const wrap = document.createElement('div');
    wrap.className = 'table-wrap';
    wrap.tabIndex = 0;
    wrap.setAttribute('role', 'region');
    wrap.setAttribute('aria-label', 'The study\'s table');
    // Written as one piece of markup. A long table shows its first lines
    // until the reader asks for all of them: the CSV has them all.
    const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    const cells = (r, tag) => r.map((cell) => `<${tag}>${escaped(cell)}</${tag}>`).join('');
    const fill = (count) => {
      wrap.innerHTML = `<table><thead><tr>${header.map((h) => `<th scope="col">${escaped(h)}</th>`).join('')}` +
        `</tr></thead><tbody>${rows.slice(0, count).map((r) => `<tr>${cells(r, 'td')}</tr>`).join('')}</tbody></table>`;
    };
    fill(firstRows);
    out.appendChild(wrap);
    if (rows.length > firstRows) {
      const more = document.createElement('p');
      more.className = 'note';
      more.textContent = `The first ${firstRows} of ${rows.length} lines. `;
      const all = document.createElement('button');
      all.type = 'button';
      all.textContent = 'Show all lines';
      all.addEventListener('click', () => {
        fill(rows.length);
        more.remove();
      });
      more.appendChild(all);
      out.appendChild(more);
    }
  }

  // Shows the state's view; runs what it shows.
  function navigate(next, replace) {
    const address = addressOf(next);
    if (address !== location.search) history[replace ? 'replaceState' : 'pushState'](null, '', address);
    const changed = next.program !== state.program || next.view !== state.view;
    state = next;
    render();
    return changed;
  }
  function render() {
    const s = state;
    $('program').value = s.program;
    for (const v of views) {
      const link = $('view-' + v);
      link.href = addressOf({ ...s, view: v });
      if (v === s.view) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
    $('report').hidden = s.view !== 'report';
    $('study').hidden = s.view === 'report';
    $('problem').hidden = s.view !== 'problem';
    const l = listOf[family(s.program)];
    $('list-label').textContent = l.label;
    $('list-help').textContent = l.help;
    $('list').value = s.list;
    $('arithmetic').value = s.arithmetic;
    $('study-heading').textContent = s.view === 'problem' ? 'Its study' : 'The study: each calculation beside its exact answer';
    $('run-study').textContent = s.view === 'problem' ? 'Study this problem' : 'Run the study';
    document.title = `recout: ${s.program}, ${s.view === 'report' ? 'the report' : s.view === 'study' ? 'its study' : 'a problem of one\'s own'}`;
  }

  async function show() {
    // What another view started is of no use to this one.
    if (busy > 0) runners.forEach((r) => r.cancel());
    render();
    if (state.view === 'report') {
      await runReport(state.program, [], state.program);
      // The study tool loaded while the reader reads the report.
      for (const r of runners) if (r.cancellable) r.run({ module: toolOf(state.program) }).catch(() => {});
    } else if (state.view === 'study') {
      $('study-output').replaceChildren();
      await runStudy(false);
    } else {
      $('study-output').replaceChildren();
      if (problemOf !== state.program) await loadProblem(state.program);
    }
  }
  $('program').addEventListener('change', () => {
    navigate({ ...state, program: $('program').value, list: '' }, false);
    show();
  });
  for (const v of views) {
    $('view-' + v).addEventListener('click', (event) => {
      event.preventDefault();
      if (navigate({ ...state, view: v }, false)) show();
    });
  }
  window.addEventListener('popstate', () => {
    state = stateOf(location.search);
    show();
  });

  // Light and dark, as the system prefers until the reader chooses.
  function setTheme(dark) {
    document.documentElement.dataset.theme = dark ? 'dark' : 'light';
    $('theme').setAttribute('aria-pressed', String(dark));
    $('theme').textContent = dark ? 'Light theme' : 'Dark theme';
    recoutCharts.redraw();
  }
  const chosen = (() => {
    try {
      return localStorage.getItem('recout-theme');
    } catch (error) {
      return null;
    }
  })();
  setTheme(chosen ? chosen === 'dark' : matchMedia('(prefers-color-scheme: dark)').matches);
  $('theme').addEventListener('click', () => {
    const dark = document.documentElement.dataset.theme !== 'dark';
    try {
      localStorage.setItem('recout-theme', dark ? 'dark' : 'light');
    } catch (error) {
      // A page from a file may keep nothing.
    }
    setTheme(dark);
  });

  show();
})();
