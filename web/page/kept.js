// The edits kept and the problem's file: each program's edits kept in the
// browser across reloads and changes of program, and discarded or replaced
// only once the reader confirms it; other edits kept beside an address's
// problem, offered to open or to replace; the problem's file saved, and a
// file opened by the file chooser or dropped on the editor, byte for byte
// the file that --print-data writes and --problem reads.
'use strict';
(function () {
  const S = recoutSession;
  const { $ } = S;
  const { t } = recoutTexts;
  const P = recoutProblem;

  // ---- the edits of each program, in the browser's storage

  // Where the browser keeps nothing (its storage full or turned off), the
  // edits are kept here, for as long as the page is open, and the reader is
  // told. What the storage held for each program when this page last read
  // or wrote it (its entry's text, or null) tells another tab's edits kept
  // since from this page's own.
  const storageKey = (program) => `recout-problem:${program}`;
  const unstoredEdits = new Map();
  const seen = new Map();
  const parse = (raw) => {
    try {
      const kept = JSON.parse(raw || 'null');
      return kept && typeof kept.text === 'string' && Array.isArray(kept.values) ? kept : null;
    } catch (error) {
      return null;
    }
  };
  const storedText = (program) => {
    try {
      return localStorage.getItem(storageKey(program));
    } catch (error) {
      return null;
    }
  };
  function stored(program) {
    if (unstoredEdits.has(program)) return unstoredEdits.get(program);
    const raw = storedText(program);
    seen.set(program, raw);
    return parse(raw);
  }
  function keep(program, entry) {
    const raw = entry ? JSON.stringify(entry) : null;
    try {
      if (entry) localStorage.setItem(storageKey(program), raw);
      else localStorage.removeItem(storageKey(program));
      unstoredEdits.delete(program);
      seen.set(program, raw);
    } catch (error) {
      if (entry) unstoredEdits.set(program, entry);
      else unstoredEdits.delete(program);
    }
  }
  const unstored = (program) => unstoredEdits.has(program);
  // Other edits of the program kept since this page last read them (by
  // another tab), or null.
  function keptSince(program) {
    if (unstoredEdits.has(program)) return null;
    const raw = storedText(program);
    return raw !== (seen.has(program) ? seen.get(program) : null) ? parse(raw) : null;
  }
  // The edits kept now taken as read: the reader has chosen between them and
  // the page's.
  const acknowledge = (program) => seen.set(program, storedText(program));
  const sameValues = (a, b) => a.length === b.length &&
    a.every((x) => b.some((y) => y.key === x.key && P.single(y.text) === P.single(x.text)));
  const valuesText = (values) => values.map((v) => `${v.key} = ${v.text}`).join(', ');

  // Keeps the problem's edits in the browser, unless other edits are kept
  // for the program that the reader has not chosen to replace.
  function remember() {
    const { problem } = S;
    if (!problem || S.conflict || problem.text === null) return;
    // Another tab's edits, kept since: offered, not replaced unasked.
    const other = keptSince(problem.program);
    if (other) {
      S.conflict = other;
      S.showNotes();
      return;
    }
    const base = S.own[problem.program];
    if (base && problem.text === base.text && !problem.bytes) keep(problem.program, null);
    else keep(problem.program, { text: problem.text, values: S.currentValues() });
  }

  // Other edits kept for the program than the address's problem: a line
  // that offers to open them, or to keep the problem shown instead.
  function keptOffer() {
    const { state, problem, conflict } = S;
    if (!conflict || !problem || problem.program !== state.program) return null;
    const p = document.createElement('p');
    p.className = 'kept';
    p.textContent = t('kept-other', { program: state.program, list: valuesText(conflict.values) || t('no-differences') }) + ' ';
    const open = document.createElement('button');
    open.type = 'button';
    open.id = 'open-kept';
    open.textContent = t('open-kept');
    open.addEventListener('click', async () => {
      const kept = S.conflict;
      S.conflict = null;
      acknowledge(S.state.program);
      S.problem = { program: S.state.program, text: kept.text, bytes: null };
      await S.check();
      S.syncAddress(true);
      S.show('view');
    });
    const replace = document.createElement('button');
    replace.type = 'button';
    replace.id = 'replace-kept';
    replace.textContent = t('replace-kept');
    replace.addEventListener('click', () => {
      S.conflict = null;
      acknowledge(S.state.program);
      remember();
      S.showNotes();
      S.showKeptWarning();
    });
    p.append(open, ' ', replace);
    return p;
  }

  // ---- nothing discarded unasked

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
  const hasEdits = () => {
    const { problem } = S;
    return problem && problem.text !== null && S.own[problem.program] &&
      (problem.text !== S.own[problem.program].text || problem.bytes);
  };
  const editsList = () => valuesText(S.currentValues()) || t('no-differences');

  $('reset-problem').addEventListener('click', () => {
    if (!hasEdits()) return;
    const { program } = S.state;
    confirmInPage(t('confirm-discard', { program, list: editsList() }), t('discard'), async () => {
      const base = S.own[program];
      S.problem = { program, text: base.text, bytes: null, written: base.written, refusal: null, values: [] };
      // Other edits kept beside the problem shown stay kept, and offered.
      if (!S.conflict) keep(program, null);
      S.syncAddress(true);
      S.show('view');
    });
  });

  // ---- the file, saved and opened

  $('save-problem').addEventListener('click', () => {
    const { problem } = S;
    S.download(`${S.state.program}.toml`, problem.bytes || new TextEncoder().encode(problem.text), 'application/toml');
  });

  // A file opened (chosen or dropped): read by the tool of its family, the
  // program it names shown with it. The edits shown are replaced only once
  // the reader confirms it, and another program's kept edits are offered
  // beside its file, not replaced.
  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      S.setStatus(t('cannot-read-file', { file: file.name, what: error.message }));
      return;
    }
    const text = new TextDecoder().decode(bytes);
    const from = S.state.program;
    let r = await S.reading(from, bytes);
    let program = r.written ? r.written.program : from;
    const ofOtherKind = r.refusal && /program = "([a-z0-9]+)" is not a program this tool takes/.exec(r.refusal.what);
    if (ofOtherKind) {
      const other = S.family(from) === 'heat' ? 'transient-study' : 'heatquad-study';
      const again = await S.reading(from, bytes, other);
      if (again.written) {
        r = again;
        program = again.written.program;
      } else if (recoutAddress.programs.includes(ofOtherKind[1]) && !/is not a program this tool takes/.test(again.refusal.what)) {
        // A file of the other kind of program, refused by its own tool.
        r = again;
        program = ofOtherKind[1];
      }
    }
    const replace = async () => {
      if (S.state.program !== from) return;  // another program chosen meanwhile
      const switched = program !== from;
      if (switched) {
        S.state = { ...S.state, program, list: '' };
        await S.ownOf(program);
      }
      const kept = switched ? stored(program) : null;
      S.conflict = kept && kept.text !== text ? kept : null;
      S.problem = { program, text, bytes, written: r.written || null, refusal: r.refusal || null };
      if (S.problem.written) S.problem.values = S.differencesOf(program, S.problem.written);
      remember();
      S.syncAddress(true);
      S.setStatus(t('opened-file', { file: file.name }));
      S.show('view');
    };
    if (program === from && hasEdits() && text !== S.problem.text) {
      confirmInPage(t('confirm-replace', { program: from, list: editsList(), file: file.name }), t('replace'), replace);
    } else {
      await replace();
    }
  }
  const opened = (file) => {
    if (file) openFile(file).catch((error) => S.setStatus(t('cannot-read-file', { file: file.name, what: error.message })));
  };
  $('open-problem').addEventListener('click', () => $('problem-file').click());
  $('problem-file').addEventListener('change', () => {
    const file = $('problem-file').files[0];
    $('problem-file').value = '';
    opened(file);
  });
  // A file dropped on the editor opens; text dragged within it is the
  // editor's to move.
  const editor = $('problem-text');
  const carriesFile = (event) => Boolean(event.dataTransfer) && [...event.dataTransfer.types].includes('Files');
  editor.addEventListener('dragover', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    editor.classList.add('dropping');
  });
  editor.addEventListener('dragleave', () => editor.classList.remove('dropping'));
  editor.addEventListener('drop', (event) => {
    editor.classList.remove('dropping');
    if (!carriesFile(event)) return;
    event.preventDefault();
    opened(event.dataTransfer.files[0]);
  });

  Object.assign(S, { stored, keep, unstored, sameValues, valuesText, remember, keptOffer, confirmInPage, hasEdits, editsList });
})();
