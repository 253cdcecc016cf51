// The page's session, which its views share as recoutSession: what the page
// shows (S.state: the program, view, arithmetic, language and list of the
// address; S.notes: the address's values that could not be used), the
// problem shown (S.problem) and the study tools' readings of it, each
// program's own file (S.own), the workers that run the modules, the address
// kept in step with what is shown, the status and busy lines, downloads,
// the words that say which problem is shown, and the charts drawn. The
// problem is the tools' to read: the page hands them the file and takes
// every number from their own writing of it.
//
// The other files of the page add their parts to it: kept.js (the edits
// kept in the browser, the problem's file saved and opened), report_view.js,
// problem_view.js, slider.js, study_view.js, and page.js (the views, the
// language and the theme), which starts the page.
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

  // The study in one worker, with a spare for cancelling; the problem's
  // readings, the report's second form and the exact heat in the other.
  const main = new RecoutRunner({ spare: true });
  const side = new RecoutRunner();
  const runners = [main, side];

  const first = A.read(location.search);
  T.use(first.state.lang);
  const S = {
    $, family, toolOf, numberOf, problemName, main, side, runners,
    csvName: 'study.csv',
    listOption: { heat: '--subintervals', transient: '--steps' },
    sizeKey: { heat: 'n_steps', transient: 'h' },
    // transient4 writes its voltage every 15 passes.
    rowsEvery: { transient4: 15 },
    state: first.state,
    notes: first.notes,  // the address's values that could not be used
    own: {},  // program: {text, written}, the program's own file and its reading
    // The problem shown: its text (and bytes, as a file opened gave them),
    // the tools' reading of it (null while refused), the refusal.
    problem: null,
    conflict: null,  // other edits kept for the program: {text, values}
  };

  // ---- the tools

  const decodeUtf8 = (bytes) => new TextDecoder().decode(bytes);
  // A tool's message lines, without its progress.
  const messages = (bytes) => decodeUtf8(bytes).split('\n').filter((l) => l && !/^progress \d+%$/.test(l));

  // The program's own file, as --print-data N writes it.
  async function ownOf(program) {
    if (!S.own[program]) {
      const r = await side.run({ module: toolOf(program), args: ['--print-data', numberOf(program)] });
      const text = decodeUtf8(r.stdout);
      S.own[program] = { text, written: P.readWritten(text) };
    }
    return S.own[program];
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
  // same values give natively. A refusal at a line of the program's own (a
  // rule between values, such as t1 before t2) is laid to the values that
  // break it: each is added in turn to those taken so far, and those that
  // the tool then refuses are named.
  async function fromValues(program, values) {
    const base = await ownOf(program);
    let kept = values.slice();
    for (;;) {
      const text = P.withValues(base.text, kept);
      const r = await reading(program, text);
      if (r.written) return { text: r.echo, written: r.written, values: kept };
      const key = r.refusal.line ? P.keyOnLine(text, r.refusal.line) : null;
      const bad = kept.find((v) => v.key === key);
      if (!bad && key !== null && kept.length > 1) {
        const taken = [];
        for (const v of kept) {
          const tried = await reading(program, P.withValues(base.text, [...taken, v]));
          if (tried.written) taken.push(v);
          else S.notes.push({ name: v.key, value: v.text, tool: tried.refusal.what, instead: 'own-value-used' });
        }
        kept = taken;
      } else if (!bad) {
        for (const v of kept) S.notes.push({ name: v.key, value: v.text, tool: r.refusal.what, instead: 'own-value-used' });
        kept = [];
      } else {
        S.notes.push({ name: bad.key, value: bad.text, tool: r.refusal.what, instead: 'own-value-used' });
        kept = kept.filter((v) => v !== bad);
      }
    }
  }

  // What differs from the program's own data, as the address writes it.
  const differencesOf = (program, written) =>
    (written && S.own[program] ? P.differences(written, S.own[program].written) : []);

  // Settles the problem of `program`: the address's values, or the edits
  // kept for it.
  async function settle(program, values, origin) {
    const kept = S.stored(program);
    S.conflict = null;
    // The program's own data, with nothing kept: the file is read while
    // the program runs.
    if (!kept && values.length === 0) {
      S.problem = { program, text: null, bytes: null, written: null, refusal: null, values: [] };
      ownOf(program).catch(() => {});
      return;
    }
    const base = await ownOf(program);
    // The kept edits where the address asks for their values (a reload),
    // or for none on a change of program; else the address's problem, and
    // the kept edits offered beside it.
    if (kept && (S.sameValues(kept.values, values) || (origin === 'switch' && values.length === 0))) {
      S.problem = { program, text: kept.text, bytes: null };
    } else if (values.length) {
      const made = await fromValues(program, values);
      S.problem = { program, text: made.text, bytes: null, written: made.written, refusal: null,
        values: differencesOf(program, made.written) };
      if (kept) S.conflict = kept;
    } else {
      S.problem = { program, text: base.text, bytes: null, written: base.written, refusal: null, values: [] };
      if (kept) S.conflict = kept;
    }
    if (S.problem.written === undefined) await check();
  }

  // Reads the problem again (after an edit): the form, the address and the
  // storage follow the tool's reading; a refusal is marked where it lies.
  let checking = 0;
  async function check() {
    const mine = ++checking;
    const p = S.problem;
    const r = await reading(p.program, p.bytes || p.text);
    if (mine !== checking || p !== S.problem) return false;
    p.written = r.written || null;
    p.refusal = r.refusal || null;
    if (p.written) p.values = differencesOf(p.program, p.written);
    return true;
  }
  const builtIn = () => {
    const p = S.problem;
    return p && !p.refusal && (p.written || p.text === null) && (p.values || []).length === 0;
  };
  // The program's own file, where the problem is the program's own data
  // and its file has not been read yet.
  async function complete() {
    if (S.problem.text !== null) return;
    const p = S.problem;
    const base = await ownOf(p.program);
    if (p.text === null) Object.assign(p, { text: base.text, written: base.written });
  }
  const currentValues = () => {
    const p = S.problem;
    return (p && p.values) || (p && p.refusal && S.stored(p.program) ? S.stored(p.program).values : []);
  };

  // ---- the address

  function address() {
    const { state, problem } = S;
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
  // Another view: what ran for the one before shows no more.
  function clearBusy() {
    busy = 0;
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

  // ---- which problem is shown, in words

  function which() {
    const { state, problem } = S;
    if (!problem || problem.program !== state.program || builtIn()) return t('own-data', { program: state.program });
    return t('own-problem', { program: state.program });
  }
  function differencesLine() {
    const values = currentValues();
    if (!values.length || builtIn()) return '';
    const program = S.state.program;
    const base = S.own[program];
    const ownText = (key) => {
      const q = base && base.written.quantities.find((x) => x.key === key);
      return q ? q.text : '';
    };
    return t('differs-in', { program,
      list: values.map((v) => t('difference', { key: v.key, value: v.text, own: ownText(v.key), program })).join(', ') });
  }
  function refusedLine() {
    const { problem } = S;
    if (!problem || !problem.refusal) return '';
    const r = problem.refusal;
    return t('refused-problem', { what: r.line ? t('at-line', r) : r.what });
  }

  // ---- the charts, each with its download. The charts of a part of the
  // page that is drawn again are let go, or kept aside while it is drawn,
  // for the pictures of the same names to be drawn on their canvases again.

  const charts = [];
  let spare = [];
  let batch = null;  // the charts to draw once the part of the page is laid out
  function chart(parent, picture, fileName) {
    const options = { fileName, saveLabel: (width, height) => t('save-png', { width, height }),
      saved: (blob, name) => download(name, blob, 'image/png'), drawn: !batch };
    const k = spare.findIndex((c) => c.options.fileName === fileName);
    let made;
    if (k >= 0) {
      made = spare.splice(k, 1)[0];
      parent.appendChild(made.figure);
      made.show(picture, options, !batch);
    } else {
      made = recoutFigure.chart(parent, picture, options);
    }
    if (batch) batch.push(made);
    charts.push(made);
    return made;
  }
  function takeCharts(within) {
    const taken = [];
    for (let k = charts.length - 1; k >= 0; --k) {
      if ((within && within.contains(charts[k].figure)) || !charts[k].figure.isConnected) taken.push(charts.splice(k, 1)[0]);
    }
    return taken;
  }
  function dropCharts(within) {
    for (const c of takeCharts(within)) c.destroy();
  }
  // The charts of `within` drawn again by `draw`, on their own canvases
  // where their pictures have the same names, once the part is laid out:
  // the widths of all of them read at one layout of the page.
  function redrawCharts(within, draw) {
    spare = takeCharts(within);
    batch = [];
    try {
      draw();
      const laid = batch;
      batch = null;
      const widths = laid.map((c) => c.figure.clientWidth);
      laid.forEach((c, k) => c.draw(widths[k]));
    } finally {
      batch = null;
      for (const c of spare.splice(0)) c.destroy();
    }
  }
  // Every chart shown, drawn again as it is (another theme, another width).
  const redrawShown = () => {
    for (const c of charts) if (c.figure.isConnected) c.draw();
  };

  Object.assign(S, { decodeUtf8, messages, ownOf, reading, differencesOf, settle, check, builtIn, complete, currentValues,
    address, syncAddress, setStatus, showBusy, endBusy, clearBusy, download, which, differencesLine, refusedLine, chart,
    dropCharts, redrawCharts, redrawShown });
  window.recoutSession = S;
})();
