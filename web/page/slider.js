// The study's slider: a step (transient) or a count (heat) on a logarithmic
// scale, one value to each of its places, the stability limit h* marked on
// it; the study runs at its value and at its halvings (doublings), as many
// as keep it within the page's budget of work, three at least, and follows
// as it moves. At the program's own value it is the default study.
'use strict';
(function () {
  const S = recoutSession;
  const { $, family } = S;
  const { t } = recoutTexts;
  const P = recoutProblem;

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
    const kind = family(S.state.program);
    const q = (key) => S.problem.written.quantities.find((x) => x.key === key).value;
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
    const { state } = S;
    if (!state.list) return own;
    const first = state.list.split(',')[0];
    const v = Number(first);
    if (!(v > 0 && Number.isFinite(v))) return own;
    return family(state.program) === 'transient' ? P.single(first) : v;
  }
  // The stability limit of each problem studied, so that the slider's
  // scale stands still from one study of it to the next.
  const limits = new Map();
  const problemKey = () => `${S.state.program} ${S.valuesText(S.currentValues())}`;
  // The slider for the problem shown, h* at `limit` (where the study has
  // told it), or where the last study of the same problem told it; the
  // limit it marks now, without an argument.
  function renderSlider(limit = slider && slider.limit) {
    const { problem, state } = S;
    if (!problem || !problem.written) {
      $('slider-box').hidden = true;
      return;
    }
    if (limit) limits.set(problemKey(), limit);
    else limit = limits.get(problemKey()) || null;
    const own = problem.written.quantities.find((x) => x.key === S.sizeKey[family(state.program)]).value;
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
    const ticks = recoutFigure.logTicks(s.values[0], s.values[s.values.length - 1]).filter((k) => k.major);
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
    if (list === S.state.list) return;
    S.state = { ...S.state, list };
    $('list').value = list;
    showSliderValue(value);
    $('slider').setAttribute('aria-valuetext', $('slider-value').textContent);
    S.syncAddress(false);
    S.runStudy('slider');
  };
  $('slider').addEventListener('input', slid);
  $('slider').addEventListener('change', slid);

  Object.assign(S, { renderSlider });
})();
