// The page's pictures: a chart drawn on a canvas whole, its title, axes,
// curves, marks and legend, from a description of what it shows, so that the
// same drawing shows on the page and downloads as a PNG at twice its shown
// size. The look follows recout-plot's: one style per series (a colour, a
// point shape and a dash of its own, told apart in grey print too), grey
// references, the legend below the data, text in proportion to the picture.
//
//   picture = {
//     title, x: {label, scale: 'linear'|'log'|'category', categories, min, max, ticks},
//     y: {label, scale, min, max, format}, y2 (optional, linear),
//     series: [{label, style (index) or colour/dash/point, width, data: [[x, y], ...], axis: 'y2', line, points,
//               pointSize, legend, within (false: left out of the axes' ranges)}],
//     legend: [{label, colour, dash, width, mark}],    entries beside the series'
//     marks: [{x, y, shape, colour, size, axis}],     points apart from any series
//     segments: [{x0, y0, x1, y1, colour, width}],     strokes in data units
//     verticals: [{x, label, colour, dash}], horizontals: [{y, label, colour, dash, axis}],
//     labels: [{x, y, lines, colour}],                text beside a point
//     edges: [{x, colour}],                            a value beyond the top of the plot
//     notes: [text], height: CSS pixels of the plot area (optional)
//   }
(function (root) {
  'use strict';

  // Black (the theme's ink), then Tol's muted colours from the darkest.
  const palette = ['ink', '#332288', '#CC6677', '#117733', '#882255', '#44AA99', '#999933', '#AA4499', '#88CCEE',
    '#DDCC77'];
  const pointShapes = ['circle', 'square', 'triangle', 'triangleDown', 'diamond', 'pentagon', 'openCircle',
    'openSquare', 'openTriangle', 'openDiamond'];
  const dashPatterns = [[], [10, 5], [3, 4], [12, 4, 3, 4], [2, 5], [16, 6], [8, 3, 2, 3], [5, 5], [1, 3],
    [14, 3, 3, 3]];
  const styleCount = palette.length;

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

  // Text sizes in proportion to the picture: 13 px on a phone's width,
  // about 15 px beside another chart, up to 22 px across a projector.
  const sizesFor = (width) => {
    const tick = Math.max(13, Math.min(20, Math.round(width * 0.021)));
    return { tick, label: Math.round(tick * 1.08), title: Math.round(tick * 1.15), legend: Math.round(tick * 0.95),
      line: Math.max(1.5, tick / 8), pad: Math.round(tick * 0.8) };
  };

  // ---- numbers on the axes

  const decade = (v) => Math.floor(Math.log10(v) + 1e-9);
  // As gnuplot's %.0e: 1e-05, 2e+03; whole numbers from 1 on as they are.
  function logText(v) {
    if (v >= 1 && v < 1e6 && Math.abs(v - Math.round(v)) < 1e-9 * v) return String(Math.round(v));
    return v.toExponential(0).replace(/e([+-])(\d)$/, 'e$10$2');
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

  // ---- scales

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
  function makeScale(axis, values, from, to) {
    if (axis.scale === 'category') {
      const n = axis.categories.length;
      return { kind: 'category', min: -0.5, max: n - 0.5, at: (v) => from + (v + 0.5) / n * (to - from),
        ticks: axis.categories.map((c, k) => ({ v: k, major: true, text: c })) };
    }
    const log = axis.scale === 'log';
    let [lo, hi] = extent(values, log) || (log ? [1, 10] : [0, 1]);
    if (axis.min != null) lo = axis.min;
    if (axis.max != null) hi = axis.max;
    if (log) {
      if (axis.min == null) lo /= axis.padding ?? 1.6;
      if (axis.max == null) hi *= axis.padding ?? 1.6;
      if (!(hi > lo)) [lo, hi] = [lo / 2, hi * 2];
      const l0 = Math.log10(lo);
      const l1 = Math.log10(hi);
      return { kind: 'log', min: lo, max: hi, at: (v) => (v > 0 ? from + (Math.log10(v) - l0) / (l1 - l0) * (to - from) : NaN),
        ticks: logTicks(lo, hi) };
    }
    if (!(hi > lo)) {
      const d = Math.abs(lo) * 0.1 || 1;
      [lo, hi] = [lo - d, hi + d];
    }
    if (axis.pad !== false && axis.min == null && axis.max == null) {
      const d = (hi - lo) * 0.04;
      lo -= d;
      hi += d;
    }
    let ticks = axis.ticks || linearTicks(lo, hi, axis.tickCount || 6);
    if (axis.format) ticks = ticks.map((k) => ({ ...k, text: axis.format(k.v) }));
    return { kind: 'linear', min: lo, max: hi, at: (v) => from + (v - lo) / (hi - lo) * (to - from), ticks };
  }

  // ---- text

  function wrap(ctx, text, width) {
    const lines = [];
    for (const paragraph of String(text).split('\n')) {
      let line = '';
      for (const word of paragraph.split(' ')) {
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
  const font = (size, t, weight = '') => `${weight ? weight + ' ' : ''}${size}px ${t.font}`;

  // ---- the layout, in CSS pixels: where the title, the plot, the axes'
  // texts and the legend go, and the height of the whole.

  const measurer = () => {
    const c = document.createElement('canvas');
    return c.getContext('2d');
  };

  function layout(picture, width) {
    const t = theme();
    const z = sizesFor(width);
    const ctx = measurer();
    const pad = z.pad;
    ctx.font = font(z.title, t);
    const title = picture.title ? wrap(ctx, picture.title, width - 2 * pad) : [];
    const titleHeight = title.length ? title.length * z.title * 1.3 + pad * 0.6 : 0;

    // The legend: entries in as many columns as the width takes, each
    // entry's text wrapped within its column; notes on lines of their own.
    ctx.font = font(z.legend, t);
    const swatch = z.legend * 2.6;
    const entries = legendEntries(picture, t);
    const inner = width - 2 * pad;
    const widths = entries.map((e) => ctx.measureText(e.label).width);
    const gap = z.legend * 1.2;
    // As many columns as the width takes, each as wide as its widest entry:
    // a long legend takes more columns, not more rows. An entry wider than
    // the whole width wraps.
    const columnsFor = (c) => {
      const w = [];
      widths.forEach((width, k) => {
        w[k % c] = Math.max(w[k % c] || 0, swatch + 6 + width);
      });
      return w;
    };
    let columnWidths = [inner];
    for (let c = Math.min(entries.length, 6); c >= 1; --c) {
      const w = columnsFor(c);
      if (c === 1 || w.reduce((a, b) => a + b, 0) + gap * (c - 1) <= inner) {
        columnWidths = c === 1 ? [Math.min(inner, w[0] || inner)] : w;
        break;
      }
    }
    const columns = columnWidths.length;
    const columnLeft = columnWidths.map((w, k) => columnWidths.slice(0, k).reduce((a, b) => a + b + gap, 0));
    const rows = [];
    for (let k = 0; k < entries.length; k += columns) rows.push(entries.slice(k, k + columns));
    const lineHeight = z.legend * 1.35;
    const legendRows = rows.map((row) => {
      const laid = row.map((e, k) => ({ ...e, left: columnLeft[k], lines: wrap(ctx, e.label, inner - swatch - 6) }));
      return { entries: laid, height: Math.max(...laid.map((e) => e.lines.length)) * lineHeight };
    });
    const notes = (picture.notes || []).flatMap((n) => wrap(ctx, n, inner));
    const legendHeight = legendRows.reduce((h, r) => h + r.height, 0) + notes.length * lineHeight +
      (legendRows.length || notes.length ? pad * 0.8 : 0);

    // The axes' numbers and labels around the plot.
    ctx.font = font(z.tick, t);
    const tickHeight = z.tick * 1.25;
    const labelHeight = z.label * 1.3;
    const ys = valuesOf(picture, 'y');
    const yScale = makeScale(picture.y, ys, 0, 1);
    const yTickWidth = Math.max(ctx.measureText('0').width, ...yScale.ticks.map((k) => ctx.measureText(k.text).width));
    let y2Scale = null;
    let y2TickWidth = 0;
    if (picture.y2) {
      y2Scale = makeScale(picture.y2, valuesOf(picture, 'y2'), 0, 1);
      y2TickWidth = Math.max(...y2Scale.ticks.map((k) => ctx.measureText(k.text).width));
    }
    const left = pad + (picture.y.label ? labelHeight : 0) + yTickWidth + z.tick * 0.6;
    const right = picture.y2 ? pad + labelHeight + y2TickWidth + z.tick * 0.6 : pad + z.tick * 1.6;
    const plotWidth = Math.max(80, width - left - right);
    ctx.font = font(z.label, t);
    const xLabel = picture.x.label ? wrap(ctx, picture.x.label, plotWidth) : [];
    // Category names may be long (the heat rules' labels): they wrap under
    // their place.
    ctx.font = font(z.tick, t);
    let categoryLines = 1;
    if (picture.x.scale === 'category') {
      const room = plotWidth / picture.x.categories.length - 6;
      categoryLines = Math.max(...picture.x.categories.map((c) => wrap(ctx, c, room).length));
    }
    // About half as high as wide, higher on a phone's narrow width.
    const plotHeight = picture.height || Math.round(Math.max(220, Math.min(440, width * (width < 600 ? 0.68 : 0.52))));
    const top = titleHeight + pad * 0.6;
    const bottomTexts = tickHeight * categoryLines + z.tick * 0.5 + xLabel.length * labelHeight;
    const height = Math.ceil(top + plotHeight + bottomTexts + pad * 0.6 + legendHeight + pad * 0.4);
    return { t, z, width, height, title, titleHeight, pad, plot: { left, top, width: plotWidth, height: plotHeight },
      xLabel, legendRows, notes, lineHeight, swatch, gap, legendTop: top + plotHeight + bottomTexts + pad * 0.6,
      tickHeight, labelHeight, categoryLines };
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

  // The legend's entries: each series that has a label, then the
  // references and marks that name themselves.
  function legendEntries(picture, t) {
    const entries = [];
    (picture.series || []).forEach((s) => {
      if (!s.label || s.legend === false) return;
      entries.push({ label: s.label, look: lookOf(s, t) });
    });
    for (const e of picture.legend || []) entries.push({ label: e.label, look: { ...lookOf(e, t), line: e.line !== false && !e.mark } });
    return entries;
  }
  function lookOf(s, t) {
    const base = s.style != null ? styleOf(s.style, t) : { colour: t.ink, point: null, dash: [] };
    return { colour: s.colour ? (s.colour === 'reference' ? t.reference : s.colour === 'ink' ? t.ink : s.colour) : base.colour,
      dash: s.dash || base.dash, point: s.point === undefined ? (s.points === false ? null : base.point) : s.point,
      line: s.line !== false, width: s.width, mark: s.mark };
  }

  // ---- drawing, in CSS pixels on a context scaled to the canvas

  function shape(ctx, kind, x, y, r) {
    ctx.beginPath();
    const filled = !String(kind).startsWith('open') && kind !== 'cross' && kind !== 'star' && kind !== 'plus';
    const name = String(kind).replace(/^open(.)/, (m, c) => c.toLowerCase());
    switch (name) {
      case 'circle': ctx.arc(x, y, r, 0, 2 * Math.PI); break;
      case 'square': ctx.rect(x - r * 0.9, y - r * 0.9, r * 1.8, r * 1.8); break;
      case 'triangle': ctx.moveTo(x, y - r * 1.15); ctx.lineTo(x + r, y + r * 0.75); ctx.lineTo(x - r, y + r * 0.75); ctx.closePath(); break;
      case 'triangleDown': ctx.moveTo(x, y + r * 1.15); ctx.lineTo(x + r, y - r * 0.75); ctx.lineTo(x - r, y - r * 0.75); ctx.closePath(); break;
      case 'diamond': ctx.moveTo(x, y - r * 1.2); ctx.lineTo(x + r, y); ctx.lineTo(x, y + r * 1.2); ctx.lineTo(x - r, y); ctx.closePath(); break;
      case 'pentagon':
        for (let k = 0; k < 5; ++k) {
          const a = -Math.PI / 2 + k * 2 * Math.PI / 5;
          ctx[k ? 'lineTo' : 'moveTo'](x + r * 1.05 * Math.cos(a), y + r * 1.05 * Math.sin(a));
        }
        ctx.closePath();
        break;
      case 'cross': ctx.moveTo(x - r, y - r); ctx.lineTo(x + r, y + r); ctx.moveTo(x - r, y + r); ctx.lineTo(x + r, y - r); break;
      case 'plus': ctx.moveTo(x - r, y); ctx.lineTo(x + r, y); ctx.moveTo(x, y - r); ctx.lineTo(x, y + r); break;
      case 'star':
        ctx.moveTo(x - r, y - r); ctx.lineTo(x + r, y + r); ctx.moveTo(x - r, y + r); ctx.lineTo(x + r, y - r);
        ctx.moveTo(x - r * 1.3, y); ctx.lineTo(x + r * 1.3, y); ctx.moveTo(x, y - r * 1.3); ctx.lineTo(x, y + r * 1.3);
        break;
      default: return;
    }
    if (filled) ctx.fill();
    else ctx.stroke();
  }

  function draw(ctx, picture, L) {
    const { t, z, plot } = L;
    ctx.save();
    ctx.fillStyle = t.paper;
    ctx.fillRect(0, 0, L.width, L.height);
    ctx.textBaseline = 'alphabetic';

    // The title, centred.
    ctx.fillStyle = t.ink;
    ctx.font = font(z.title, t);
    ctx.textAlign = 'center';
    L.title.forEach((line, k) => ctx.fillText(line, L.width / 2, L.pad * 0.4 + z.title * (1.05 + 1.3 * k)));

    const x = makeScale(picture.x, valuesOf(picture, 'x'), plot.left, plot.left + plot.width);
    const y = makeScale(picture.y, valuesOf(picture, 'y'), plot.top + plot.height, plot.top);
    const y2 = picture.y2 ? makeScale(picture.y2, valuesOf(picture, 'y2'), plot.top + plot.height, plot.top) : null;
    const yOf = (axis) => (axis === 'y2' ? y2 : y);

    // The grid: every line of a logarithmic axis, the numbered ones darker.
    ctx.lineWidth = 1;
    for (const tick of x.ticks) {
      const px = x.at(tick.v);
      if (!(px >= plot.left - 0.5 && px <= plot.left + plot.width + 0.5) || x.kind === 'category') continue;
      ctx.strokeStyle = tick.text ? t.rule : t.grid;
      line(ctx, px, plot.top, px, plot.top + plot.height);
    }
    for (const tick of y.ticks) {
      const py = y.at(tick.v);
      if (!(py >= plot.top - 0.5 && py <= plot.top + plot.height + 0.5)) continue;
      ctx.strokeStyle = tick.text ? t.rule : t.grid;
      line(ctx, plot.left, py, plot.left + plot.width, py);
    }

    // The numbers.
    ctx.fillStyle = t.ink;
    ctx.font = font(z.tick, t);
    ctx.textAlign = 'center';
    const below = plot.top + plot.height + z.tick * 1.15;
    if (x.kind === 'category') {
      for (const tick of x.ticks) {
        const lines = wrap(ctx, tick.text, plot.width / picture.x.categories.length - 6);
        lines.forEach((l, k) => ctx.fillText(l, x.at(tick.v), below + k * z.tick * 1.2));
      }
    } else {
      // The numbers that fit, the powers of ten first: none runs into
      // another.
      const placed = [];
      const numbered = x.ticks.filter((k) => k.text && x.at(k.v) >= plot.left - 0.5 && x.at(k.v) <= plot.left + plot.width + 0.5);
      const rank = (k) => (k.major ? 0 : /^[25]/.test(k.text) ? 1 : 2);
      for (const tick of numbered.slice().sort((a, b) => rank(a) - rank(b))) {
        const w = ctx.measureText(tick.text).width;
        const at = clampText(ctx, tick.text, x.at(tick.v), 0, L.width);
        if (placed.some((p) => Math.abs(p.at - at) < (p.w + w) / 2 + z.tick * 0.6)) continue;
        placed.push({ at, w });
        ctx.fillText(tick.text, at, below);
      }
    }
    // A vertical axis's numbers that fit, the powers of ten first.
    const vertical = (scale, x0) => {
      const placed = [];
      const rank = (k) => (k.major ? 0 : /^[25]/.test(k.text) ? 1 : 2);
      const numbered = scale.ticks.filter((k) => k.text && scale.at(k.v) >= plot.top - 0.5 &&
        scale.at(k.v) <= plot.top + plot.height + 0.5);
      for (const tick of numbered.slice().sort((a, b) => rank(a) - rank(b))) {
        const py = scale.at(tick.v);
        if (placed.some((p) => Math.abs(p - py) < z.tick * 1.05)) continue;
        placed.push(py);
        ctx.fillText(tick.text, x0, py + z.tick * 0.35);
      }
    };
    ctx.textAlign = 'right';
    vertical(y, plot.left - z.tick * 0.4);
    if (y2) {
      ctx.textAlign = 'left';
      vertical(y2, plot.left + plot.width + z.tick * 0.4);
    }

    // The axes' labels.
    ctx.font = font(z.label, t);
    ctx.textAlign = 'center';
    const labelTop = plot.top + plot.height + L.tickHeight * L.categoryLines + z.tick * 0.5;
    L.xLabel.forEach((l, k) => ctx.fillText(l, plot.left + plot.width / 2, labelTop + z.label * (1 + 1.3 * k)));
    if (picture.y.label) rotated(ctx, picture.y.label, L.pad + z.label * 0.9, plot.top + plot.height / 2, -Math.PI / 2, plot.height);
    if (y2 && picture.y2.label) {
      rotated(ctx, picture.y2.label, L.width - L.pad - z.label * 0.3, plot.top + plot.height / 2, Math.PI / 2, plot.height);
    }

    // The data, within the plot.
    ctx.save();
    ctx.beginPath();
    ctx.rect(plot.left, plot.top, plot.width, plot.height);
    ctx.clip();
    for (const h of picture.horizontals || []) {
      const s = yOf(h.axis);
      const py = s.at(h.y);
      if (!Number.isFinite(py)) continue;
      ctx.strokeStyle = resolve(h.colour, t);
      ctx.lineWidth = z.line;
      ctx.setLineDash(h.dash || [6, 4]);
      line(ctx, plot.left, py, plot.left + plot.width, py);
      ctx.setLineDash([]);
    }
    for (const v of picture.verticals || []) {
      const px = x.at(v.x);
      if (!Number.isFinite(px)) continue;
      ctx.strokeStyle = resolve(v.colour, t);
      ctx.lineWidth = v.width || z.line;
      ctx.setLineDash(v.dash || [6, 4]);
      line(ctx, px, plot.top, px, plot.top + plot.height);
      ctx.setLineDash([]);
    }
    for (const s of picture.segments || []) {
      ctx.strokeStyle = resolve(s.colour, t);
      ctx.lineWidth = (s.width || 2) * z.line / 1.5;
      line(ctx, x.at(s.x0), y.at(s.y0), x.at(s.x1), y.at(s.y1));
    }
    const drawnPaths = [];
    (picture.series || []).forEach((s) => {
      const look = lookOf(s, t);
      const scale = yOf(s.axis);
      const points = s.data.map(([a, b]) => (b == null || !Number.isFinite(b) ? null : [x.at(a), scale.at(b)]))
        .map((p) => (p && Number.isFinite(p[0]) && Number.isFinite(p[1]) ? p : null));
      drawnPaths.push({ points, line: look.line });
      ctx.strokeStyle = look.colour;
      ctx.fillStyle = look.colour;
      if (look.line) {
        ctx.lineWidth = (s.width || 2) * z.line / 1.5;
        ctx.setLineDash(look.dash.map((d) => d * z.line / 1.5));
        ctx.lineJoin = 'round';
        ctx.beginPath();
        let open = false;
        for (const p of points) {
          if (!p) {
            open = false;
            continue;
          }
          if (open) ctx.lineTo(p[0], p[1]);
          else ctx.moveTo(p[0], p[1]);
          open = true;
        }
        ctx.stroke();
        ctx.setLineDash([]);
      }
      if (look.point && s.points !== false) {
        ctx.lineWidth = z.line;
        const r = (s.pointSize || 1) * z.tick * 0.28;
        // On a dense curve a mark every few points, about one for each
        // eight pixels of the plot's width, as gnuplot's pointinterval.
        const shownPoints = points.filter(Boolean).length;
        const every = Math.max(1, Math.ceil(shownPoints / (plot.width / 8)));
        let n = 0;
        for (const p of points) if (p && n++ % every === 0) shape(ctx, look.point, p[0], p[1], r);
      }
    });
    for (const m of picture.marks || []) {
      const px = x.at(m.x);
      const py = yOf(m.axis).at(m.y);
      if (!Number.isFinite(px) || !Number.isFinite(py)) continue;
      ctx.strokeStyle = resolve(m.colour, t);
      ctx.fillStyle = resolve(m.colour, t);
      ctx.lineWidth = z.line * 1.2;
      shape(ctx, m.shape, px, py, (m.size || 1) * z.tick * 0.4);
    }
    // A value beyond what could be drawn: a wedge at the top edge.
    for (const e of picture.edges || []) {
      const px = x.at(e.x);
      if (!Number.isFinite(px)) continue;
      ctx.fillStyle = resolve(e.colour, t);
      shape(ctx, 'triangle', px, plot.top + z.tick * 0.55, z.tick * 0.45);
      drawnPaths.push({ points: [[px, plot.top + z.tick * 0.1], [px, plot.top + z.tick * 1.1]], line: true });
    }
    ctx.restore();

    // Texts in the plot: beside their points, the references' names at the
    // top, each kept inside the plot and clear of the ones before it.
    ctx.font = font(z.tick, t);
    const taken = [];
    // Where the curves pass, on a grid of cells a few pixels wide: a box
    // lies on a curve where one of its cells is marked.
    const cell = 4;
    const columnsOf = Math.ceil(plot.width / cell) + 1;
    const occupied = new Uint8Array(columnsOf * (Math.ceil(plot.height / cell) + 1));
    const mark = (px, py) => {
      const i = Math.floor((px - plot.left) / cell);
      const j = Math.floor((py - plot.top) / cell);
      if (i >= 0 && j >= 0 && i < columnsOf && j * columnsOf + i < occupied.length) occupied[j * columnsOf + i] = 1;
    };
    for (const { points, line } of drawnPaths) {
      points.forEach((p, k) => {
        if (!p) return;
        mark(p[0], p[1]);
        const q = points[k + 1];
        if (!line || !q) return;
        const steps = Math.min(400, Math.ceil(Math.hypot(q[0] - p[0], q[1] - p[1]) / (cell / 2)));
        for (let f = 1; f < steps; ++f) mark(p[0] + f / steps * (q[0] - p[0]), p[1] + f / steps * (q[1] - p[1]));
      });
    }
    const crosses = (box) => {
      const i0 = Math.max(0, Math.floor((box.x - plot.left) / cell));
      const i1 = Math.min(columnsOf - 1, Math.floor((box.x + box.w - plot.left) / cell));
      const j0 = Math.max(0, Math.floor((box.y - plot.top) / cell));
      const j1 = Math.floor((box.y + box.h - plot.top) / cell);
      for (let j = j0; j <= j1; ++j) {
        for (let i = i0; i <= i1; ++i) if (occupied[j * columnsOf + i]) return true;
      }
      return false;
    };
    // The first place of the candidates, from the top down (or up), that
    // keeps clear of curves and of the texts placed before; failing that,
    // the first that keeps clear of the texts.
    const place = (w, h, xs, y0, direction = 1) => {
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
      const box = candidates.find((b) => !crosses(b)) || candidates[0] || null;
      if (box) taken.push(box);
      return box;
    };
    for (const v of picture.verticals || []) {
      if (!v.label) continue;
      const px = x.at(v.x);
      if (!(px >= plot.left && px <= plot.left + plot.width)) continue;
      // A label too long for the room beside its line keeps what comes
      // before its colon: "t1 = 0.01 s".
      let label = v.label;
      let w = ctx.measureText(label).width + z.tick * 0.6;
      let box = place(w, z.tick * 1.35, [px + z.tick * 0.3, px - w - z.tick * 0.3], plot.top + 3);
      if (!box && label.includes(':')) {
        label = label.slice(0, label.indexOf(':'));
        w = ctx.measureText(label).width + z.tick * 0.6;
        box = place(w, z.tick * 1.35, [px + z.tick * 0.3, px - w - z.tick * 0.3], plot.top + 3);
      }
      if (!box) continue;
      ctx.fillStyle = t.paper;
      ctx.globalAlpha = 0.85;
      ctx.fillRect(box.x, box.y, box.w, box.h);
      ctx.globalAlpha = 1;
      ctx.fillStyle = resolve(v.colour, t);
      ctx.textAlign = 'left';
      ctx.fillText(label, box.x + z.tick * 0.3, box.y + z.tick * 1.05);
    }
    for (const h of picture.horizontals || []) {
      if (!h.label) continue;
      const py = yOf(h.axis).at(h.y);
      if (!(py >= plot.top && py <= plot.top + plot.height)) continue;
      const w = ctx.measureText(h.label).width + z.tick * 0.6;
      const box = place(w, z.tick * 1.35, [plot.left + plot.width - w - 4, plot.left + 4],
        py - z.tick * 1.4 < plot.top ? py + 2 : py - z.tick * 1.4);
      if (!box) continue;
      ctx.fillStyle = t.paper;
      ctx.globalAlpha = 0.85;
      ctx.fillRect(box.x, box.y, box.w, box.h);
      ctx.globalAlpha = 1;
      ctx.fillStyle = resolve(h.colour, t);
      ctx.textAlign = 'left';
      ctx.fillText(h.label, box.x + z.tick * 0.3, box.y + z.tick * 1.05);
    }
    ctx.font = font(Math.round(z.tick * 0.92), t);
    for (const l of picture.labels || []) {
      const px = x.at(l.x);
      const py = yOf(l.axis).at(l.y);
      if (!Number.isFinite(px) || !Number.isFinite(py)) continue;
      const w = Math.max(...l.lines.map((s) => ctx.measureText(s).width));
      const lh = z.tick * 1.15;
      let lx = px + z.tick * 0.9;
      if (lx + w > plot.left + plot.width - 3) lx = px - z.tick * 0.9 - w;
      let ly = Math.max(plot.top + lh, Math.min(py - lh * (l.lines.length - 1) / 2 + lh * 0.35,
        plot.top + plot.height - lh * (l.lines.length - 1) - 4));
      ctx.fillStyle = resolve(l.colour, t);
      ctx.textAlign = 'left';
      l.lines.forEach((s, k) => ctx.fillText(s, lx, ly + k * lh));
    }

    // The frame of the plot.
    ctx.strokeStyle = t.ink;
    ctx.lineWidth = 1;
    ctx.strokeRect(Math.round(plot.left) + 0.5, Math.round(plot.top) + 0.5, Math.round(plot.width), Math.round(plot.height));

    // The legend, below the data.
    ctx.font = font(z.legend, t);
    ctx.textAlign = 'left';
    let top = L.legendTop;
    for (const row of L.legendRows) {
      row.entries.forEach((e) => {
        const left = L.pad + e.left;
        const mid = top + L.lineHeight / 2;
        const look = e.look;
        ctx.strokeStyle = look.colour;
        ctx.fillStyle = look.colour;
        if (look.line) {
          ctx.lineWidth = (look.width || 2) * z.line / 1.5;
          ctx.setLineDash((look.dash || []).map((d) => d * z.line / 1.5));
          line(ctx, left, mid, left + L.swatch - 4, mid);
          ctx.setLineDash([]);
        }
        const markShape = look.mark || look.point;
        if (markShape) {
          ctx.lineWidth = z.line * (look.mark ? 1.2 : 1);
          shape(ctx, markShape, left + (L.swatch - 4) / 2, mid, z.tick * (look.mark ? 0.4 : 0.28));
        }
        ctx.fillStyle = t.ink;
        e.lines.forEach((s, j) => ctx.fillText(s, left + L.swatch + 2, top + z.legend * 1.0 + j * L.lineHeight));
      });
      top += row.height;
    }
    ctx.fillStyle = t.ink;
    for (const n of L.notes) {
      ctx.fillText(n, L.pad, top + z.legend * 1.0);
      top += L.lineHeight;
    }
    ctx.restore();
  }
  const resolve = (c, t) => (c === 'reference' || !c ? t.reference : c === 'ink' ? t.ink : c);
  function line(ctx, x0, y0, x1, y1) {
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x1, y1);
    ctx.stroke();
  }
  function clampText(ctx, text, x, from, to) {
    const half = ctx.measureText(text).width / 2;
    return Math.max(from + half + 2, Math.min(to - half - 2, x));
  }
  function rotated(ctx, text, x, y, angle, room) {
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(angle);
    ctx.textAlign = 'center';
    let shown = text;
    while (shown.length > 4 && ctx.measureText(shown).width > room) shown = shown.slice(0, -2) + '…';
    ctx.fillText(shown.replace(/……$/, '…'), 0, 0);
    ctx.restore();
  }

  // The picture drawn on a canvas `width` CSS pixels wide, at `scale`
  // canvas pixels per CSS pixel.
  function render(canvas, picture, width, scale) {
    const L = layout(picture, width);
    canvas.width = Math.round(L.width * scale);
    canvas.height = Math.round(L.height * scale);
    const ctx = canvas.getContext('2d');
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    draw(ctx, picture, L);
    return L;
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
  // it as a PNG twice its shown size. Gives {figure, canvas, picture, draw()}.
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
    const made = { figure, canvas, picture, width: 0, height: 0 };
    made.draw = () => {
      const width = Math.max(260, Math.floor(figure.clientWidth || parent.clientWidth || 600));
      const L = render(canvas, picture, width, Math.max(1, root.devicePixelRatio || 1));
      canvas.style.width = `${L.width}px`;
      canvas.style.height = `${L.height}px`;
      made.width = L.width;
      made.height = L.height;
      const words = describe(picture);
      canvas.setAttribute('aria-label', words);
      caption.textContent = words;
      save.textContent = options.saveLabel(2 * L.width, 2 * L.height);
      canvas.dataset.pngWidth = String(2 * L.width);
      canvas.dataset.pngHeight = String(2 * L.height);
    };
    save.addEventListener('click', () => {
      const big = document.createElement('canvas');
      render(big, picture, made.width, 2);
      big.toBlob((blob) => options.saved(blob, options.fileName), 'image/png');
    });
    made.draw();
    return made;
  }

  root.recoutPlot = { chart, render, layout, styleCount, logTicks, linearTicks };
})(typeof self !== 'undefined' ? self : this);
