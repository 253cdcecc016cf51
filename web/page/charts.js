// The studies' pictures, from their CSV, as recout-plot draws them. The heat
// study: the |error| of each rule and arithmetic against the count of
// subintervals, the counts at the floor and those whose loops missed or
// added a pass marked apart, and a reference line for each order its rules
// should reach (first, second, fourth), near the rules it belongs to. The
// transient study: the state |I| and |U| against time beside the exact
// response, for every unstable step up to where it left the bound (marked),
// every step above the stability limit that stayed within the bound and
// the largest stable step, with the bound drawn; the errors against time at
// each stable step; the worst errors before and after t1 against the step,
// h* and the unstable steps marked, with the rule's own order for
// reference.
(function (root) {
  'use strict';
  const T = root.recoutTexts;
  const { t } = T;
  const { shortest } = root.recoutProblem;

  // The rules' orders on a smooth pulse, and the transient rules' own.
  const heatOrders = { left: 1, right: 1, central: 2, trapezoid: 2, simpson: 4 };
  const transientOrders = { transient1: 2, transient2: 2, transient3: 1, transient4: 1 };
  const orderText = (p) => t(`order-${p}`);

  // The steps of a picture as its legends write them: one format, with as
  // many digits as the step that needs the most (its float's shortest
  // decimal), as printf's %.*e: 1.00e-04, 2.50e-05.
  function stepFormat(steps) {
    const c = (v, d) => v.toExponential(d - 1).replace(/e([+-])(\d)$/, 'e$10$2');
    let digits = 1;
    for (const s of steps) {
      let d = 1;
      while (d < 9 && Math.fround(Number(c(s, d))) !== Math.fround(s)) ++d;
      digits = Math.max(digits, d);
    }
    return (v) => c(v, digits);
  }
  const stepLabel = (v) => stepFormat([v])(v);
  // As printf's %.4g.
  function short(value, digits = 4) {
    const n = Number(value.toPrecision(digits));
    const e = Math.floor(Math.log10(Math.abs(n)) + 1e-12);
    if (n === 0 || (e >= -4 && e < digits)) return String(n);
    return n.toExponential().replace(/e\+?/, 'e');
  }

  // The CSV's lines as records of named fields.
  function records(csv) {
    const lines = csv.trim().split('\n');
    const header = lines.shift().split(',');
    return lines.map((line) => {
      const fields = line.split(',');
      return Object.fromEntries(header.map((h, k) => [h, fields[k] ?? '']));
    });
  }

  // ---- the heat study

  function heatCharts(rows) {
    const program = rows.length ? rows[0].program : '';
    const blocks = [];
    for (const r of rows) {
      const key = r.rule + ' ' + r.arithmetic;
      if (!blocks.length || blocks[blocks.length - 1].key !== key) {
        blocks.push({ key, rule: r.rule, ideal: r.arithmetic === 'ideal', rows: [] });
      }
      blocks[blocks.length - 1].rows.push(r);
    }
    const counts = [...new Set(rows.map((r) => Number(r.subintervals)))].sort((a, b) => a - b);
    const first = counts.length ? counts[0] : 1;
    const series = [];
    const marks = [];
    let zeros = 0;
    let belowDouble = 0;
    let anyFloor = false;
    let anyMissed = false;
    const atFirst = {};  // the |error| of each order's rules at the first count
    blocks.forEach((b, k) => {
      const data = [];
      for (const r of b.rows) {
        if (r.passes === '' || r.passes === 'fault') continue;
        const n = Number(r.subintervals);
        const e = Math.abs(Number(r.error));
        if (!(e > 0)) {
          // The tools print their extended type's values below a double's
          // range as they are: an error other than zero that a double holds
          // as zero is no zero.
          if (/[1-9]/.test(r.error.split(/[eE]/)[0])) ++belowDouble;
          else ++zeros;
          continue;
        }
        if (r.passes !== 'full') {
          anyMissed = true;
          marks.push({ x: n, y: e, shape: 'cross', colour: colourOf(k) });
          data.push([n, null]);
        } else if (r.floor === 'yes') {
          anyFloor = true;
          marks.push({ x: n, y: e, shape: 'star', colour: colourOf(k) });
          data.push([n, null]);
        } else {
          data.push([n, e]);
        }
        if (n === first && r.passes === 'full') {
          const p = heatOrders[b.rule];
          (atFirst[p] = atFirst[p] || []).push(e);
        }
      }
      const rule = T.lang === 'ru' ? ruleNames[b.rule] || b.rule : b.rule;
      series.push({ label: rule + (b.ideal ? t('ideal-arithmetic') : ''), style: k, data, pointSize: 1.1 });
    });
    const ideal = blocks.some((b) => b.ideal);
    const legend = [];
    if (anyFloor) legend.push({ label: ideal ? t('rounding-floor') : t('single-floor'), mark: 'star', colour: 'ink' });
    if (anyMissed) legend.push({ label: t('missed-pass'), mark: 'cross', colour: 'ink' });
    // A line of each order near the rules of that order: above the first
    // order's, below the others'.
    const dashes = { 1: [10, 5], 2: [3, 4], 4: [12, 4, 3, 4] };
    for (const p of [1, 2, 4]) {
      if (!atFirst[p] || counts.length < 2) continue;
      const e0 = p === 1 ? 2 * Math.max(...atFirst[p]) : Math.min(...atFirst[p]) / 2;
      series.push({ label: orderText(p), colour: 'reference', dash: dashes[p], points: false, width: 1.5,
        data: counts.map((n) => [n, e0 * Math.pow(first / n, p)]), within: false });
    }
    const notes = [];
    if (zeros > 0) notes.push(t(zeros === 1 ? 'zero-errors-1' : 'zero-errors', { count: zeros }));
    if (belowDouble > 0) {
      notes.push(t(belowDouble === 1 ? 'below-double-errors-1' : 'below-double-errors', { count: belowDouble }));
    }
    return [{
      title: t('heat-study-title', { program }),
      x: { label: t('subintervals-n'), scale: 'log', min: first / 1.25, max: counts[counts.length - 1] * 1.25 },
      y: { label: t('heat-error'), scale: 'log' },
      series: series.map((s) => ({ ...s, data: s.data })), marks, legend, notes,
    }];
  }
  // The rules as the heat reports name them.
  const ruleNames = { left: 'левых пр-ов', right: 'правых пр-ов', central: 'центральных пр-ов', trapezoid: 'трапеций',
    simpson: 'Симпсона' };
  const palette = ['ink', '#332288', '#CC6677', '#117733', '#882255', '#44AA99', '#999933', '#AA4499', '#88CCEE',
    '#DDCC77'];
  const colourOf = (k) => palette[k % palette.length];

  // ---- the transient study

  function transientCharts(rows, told) {
    const program = rows.length ? rows[0].program : '';
    const t1 = rows.length ? Number(rows[0].t1) : 0;
    const limit = rows.length && rows[0].h_limit !== undefined && rows[0].h_limit !== '' ? Number(rows[0].h_limit) : null;
    const blocks = [];
    for (const r of rows) {
      const step = Number(r.step);
      let b = blocks[blocks.length - 1];
      if (!b || b.step !== step || b.arithmetic !== r.arithmetic) {
        b = { step, arithmetic: r.arithmetic, unstable: false, rows: [], left: null };
        blocks.push(b);
      }
      if (r.state === 'unstable') b.unstable = true;
      if (r.row === '') b.left = r;
      else b.rows.push(r);
    }
    const arithmetic = blocks.length ? blocks[0].arithmetic : 'program';
    const own = blocks.filter((b) => b.arithmetic === arithmetic);
    // One style per step, the same in every picture, and the steps written
    // alike.
    const steps = [...new Set(own.map((b) => b.step))];
    const styleOf = (step) => steps.indexOf(step);
    const format = stepFormat([...new Set(blocks.map((b) => b.step))]);
    const stable = own.filter((b) => !b.unstable);
    const unstable = own.filter((b) => b.unstable);
    const above = limit === null ? [] : stable.filter((b) => b.step > limit);
    const within = stable.filter((b) => limit === null || b.step <= limit);
    const largest = within.length ? within.reduce((a, b) => (b.step > a.step ? b : a)) : null;
    const label = (b) => t('h-is', { step: format(b.step) }) + (b.unstable ? t('unstable-suffix')
      : above.includes(b) ? t('above-suffix') : '') + (b.arithmetic === 'ideal' ? t('ideal-arithmetic') : '');
    const t1Line = { x: t1, label: 't1', colour: 'reference', dash: [6, 4] };
    const number = (v) => Number(v);
    const finite = (v) => v !== '' && Number.isFinite(Number(v));
    const units = T.lang === 'ru' ? { i: 'А', u: 'В' } : { i: 'A', u: 'V' };

    // The state beside the exact response, on a logarithmic axis: every
    // unstable step up to where it left the bound, every step above h*
    // within the bound (dotted, thick), the largest stable step.
    const state = [['i', 'i_exact', 'abs-i'], ['u', 'u_exact', 'abs-u']].map(([q, exact, axis]) => {
      const series = [];
      const marks = [];
      const exactAt = new Map();
      for (const b of own) for (const r of b.rows) exactAt.set(number(r.t), Math.abs(number(r[exact])));
      const exactPoints = [...exactAt].sort((a, b) => a[0] - b[0]);
      const peak = Math.max(0, ...exactPoints.map((p) => p[1]), ...own.filter((b) => b.left)
        .map((b) => Math.abs(number(b.left[exact]))));
      const bound = told && told[q] ? told[q] : 1000 * peak;
      series.push({ label: t('exact-response'), colour: 'reference', dash: [], width: 2.5, points: false,
        data: exactPoints.map(([x, y]) => [x, y > 0 ? y : null]) });
      for (const b of [...unstable, ...above, ...(largest ? [largest] : [])]) {
        const k = styleOf(b.step);
        const data = b.rows.map((r) => [number(r.t), Math.abs(number(r[q])) || null]);
        if (b.left) {
          // Where it left: at the bound where the arithmetic faulted.
          const y = finite(b.left[q]) ? Math.abs(number(b.left[q])) : bound;
          data.push([number(b.left.t), y]);
          marks.push({ x: number(b.left.t), y, shape: 'star', colour: colourOf(k), size: 1.3 });
        }
        const look = above.includes(b) ? { dash: [2, 3], width: 3 } : {};
        series.push({ label: label(b), style: k, data, pointSize: 0.8, ...look });
      }
      // The bound, where a step went beyond h*: drawn, and named in the
      // legend; where none did, it lies far above the curves, and neither.
      const drawBound = bound > 0 && (unstable.length > 0 || above.length > 0);
      const boundLook = { colour: 'ink', dash: [12, 4, 3, 4] };
      const horizontals = drawBound ? [{ y: bound, ...boundLook }] : [];
      const legend = drawBound ? [{ label: t('bound', { value: `${short(bound)} ${units[q]}` }), ...boundLook, width: 1.5 }] : [];
      if (marks.length) legend.push({ label: t('left-bound'), mark: 'star', colour: 'ink' });
      return {
        title: t('panel-state', { program, quantity: t(axis).replace(/, [^,]*$/, '') }),
        x: { label: t('time-t'), scale: 'linear', min: rows.length ? Math.min(...rows.map((r) => number(r.t))) : 0 },
        y: { label: t(axis), scale: 'log', min: peak > 0 ? peak * 1e-4 : undefined },
        series, marks, horizontals, verticals: [t1Line], legend,
        notes: [t('t1-source-off', { value: short(t1, 6) })],
      };
    });

    // The error against time at each stable step: all of a few, else the
    // first and the four finest.
    let drawn = stable;
    if (stable.length > 5) {
      const finest = stable.slice(1).sort((a, b) => a.step - b.step).slice(0, 4);
      drawn = stable.filter((b) => b === stable[0] || finest.includes(b));
    }
    const notes = [];
    if (drawn.length < stable.length) {
      notes.push(t(stable.length - drawn.length === 1 ? 'more-steps-1' : 'more-steps', { count: stable.length - drawn.length }));
    }
    if (unstable.length) notes.push(t(unstable.length === 1 ? 'unstable-left-out-1' : 'unstable-left-out', { count: unstable.length }));
    const errors = [['i', 'i_exact', 'error-i'], ['u', 'u_exact', 'error-u']].map(([q, exact, axis]) => ({
      title: t('panel-error', { program, quantity: t(axis).replace(/, [^,]*$/, '') }),
      x: { label: t('time-t'), scale: 'linear' },
      y: { label: t(axis), scale: 'log' },
      series: drawn.map((b) => ({ label: label(b), style: styleOf(b.step), width: 1.5, pointSize: 0.6,
        data: b.rows.map((r) => [number(r.t), Math.abs(number(r[q]) - number(r[exact])) || null]) })),
      verticals: [t1Line], notes,
    }));

    // The worst error before and after t1 against the step.
    const worst = [];
    for (const b of blocks) {
      if (b.unstable) continue;
      const w = { step: b.step, arithmetic: b.arithmetic, i: [0, 0], u: [0, 0] };
      for (const r of b.rows) {
        const side = number(r.t) < t1 ? 0 : 1;
        w.i[side] = Math.max(w.i[side], Math.abs(number(r.i) - number(r.i_exact)));
        w.u[side] = Math.max(w.u[side], Math.abs(number(r.u) - number(r.u_exact)));
      }
      worst.push(w);
    }
    const arithmetics = [...new Set(worst.map((w) => w.arithmetic))];
    const allSteps = [...new Set(blocks.map((b) => b.step))].sort((a, b) => a - b);
    const order = transientOrders[program];
    const worstCharts = [['i', 'worst-i'], ['u', 'worst-u']].map(([q, axis]) => {
      const series = [];
      arithmetics.forEach((a, n) => {
        const which = a === 'ideal' ? t('ideal-arithmetic') : '';
        for (const side of [0, 1]) {
          series.push({ label: t(side ? 'after-t1' : 'before-t1') + which, style: 5 + 2 * n + side, pointSize: 1.1,
            data: worst.filter((w) => w.arithmetic === a).sort((x, y) => x.step - y.step)
              .map((w) => [w.step, w[q][side] > 0 ? w[q][side] : null]) });
        }
      });
      // The rule's own order, through half the error before t1 at the
      // largest stable step.
      const anchor = largest && worst.find((w) => w.step === largest.step && w.arithmetic === arithmetic);
      const below = allSteps.filter((s) => s <= (largest ? largest.step : 0));
      if (order && anchor && anchor[q][0] > 0 && below.length > 1) {
        const e0 = anchor[q][0] / 2;
        const dash = order === 1 ? [10, 5] : [3, 4];
        series.push({ label: orderText(order), colour: 'reference', dash, width: 1.5, points: false, within: false,
          data: below.map((s) => [s, e0 * Math.pow(s / largest.step, order)]) });
      }
      // Each unstable step's line; the one nearest h* named beside it where
      // there is room (the legend names them all).
      const nearest = Math.min(...unstable.map((b) => b.step));
      const verticals = unstable.map((b) => ({ x: b.step, label: b.step === nearest ? t('unstable') : '', optional: true,
        colour: 'ink', dash: [2, 4] }));
      const legend = [];
      if (unstable.length) legend.push({ label: t('an-unstable-step'), colour: 'ink', dash: [2, 4] });
      if (limit !== null) {
        verticals.unshift({ x: limit, label: t('h-star', { value: short(limit) }), colour: limitColour, dash: [], width: 3 });
        legend.push({ label: t('h-star-legend'), colour: limitColour, dash: [], width: 3 });
      }
      const xs = [...allSteps, ...(limit !== null ? [limit] : [])];
      return {
        title: t('panel-worst', { program, quantity: t(axis).replace(/, [^,]*$/, '') }),
        x: { label: t('step-h'), scale: 'log', min: Math.min(...xs) / 1.3, max: Math.max(...xs) * 1.3 },
        y: { label: t(axis), scale: 'log' },
        series, verticals, legend,
      };
    });
    return { state, errors, worst: worstCharts };
  }

  // The stability limit's line: a reference, solid and wide, as recout-plot
  // draws it.
  const limitColour = 'reference';

  const api = { records, heatCharts, transientCharts, stepLabel, stepFormat, short };
  root.recoutCharts = api;
})(typeof self !== 'undefined' ? self : this);
