// A report's picture, as recout-plot draws it: a heat report's five heats
// beside the exact heat, each rule's error as the stroke from it and in per
// cent beside it; a transient report's current and voltage against time on
// two axes whose zeros lie on one line, t1 marked; transient4's voltage
// rows. A field of asterisks (a value wider than the report's column) is
// drawn as nothing false: the curve stops there, a wedge at the top edge
// marks it, and a note says how many there were.
(function (root) {
  'use strict';
  const { t } = root.recoutTexts;

  // A printed real: [-]digits.digits[E(+|-)digits], or asterisks (NaN).
  function printed(word) {
    if (/^\*+$/.test(word)) return NaN;
    if (!/^-?(\d+\.\d*|\.\d+)(E[+-]\d+)?$/.test(word)) return null;
    return Number(word);
  }

  // The report's rows: {kind, rules: [{label, heat, integral}], tables:
  // [[[t, i, u]]], voltages: [u]}.
  function read(text) {
    const out = { kind: null, rules: [], tables: [], voltages: [] };
    let open = false;
    for (const raw of text.split('\n')) {
      const line = raw.replace(/\r$/, '');
      const words = line.split(/[ \t]+/).filter(Boolean);
      if (!words.length) continue;
      const numbers = [];
      let k = words.length;
      while (k > 0) {
        const v = printed(words[k - 1]);
        if (v === null) break;
        numbers.unshift(v);
        --k;
      }
      if (k === 0 && numbers.length === 3) {
        out.kind = 'time-table';
        if (!open) out.tables.push([]);
        open = true;
        out.tables[out.tables.length - 1].push(numbers);
      } else if (k === 0 && numbers.length === 1) {
        out.kind = 'voltage-rows';
        out.voltages.push(numbers[0]);
      } else if (k > 0 && numbers.length === 2) {
        out.kind = 'heat-rules';
        out.rules.push({ label: words.slice(0, k).join(' '), heat: numbers[0], integral: numbers[1] });
      } else if (numbers.length === 0) {
        open = false;  // a heading starts the next table
      }
    }
    return out;
  }

  // As printf's %.*e: 5.178513e-05.
  const scientific = (v, digits) => v.toExponential(digits).replace(/e([+-])(\d)$/, 'e$10$2');

  // What the report's picture draws. `facts`: {program, own (the program's own data),
  // exactHeat, t1, start, step, every}.
  function reportChart(text, facts) {
    const data = read(text);
    const name = facts.program + (facts.own ? '' : t('own-problem-picture'));
    if (data.kind === 'heat-rules') return heatRules(data, name, facts);
    if (data.kind === 'time-table') return timeTable(data, name, facts);
    if (data.kind === 'voltage-rows') return voltageRows(data, name, facts);
    return null;
  }

  function heatRules(data, name, facts) {
    const exact = facts.exactHeat;
    const known = exact != null && Number.isFinite(exact);
    const heats = data.rules.map((r) => r.heat).filter(Number.isFinite);
    let low = known ? exact : Math.min(...heats);
    let high = low;
    for (const h of heats) {
      low = Math.min(low, h);
      high = Math.max(high, h);
    }
    const span = high > low ? high - low : Math.abs(high) * 0.01 + 1e-30;
    const joule = t('joule');
    const series = data.rules.map((r, k) => ({ style: k, points: true, line: false, pointSize: 1.7,
      data: [[k, Number.isFinite(r.heat) ? r.heat : null]] }));
    const labels = data.rules.filter((r) => Number.isFinite(r.heat)).map((r) => ({
      x: data.rules.indexOf(r), y: r.heat, colour: 'ink',
      lines: [`${scientific(r.heat, 6)} ${joule}`, ...(known ? [`${(100 * (r.heat - exact) / exact >= 0 ? '+' : '')}${(100 *
        (r.heat - exact) / exact).toFixed(3)} %`] : [])] }));
    const picture = {
      title: t('heat-rules-title', { program: name }) + (known ? t('beside-exact') : ''),
      x: { scale: 'category', categories: data.rules.map((r) => r.label) },
      y: { label: t('heat-q'), scale: 'linear', min: low - 0.3 * span, max: high + 0.3 * span,
        format: (v) => scientific(v, 4) },
      series, labels, legend: [], notes: [],
    };
    if (known) {
      picture.horizontals = [{ y: exact, colour: 'reference', dash: [8, 5] }];
      picture.segments = data.rules.map((r, k) => ({ x0: k, y0: exact, x1: k, y1: r.heat, colour: 'reference', width: 3 }))
        .filter((s) => Number.isFinite(s.y1));
      picture.legend.push({ label: t('error-against-exact'), colour: 'reference', width: 3 });
      picture.legend.push({ label: t('exact-heat', { value: scientific(exact, 6) }), colour: 'reference', dash: [8, 5] });
    } else {
      picture.notes.push(t('no-exact-heat'));
    }
    const beyond = data.rules.filter((r) => !Number.isFinite(r.heat)).length;
    if (beyond) picture.notes.push(t('beyond-field', { count: beyond }));
    return picture;
  }

  // The ranges of I and U, each holding zero and its values, widened so
  // that zero lies at the same height on both axes.
  function aligned(rows) {
    const i = { low: 0, high: 0 };
    const u = { low: 0, high: 0 };
    for (const [, a, b] of rows) {
      if (Number.isFinite(a)) {
        i.low = Math.min(i.low, a);
        i.high = Math.max(i.high, a);
      }
      if (Number.isFinite(b)) {
        u.low = Math.min(u.low, b);
        u.high = Math.max(u.high, b);
      }
    }
    for (const r of [i, u]) {
      if (r.high <= r.low) {
        r.low = -1;
        r.high = 1;
      }
    }
    const zeroAt = (r) => -r.low / (r.high - r.low);
    const at = Math.min(Math.max(zeroAt(i), zeroAt(u)), 0.95);
    for (const r of [i, u]) {
      const span = Math.max(r.high / (1 - at), at > 0 ? -r.low / at : 0);
      r.low = -at * span * 1.05;
      r.high = (1 - at) * span * 1.05;
    }
    return [i, u];
  }

  function timeTable(data, name, facts) {
    const rows = data.tables.flat();
    const hasI = rows.some((r) => Number.isFinite(r[1]));
    const hasU = rows.some((r) => Number.isFinite(r[2]));
    const [i, u] = aligned(rows);
    // A gap between the tables, so that no line joins them.
    const column = (c) => data.tables.flatMap((table, k) => [...(k ? [[table.length ? table[0][0] : 0, null]] : []),
      ...table.map((r) => [r[0], Number.isFinite(r[c]) ? r[c] : null])]);
    const series = [];
    if (hasI) series.push({ label: t('i-of-t'), style: 0, points: false, width: 2, data: column(1) });
    if (hasU) series.push({ label: t('u-of-t'), style: 1, points: false, width: 2, data: column(2), axis: hasI ? 'y2' : 'y' });
    let t1 = facts.t1;
    if (t1 == null && data.tables.length >= 2 && data.tables[1].length) t1 = data.tables[1][0][0];
    const verticals = t1 != null ? [{ x: t1, colour: 'reference', dash: [8, 5],
      label: t('t1-off', { value: Number(t1.toPrecision(6)) }) }] : [];
    const beyond = rows.filter((r) => !Number.isFinite(r[1]) || !Number.isFinite(r[2]));
    const picture = {
      title: t('time-table-title', { program: name }),
      x: { label: facts.program === 'transient2' ? t('time-lags') : t('time-t'), scale: 'linear' },
      y: hasI ? { label: t('coil-current'), scale: 'linear', min: i.low, max: i.high }
        : { label: t('capacitor-voltage'), scale: 'linear', min: u.low, max: u.high },
      y2: hasI && hasU ? { label: t('capacitor-voltage'), scale: 'linear', min: u.low, max: u.high } : undefined,
      series, verticals, horizontals: [{ y: 0, colour: 'reference', dash: [] }],
      edges: beyond.map((r) => ({ x: r[0], colour: 'ink' })),
      notes: beyond.length ? [t('beyond-field', { count: beyond.reduce((n, r) => n + (Number.isFinite(r[1]) ? 0 : 1) +
        (Number.isFinite(r[2]) ? 0 : 1), 0) })] : [],
    };
    return picture;
  }

  function voltageRows(data, name, facts) {
    // Row k holds the state after k * every passes of the step.
    const timed = facts.step > 0 && facts.every > 0;
    const x = (k) => (timed ? facts.start + (k + 1) * facts.every * facts.step : k + 1);
    const values = data.voltages;
    const picture = {
      title: t('voltage-title', { program: name }),
      x: { label: timed ? t('time-t') : t('row-number'), scale: 'linear', min: timed ? Math.min(0, facts.start) : undefined },
      y: { label: t('capacitor-voltage'), scale: 'linear' },
      series: [{ label: t('u-v'), style: 0, width: 2, pointSize: 0.7, data: values.map((v, k) => [x(k), Number.isFinite(v) ? v : null]) }],
      verticals: timed && facts.t1 != null ? [{ x: facts.t1, colour: 'reference', dash: [8, 5],
        label: t('t1-off', { value: Number(facts.t1.toPrecision(6)) }) }] : [],
      edges: values.map((v, k) => (Number.isFinite(v) ? null : { x: x(k), colour: 'ink' })).filter(Boolean),
      notes: [],
    };
    const beyond = values.filter((v) => !Number.isFinite(v)).length;
    if (beyond) picture.notes.push(t('beyond-field', { count: beyond }));
    return picture;
  }

  root.recoutReportCharts = { read, reportChart };
})(typeof self !== 'undefined' ? self : this);
