// The page's views: a program's report, its study and its problem, each at
// an address of its own that carries every value of the problem that
// differs from the program's data (?program=transient1&view=study&r3=10&
// steps=4e-4), shown as the address, the program chosen or the view chosen
// asks; the address's values that cannot be used, named; the page's texts in
// English or Russian; the light and the dark theme. It starts the page, whose
// other parts (session.js and the views' files) it shows.
'use strict';
(function () {
  const S = recoutSession;
  const { $ } = S;
  const T = recoutTexts;
  const { t } = T;
  const A = recoutAddress;

  function render() {
    const s = S.state;
    $('program').value = s.program;
    for (const v of A.views) {
      const link = $('view-' + v);
      link.href = A.write({ ...s, view: v, values: S.currentValues() });
      if (v === s.view) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
    $('report').hidden = s.view !== 'report';
    $('study').hidden = s.view !== 'study';
    $('problem').hidden = s.view !== 'problem';
    S.showKeptWarning();
    document.title = t('page-title', { program: s.program, view: t(`view-title-${s.view}`) });
  }

  let showing = 0;
  async function show(origin = 'address') {
    const mine = ++showing;
    // What another view started is of no use to this one.
    S.main.cancel();
    S.clearBusy();
    S.dropCharts(document.body);
    const { program } = S.state;
    try {
      if (origin !== 'view' || !S.problem || S.problem.program !== program) {
        await S.settle(program, origin === 'switch' ? [] : S.state.values, origin);
      } else if (S.unread()) {
        await S.readEdits();
      }
    } catch (error) {
      S.setStatus(`${S.toolOf(S.state.program)}: ${error.message}`);
      return;
    }
    if (mine !== showing) return;
    if (S.state.view !== 'report') {
      try {
        await S.complete();
      } catch (error) {
        S.setStatus(`${S.toolOf(S.state.program)}: ${error.message}`);
        return;
      }
      if (mine !== showing) return;
    }
    S.state = { ...S.state, values: S.currentValues() };
    S.syncAddress(false);
    render();
    showNotes();
    const { view } = S.state;
    if (view === 'report') {
      await S.runReport();
      // The study tool loaded while the reader reads the report.
      S.main.load(S.toolOf(S.state.program));
    } else if (view === 'study') {
      $('study-output').replaceChildren();
      S.renderStudyHeading();
      S.renderSlider(null);
      await S.runStudy('view');
    } else {
      S.renderProblem();
      document.documentElement.dataset.problemShown = String(Date.now());
    }
  }
  // A view the reader chooses: the address's notes have been read.
  function go(next) {
    S.state = next;
    S.notes = [];
    history.pushState(null, '', S.address());
    show('view');
  }

  $('program').addEventListener('change', () => {
    S.state = { ...S.state, program: $('program').value, list: '', values: [] };
    S.notes = [];
    history.pushState(null, '', A.write(S.state));
    show('switch');
  });
  for (const v of A.views) {
    $('view-' + v).addEventListener('click', (event) => {
      event.preventDefault();
      if (v !== S.state.view) go({ ...S.state, view: v });
    });
  }
  window.addEventListener('popstate', () => {
    const read = A.read(location.search);
    S.state = read.state;
    S.notes = read.notes;
    T.use(S.state.lang);
    translate();
    show('address');
  });

  // The address's values that were not used, each with its reason and what
  // the page did instead, and the other edits kept for the program.
  function showNotes() {
    const box = $('notes');
    box.replaceChildren();
    for (const n of S.notes) {
      const p = document.createElement('p');
      const reason = n.tool !== undefined ? n.tool
        : t(n.reason, { value: n.value, ...n.args, otherFamily: n.args && n.args.other ? t(`family-${n.args.other === 'steps' ? 'transient' : 'heat'}`) : '' });
      // A reason that ends its own sentence (the tools' "did you mean 'r3'?") takes no full stop.
      p.textContent = t('note', { name: n.name, value: n.value, reason, stop: /[.?!]$/.test(reason) ? '' : '.',
        instead: t(n.instead, n.args || {}) });
      box.appendChild(p);
    }
    const offer = S.keptOffer();
    if (offer) box.appendChild(offer);
    box.hidden = box.childElementCount === 0;
  }

  // ---- language and theme

  function translate() {
    document.documentElement.lang = S.state.lang;
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
    for (const e of document.querySelectorAll('[data-t-label]')) e.setAttribute('aria-label', t(e.dataset.tLabel));
    for (const e of document.querySelectorAll('optgroup[data-t-group]')) e.label = t(e.dataset.tGroup);
    $('lang').value = S.state.lang;
    setTheme(document.documentElement.dataset.theme === 'dark', false);
  }
  $('lang').addEventListener('change', () => {
    S.state = { ...S.state, lang: $('lang').value };
    T.use(S.state.lang);
    translate();
    S.syncAddress(false);
    render();
    showNotes();
    // The views in the other language: their texts, and the pictures drawn
    // again from what they show.
    if (!$('report').hidden) S.retranslateReport();
    if (!$('study').hidden) S.retranslateStudy();
    if (!$('problem').hidden) S.renderProblem();
  });

  function setTheme(dark, redraw = true) {
    document.documentElement.dataset.theme = dark ? 'dark' : 'light';
    $('theme').setAttribute('aria-pressed', String(dark));
    $('theme').textContent = t(dark ? 'light-theme' : 'dark-theme');
    if (redraw) S.redrawShown();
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
      S.redrawShown();
    }, 150);
  });

  Object.assign(S, { show, go, showNotes });
  translate();
  show('address');
})();
