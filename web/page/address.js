// The page's address: what it shows, read from the query and written back
// into it, so that copying the address reproduces the view.
//
//   ?program=transient1&view=study&lang=ru&r3=10&c=5e-6&steps=4e-4,3.2e-4&arithmetic=both
//
// program, view, lang, the study's list (steps= for the transient programs,
// subintervals= for the heat ones) and arithmetic; every other parameter
// is a value of the problem, named by its key. read() takes what it can use
// and names each value it cannot, with the reason and what it did instead;
// the values of the problem are the tools' to judge, later.
(function (root) {
  'use strict';

  const programs = ['heatquad1', 'heatquad2', 'heatquad3', 'heatquad4', 'transient1', 'transient2', 'transient3',
    'transient4'];
  const views = ['report', 'study', 'problem'];
  const arithmetics = ['program', 'ideal', 'both'];
  const languages = ['en', 'ru'];
  const fallback = { program: 'transient3', view: 'report', arithmetic: 'program', lang: 'en' };
  const family = (program) => (program.startsWith('heat') ? 'heat' : 'transient');
  const listName = { heat: 'subintervals', transient: 'steps' };
  const reserved = ['program', 'view', 'lang', 'arithmetic', 'steps', 'subintervals'];

  // A key as TOML writes it bare, and a value that can stand in a file as
  // the text of a number without ending it: what the tools are given.
  const bareKey = /^[A-Za-z0-9_-]{1,64}$/;
  const numberText = /^[A-Za-z0-9_.+-]{1,64}$/;

  // {state, notes}: the state to show and, for each value that cannot be
  // used, {name, value, reason, instead} (reason and instead are keys of
  // the page's texts, with their arguments).
  function read(search) {
    const q = new URLSearchParams(search);
    const notes = [];
    const note = (name, value, reason, instead, args = {}) => notes.push({ name, value, reason, instead, args });
    const one = (name) => {
      const all = q.getAll(name);
      if (all.length > 1) note(name, all.join(', '), 'given-twice', 'first-used', { used: all[0] });
      return all.length ? all[0] : null;
    };
    const state = { ...fallback, list: '', values: [] };

    const program = one('program');
    if (program !== null) {
      if (programs.includes(program)) state.program = program;
      else note('program', program, program === '' ? 'no-value' : 'no-such-program', 'shows-program', { program: fallback.program });
    }
    const view = one('view');
    if (view !== null) {
      if (views.includes(view)) state.view = view;
      else note('view', view, 'no-such-view', 'shows-view', { view: fallback.view });
    }
    const lang = one('lang');
    if (lang !== null) {
      if (languages.includes(lang)) state.lang = lang;
      else note('lang', lang, 'no-such-language', 'uses-english');
    }
    const arithmetic = one('arithmetic');
    if (arithmetic !== null) {
      if (arithmetics.includes(arithmetic)) state.arithmetic = arithmetic;
      else note('arithmetic', arithmetic, 'no-such-arithmetic', 'uses-program-arithmetic');
    }
    const kind = family(state.program);
    for (const k of ['heat', 'transient']) {
      const list = one(listName[k]);
      if (list === null) continue;
      if (k !== kind) {
        note(listName[k], list, 'list-of-other-kind', 'list-left-out',
          { program: state.program, option: listName[kind], other: listName[k] });
      } else {
        state.list = list.replace(/\s+/g, '');
      }
    }
    const seen = new Set();
    for (const [key, value] of q) {
      if (reserved.includes(key)) continue;
      if (seen.has(key)) {
        note(key, value, 'given-twice', 'first-used', { used: q.get(key) });
        continue;
      }
      seen.add(key);
      if (!bareKey.test(key)) note(key, value, 'not-a-key', 'value-left-out', { program: state.program });
      else if (!numberText.test(value)) note(key, value, value === '' ? 'no-value' : 'not-a-number', 'own-value-used');
      else state.values.push({ key, text: value });
    }
    return { state, notes };
  }

  // The address of a state: the view's own parameters only, the values of
  // the problem that differ from the program's data in the program's
  // order, and the list with its commas as typed.
  function write(state) {
    const q = new URLSearchParams({ program: state.program });
    if (state.view !== 'report') q.set('view', state.view);
    if (state.lang !== 'en') q.set('lang', state.lang);
    for (const { key, text } of state.values) q.set(key, text);
    if (state.view === 'study') {
      if (state.list) q.set(listName[family(state.program)], state.list);
      if (state.arithmetic !== 'program') q.set('arithmetic', state.arithmetic);
    }
    return '?' + q.toString().replace(/%2C/gi, ',');
  }

  const api = { read, write, programs, views, arithmetics, family, listName, fallback };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.recoutAddress = api;
})(typeof self !== 'undefined' ? self : this);
