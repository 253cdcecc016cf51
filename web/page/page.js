// The page: a program's report, its study and its problem, each view at an
// address of its own that carries every value of the problem that differs
// from the program's data (?program=transient1&view=study&r3=10&steps=4e-4),
// run by the modules in workers (or, where the browser allows no worker, on
// the page itself). The problem is the tools' to read: the page hands them
// the file and takes every number from their own writing of it.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const T = recoutTexts;
  const { t } = T;
  const P = recoutProblem;
  const A = recoutAddress;
  const family = A.family;
  const toolOf = (program) => (family(program) === 'heat' ? 'heatquad-study' : 'transient-study');
  const numberOf = (program) => program.slice(-1);
  const problemName = 'problem.toml';
  const csvName = 'study.csv';
  const listOption = { heat: '--subintervals', transient: '--steps' };
  const sizeKey = { heat: 'n_steps', transient: 'h' };
  // transient4 writes its voltage every 15 passes.
  const rowsEvery = { transient4: 15 };

  // The study in one worker, with a spare for cancelling; the problem's
  // readings, the report's second form and the exact heat in the other.
  const main = new RecoutRunner({ spare: true });
  const side = new RecoutRunner();
  const runners = [main, side];

  // ---- state

  const first = A.read(location.search);
  let state = first.state;
  let notes = first.notes;  // the address's values that could not be used
  T.use(state.lang);

  const own = {};  // program: {text, written}, the program's own file and its reading
  // The problem shown: its text (and bytes, as a file opened gave them),
  // the tools' reading of it (null while refused), the refusal.
  let problem = null;
  let conflict = null;  // other edits kept for the program: {text, values}

  // ---- storage: the edits of each program, kept across reloads

  const storageKey = (program) => `recout-problem:${program}`;
  function stored(program) {
    try {
      const kept = JSON.parse(localStorage.getItem(storageKey(program)) || 'null');
      return kept && typeof kept.text === 'string' && Array.isArray(kept.values) ? kept : null;
    } catch (error) {
      return null;
    }
  }
  function keep(program, entry) {
    try {
      if (entry) localStorage.setItem(storageKey(program), JSON.stringify(entry));
      else localStorage.removeItem(storageKey(program));
    } catch (error) {
      // A page from a file may keep nothing.
    }
  }
  const sameValues = (a, b) => a.length === b.length &&
    a.every((x) => b.some((y) => y.key === x.key && P.single(y.text) === P.single(x.text)));
  const valuesText = (values) => values.map((v) => `${v.key} = ${v.text}`).join(', ');

  // ---- the tools

  const decodeUtf8 = (bytes) => new TextDecoder().decode(bytes);
  // A tool's message lines, without its progress.
  const messages = (bytes) => decodeUtf8(bytes).split('\n').filter((l) => l && !/^progress \d+%$/.test(l));

  // The program's own file, as --print-data N writes it.
  async function ownOf(program) {
    if (!own[program]) {
      const r = await side.run({ module: toolOf(program), args: ['--print-data', numberOf(program)] });
      const text = decodeUtf8(r.stdout);
      own[program] = { text, written: P.readWritten(text) };
    }
    return own[program];
  }

  // The tool's reading of a file: {written} or {refusal}.
  // A tool that ends without a word (or whose run fails) is named with its
  // status.
  async function reading(program, data, tool = toolOf(program)) {
    let r;
    try {
      r = await side.run({ module: tool, args: ['--problem', problemName, '--print-data'],
        files: { [problemName]: data } });
    } catch (error) {
      if (error.message === 'cancelled') throw error;
      return { refusal: { line: 0, column: 0, what: `${tool}: ${error.message}` } };
    }
    if (r.status === 0) {
      const echo = decodeUtf8(r.stdout);
      const written = P.readWritten(echo);
      if (written) return { written, echo };
    }
    const lines = messages(r.stderr);
    if (!lines.length) lines.push(t('ended-with', { module: tool, status: r.status, errors: '' }).replace(/: $/, ''));
    return { refusal: { ...P.refusal(lines.join(' '), problemName), message: lines.join(' ') } };
  }

  // The problem of the address's values: the program's own file with them,
  // each value the tools refuse named with their reason and left out, as
  // the tool writes it back (--print-data --problem), the file that the
  // same values give natively.
  async function fromValues(program, values) {
    const base = await ownOf(program);
    let kept = values.slice();
    for (;;) {
      const text = P.withValues(base.text, kept);
      const r = await reading(program, text);
      if (r.written) return { text: r.echo, written: r.written, values: kept };
      const key = r.refusal.line ? P.keyOnLine(text, r.refusal.line) : null;
      const bad = kept.find((v) => v.key === key);
      if (!bad) {
        for (const v of kept) notes.push({ name: v.key, value: v.text, tool: r.refusal.what, instead: 'own-value-used' });
        kept = [];
      } else {
        notes.push({ name: bad.key, value: bad.text, tool: r.refusal.what, instead: 'own-value-used' });
        kept = kept.filter((v) => v !== bad);
      }
    }
  }

  // What differs from the program's own data, as the address writes it.
  const differencesOf = (program, written) =>
    (written && own[program] ? P.differences(written, own[program].written) : []);

  // Settles the problem of `program`: the address's values, or the edits
  // kept for it.
  async function settle(program, values, origin) {
    const kept = stored(program);
    conflict = null;
    // The program's own data, with nothing kept: the file is read while
    // the program runs.
    if (!kept && values.length === 0) {
      problem = { program, text: null, bytes: null, written: null, refusal: null, values: [] };
      ownOf(program).catch(() => {});
      return;
    }
    const base = await ownOf(program);
    // The kept edits where the address asks for their values (a reload),
    // or for none on a change of program; else the address's problem, and
    // the kept edits offered beside it.
    if (kept && (sameValues(kept.values, values) || (origin === 'switch' && values.length === 0))) {
      problem = { program, text: kept.text, bytes: null };
    } else if (values.length) {
      const made = await fromValues(program, values);
      problem = { program, text: made.text, bytes: null, written: made.written, refusal: null,
        values: differencesOf(program, made.written) };
      if (kept) conflict = kept;
    } else {
      problem = { program, text: base.text, bytes: null, written: base.written, refusal: null, values: [] };
      if (kept) conflict = kept;
    }
    if (problem.written === undefined) await check();
  }

  // Reads the problem again (after an edit): the form, the address and the
  // storage follow the tool's reading; a refusal is marked where it lies.
  let checking = 0;
  async function check() {
    const mine = ++checking;
    const p = problem;
    const r = await reading(p.program, p.bytes || p.text);
    if (mine !== checking || p !== problem) return false;
    p.written = r.written || null;
    p.refusal = r.refusal || null;
    if (p.written) p.values = differencesOf(p.program, p.written);
    return true;
  }
  const builtIn = () => problem && !problem.refusal && (problem.written || problem.text === null) &&
    (problem.values || []).length === 0;
  // The program's own file, where the problem is the program's own data
  // and its file has not been read yet.
  async function complete() {
    if (problem.text !== null) return;
    const p = problem;
    const base = await ownOf(p.program);
    if (p.text === null) Object.assign(p, { text: base.text, written: base.written });
  }
  const currentValues = () => (problem && problem.values) || (problem && problem.refusal && stored(problem.program)
    ? stored(problem.program).values : []);

  // ---- the address

  function address() {
    return A.write({ ...state, values: problem && problem.program === state.program ? currentValues() : state.values });
  }
  function syncAddress(push) {
    const next = address();
    if (next !== location.search) history[push ? 'pushState' : 'replaceState'](null, '', next);
  }

  // ---- what a run shows while it lasts

  let busy = 0;
  const setStatus = (text) => {
    $('status').textContent = text;
  };
  function showBusy(label, cancellable) {
    ++busy;
    $('progress-label').textContent = t('running', { what: label });
    $('progress').removeAttribute('value');
    $('percent').textContent = '';
    $('cancel').hidden = !cancellable;
    $('busy').hidden = false;
  }
  function endBusy() {
    if (--busy > 0) return;
    $('busy').hidden = true;
  }
  $('cancel').addEventListener('click', () => runners.forEach((r) => r.cancel()));

  function download(name, bytes, type) {
    const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---- texts

  function which() {
    if (!problem || problem.program !== state.program || builtIn()) return t('own-data', { program: state.program });
    return t('own-problem', { program: state.program });
  }
  function differencesLine() {
    const values = currentValues();
    if (!values.length || builtIn()) return '';
    const base = own[state.program];
    const ownText = (key) => {
      const q = base && base.written.quantities.find((x) => x.key === key);
      return q ? q.text : '';
    };
    return t('differs-in', { program: state.program,
      list: values.map((v) => t('difference', { key: v.key, value: v.text, own: ownText(v.key), program: state.program }))
        .join(', ') });
  }
  function refusedLine() {
    if (!problem || !problem.refusal) return '';
    const r = problem.refusal;
    return t('refused-problem', { what: r.line ? t('at-line', r) : r.what });
  }

  function translate() {
    document.documentElement.lang = state.lang;
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
    for (const e of document.querySelectorAll('[data-t-label]')) e.setAttribute('aria-label', t(e.dataset.tLabel));
    for (const e of document.querySelectorAll('optgroup[data-t-group]')) e.label = t(e.dataset.tGroup);
    $('lang').value = state.lang;
    setTheme(document.documentElement.dataset.theme === 'dark', false);
  }

  // The address's values that were not used, each with its reason and what
  // the page did instead.
  function showNotes() {
    const box = $('notes');
    box.replaceChildren();
    for (const n of notes) {
      const p = document.createElement('p');
      const reason = n.tool !== undefined ? n.tool
        : t(n.reason, { value: n.value, ...n.args, otherFamily: n.args && n.args.other ? t(`family-${n.args.other === 'steps' ? 'transient' : 'heat'}`) : '' });
      p.textContent = t('note', { name: n.name, value: n.value, reason, instead: t(n.instead, n.args || {}) });
      box.appendChild(p);
    }
    if (conflict && problem && problem.program === state.program) {
      const p = document.createElement('p');
      p.className = 'kept';
      p.textContent = t('kept-other', { program: state.program, list: valuesText(conflict.values) || t('no-differences') }) + ' ';
      const open = document.createElement('button');
      open.type = 'button';
      open.id = 'open-kept';
      open.textContent = t('open-kept');
      open.addEventListener('click', async () => {
        const kept = conflict;
        conflict = null;
        problem = { program: state.program, text: kept.text, bytes: null };
        await check();
        syncAddress(true);
        show('view');
      });
      const replace = document.createElement('button');
      replace.type = 'button';
      replace.id = 'replace-kept';
      replace.textContent = t('replace-kept');
      replace.addEventListener('click', () => {
        conflict = null;
        remember();
        showNotes();
        $('problem-kept').hidden = true;
      });
      p.append(open, ' ', replace);
      box.appendChild(p);
    }
    box.hidden = box.childElementCount === 0;
  }

  // Keeps the problem's edits in the browser, unless other edits are kept
  // for the program that the reader has not chosen to replace.
  function remember() {
    if (!problem || conflict || problem.text === null) return;
    const base = own[problem.program];
    if (base && problem.text === base.text && !problem.bytes) keep(problem.program, null);
    else keep(problem.program, { text: problem.text, values: currentValues() });
  }

  // ---- the report

  let lastReport = null;
  async function runReport() {
    const program = state.program;
    const section = $('report');
    $('report-heading').textContent = t('report-heading', { which: which() });
    $('report-differs').textContent = differencesLine();
    $('report-picture').replaceChildren();
    reportDrawn = null;
    if (problem.refusal) {
      $('console').textContent = refusedLine();
      $('console').classList.add('failed');
      $('report-command').textContent = '';
      lastReport = null;
      updateReportButtons();
      return;
    }
    const builtin = builtIn();
    const module = builtin ? program : toolOf(program);
    const size = builtin ? null : problem.written.quantities.find((q) => q.key === sizeKey[family(program)]).text;
    const args = builtin ? [] : ['--problem', problemName, '--report', size];
    const files = builtin ? {} : { [problemName]: problem.bytes || problem.text };
    $('report-command').textContent = '$ ' + [module, ...args, 'CON'].join(' ');
    showBusy(module, false);
    setStatus('');
    const started = performance.now();
    try {
      const [shown, filed] = await Promise.all([
        main.run({ module, args: [...args, 'CON'], files }),
        side.run({ module, args: [...args, 'report.txt'], collect: ['report.txt'], files }),
      ]);
      if (state.program !== program || section.hidden) return;
      const errors = messages(shown.stderr);
      $('console').textContent = recoutEngine.fromCp866(shown.stdout) + (errors.length ? '\n' + errors.join('\n') : '');
      $('console').classList.toggle('failed', shown.status !== 0);
      lastReport = filed.files['report.txt'] ? { name: program + '.txt', bytes: filed.files['report.txt'] } : null;
      updateReportButtons();
      setStatus(shown.status === 0 ? t('report-shown', { label: program, ms: Math.round(performance.now() - started) })
        : t('ended-with', { module, status: shown.status, errors: errors.join(' ') }));
      document.documentElement.dataset.reportShown = String(Date.now());
      if (lastReport) drawReportPicture(program, builtin);
    } catch (error) {
      if (error.message !== 'cancelled') setStatus(`${program}: ${error.message}`);
    } finally {
      endBusy();
    }
  }
  function updateReportButtons() {
    $('download-report').disabled = !lastReport;
    $('download-report-utf8').disabled = !lastReport;
  }
  $('run-report').addEventListener('click', () => runReport());
  $('download-report').addEventListener('click', () => {
    if (lastReport) download(lastReport.name, lastReport.bytes, 'application/octet-stream');
  });
  $('download-report-utf8').addEventListener('click', () => {
    if (!lastReport) return;
    const text = recoutEngine.fromCp866(lastReport.bytes);
    download(lastReport.name.replace(/\.txt$/, '.utf8.txt'), new TextEncoder().encode(text), 'text/plain;charset=utf-8');
  });

  // The report's picture: for a heat report, the exact heat of the same
  // problem from the study tool; for a transient one, t1 and the step.
  let reportDrawn = null;
  async function drawReportPicture(program, builtin) {
    const report = lastReport;
    const value = (key) => {
      const q = problem.written.quantities.find((x) => x.key === key);
      return q ? q.value : null;
    };
    const facts = { program, own: builtin, exactHeat: null, t1: null, start: 0, step: 0, every: rowsEvery[program] || 0 };
    try {
      await complete();
    } catch (error) {
      return;
    }
    if (family(program) === 'heat') {
      const args = builtin ? [numberOf(program)] : ['--problem', problemName];
      try {
        const r = await side.run({ module: 'heatquad-study', args: [...args, '--subintervals', '2'],
          files: builtin ? {} : { [problemName]: problem.bytes || problem.text } });
        const m = /^ {2}exact heat +(\S+)/m.exec(decodeUtf8(r.stdout));
        if (m) facts.exactHeat = Number(m[1]);
      } catch (error) {
        // No exact heat: the picture says so.
      }
    } else {
      facts.t1 = value('t1');
      facts.start = value('start');
      facts.step = value('h');
    }
    if (report !== lastReport) return;
    reportDrawn = { text: recoutEngine.fromCp866(report.bytes), facts };
    drawReport();
  }
  function drawReport() {
    const box = $('report-picture');
    box.replaceChildren();
    if (!reportDrawn || $('report').hidden) return;
    const picture = recoutReportCharts.reportChart(reportDrawn.text, reportDrawn.facts);
    if (!picture) return;
    const heading = document.createElement('h3');
    heading.textContent = t('report-picture');
    box.appendChild(heading);
    chart(box, picture, `${reportDrawn.facts.program}-report.png`);
  }

  // A chart with its download.
  const charts = [];
  function chart(parent, picture, fileName) {
    const made = recoutPlot.chart(parent, picture, {
      fileName,
      saveLabel: (width, height) => t('save-png', { width, height }),
      saved: (blob, name) => download(name, blob, 'image/png'),
    });
    charts.push(made);
    return made;
  }

  // ---- the problem

  function renderProblem() {
    $('problem-heading').textContent = t('problem-heading', { which: which() });
    $('problem-differs').textContent = differencesLine();
    const text = $('problem-text');
    if (document.activeElement !== text && text.value !== problem.text.replace(/\r\n/g, '\n')) text.value = problem.text;
    renderForm();
    showRefusal();
  }

  // The form: a field for each quantity, labelled with its unit and
  // meaning as the tool writes them, holding the tool's reading.
  function renderForm() {
    const form = $('problem-fields');
    const base = own[state.program];
    if (!base) return;
    if (form.dataset.program !== state.program) {
      form.replaceChildren();
      for (const q of base.written.quantities) {
        const row = document.createElement('div');
        row.className = 'quantity';
        const label = document.createElement('label');
        label.htmlFor = `field-${q.key}`;
        label.innerHTML = '<code></code>';
        label.firstChild.textContent = q.key;
        const input = document.createElement('input');
        input.type = 'text';
        input.id = `field-${q.key}`;
        input.name = q.key;
        input.inputMode = 'decimal';
        input.spellcheck = false;
        input.autocomplete = 'off';
        input.setAttribute('aria-describedby', `meaning-${q.key} message-${q.key}`);
        const unit = document.createElement('span');
        unit.className = 'unit';
        unit.textContent = q.unit;
        const meaning = document.createElement('small');
        meaning.id = `meaning-${q.key}`;
        meaning.textContent = q.meaning;
        const message = document.createElement('p');
        message.className = 'field-message';
        message.id = `message-${q.key}`;
        input.addEventListener('input', () => edited(P.setValue(problem.text, q.key, input.value.trim())));
        row.append(label, input, unit, meaning, message);
        form.appendChild(row);
      }
      form.dataset.program = state.program;
    }
    for (const q of base.written.quantities) {
      const input = $(`field-${q.key}`);
      const message = $(`message-${q.key}`);
      message.textContent = '';
      input.removeAttribute('aria-invalid');
      if (document.activeElement === input) continue;
      const read = problem.written && problem.written.quantities.find((x) => x.key === q.key);
      if (read) {
        input.value = read.text;
      } else {
        const at = P.valueAt(problem.text, q.key);
        input.value = at ? problem.text.slice(at.start, at.end) : '';
      }
    }
    const r = problem.refusal;
    const key = r && r.line ? P.keyOnLine(problem.text, r.line) : null;
    if (key && $(`field-${key}`)) {
      $(`field-${key}`).setAttribute('aria-invalid', 'true');
      $(`message-${key}`).textContent = r.what;
    }
  }

  // A refusal, "Line L, column C: what", with the line and a caret under
  // the column; the line is selected in the editor.
  function showRefusal() {
    const box = $('problem-message');
    box.replaceChildren();
    const text = $('problem-text');
    text.removeAttribute('aria-invalid');
    const r = problem.refusal;
    if (!r) return;
    const p = document.createElement('p');
    p.textContent = r.line ? t('at-line', r) : r.what;
    box.appendChild(p);
    if (!r.line) return;
    const all = problem.text.split('\n');
    const source = (all[r.line - 1] ?? '').replace(/\r$/, '');
    const excerpt = document.createElement('pre');
    excerpt.className = 'excerpt';
    excerpt.textContent = P.caretLines(source, r.line, r.column);
    box.appendChild(excerpt);
    text.setAttribute('aria-invalid', 'true');
    if (document.activeElement !== text) {
      const start = all.slice(0, r.line - 1).reduce((n, l) => n + l.replace(/\r$/, '').length + 1, 0);
      text.setSelectionRange(start, start + source.length);
    }
  }

  // An edit, of the text or of a field: kept at once, read by the tool
  // soon after, and the address follows the reading.
  let reread = null;
  function edited(text) {
    problem = { ...problem, text, bytes: null };
    if ($('problem-text').value !== text.replace(/\r\n/g, '\n')) $('problem-text').value = text;
    remember();
    if (conflict) showKeptWarning();
    clearTimeout(reread);
    reread = setTimeout(() => readEdits(), 120);
  }
  async function readEdits() {
    clearTimeout(reread);
    reread = null;
    try {
      if (!(await check())) return;
    } catch (error) {
      return;
    }
    remember();
    syncAddress(false);
    if (!$('problem').hidden) renderProblem();
    document.documentElement.dataset.problemRead = String(Date.now());
  }
  $('problem-text').addEventListener('input', () => edited($('problem-text').value));
  function showKeptWarning() {
    $('problem-kept').textContent = t('not-kept-yet', { program: state.program, list: valuesText(conflict.values) });
    $('problem-kept').hidden = false;
  }

  // A confirmation in the page, for what would discard edits.
  function confirmInPage(question, yes, action) {
    const box = $('problem-confirm');
    box.replaceChildren();
    const p = document.createElement('p');
    p.textContent = question + ' ';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.id = 'confirm-yes';
    ok.textContent = yes;
    const no = document.createElement('button');
    no.type = 'button';
    no.id = 'confirm-no';
    no.textContent = t('keep');
    ok.addEventListener('click', () => {
      box.hidden = true;
      action();
    });
    no.addEventListener('click', () => {
      box.hidden = true;
    });
    p.append(ok, ' ', no);
    box.appendChild(p);
    box.hidden = false;
    ok.focus();
  }
  const hasEdits = () => problem && problem.text !== null && own[problem.program] &&
    (problem.text !== own[problem.program].text || problem.bytes);
  const editsList = () => valuesText(currentValues()) || t('no-differences');

  $('reset-problem').addEventListener('click', () => {
    if (!hasEdits()) return;
    confirmInPage(t('confirm-discard', { program: state.program, list: editsList() }), t('discard'), async () => {
      const base = own[state.program];
      problem = { program: state.program, text: base.text, bytes: null, written: base.written, refusal: null, values: [] };
      conflict = null;
      keep(state.program, null);
      syncAddress(true);
      show('view');
    });
  });

  $('save-problem').addEventListener('click', () => {
    download(`${state.program}.toml`, problem.bytes || new TextEncoder().encode(problem.text), 'application/toml');
  });

  // A file opened (chosen or dropped): read by the tool of its family, the
  // program it names shown with it.
  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      setStatus(t('cannot-read-file', { file: file.name, what: error.message }));
      return;
    }
    const text = new TextDecoder().decode(bytes);
    const replace = async () => {
      let r = await reading(state.program, bytes);
      let program = r.written ? r.written.program : state.program;
      if (r.refusal && /is not a program this tool takes/.test(r.refusal.what)) {
        const other = family(state.program) === 'heat' ? 'transient-study' : 'heatquad-study';
        const again = await reading(state.program, bytes, other);
        if (again.written) {
          r = again;
          program = again.written.program;
        }
      }
      if (program !== state.program) {
        state = { ...state, program, list: '' };
        await ownOf(program);
      }
      conflict = null;
      problem = { program, text, bytes, written: r.written || null, refusal: r.refusal || null };
      if (problem.written) problem.values = differencesOf(program, problem.written);
      remember();
      syncAddress(true);
      setStatus(t('opened-file', { file: file.name }));
      show('view');
    };
    if (hasEdits() && text !== problem.text) {
      confirmInPage(t('confirm-replace', { program: state.program, list: editsList(), file: file.name }), t('replace'), replace);
    } else {
      await replace();
    }
  }
  $('open-problem').addEventListener('click', () => $('problem-file').click());
  $('problem-file').addEventListener('change', () => {
    const file = $('problem-file').files[0];
    $('problem-file').value = '';
    if (file) openFile(file).catch((error) => setStatus(t('cannot-read-file', { file: file.name, what: error.message })));
  });
  const editor = $('problem-text');
  editor.addEventListener('dragover', (event) => {
    event.preventDefault();
    editor.classList.add('dropping');
  });
  editor.addEventListener('dragleave', () => editor.classList.remove('dropping'));
  editor.addEventListener('drop', (event) => {
    event.preventDefault();
    editor.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file) openFile(file).catch((error) => setStatus(t('cannot-read-file', { file: file.name, what: error.message })));
  });
  $('study-problem').addEventListener('click', () => go({ ...state, view: 'study' }));
  $('report-problem').addEventListener('click', () => go({ ...state, view: 'report' }));

  // ---- the study

  // The slider: a step (transient) or a count (heat) on a logarithmic
  // scale, one value to each of its places: the study runs at it and at its
  // halvings (doublings), as many as keep it within the page's budget of
  // work, three at least. At the program's own value it is the default
  // study.
  const budget = { transient: 10000, heat: 40000 };  // passes, subintervals
  // The slider's values: two significant digits whose halvings down to a
  // sixteenth need no more than three (1, 1.2, 1.4, 1.6, 2, 2.4, ...), so
  // that a study's steps read as its default ones do; for a count, those
  // made whole and even.
  const mantissas = [];
  for (let n = 10; n < 100; ++n) {
    const m = n / 10;
    const digits = (x) => [1, 2, 3].find((d) => Math.abs(Number(x.toPrecision(d)) - x) < 1e-12 * x) || 9;
    if ([2, 4, 8, 16].every((k) => digits(m / k) <= 3)) mantissas.push(m);
  }
  function valuesBetween(low, high, kind, own) {
    const out = new Set([own]);
    for (let e = Math.floor(Math.log10(low)) - 1; e <= Math.ceil(Math.log10(high)); ++e) {
      for (const m of mantissas) {
        // A step as the float it is stored as, a count whole and even.
        let v = Number((m * Math.pow(10, e)).toPrecision(3));
        v = kind === 'heat' ? Math.max(2, 2 * Math.round(v / 2)) : Math.fround(v);
        if (v >= low * (1 - 1e-9) && v <= high * (1 + 1e-9)) out.add(v);
      }
    }
    return [...out].sort((a, b) => a - b);
  }
  let slider = null;  // {kind, low, high, own, span, limit, values}
  function sliderRange(limit, shown) {
    const kind = family(state.program);
    const q = (key) => problem.written.quantities.find((x) => x.key === key).value;
    let range;
    if (kind === 'transient') {
      const h0 = q('h');
      const span = q('t2') - q('start');
      const high = Math.min(span, Math.max(4 * (limit || 2 * h0), 4 * h0));
      const low = Math.max(span * 7 / budget.transient, high / 1e4);
      range = { kind, low: Math.min(low, h0, shown), high: Math.max(high, h0, shown), own: h0, span, limit };
    } else {
      const n0 = q('n_steps');
      range = { kind, low: Math.min(2, n0, shown), high: Math.max(n0, Math.floor(budget.heat / 7), shown), own: n0, span: 0,
        limit: null };
    }
    range.values = valuesBetween(range.low, range.high, kind, range.own);
    if (!range.values.includes(shown)) range.values = [...range.values, shown].sort((a, b) => a - b);
    return range;
  }
  // The place of a value: the nearest, on the logarithmic scale.
  const placeOf = (s, v) => s.values.reduce((best, x, k) =>
    (Math.abs(Math.log(x / v)) < Math.abs(Math.log(s.values[best] / v)) ? k : best), 0);
  // Where a value lies along the slider, 0 to 1, between its places.
  function fraction(s, v) {
    const n = s.values.length - 1;
    if (n <= 0) return 0;
    let k = 0;
    while (k < n - 1 && s.values[k + 1] < v) ++k;
    const [a, b] = [s.values[k], s.values[k + 1]];
    return (k + Math.log(v / a) / Math.log(b / a)) / n;
  }
  // The list of a slider's value: '' at the program's own.
  function sliderList(s, p) {
    const v = s.values[Math.max(0, Math.min(s.values.length - 1, p))];
    if (v === s.own) return { value: v, list: '' };
    if (s.kind === 'transient') {
      const h = Math.fround(v);
      const steps = [h];
      while (steps.length < 5 && s.span / h * (Math.pow(2, steps.length + 1) - 1) <= budget.transient) {
        steps.push(Math.fround(steps[steps.length - 1] / 2));
      }
      while (steps.length < 3) steps.push(Math.fround(steps[steps.length - 1] / 2));
      return { value: v, list: steps.map(P.shortest).join(',') };
    }
    const counts = [v];
    while (counts.length < 5 && counts.reduce((a, b) => a + b, 0) + 2 * counts[counts.length - 1] <= budget.heat) {
      counts.push(2 * counts[counts.length - 1]);
    }
    while (counts.length < 3) counts.push(2 * counts[counts.length - 1]);
    return { value: v, list: counts.join(',') };
  }
  // The slider's value as the list's first item shows it, or the program's.
  function sliderValueOf(own) {
    if (!state.list) return own;
    const v = Number(state.list.split(',')[0]);
    if (!(v > 0 && Number.isFinite(v))) return own;
    return family(state.program) === 'transient' ? Math.fround(v) : v;
  }
  // The stability limit of each problem studied, so that the slider's
  // scale stands still from one study of it to the next.
  const limits = new Map();
  const problemKey = () => `${state.program} ${valuesText(currentValues())}`;
  function renderSlider(limit) {
    if (!problem || !problem.written) {
      $('slider-box').hidden = true;
      return;
    }
    if (limit) limits.set(problemKey(), limit);
    else limit = limits.get(problemKey()) || null;
    const own = problem.written.quantities.find((x) => x.key === sizeKey[family(state.program)]).value;
    const v = sliderValueOf(own);
    slider = sliderRange(limit, v);
    const s = slider;
    $('slider-box').hidden = false;
    $('slider-label').textContent = t(s.kind === 'transient' ? 'slider-step' : 'slider-count');
    $('slider-help').textContent = t(s.kind === 'transient' ? 'slider-help-step' : 'slider-help-count');
    const input = $('slider');
    input.max = String(s.values.length - 1);
    if (document.activeElement !== input || input.dataset.program !== state.program) input.value = String(placeOf(s, v));
    input.dataset.program = state.program;
    input.dataset.values = s.values.join(',');
    input.dataset.limit = s.limit ? String(s.limit) : '';
    showSliderValue(v);
    // The scale: its powers of ten, the program's own value and h*.
    const scale = $('slider-scale');
    scale.replaceChildren();
    const at = (value, text, kind) => {
      if (!(value >= s.values[0] * (1 - 1e-9) && value <= s.values[s.values.length - 1] * (1 + 1e-9))) return;
      const mark = document.createElement('span');
      mark.className = `mark ${kind}`;
      mark.style.left = `calc(0.6rem + ${fraction(s, value).toFixed(4)} * (100% - 1.2rem))`;
      mark.textContent = text;
      scale.appendChild(mark);
    };
    const ticks = recoutPlot.logTicks(s.values[0], s.values[s.values.length - 1]).filter((k) => k.major);
    for (const k of ticks) at(k.v, s.kind === 'transient' ? recoutCharts.stepLabel(k.v) : String(k.v), 'tick');
    at(s.own, s.kind === 'transient' ? `h: ${t('slider-own')}` : `n: ${t('slider-own')}`, 'own');
    if (s.limit) at(s.limit, `h* = ${recoutCharts.short(s.limit)}`, 'limit');
    input.setAttribute('aria-valuetext', $('slider-value').textContent);
  }
  function showSliderValue(v) {
    const s = slider;
    $('slider-value').textContent = s.kind === 'transient'
      ? t('h-is', { step: recoutCharts.stepLabel(v) }) + (s.limit && v > s.limit ? ' > h*' : '') : `n = ${v}`;
  }
  const slid = () => {
    if (!slider) return;
    const { value, list } = sliderList(slider, Number($('slider').value));
    showSliderValue(value);
    if (list === state.list) return;
    state = { ...state, list };
    $('list').value = list;
    showSliderValue(value);
    $('slider').setAttribute('aria-valuetext', $('slider-value').textContent);
    syncAddress(false);
    runStudy('slider');
  };
  $('slider').addEventListener('input', slid);
  $('slider').addEventListener('change', slid);

  let lastStudy = null;  // {program, tool, args, text, csv}
  let listFromAddress = Boolean(state.list);
  let studying = 0;
  async function runStudy(origin) {
    const mine = ++studying;
    const program = state.program;
    const tool = toolOf(program);
    renderStudyHeading();
    if (problem.refusal) {
      showStudyMessage([refusedLine()]);
      $('slider-box').hidden = true;
      return;
    }
    const builtin = builtIn();
    const args = builtin ? [numberOf(program)] : ['--problem', problemName];
    if (state.list) args.push(listOption[family(program)], state.list);
    args.push('--arithmetic', state.arithmetic);
    const files = builtin ? {} : { [problemName]: problem.bytes || problem.text };
    // A study that comes while another runs ends it.
    if (main.busy) main.cancel();
    showBusy(`${tool} ${args.join(' ')}`, main.cancellable);
    if (origin !== 'slider') setStatus('');
    const progressed = (percent) => {
      if (mine !== studying) return;
      $('progress').value = percent;
      $('percent').textContent = `${percent}%`;
    };
    const started = performance.now();
    try {
      const r = await main.run({ module: tool, args: [...args, '--csv-file', csvName, '--progress'], files,
        collect: [csvName] }, progressed);
      if (mine !== studying) return;
      const errors = messages(r.stderr);
      if (r.status !== 0 || !r.files[csvName]) {
        if (listFromAddress && state.list) {
          // The address's list refused: named, and the default studied.
          notes.push({ name: A.listName[family(program)], value: state.list, tool: errors.join(' ').replace(/^[\w-]+: /, ''),
            instead: 'default-list' });
          listFromAddress = false;
          state = { ...state, list: '' };
          $('list').value = '';
          syncAddress(false);
          showNotes();
          endBusy();
          return runStudy(origin);
        }
        showStudyMessage(errors);
        setStatus(t('study-refused', { tool }));
        return;
      }
      listFromAddress = false;
      lastStudy = { program, tool, args, text: decodeUtf8(r.stdout), csv: decodeUtf8(r.files[csvName]) };
      showStudy();
      setStatus(t('study-shown', { tool, ms: Math.round(performance.now() - started) }));
      document.documentElement.dataset.studyShown = String(Date.now());
    } catch (error) {
      if (mine !== studying) return;
      setStatus(error.message === 'cancelled' ? t('study-cancelled') : `${tool}: ${error.message}`);
    } finally {
      endBusy();
    }
  }
  $('study-form').addEventListener('submit', (event) => {
    event.preventDefault();
    state = { ...state, list: $('list').value.trim().replace(/\s+/g, ''), arithmetic: $('arithmetic').value };
    syncAddress(false);
    renderSlider(slider && slider.limit);
    runStudy('form');
  });
  $('arithmetic').addEventListener('change', () => {
    state = { ...state, arithmetic: $('arithmetic').value };
    syncAddress(false);
    runStudy('form');
  });

  function renderStudyHeading() {
    $('study-heading').textContent = t('study-heading', { which: which() });
    $('study-differs').textContent = differencesLine();
    const kind = family(state.program);
    $('list-label').textContent = t(kind === 'heat' ? 'list-counts' : 'list-steps');
    $('list-help').textContent = t(kind === 'heat' ? 'list-help-counts' : 'list-help-steps');
    if (document.activeElement !== $('list')) $('list').value = state.list;
    $('arithmetic').value = state.arithmetic;
  }

  function showStudyMessage(lines) {
    const out = $('study-output');
    out.replaceChildren();
    const p = document.createElement('p');
    p.className = 'message';
    p.setAttribute('role', 'alert');
    p.textContent = lines.join(' ');
    out.appendChild(p);
    lastStudy = null;
  }

  // The tool's text: its tables in blocks that scroll sideways, its
  // sentences in paragraphs that wrap; read whole, it is the tool's text.
  function studyText(text) {
    const box = document.createElement('div');
    box.className = 'study-text';
    box.tabIndex = 0;
    box.setAttribute('role', 'region');
    box.setAttribute('aria-label', t('what-it-says'));
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    let block = null;
    let kind = null;
    const close = () => {
      if (block) box.append(block.element, block.after);
      block = null;
    };
    for (const line of lines) {
      if (line === '') {
        // A blank line ends the block before it.
        if (block) {
          block.after.data += '\n';
          close();
        } else {
          box.append('\n');
        }
        continue;
      }
      const table = line.startsWith(' ');
      if (!block || kind !== 'table' || !table) {
        close();
        kind = table ? 'table' : 'prose';
        block = { element: document.createElement(table ? 'pre' : 'p'), after: document.createTextNode('\n') };
        block.element.textContent = line;
      } else {
        block.element.textContent += '\n' + line;
      }
    }
    close();
    return box;
  }

  const firstRows = 200;
  function showStudy() {
    const s = lastStudy;
    const out = $('study-output');
    out.replaceChildren();
    charts.length = 0;
    const command = document.createElement('p');
    command.className = 'command';
    command.innerHTML = '<code></code>';
    command.firstChild.textContent = `$ ${s.tool} ${s.args.join(' ')}`;
    out.append(command, studyText(s.text));

    const rows = recoutCharts.records(s.csv);
    const limit = rows.length && rows[0].h_limit ? Number(rows[0].h_limit) : null;
    renderSlider(limit);
    const pictures = document.createElement('div');
    pictures.className = 'pictures';
    const heading = document.createElement('h3');
    heading.textContent = t('pictures');
    out.append(heading, pictures);
    drawStudyCharts(pictures, rows);

    const tableHeading = document.createElement('h3');
    tableHeading.textContent = t('table');
    const bar = document.createElement('div');
    bar.className = 'actions';
    const save = document.createElement('button');
    save.type = 'button';
    save.id = 'download-csv';
    save.textContent = t('download-csv');
    save.addEventListener('click', () => download(`${s.tool}-${s.program}.csv`, new TextEncoder().encode(s.csv), 'text/csv'));
    bar.appendChild(save);
    out.append(tableHeading, bar);
    const lines = s.csv.trim().split('\n').map((line) => line.split(','));
    const header = lines.shift();
    const wrap = document.createElement('div');
    wrap.className = 'table-wrap';
    wrap.tabIndex = 0;
    wrap.setAttribute('role', 'region');
    wrap.setAttribute('aria-label', t('table-label'));
    const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    const cells = (r) => r.map((cell) => `<td>${escaped(cell)}</td>`).join('');
    const fill = (count) => {
      wrap.innerHTML = `<table><thead><tr>${header.map((h) => `<th scope="col">${escaped(h)}</th>`).join('')}` +
        `</tr></thead><tbody>${lines.slice(0, count).map((r) => `<tr>${cells(r)}</tr>`).join('')}</tbody></table>`;
    };
    fill(firstRows);
    out.appendChild(wrap);
    if (lines.length > firstRows) {
      const more = document.createElement('p');
      more.className = 'note';
      more.textContent = t('first-lines', { count: firstRows, all: lines.length }) + ' ';
      const all = document.createElement('button');
      all.type = 'button';
      all.textContent = t('show-all');
      all.addEventListener('click', () => {
        fill(lines.length);
        more.remove();
      });
      more.appendChild(all);
      out.appendChild(more);
    }
  }

  // The bound of the state, as the tool's text states it.
  function boundOf(text) {
    const m = /\(\|I\| > (\S+) A or \|U\| > (\S+) V\)/.exec(text);
    return m ? { i: Number(m[1]), u: Number(m[2]) } : null;
  }
  function drawStudyCharts(pictures, rows) {
    const s = lastStudy;
    if (!rows.length) return;
    if (family(s.program) === 'heat') {
      const grid = document.createElement('div');
      grid.className = 'panels one';
      pictures.appendChild(grid);
      for (const picture of recoutCharts.heatCharts(rows)) chart(grid, picture, `heatquad-study-${s.program}.png`);
      return;
    }
    const made = recoutCharts.transientCharts(rows, boundOf(s.text));
    const grid = document.createElement('div');
    grid.className = 'panels';
    pictures.appendChild(grid);
    const names = ['state-i', 'state-u', 'error-i', 'worst-i', 'error-u', 'worst-u'];
    [made.state[0], made.state[1], made.errors[0], made.worst[0], made.errors[1], made.worst[1]].forEach((picture, k) =>
      chart(grid, picture, `transient-study-${s.program}-${names[k]}.png`));
  }

  // ---- the views

  function render() {
    const s = state;
    $('program').value = s.program;
    for (const v of A.views) {
      const link = $('view-' + v);
      link.href = A.write({ ...s, view: v, values: currentValues() });
      if (v === s.view) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
    $('report').hidden = s.view !== 'report';
    $('study').hidden = s.view !== 'study';
    $('problem').hidden = s.view !== 'problem';
    $('problem-kept').hidden = !conflict;
    if (conflict) showKeptWarning();
    document.title = t('page-title', { program: s.program, view: t(`view-title-${s.view}`) });
  }

  let showing = 0;
  async function show(origin = 'address') {
    const mine = ++showing;
    // What another view started is of no use to this one.
    main.cancel();
    busy = 0;
    $('busy').hidden = true;
    charts.length = 0;
    try {
      if (origin !== 'view' || !problem || problem.program !== state.program) {
        await settle(state.program, origin === 'switch' ? [] : state.values, origin);
      } else if (reread) {
        await readEdits();
      }
    } catch (error) {
      setStatus(`${toolOf(state.program)}: ${error.message}`);
      return;
    }
    if (mine !== showing) return;
    if (state.view !== 'report') {
      try {
        await complete();
      } catch (error) {
        setStatus(`${toolOf(state.program)}: ${error.message}`);
        return;
      }
      if (mine !== showing) return;
    }
    state = { ...state, values: currentValues() };
    syncAddress(false);
    render();
    showNotes();
    if (state.view === 'report') {
      await runReport();
      // The study tool loaded while the reader reads the report.
      main.load(toolOf(state.program));
    } else if (state.view === 'study') {
      $('study-output').replaceChildren();
      renderStudyHeading();
      renderSlider(null);
      await runStudy('view');
    } else {
      renderProblem();
      document.documentElement.dataset.problemShown = String(Date.now());
    }
  }
  // A view the reader chooses: the address's notes have been read.
  function go(next) {
    state = next;
    notes = [];
    history.pushState(null, '', address());
    show('view');
  }

  $('program').addEventListener('change', () => {
    state = { ...state, program: $('program').value, list: '', values: [] };
    notes = [];
    history.pushState(null, '', A.write(state));
    show('switch');
  });
  for (const v of A.views) {
    $('view-' + v).addEventListener('click', (event) => {
      event.preventDefault();
      if (v !== state.view) go({ ...state, view: v });
    });
  }
  window.addEventListener('popstate', () => {
    const read = A.read(location.search);
    state = read.state;
    notes = read.notes;
    T.use(state.lang);
    translate();
    show('address');
  });

  // ---- language and theme

  $('lang').addEventListener('change', () => {
    state = { ...state, lang: $('lang').value };
    T.use(state.lang);
    translate();
    syncAddress(false);
    render();
    showNotes();
    redrawAll();
  });
  // The views in the other language: their texts, and the pictures drawn
  // again from what they show.
  function redrawAll() {
    if (!$('report').hidden) {
      $('report-heading').textContent = t('report-heading', { which: which() });
      $('report-differs').textContent = differencesLine();
      drawReport();
    }
    if (!$('study').hidden) {
      renderStudyHeading();
      if (lastStudy && lastStudy.program === state.program) showStudy();
    }
    if (!$('problem').hidden) renderProblem();
  }

  function setTheme(dark, redraw = true) {
    document.documentElement.dataset.theme = dark ? 'dark' : 'light';
    $('theme').setAttribute('aria-pressed', String(dark));
    $('theme').textContent = t(dark ? 'light-theme' : 'dark-theme');
    if (redraw) for (const c of charts) if (c.figure.isConnected) c.draw();
  }
  const chosen = (() => {
    try {
      return localStorage.getItem('recout-theme');
    } catch (error) {
      return null;
    }
  })();
  setTheme(chosen ? chosen === 'dark' : matchMedia('(prefers-color-scheme: dark)').matches, false);
  $('theme').addEventListener('click', () => {
    const dark = document.documentElement.dataset.theme !== 'dark';
    try {
      localStorage.setItem('recout-theme', dark ? 'dark' : 'light');
    } catch (error) {
      // A page from a file may keep nothing.
    }
    setTheme(dark);
  });
  let resizing = null;
  let shownWidth = window.innerWidth;
  window.addEventListener('resize', () => {
    clearTimeout(resizing);
    resizing = setTimeout(() => {
      if (window.innerWidth === shownWidth) return;
      shownWidth = window.innerWidth;
      for (const c of charts) if (c.figure.isConnected) c.draw();
    }, 150);
  });

  translate();
  show('address');
})();
