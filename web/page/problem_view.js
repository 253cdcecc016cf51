// The problem view: the program's data as a form, each value a labelled
// field with its unit and meaning as --print-data states them, beside the
// problem file's TOML text; both edit the same problem, which the study
// tool reads soon after each edit, and a value it refuses is marked at its
// field and at its line, with a caret under its column.
'use strict';
(function () {
  const S = recoutSession;
  const { $ } = S;
  const { t } = recoutTexts;
  const P = recoutProblem;

  function renderProblem() {
    $('problem-heading').textContent = t('problem-heading', { which: S.which() });
    $('problem-differs').textContent = S.differencesLine();
    const text = $('problem-text');
    const { problem } = S;
    if (document.activeElement !== text && text.value !== problem.text.replace(/\r\n/g, '\n')) text.value = problem.text;
    renderForm();
    showRefusal();
  }

  // The form: a field for each quantity, labelled with its unit and
  // meaning as the tool writes them, holding the tool's reading.
  function renderForm() {
    const form = $('problem-fields');
    const { program } = S.state;
    const base = S.own[program];
    if (!base) return;
    if (form.dataset.program !== program) {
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
        input.addEventListener('input', () => edited(P.setValue(S.problem.text, q.key, input.value.trim())));
        row.append(label, input, unit, meaning, message);
        form.appendChild(row);
      }
      form.dataset.program = program;
    }
    const { problem } = S;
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
    const { problem } = S;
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
    S.problem = { ...S.problem, text, bytes: null };
    if ($('problem-text').value !== text.replace(/\r\n/g, '\n')) $('problem-text').value = text;
    S.remember();
    showKeptWarning();
    clearTimeout(reread);
    reread = setTimeout(() => readEdits(), 120);
  }
  async function readEdits() {
    clearTimeout(reread);
    reread = null;
    try {
      if (!(await S.check())) return;
    } catch (error) {
      return;
    }
    S.remember();
    S.syncAddress(false);
    if (!$('problem').hidden) renderProblem();
    document.documentElement.dataset.problemRead = String(Date.now());
  }
  // Whether an edit waits to be read.
  const unread = () => reread !== null;
  $('problem-text').addEventListener('input', () => edited($('problem-text').value));
  // Whether the edits shown are kept: not while other edits are kept for
  // the program, nor where the browser keeps nothing.
  function showKeptWarning() {
    const box = $('problem-kept');
    const { program } = S.state;
    const unkept = S.conflict && S.hasEdits();
    if (unkept) box.textContent = t('not-kept-yet', { program, list: S.valuesText(S.conflict.values) });
    else if (S.unstored(program)) box.textContent = t('not-stored', { program });
    box.hidden = !unkept && !S.unstored(program);
  }

  $('study-problem').addEventListener('click', () => S.go({ ...S.state, view: 'study' }));
  $('report-problem').addEventListener('click', () => S.go({ ...S.state, view: 'report' }));

  Object.assign(S, { renderProblem, readEdits, unread, showKeptWarning });
})();
