// The page's pictures, drawn by Chart.js (vendor/chart.umd.js) from a
// description of what they show, on the page at the screen's pixel ratio
// and as a PNG at exactly twice the shown size, with the title, the axes
// and the legend in the image. The look follows recout-plot's: one style
// per series (a colour, a point shape and a dash of its own, told apart in
// grey print too), grey references, the legend below the data, text in
// proportion to the picture. Chart.js draws the axes, the curves, their
// points, the title, the legend and the notes under it; this file chooses
// the axes' ranges and their numbered lines (at least two numbers on every
// logarithmic axis), and its plugin draws what Chart.js has no element for:
// the reference lines with their labels set clear of the curves, the
// strokes of a heat report's errors, the texts beside points, the wedges of
// values beyond a report's field, each legend entry's swatch (its line in
// its dash, with its point) and the frame of the plot.
//
//   picture = {
//     title, x: {label, scale: 'linear'|'log'|'category', categories, min, max, ticks},
//     y: {label, scale, min, max, format}, y2 (optional, linear),
//     series: [{label, style (index) or colour/dash/point, width, data: [[x, y], ...], axis: 'y2', line, points,
//               pointSize, legend, within (false: left out of the axes' ranges)}],
//     legend: [{label, colour, dash, width, mark}],    entries beside the series'
//     marks: [{x, y, shape, colour, size, axis}],     points apart from any series
//     segments: [{x0, y0, x1, y1, colour, width}],     strokes in data units
//     verticals: [{x, label, colour, dash, optional (the label left out rather than laid on another line)}],
//     horizontals: [{y, label, colour, dash, axis}],
//     labels: [{x, y, lines, short, colour}],         text beside a point (short: where the lines have no room)
//     edges: [{x, colour}],                            a value beyond the top of the plot
//     notes: [text], height: CSS pixels of the plot area (optional)
//   }
(function (root) {
  'use strict';

  // Black (the theme's ink), then Tol's muted colours from the darkest.
  const palette = ['ink', '#332288', '#CC6677', '#117733', '#882255', '#44AA99', '#999933', '#AA4499', '#88CCEE',
    '#DDCC77'];
  const pointShapes = ['circle', 'square', 'triangle', 'triangleDown', 'diamond', 'triangleRight', 'openCircle',
    'openSquare', 'openTriangle', 'openDiamond'];
  const dashPatterns = [[], [10, 5], [3, 4], [12, 4, 3, 4], [2, 5], [16, 6], [8, 3, 2, 3], [5, 5], [1, 3],
    [14, 3, 3, 3]];
  const styleCount = palette.length;
  // Each shape as Chart.js draws it: its point style, turned, open (drawn
  // in outline on the paper) or filled.
  const shapes = {
    circle: { style: 'circle' }, square: { style: 'rect' }, triangle: { style: 'triangle' },
    triangleDown: { style: 'triangle', rotation: 180 }, diamond: { style: 'rectRot' },
    triangleRight: { style: 'triangle', rotation: 90 }, openCircle: { style: 'circle', open: true },
    openSquare: { style: 'rect', open: true }, openTriangle: { style: 'triangle', open: true },
    openDiamond: { style: 'rectRot', open: true }, star: { style: 'star', open: true },
    cross: { style: 'crossRot', open: true },
  };

  function theme() {
    const css = getComputedStyle(document.documentElement);
    const get = (name, fallback) => css.getPropertyValue(name).trim() || fallback;
    return { ink: get('--ink', '#111111'), paper: get('--paper', '#ffffff'), rule: get('--rule', '#d0d0d0'),
      grid: get('--grid', '#e6e6e6'), reference: get('--reference', '#555555'),
      font: get('--chart-font', 'system-ui, "DejaVu Sans", sans-serif'),
      dark: document.documentElement.dataset.theme === 'dark' };
  }
  // On a dark page each colour is mixed halfway to white, so that it
  // stands out from the paper as the muted colours do on white.
  const lighter = (hex) => '#' + [1, 3, 5].map((k) => Math.round((parseInt(hex.substr(k, 2), 16) + 255) / 2)
    .toString(16).padStart(2, '0')).join('');
  const colourOf = (k, t) => (palette[k % styleCount] === 'ink' ? t.ink
    : t.dark ? lighter(palette[k % styleCount]) : palette[k % styleCount]);
  function styleOf(k, t) {
    return { colour: colourOf(k, t), point: pointShapes[k % styleCount], dash: dashPatterns[k % styleCount] };
  }
  const resolve = (c, t) => (c === 'reference' || !c ? t.reference : c === 'ink' ? t.ink
    : t.dark && /^#[0-9a-f]{6}$/i.test(c) ? lighter(c) : c);

  // Text sizes in proportion to the picture: 13 px on a phone's width,
  // about 15 px beside another chart, up to 20 px across a projector.
  const sizesFor = (width) => {
    const tick = Math.max(13, Math.min(20, Math.round(width * 0.021)));
    return { tick, label: Math.round(tick * 1.08), title: Math.round(tick * 1.15), legend: Math.round(tick * 0.95),
      line: Math.max(1.5, tick / 8), pad: Math.round(tick * 0.8) };
  };
  // Between the legend's entries, and between its rows.
  const legendPadding = (z) => Math.round(z.legend * 0.65);
  const font = (size, t, weight = 'normal') => ({ family: t.font, size, weight, lineHeight: 1.25 });
  const fontText = (size, t) => `${size}px ${t.font}`;

  // ---- numbers on the axes

  const decade = (v) => Math.floor(Math.log10(v) + 1e-9);
  // As gnuplot's %.0e: 1e-05, 2e+03; whole numbers from 1 on as they are.
  function logText(v) {
    if (v >= 1 && v < 1e6 && Math.abs(v - Math.round(v)) < 1e-9 * v) return String(Math.round(v));
    return v.toExponential(0).replace(/e([+-])(\d)$/, 'e$10$2');
  }
  // The values of finer lines, written alike with as many digits as the
  // one that needs most, as the powers are written: 1.5, 2.0; 1.5e-03.
  function fineTexts(values) {
    const digits = (v) => {
      let d = 0;
      while (d < 6 && Math.abs(Number(v.toExponential(d)) - v) > 1e-9 * v) ++d;
      return d;
    };
    const d = Math.max(...values.map(digits));
    return values.map((v) => (v >= 1 && v < 1e6 ? v.toFixed(Math.max(0, d - decade(v)))
      : v.toExponential(d).replace(/e([+-])(\d)$/, 'e$10$2')));
  }
  // The lines of a logarithmic axis: 1 to 9 times each power of ten in
  // its range; the numbered ones at the powers, with 2 and 5 on an axis of
  // few decades and every line on one of less than a decade, so that at
  // least two lines always carry a number.
  function logTicks(min, max) {
    const all = [];
    for (let e = decade(min); e <= decade(max) + 1; ++e) {
      for (let m = 1; m <= 9; ++m) {
        const v = Number((m * Math.pow(10, e)).toPrecision(12));
        if (v >= min * (1 - 1e-9) && v <= max * (1 + 1e-9)) all.push({ v, m });
      }
    }
    // A range between two of those lines (1.62 to 2.59): lines at finer
    // steps, as many as give two, every one numbered.
    if (all.length < 2) {
      for (const step of [0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001]) {
        const fine = [];
        for (let e = decade(min); e <= decade(max) + 1; ++e) {
          for (let n = Math.round(1 / step); n < Math.round(10 / step); ++n) {
            const v = Number((n * step * Math.pow(10, e)).toPrecision(12));
            if (v >= min * (1 - 1e-9) && v <= max * (1 + 1e-9)) fine.push(v);
          }
        }
        if (fine.length >= 2) {
          const texts = fineTexts(fine);
          return fine.map((v, k) => ({ v, major: false, text: texts[k] }));
        }
      }
    }
    const decades = Math.log10(max / min);
    let shown = decades > 5 ? [1] : decades > 2.2 ? [1, 2, 5] : decades > 0.9 ? [1, 2, 3, 5] : [1, 2, 3, 4, 5, 6, 7, 8, 9];
    if (all.filter((t) => shown.includes(t.m)).length < 2) shown = [1, 2, 3, 4, 5, 6, 7, 8, 9];
    // Over many decades, every other power only.
    const every = decades > 10 ? Math.ceil(decades / 8) : 1;
    return all.map((t) => ({ v: t.v, major: t.m === 1,
      text: shown.includes(t.m) && (t.m !== 1 || decade(t.v) % every === 0) ? logText(t.v) : '' }));
  }
  // Round steps of about `count` lines, each number as short as its step
  // allows.
  function linearTicks(min, max, count) {
    const span = max - min;
    if (!(span > 0)) return [{ v: min, major: true, text: linearText(min, 1) }];
    const rough = span / count;
    const power = Math.pow(10, Math.floor(Math.log10(rough)));
    const step = power * ([1, 2, 2.5, 5, 10].find((m) => m * power >= rough) || 10);
    const out = [];
    for (let k = Math.ceil(min / step - 1e-9); k * step <= max + step * 1e-9; ++k) {
      const v = Math.abs(k * step) < step * 1e-9 ? 0 : k * step;
      out.push({ v, major: true, text: linearText(v, step) });
    }
    return out;
  }
  function linearText(v, step) {
    if (v === 0) return '0';
    const big = Math.max(Math.abs(v), step);
    if (big >= 1e5 || big < 1e-4) {
      const digits = Math.max(0, Math.min(6, Math.round(Math.log10(big / step))));
      return v.toExponential(digits).replace(/\.?0+e/, 'e').replace(/e([+-])(\d)$/, 'e$10$2');
    }
    const decimals = Math.max(0, Math.min(10, -Math.floor(Math.log10(step) + 1e-9) + (step / Math.pow(10,
      Math.floor(Math.log10(step) + 1e-9)) % 1 ? 1 : 0)));
    return String(Number(v.toFixed(decimals)));
  }

  // ---- the axes' ranges and lines

  function extent(values, log) {
    let lo = Infinity;
    let hi = -Infinity;
    for (const v of values) {
      if (v == null || !Number.isFinite(v) || (log && !(v > 0))) continue;
      lo = Math.min(lo, v);
      hi = Math.max(hi, v);
    }
    return lo <= hi ? [lo, hi] : null;
  }
  // {kind, min, max, ticks: [{v, major, text}]}: a category axis has its
  // places 0, 1, ... with half a place on either side.
  function rangeOf(axis, values) {
    if (axis.scale === 'category') {
      const n = axis.categories.length;
      return { kind: 'category', min: -0.5, max: n - 0.5, ticks: axis.categories.map((c, k) => ({ v: k, major: true, text: c })) };
    }
    const log = axis.scale === 'log';
    let [lo, hi] = extent(values, log) || (log ? [1, 10] : [0, 1]);
    if (axis.min != null) lo = axis.min;
    if (axis.max != null) hi = axis.max;
    if (log) {
      if (axis.min == null) lo /= axis.padding ?? 1.6;
      if (axis.max == null) hi *= axis.padding ?? 1.6;
      if (!(hi > lo)) [lo, hi] = [lo / 2, hi * 2];
      return { kind: 'log', min: lo, max: hi, ticks: logTicks(lo, hi) };
    }
    if (!(hi > lo)) {
      const d = Math.abs(lo) * 0.1 || 1;
      [lo, hi] = [lo - d, hi + d];
    }
    // A side whose end is not given keeps the curves off the frame.
    if (axis.pad !== false) {
      const d = (hi - lo) * 0.04;
      if (axis.min == null) lo -= d;
      if (axis.max == null) hi += d;
    }
    let ticks = axis.ticks || linearTicks(lo, hi, axis.tickCount || 6);
    if (axis.format) ticks = ticks.map((k) => ({ ...k, text: axis.format(k.v) }));
    return { kind: 'linear', min: lo, max: hi, ticks };
  }

  function valuesOf(picture, axis) {
    const out = [];
    const want = (a) => (a || 'y') === axis;
    const k = axis === 'x' ? 0 : 1;
    for (const s of picture.series || []) {
      if (s.within === false || (axis !== 'x' && !want(s.axis))) continue;
      for (const p of s.data) out.push(p[k]);
    }
    for (const m of picture.marks || []) if (axis === 'x' || want(m.axis)) out.push(axis === 'x' ? m.x : m.y);
    for (const s of picture.segments || []) if (axis !== 'y2') out.push(...(axis === 'x' ? [s.x0, s.x1] : [s.y0, s.y1]));
    if (axis === 'x') for (const v of picture.verticals || []) if (v.within !== false) out.push(v.x);
    if (axis !== 'x') for (const h of picture.horizontals || []) if (want(h.axis) && h.within !== false) out.push(h.y);
    if (axis === 'x') for (const e of picture.edges || []) out.push(e.x);
    return out;
  }

  // ---- text

  const measurer = (() => {
    let ctx = null;
    return () => ctx || (ctx = document.createElement('canvas').getContext('2d'));
  })();
  // The words of a text, what stands between two bars (|I - I exact|) one
  // word.
  function words(paragraph) {
    const out = [];
    for (const word of paragraph.split(' ')) {
      const open = out.length && (out[out.length - 1].match(/\|/g) || []).length % 2 === 1;
      if (open) out[out.length - 1] += ' ' + word;
      else out.push(word);
    }
    return out;
  }
  function wrap(ctx, text, width) {
    const lines = [];
    for (const paragraph of String(text).split('\n')) {
      let line = '';
      for (const word of words(paragraph)) {
        const tried = line ? line + ' ' + word : word;
        if (line && ctx.measureText(tried).width > width) {
          lines.push(line);
          line = word;
        } else {
          line = tried;
        }
      }
      lines.push(line);
    }
    return lines;
  }
  // A text cut to `width`, an ellipsis at its end.
  function fitted(ctx, text, width) {
    if (ctx.measureText(text).width <= width) return text;
    let shown = text;
    while (shown.length > 4 && ctx.measureText(shown + '…').width > width) shown = shown.slice(0, -1);
    return shown.trimEnd() + '…';
  }

  // ---- the legend's entries and the series' looks

  // Each series that has a label, then the references and marks that name
  // themselves.
  function legendEntries(picture, t) {
    const entries = [];
    for (const s of picture.series || []) {
      if (s.label && s.legend !== false) entries.push({ label: s.label, look: lookOf(s, t) });
    }
    for (const e of picture.legend || []) entries.push({ label: e.label, look: { ...lookOf(e, t), line: e.line !== false && !e.mark } });
    return entries;
  }
  function lookOf(s, t) {
    const base = s.style != null ? styleOf(s.style, t) : { colour: t.ink, point: null, dash: [] };
    return { colour: s.colour ? resolve(s.colour, t) : base.colour, dash: s.dash || base.dash,
      point: s.point === undefined ? (s.points === false ? null : base.point) : s.point,
      line: s.line !== false, width: s.width, mark: s.mark };
  }

  // A point of a shape, as Chart.js draws its points: in the colour, filled
  // or in outline on the paper.
  function point(ctx, name, x, y, radius, colour, width, t) {
    const shape = shapes[name] || shapes.circle;
    ctx.save();
    ctx.setLineDash([]);
    ctx.strokeStyle = colour;
    ctx.fillStyle = shape.open ? t.paper : colour;
    ctx.lineWidth = width;
    Chart.helpers.drawPoint(ctx, { pointStyle: shape.style, rotation: shape.rotation || 0, radius, borderWidth: width }, x, y);
    ctx.restore();
  }
  function line(ctx, x0, y0, x1, y1) {
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x1, y1);
    ctx.stroke();
  }

  // ---- the chart

  // What Chart.js is given for a picture `width` CSS pixels wide: its
  // datasets, its scales, title, legend and notes, and the page's plugin.
  function configure(picture, width, ratio, t, z, state) {
    const ctx = measurer();
    const ranges = { x: rangeOf(picture.x, valuesOf(picture, 'x')), y: rangeOf(picture.y, valuesOf(picture, 'y')) };
    if (picture.y2) ranges.y2 = rangeOf(picture.y2, valuesOf(picture, 'y2'));
    const scale = (v) => v * z.line / 1.5;
    // About the plot's width, before Chart.js lays it out: the width less
    // the vertical axes' numbers and labels.
    const axisWidth = (axis, r) => {
      if (!axis) return 0;
      ctx.font = fontText(z.tick, t);
      const numbers = Math.max(0, ...r.ticks.filter((k) => k.text).map((k) => ctx.measureText(k.text).width));
      return numbers + z.tick * 0.4 + (axis.label ? z.label * 1.25 + z.tick * 0.3 : 0);
    };
    const plotWidth = Math.max(80, width - 2 * z.pad - axisWidth(picture.y, ranges.y) - axisWidth(picture.y2, ranges.y2));

    // Each series a dataset; on a dense curve its points are a dataset of
    // their own, a point every few, about one for each eight pixels of the
    // plot's width, as gnuplot's pointinterval, so that every dataset's
    // points share their options.
    const datasets = [];
    for (const s of picture.series || []) {
      const look = lookOf(s, t);
      const shape = look.point && s.points !== false ? shapes[look.point] : null;
      const data = s.data.map(([x, y]) => ({ x, y: y == null || !Number.isFinite(y) ? null : y }));
      const every = Math.max(1, Math.ceil(data.filter((p) => p.y !== null).length / (plotWidth / 8)));
      const points = shape ? { pointStyle: shape.style, pointRotation: shape.rotation || 0,
        pointRadius: (s.pointSize || 1) * z.tick * 0.28, pointBorderColor: look.colour,
        pointBackgroundColor: shape.open ? t.paper : look.colour, pointBorderWidth: shape.open ? z.line : 1 } : { pointRadius: 0 };
      const yAxisID = s.axis === 'y2' ? 'y2' : 'y';
      if (look.line) {
        datasets.push({ data, yAxisID, showLine: true, spanGaps: false, tension: 0, borderColor: look.colour,
          borderWidth: scale(s.width || 2), borderDash: look.dash.map(scale), borderJoinStyle: 'round',
          pointHitRadius: 0, pointHoverRadius: 0, ...(every === 1 ? points : { pointRadius: 0 }) });
      }
      if (shape && (every > 1 || !look.line)) {
        datasets.push({ data: data.filter((p, k) => k % every === 0), yAxisID, showLine: false, pointHitRadius: 0,
          pointHoverRadius: 0, ...points });
      }
    }
    // The marks, a dataset of each shape on each axis.
    const groups = new Map();
    for (const m of picture.marks || []) {
      const key = `${m.shape} ${m.axis || 'y'} ${m.size || 1}`;
      if (!groups.has(key)) groups.set(key, { shape: shapes[m.shape] || shapes.circle, axis: m.axis, size: m.size || 1, marks: [] });
      groups.get(key).marks.push(m);
    }
    for (const g of groups.values()) {
      const colours = g.marks.map((m) => resolve(m.colour, t));
      datasets.push({ data: g.marks.map((m) => ({ x: m.x, y: m.y })), yAxisID: g.axis === 'y2' ? 'y2' : 'y', showLine: false,
        pointStyle: g.shape.style, pointRotation: g.shape.rotation || 0, pointRadius: g.size * z.tick * 0.4,
        pointBorderWidth: z.line * 1.2, pointBorderColor: colours, pointBackgroundColor: g.shape.open ? t.paper : colours,
        pointHitRadius: 0, pointHoverRadius: 0 });
    }

    // The axes: the ranges and numbered lines chosen here; the label under
    // the plot wrapped to its width, one beside it cut short to its height.
    let labelLines = 0;
    const axisTitle = (label, id) => {
      ctx.font = fontText(z.label, t);
      if (id !== 'x') return fitted(ctx, label, state.plotHeight);
      const lines = wrap(ctx, label, plotWidth);
      labelLines = lines.length;
      return lines.length > 1 ? lines : lines[0];
    };
    let categoryLines = 1;
    let turned = false;
    const axis = (id, options) => {
      const r = ranges[id];
      const own = id === 'x' ? picture.x : id === 'y' ? picture.y : picture.y2;
      ctx.font = fontText(z.tick, t);
      // Chart.js is given the numbered lines alone; the plugin draws every
      // line of the grid. A category's name wraps within its place, or,
      // where a word of it is wider, the names are turned as far as they
      // need.
      const numbered = r.ticks.filter((k) => k.text);
      let texts = numbered.map((k) => k.text);
      if (r.kind === 'category') {
        const room = plotWidth / own.categories.length - 6;
        turned = texts.some((c) => c.split(' ').some((word) => ctx.measureText(word).width > room));
        if (!turned) texts = texts.map((c) => wrap(ctx, c, room));
        categoryLines = turned ? 0 : Math.max(1, ...texts.map((lines) => lines.length));
      }
      return {
        type: r.kind === 'log' ? 'logarithmic' : 'linear', min: r.min, max: r.max, bounds: 'data', offset: false, ...options,
        afterBuildTicks: (s) => {
          s.ticks = numbered.map((k, n) => ({ value: k.v, major: k.major, place: n }));
        },
        ticks: { autoSkip: false, maxRotation: turned && id === 'x' ? 90 : 0, minRotation: 0, padding: Math.round(z.tick * 0.4),
          color: t.ink,
          font: font(z.tick, t), callback: (value, n) => texts[n] ?? '' },
        grid: { display: false },
        border: { display: false },
        title: { display: Boolean(own.label), text: own.label ? axisTitle(own.label, id) : '',
          color: t.ink, font: font(z.label, t), padding: { top: Math.round(z.tick * 0.3), bottom: 0 } },
      };
    };
    const scales = { x: axis('x', { position: 'bottom' }), y: axis('y', { position: 'left' }) };
    if (ranges.y2) scales.y2 = axis('y2', { position: 'right' });

    // The title, wrapped to the width; the legend's entries, each cut to it.
    ctx.font = fontText(z.title, t);
    const title = picture.title ? wrap(ctx, picture.title, width - 2 * z.pad) : [];
    ctx.font = fontText(z.legend, t);
    const swatch = Math.round(z.legend * 2.6);
    const entries = legendEntries(picture, t).map((e) => ({ ...e, text: fitted(ctx, e.label, width - 2 * z.pad - swatch - z.legend) }));
    const notes = (picture.notes || []).flatMap((n) => wrap(ctx, n, width - 2 * z.pad));
    state.entries = entries;
    state.swatch = swatch;
    // What the room around the plot depends on: the lines of the title, of
    // the notes and of the category names, the axes' labels, and the rows
    // of the legend, as Chart.js fills them.
    const padding = legendPadding(z);
    const rows = [0];
    entries.forEach((e, k) => {
      const w = swatch + z.legend / 2 + ctx.measureText(e.text).width;
      if (k > 0 && rows[rows.length - 1] + w + 2 * padding > width - 2 * z.pad) rows.push(0);
      rows[rows.length - 1] += w + padding;
    });
    state.shape = [width, title.length, notes.length, entries.length ? rows.length : 0, categoryLines, labelLines,
      Boolean(picture.y2)].join(' ');

    return {
      type: 'line',
      platform: Chart.BasicPlatform,
      data: { datasets },
      options: {
        responsive: false, maintainAspectRatio: false, animation: false, events: [], parsing: false, normalized: true,
        devicePixelRatio: ratio,
        layout: { padding: { left: z.pad, right: z.pad, top: Math.round(z.pad * 0.4), bottom: Math.round(z.pad * 0.4) } },
        scales,
        plugins: {
          title: { display: title.length > 0, text: title, color: t.ink, font: font(z.title, t),
            padding: { top: 0, bottom: Math.round(z.pad * 0.6) } },
          legend: { display: entries.length > 0, position: 'bottom', align: 'start',
            labels: { color: t.ink, font: font(z.legend, t), boxWidth: swatch, boxHeight: z.legend,
              padding: legendPadding(z), generateLabels: () => entries.map((e, index) => ({ text: e.text, index,
                fillStyle: 'transparent', strokeStyle: 'transparent', lineWidth: 0, hidden: false, fontColor: t.ink })) } },
          subtitle: { display: notes.length > 0, position: 'bottom', align: 'start', text: notes, color: t.ink,
            font: font(z.legend, t), padding: { top: 0, bottom: Math.round(z.pad * 0.3) } },
          tooltip: { enabled: false },
        },
      },
      drawing: { picture, ranges, t, z, state },
    };
  }

  // The page's own drawing: the paper, the references and their labels,
  // the strokes, the texts beside points, the wedges, the legend's swatches
  // and the frame.
  // It draws what `holder.drawing` holds, which a chart drawn again with
  // another picture replaces.
  function plugin(holder) {
    const yOf = (chart, axis) => chart.scales[axis === 'y2' ? 'y2' : 'y'];
    return {
      id: 'recoutPicture',
      // The first layout only measures the plot, to size the canvas.
      beforeRender: () => (holder.drawing.state.sizing ? false : undefined),
      beforeDraw(chart) {
        const { picture, ranges, t, z, state } = holder.drawing;
        const { ctx } = chart;
        ctx.save();
        ctx.fillStyle = t.paper;
        ctx.fillRect(0, 0, chart.width, chart.height);
        ctx.restore();
        // The numbers that fit, the powers of ten first: none runs into
        // another.
        ctx.save();
        ctx.font = fontText(z.tick, t);
        for (const id of ['x', 'y', 'y2']) {
          const s = chart.scales[id];
          if (!s || ranges[id].kind === 'category') continue;
          const rank = (k) => (k.major ? 0 : /^[25]/.test(k.label) ? 1 : 2);
          const placed = [];
          const horizontal = s.isHorizontal();
          for (const k of s.ticks.filter((k) => k.label).sort((a, b) => rank(a) - rank(b) || a.place - b.place)) {
            const at = s.getPixelForValue(k.value);
            const size = horizontal ? ctx.measureText(k.label).width : z.tick;
            if (placed.some((p) => Math.abs(p.at - at) < (p.size + size) / 2 + z.tick * (horizontal ? 0.6 : 0.25))) k.label = '';
            else placed.push({ at, size });
          }
        }
        ctx.restore();
      },
      beforeDatasetsDraw(chart) {
        const { picture, ranges, t, z, state } = holder.drawing;
        const { ctx, chartArea: area } = chart;
        const x = chart.scales.x;
        ctx.save();
        ctx.beginPath();
        ctx.rect(area.left, area.top, area.width, area.height);
        ctx.clip();
        // The grid: every line of a logarithmic axis, the numbered ones
        // darker; none for the places of a category axis.
        ctx.lineWidth = 1;
        for (const numbered of [false, true]) {
          ctx.beginPath();
          for (const [id, r] of [['x', ranges.x], ['y', ranges.y]]) {
            if (r.kind === 'category') continue;
            const s = chart.scales[id];
            for (const k of r.ticks) {
              if (Boolean(k.text) !== numbered) continue;
              const at = Math.round(s.getPixelForValue(k.v)) + 0.5;
              if (id === 'x') {
                ctx.moveTo(at, area.top);
                ctx.lineTo(at, area.bottom);
              } else {
                ctx.moveTo(area.left, at);
                ctx.lineTo(area.right, at);
              }
            }
          }
          ctx.strokeStyle = numbered ? t.rule : t.grid;
          ctx.stroke();
        }
        for (const h of picture.horizontals || []) {
          const py = yOf(chart, h.axis).getPixelForValue(h.y);
          if (!Number.isFinite(py)) continue;
          ctx.strokeStyle = resolve(h.colour, t);
          ctx.lineWidth = z.line;
          ctx.setLineDash(h.dash || [6, 4]);
          line(ctx, area.left, py, area.right, py);
        }
        for (const v of picture.verticals || []) {
          const px = x.getPixelForValue(v.x);
          if (!Number.isFinite(px)) continue;
          ctx.strokeStyle = resolve(v.colour, t);
          ctx.lineWidth = v.width || z.line;
          ctx.setLineDash(v.dash || [6, 4]);
          line(ctx, px, area.top, px, area.bottom);
        }
        ctx.setLineDash([]);
        for (const s of picture.segments || []) {
          ctx.strokeStyle = resolve(s.colour, t);
          ctx.lineWidth = (s.width || 2) * z.line / 1.5;
          const y = chart.scales.y;
          line(ctx, x.getPixelForValue(s.x0), y.getPixelForValue(s.y0), x.getPixelForValue(s.x1), y.getPixelForValue(s.y1));
        }
        ctx.restore();
      },
      afterDatasetsDraw(chart) {
        const { picture, ranges, t, z, state } = holder.drawing;
        // A value beyond what could be drawn: a wedge at the top edge.
        const { ctx, chartArea: area } = chart;
        for (const e of picture.edges || []) {
          const px = chart.scales.x.getPixelForValue(e.x);
          if (!(px >= area.left - 1 && px <= area.right + 1)) continue;
          point(ctx, 'triangleDown', px, area.top + z.tick * 0.5, z.tick * 0.5, resolve(e.colour, t), 1, t);
        }
      },
      afterDraw(chart) {
        const { picture, ranges, t, z, state } = holder.drawing;
        labels(chart, picture, t, z, yOf);
        const { ctx, chartArea: area } = chart;
        ctx.save();
        ctx.strokeStyle = t.ink;
        ctx.lineWidth = 1;
        ctx.setLineDash([]);
        ctx.strokeRect(Math.round(area.left) + 0.5, Math.round(area.top) + 0.5, Math.round(area.width), Math.round(area.height));
        // Each legend entry's swatch in the room Chart.js left for it.
        const boxes = chart.legend && chart.legend.legendHitBoxes || [];
        state.entries.forEach((e, k) => {
          const box = boxes[k];
          if (!box) return;
          const mid = box.top + box.height / 2;
          const look = e.look;
          if (look.line) {
            ctx.strokeStyle = look.colour;
            ctx.lineWidth = (look.width || 2) * z.line / 1.5;
            ctx.setLineDash((look.dash || []).map((d) => d * z.line / 1.5));
            line(ctx, box.left, mid, box.left + state.swatch, mid);
            ctx.setLineDash([]);
          }
          const mark = look.mark || look.point;
          if (mark) {
            point(ctx, mark, box.left + state.swatch / 2, mid, z.tick * (look.mark ? 0.4 : 0.28), look.colour,
              look.mark ? z.line * 1.2 : shapes[mark] && shapes[mark].open ? z.line : 1, t);
          }
        });
        ctx.restore();
      },
    };
  }

  // Texts in the plot: the references' names at the top and beside their
  // lines, the texts beside points, each inside the plot, clear of the
  // curves where there is room and of the texts placed before.
  function labels(chart, picture, t, z, yOf) {
    const { ctx, chartArea: area } = chart;
    const plot = { left: area.left, top: area.top, width: area.width, height: area.height };
    const x = chart.scales.x;
    ctx.save();
    ctx.font = fontText(z.tick, t);
    ctx.textBaseline = 'alphabetic';
    const taken = [];
    // Where the curves pass, on a grid of cells a few pixels wide: a box
    // lies on a curve where one of its cells is marked.
    const cell = 4;
    const columns = Math.ceil(plot.width / cell) + 1;
    const occupied = new Uint8Array(columns * (Math.ceil(plot.height / cell) + 1));
    const mark = (px, py) => {
      const i = Math.floor((px - plot.left) / cell);
      const j = Math.floor((py - plot.top) / cell);
      if (i >= 0 && j >= 0 && i < columns && j * columns + i < occupied.length) occupied[j * columns + i] = 1;
    };
    const stroke = (p, q) => {
      const steps = Math.min(400, Math.ceil(Math.hypot(q[0] - p[0], q[1] - p[1]) / (cell / 2)));
      for (let f = 1; f < steps; ++f) mark(p[0] + f / steps * (q[0] - p[0]), p[1] + f / steps * (q[1] - p[1]));
    };
    chart.data.datasets.forEach((d, n) => {
      const meta = chart.getDatasetMeta(n);
      const points = meta.data.map((p) => (p.skip || !Number.isFinite(p.x) || !Number.isFinite(p.y) ? null : [p.x, p.y]));
      // A point as wide as it is drawn.
      const r = typeof d.pointRadius === 'number' ? d.pointRadius : 0;
      points.forEach((p, k) => {
        if (!p) return;
        for (let dx = -r; dx <= r; dx += cell / 2) for (let dy = -r; dy <= r; dy += cell / 2) mark(p[0] + dx, p[1] + dy);
        mark(p[0], p[1]);
        const q = points[k + 1];
        if (d.showLine && q) stroke(p, q);
      });
    });
    for (const g of picture.segments || []) {
      const y = chart.scales.y;
      stroke([x.getPixelForValue(g.x0), y.getPixelForValue(g.y0)], [x.getPixelForValue(g.x1), y.getPixelForValue(g.y1)]);
    }
    for (const e of picture.edges || []) {
      const px = x.getPixelForValue(e.x);
      for (let py = plot.top; py < plot.top + z.tick * 1.1; py += cell) mark(px, py);
    }
    const crosses = (box) => {
      const i0 = Math.max(0, Math.floor((box.x - plot.left) / cell));
      const i1 = Math.min(columns - 1, Math.floor((box.x + box.w - plot.left) / cell));
      const j0 = Math.max(0, Math.floor((box.y - plot.top) / cell));
      const j1 = Math.floor((box.y + box.h - plot.top) / cell);
      for (let j = j0; j <= j1; ++j) {
        for (let i = i0; i <= i1; ++i) if (occupied[j * columns + i]) return true;
      }
      return false;
    };
    // The reference lines, where a label had better not lie either: each
    // {x} or {y} in pixels, `line` its description.
    const references = [
      ...(picture.verticals || []).map((v) => ({ line: v, x: x.getPixelForValue(v.x) })),
      ...(picture.horizontals || []).map((h) => ({ line: h, y: yOf(chart, h.axis).getPixelForValue(h.y) })),
    ].filter((r) => Number.isFinite(r.x ?? r.y));
    const onReference = (box, own) => references.some((r) => r.line !== own &&
      (r.x !== undefined ? r.x > box.x && r.x < box.x + box.w : r.y > box.y && r.y < box.y + box.h));
    // The first place of the candidates, from the top down (or up), that
    // keeps clear of curves, of the other reference lines and of the texts
    // placed before; failing that, the first that keeps clear of the curves
    // and the texts; failing that, of the texts.
    const place = (w, h, xs, y0, own, direction = 1) => {
      const candidates = [];
      for (let k = 0; k < 12; ++k) {
        for (const x0 of xs) {
          const box = { x: x0, y: y0 + direction * k * h, w, h };
          if (box.x < plot.left + 2 || box.x + w > plot.left + plot.width - 2) continue;
          if (box.y < plot.top + 1 || box.y + h > plot.top + plot.height - 1) continue;
          if (!taken.some((b) => b.x < box.x + box.w && box.x < b.x + b.w && b.y < box.y + box.h && box.y < b.y + b.h)) {
            candidates.push(box);
          }
        }
      }
      const clear = candidates.filter((b) => !onReference(b, own));
      const box = clear.find((b) => !crosses(b)) || (own && own.optional ? clear[0] : candidates.find((b) => !crosses(b)) ||
        candidates[0]) || null;
      if (box) taken.push(box);
      return box;
    };
    const write = (box, text, colour) => {
      ctx.fillStyle = t.paper;
      ctx.globalAlpha = 0.85;
      ctx.fillRect(box.x, box.y, box.w, box.h);
      ctx.globalAlpha = 1;
      ctx.fillStyle = colour;
      ctx.textAlign = 'left';
      ctx.fillText(text, box.x + z.tick * 0.3, box.y + z.tick * 1.05);
    };
    for (const v of picture.verticals || []) {
      if (!v.label) continue;
      const px = x.getPixelForValue(v.x);
      if (!(px >= plot.left && px <= plot.left + plot.width)) continue;
      // A label too long for the room beside its line keeps what comes
      // before its colon: "t1 = 0.01 s".
      let label = v.label;
      let w = ctx.measureText(label).width + z.tick * 0.6;
      let box = place(w, z.tick * 1.35, [px + z.tick * 0.3, px - w - z.tick * 0.3], plot.top + 3, v);
      if (!box && label.includes(':')) {
        label = label.slice(0, label.indexOf(':'));
        w = ctx.measureText(label).width + z.tick * 0.6;
        box = place(w, z.tick * 1.35, [px + z.tick * 0.3, px - w - z.tick * 0.3], plot.top + 3, v);
      }
      if (box) write(box, label, resolve(v.colour, t));
    }
    for (const h of picture.horizontals || []) {
      if (!h.label) continue;
      const py = yOf(chart, h.axis).getPixelForValue(h.y);
      if (!(py >= plot.top && py <= plot.top + plot.height)) continue;
      const w = ctx.measureText(h.label).width + z.tick * 0.6;
      const box = place(w, z.tick * 1.35, [plot.left + plot.width - w - 4, plot.left + 4],
        py - z.tick * 1.4 < plot.top ? py + 2 : py - z.tick * 1.4, h);
      if (box) write(box, h.label, resolve(h.colour, t));
    }
    // The texts beside points: right of the point, else left of it, above
    // it or below it, wherever the box keeps clear of the curves, the
    // strokes, the points and the texts before; failing that, beside it
    // within the plot. On the paper, so that a reference line under a text
    // does not cross it.
    ctx.font = fontText(Math.round(z.tick * 0.92), t);
    const lh = z.tick * 1.15;
    const gap = z.tick * 0.9;
    const within = (b) => b.x >= plot.left + 2 && b.x + b.w <= plot.left + plot.width - 2 && b.y >= plot.top + 1 &&
      b.y + b.h <= plot.top + plot.height - 1;
    const inside = (b, across) => ({ ...b, y: Math.max(plot.top + 1, Math.min(b.y, plot.top + plot.height - 1 - b.h)),
      x: across ? Math.max(plot.left + 2, Math.min(b.x, plot.left + plot.width - 2 - b.w)) : b.x });
    const free = (b) => !crosses(b) && !taken.some((o) => o.x < b.x + b.w && b.x < o.x + o.w && o.y < b.y + b.h && b.y < o.y + o.h);
    // The places of a text of `lines` at a point: right, left, above, below.
    const boxes = (px, py, lines) => {
      const w = Math.max(...lines.map((s) => ctx.measureText(s).width)) + 4;
      const h = lh * lines.length + 2;
      return [inside({ x: px + gap - 2, y: py - h / 2, w, h, lines }), inside({ x: px - gap - w + 2, y: py - h / 2, w, h, lines }),
        inside({ x: px - w / 2, y: py - gap - h, w, h, lines }, true), inside({ x: px - w / 2, y: py + gap, w, h, lines }, true)]
        .filter(within);
    };
    const points = (picture.labels || []).map((l) => ({ l, px: x.getPixelForValue(l.x), py: yOf(chart, l.axis).getPixelForValue(l.y) }))
      .filter((p) => Number.isFinite(p.px) && Number.isFinite(p.py));
    // Each text whole, where every one of them keeps clear; else each the
    // short text (l.short), where it can.
    const placeAll = (which) => {
      const placed = [];
      for (const { l, px, py } of points) {
        const lines = which(l);
        const box = boxes(px, py, lines).find(free);
        if (!box) return null;
        placed.push(box);
        taken.push(box);
      }
      return placed;
    };
    const before = taken.length;
    let placed = placeAll((l) => l.lines);
    if (!placed) {
      taken.length = before;
      placed = [];
      for (const { l, px, py } of points) {
        const lines = l.short || l.lines;
        const all = boxes(px, py, lines);
        const box = all.find(free) || all[0] || inside({ x: px + gap, y: py - lh / 2, w: 0, h: lh, lines: [] });
        placed.push(box);
        taken.push(box);
      }
    }
    points.forEach(({ l }, k) => {
      const box = placed[k];
      ctx.fillStyle = t.paper;
      ctx.globalAlpha = 0.85;
      ctx.fillRect(box.x, box.y, box.w, box.h);
      ctx.globalAlpha = 1;
      ctx.fillStyle = resolve(l.colour, t);
      ctx.textAlign = 'left';
      box.lines.forEach((s, j) => ctx.fillText(s, box.x + 2, box.y + lh * (j + 0.82)));
    });
    ctx.restore();
  }

  // The picture drawn on `canvas`, `width` CSS pixels wide, at `ratio`
  // canvas pixels to each: the canvas as high as the plot's height and
  // everything around it take. Gives the chart, and the size in CSS pixels.
  // The plot about half as high as it is wide, higher on a phone's narrow
  // width (0.68 of it up to 400 px, 0.52 from 600 px on, between the two
  // in between).
  const plotHeightFor = (width) => {
    const ratio = 0.68 - 0.16 * Math.max(0, Math.min(1, (width - 400) / 200));
    return Math.round(Math.max(220, Math.min(440, width * ratio)));
  };
  // The height of a canvas, for each shape of layout (see configure) met
  // before, so that a chart of a shape known is laid out once.
  const heights = new Map();
  // `chart`, where given, is the chart drawn on the canvas before: at the
  // same width and ratio, with a layout of a shape known, it is drawn again
  // in place, its canvas kept.
  function render(canvas, picture, width, ratio, chart = null) {
    const t = theme();
    const z = sizesFor(width);
    const plotHeight = picture.height || plotHeightFor(width);
    const state = { sizing: false, plotHeight };
    Chart.defaults.font.family = t.font;
    const config = configure(picture, width, ratio, t, z, state);
    const holder = { drawing: config.drawing };
    delete config.drawing;
    config.plugins = [plugin(holder)];
    const key = `${plotHeight} ${state.shape}`;
    const known = heights.get(key);
    const fits = (c) => Math.abs(c.chartArea.height - plotHeight) < 0.5;
    const settled = (c, height) => {
      c.$recout = holder;
      if (fits(c)) return { chart: c, width, height };
      const mended = Math.round(height - c.chartArea.height + plotHeight);
      heights.set(key, mended);
      c.resize(width, mended);
      return { chart: c, width, height: mended };
    };
    if (known && chart && chart.width === width && chart.currentDevicePixelRatio === ratio) {
      chart.$recout.drawing = holder.drawing;
      chart.options = config.options;
      chart.data = config.data;
      if (chart.height !== known) chart.resize(width, known);
      else chart.update();
      return settled(chart, known);
    }
    if (chart) chart.destroy();
    if (known) {
      canvas.width = width;
      canvas.height = known;
      return settled(new Chart(canvas, config), known);
    }
    // Laid out once without the data, which takes no room, at a ratio that
    // leaves the canvas a few pixels, to measure all that is not the plot;
    // then at its height, with the data, and drawn.
    const guess = 2 * plotHeight + 400;
    canvas.width = width;
    canvas.height = guess;
    state.sizing = true;
    const datasets = config.data.datasets;
    config.data.datasets = [];
    config.options.devicePixelRatio = 0.01;
    const made = new Chart(canvas, config);
    const height = Math.max(plotHeight, Math.round(guess - made.chartArea.height + plotHeight));
    state.sizing = false;
    made.options.devicePixelRatio = ratio;
    made.data.datasets = datasets;
    made.resize(width, height);
    if (heights.size > 500) heights.clear();
    heights.set(key, height);
    return settled(made, height);
  }

  // The words a reader of the screen hears for a chart: its title, its axes
  // and its legend.
  function describe(picture) {
    const parts = [picture.title];
    const axes = [picture.x.label, picture.y.label, picture.y2 && picture.y2.label].filter(Boolean);
    if (axes.length) parts.push(axes.join('; '));
    const named = [...(picture.series || []).filter((s) => s.label && s.legend !== false).map((s) => s.label),
      ...(picture.legend || []).map((e) => e.label), ...(picture.notes || [])];
    if (named.length) parts.push(named.join('; '));
    return parts.filter(Boolean).join('. ');
  }

  // A chart in `parent`: a figure with its canvas and a button that saves
  // it as a PNG twice its shown size, drawn at once unless options.drawn is
  // false. Gives {figure, canvas, picture, draw(width) (again, at the
  // figure's width now or the width given), show(picture, options, drawn)
  // (another picture in the same figure), destroy()}.
  function chart(parent, picture, options) {
    const figure = document.createElement('figure');
    figure.className = 'chart';
    const canvas = document.createElement('canvas');
    canvas.setAttribute('role', 'img');
    const caption = document.createElement('figcaption');
    caption.className = 'visually-hidden';
    const bar = document.createElement('div');
    bar.className = 'chart-actions';
    const save = document.createElement('button');
    save.type = 'button';
    save.className = 'download-png';
    bar.appendChild(save);
    figure.append(canvas, caption, bar);
    parent.appendChild(figure);
    const made = { figure, canvas, picture, options, width: 0, height: 0, drawn: null };
    made.destroy = () => {
      if (made.drawn) made.drawn.destroy();
      made.drawn = null;
    };
    made.draw = (shownWidth = figure.clientWidth || parent.clientWidth) => {
      const width = Math.max(260, Math.floor(shownWidth || 600));
      const drawn = render(canvas, made.picture, width, Math.max(1, root.devicePixelRatio || 1), made.drawn);
      made.drawn = drawn.chart;
      canvas.style.width = `${drawn.width}px`;
      canvas.style.height = `${drawn.height}px`;
      made.width = drawn.width;
      made.height = drawn.height;
      const words = describe(made.picture);
      canvas.setAttribute('aria-label', words);
      caption.textContent = words;
      save.textContent = made.options.saveLabel(2 * drawn.width, 2 * drawn.height);
      canvas.dataset.pngWidth = String(2 * drawn.width);
      canvas.dataset.pngHeight = String(2 * drawn.height);
    };
    made.show = (next, nextOptions = made.options, drawn = true) => {
      made.picture = next;
      made.options = nextOptions;
      if (drawn) made.draw();
    };
    save.addEventListener('click', () => {
      // Drawn again at twice the pixels for each CSS pixel of the shown
      // width, the same layout, on a canvas of its own.
      const big = document.createElement('canvas');
      const drawn = render(big, made.picture, made.width, 2);
      const { saved, fileName } = made.options;
      big.toBlob((blob) => {
        drawn.chart.destroy();
        saved(blob, fileName);
      }, 'image/png');
    });
    if (options.drawn !== false) made.draw();
    return made;
  }

  root.recoutFigure = { chart, render, describe, styleCount, logTicks, linearTicks };
})(typeof self !== 'undefined' ? self : this);
