// The studies' pictures, drawn from their CSV as recout-plot draws them:
// the heat study's |error| against the count of subintervals, one line per
// rule and arithmetic, with the counts at the floor and those whose loops
// missed or added a pass marked apart; the transient study's four panels,
// the errors against time at each step with t1 marked, and the worst
// errors before and after t1 against the step, an unstable step marked
// apart; first and second order for reference. Drawn with uPlot, on
// logarithmic axes, in the page's theme.
(function (root) {
  'use strict';

  // Tol's muted colours from the darkest, after the theme's own ink.
  const palette = ['ink', '#332288', '#CC6677', '#117733', '#882255', '#44AA99', '#999933', '#AA4499', '#88CCEE',
    '#DDCC77'];
  const dashes = [[], [10, 5], [3, 4], [12, 4, 3, 4], [2, 6], [16, 6], [8, 3, 2, 3], [5, 5], [1, 3], [14, 3, 3, 3]];
  const grey = '#808080';
  const css = (name) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  const colour = (k) => (palette[k % palette.length] === 'ink' ? css('--ink') : palette[k % palette.length]);

  let last = null;  // what was drawn, to draw again in another theme or width
  const plots = [];

  // A logarithmic axis's numbers: "1e-05" at the powers of ten and nothing
  // between; on an axis of few decades also at 2 and 5 times them, on one
  // of less than a decade at every line; whole numbers as they are.
  const mantissa = (v) => Math.round(v / Math.pow(10, Math.floor(Math.log10(v) + 1e-9)));
  const logText = (v) => (v >= 1 && Number.isInteger(Math.round(v * 1e6) / 1e6) ? String(Math.round(v))
    : Number(v).toExponential(0).replace(/e([+-])(\d)$/, 'e$10$2'));
  // The lines of a logarithmic axis: 1 to 9 times each power of ten
  // within its range.
  const logSplits = (u, axis, min, max) => {
    const out = [];
    for (let e = Math.floor(Math.log10(min)); e <= Math.ceil(Math.log10(max)); ++e) {
      for (let m = 1; m <= 9; ++m) {
        const v = Number((m * Math.pow(10, e)).toPrecision(12));
        if (v >= min && v <= max) out.push(v);
      }
    }
    return out;
  };
  const tens = (u, values) => values.map((v) => (Math.abs(Math.log10(v) - Math.round(Math.log10(v))) < 1e-9
    ? logText(v) : ''));
  const powers = (u, values) => {
    const decades = values.length ? Math.log10(values[values.length - 1] / values[0]) : 0;
    const shown = decades < 1 ? [1, 2, 3, 4, 5, 6, 7, 8, 9] : decades < 4 ? [1, 2, 5] : [1];
    return values.map((v) => (v > 0 && shown.includes(mantissa(v)) && Math.abs(v / (mantissa(v) *
      Math.pow(10, Math.floor(Math.log10(v) + 1e-9))) - 1) < 1e-6 ? logText(v) : ''));
  };

  function axes(xLabel, yLabel, xPowers) {
    const ink = css('--ink');
    const rule = css('--rule');
    const axis = (label) => ({ label, stroke: ink, grid: { stroke: rule, width: 1 }, ticks: { stroke: rule },
      font: '14px sans-serif', labelFont: '15px sans-serif' });
    const x = axis(xLabel);
    // Every line drawn, each number as the formatter says.
    const all = (u, splits) => splits;
    if (xPowers) Object.assign(x, { splits: logSplits, filter: all, values: powers });
    const y = { ...axis(yLabel), splits: logSplits, filter: all, values: tens, size: 70 };
    return [x, y];
  }

  // A legend of the picture's own: each entry with its line or mark.
  function legend(entries) {
    const list = document.createElement('ul');
    list.className = 'legend';
    for (const e of entries) {
      const item = document.createElement('li');
      const swatch = document.createElement('canvas');
      swatch.width = 36;
      swatch.height = 14;
      swatch.setAttribute('aria-hidden', 'true');
      const c = swatch.getContext('2d');
      c.strokeStyle = e.colour;
      c.fillStyle = e.colour;
      c.lineWidth = 2;
      if (e.line) {
        c.setLineDash(e.dash || []);
        c.beginPath();
        c.moveTo(1, 7);
        c.lineTo(35, 7);
        c.stroke();
        c.setLineDash([]);
      }
      if (e.mark) mark(c, e.mark, 18, 7, 5);
      item.append(swatch, document.createTextNode(e.label));
      list.appendChild(item);
    }
    return list;
  }

  // The marks of points apart: a cross for a loop's wrong passes, a star
  // for the floor, a dot for a plain point.
  function mark(c, kind, x, y, r) {
    c.beginPath();
    if (kind === 'dot') {
      c.arc(x, y, r * 0.7, 0, 2 * Math.PI);
      c.fill();
      return;
    }
    c.moveTo(x - r, y - r);
    c.lineTo(x + r, y + r);
    c.moveTo(x - r, y + r);
    c.lineTo(x + r, y - r);
    if (kind === 'star') {
      c.moveTo(x - r * 1.3, y);
      c.lineTo(x + r * 1.3, y);
      c.moveTo(x, y - r * 1.3);
      c.lineTo(x, y + r * 1.3);
    }
    c.stroke();
  }
  function marks(kind, colourOf) {
    return (u, seriesIndex) => {
      const s = u.series[seriesIndex];
      if (!s.show) return;
      const c = u.ctx;
      c.save();
      c.strokeStyle = colourOf;
      c.lineWidth = 2 * devicePixelRatio;
      const xs = u.data[0];
      const ys = u.data[seriesIndex];
      for (let k = 0; k < xs.length; ++k) {
        if (ys[k] == null) continue;
        mark(c, kind, u.valToPos(xs[k], 'x', true), u.valToPos(ys[k], 'y', true), 7 * devicePixelRatio);
      }
      c.restore();
    };
  }

  // Vertical dashed lines, each with its label: t1, an unstable step.
  function verticals(lines) {
    return (u) => {
      const c = u.ctx;
      c.save();
      c.font = `${14 * devicePixelRatio}px sans-serif`;
      for (const v of lines) {
        const x = u.valToPos(v.at, 'x', true);
        if (!(x >= u.bbox.left && x <= u.bbox.left + u.bbox.width)) continue;
        c.strokeStyle = v.colour;
        c.fillStyle = v.colour;
        c.lineWidth = 2 * devicePixelRatio;
        c.setLineDash(v.dash.map((d) => d * devicePixelRatio));
        c.beginPath();
        c.moveTo(x, u.bbox.top);
        c.lineTo(x, u.bbox.top + u.bbox.height);
        c.stroke();
        // The label beside its line, on the side that has room for it.
        const room = u.bbox.left + u.bbox.width - x;
        const w = c.measureText(v.label).width + 10 * devicePixelRatio;
        c.fillText(v.label, room > w ? x + 5 * devicePixelRatio : x - w, u.bbox.top + 16 * devicePixelRatio);
      }
      c.restore();
    };
  }

  // A panel: a heading, the plot and its legend, in `parent`.
  function panel(parent, heading, options, data, entries, width) {
    const figure = document.createElement('figure');
    figure.className = 'panel';
    const caption = document.createElement('figcaption');
    caption.textContent = heading;
    figure.appendChild(caption);
    parent.appendChild(figure);
    const plot = new uPlot({ width, height: Math.round(Math.min(380, Math.max(240, width * 0.62))), legend: { show: false },
      cursor: { show: false }, ...options }, data, figure);
    figure.appendChild(legend(entries));
    plots.push(plot);
  }

  // The union of the x values of several series, with each series' values
  // placed on it (null where it has none).
  function aligned(seriesPoints) {
    const xs = [...new Set(seriesPoints.flatMap((points) => points.map((p) => p[0])))].sort((a, b) => a - b);
    const at = new Map(xs.map((x, k) => [x, k]));
    return [xs, ...seriesPoints.map((points) => {
      const ys = new Array(xs.length).fill(null);
      for (const [x, y] of points) ys[at.get(x)] = y;
      return ys;
    })];
  }
  const positive = (v) => (v > 0 && Number.isFinite(v) ? v : null);

  function drawHeat(parent, rows, width) {
    const program = rows.length ? rows[0].program : '';
    const blocks = [];
    for (const r of rows) {
      const key = r.rule + ' ' + r.arithmetic;
      if (!blocks.length || blocks[blocks.length - 1].key !== key) {
        blocks.push({ key, title: r.rule + (r.arithmetic === 'ideal' ? ' (ideal arithmetic)' : ''), rows: [] });
      }
      blocks[blocks.length - 1].rows.push(r);
    }
    const first = rows.length ? Number(rows[0].subintervals) : 1;
    let firstLow = 0;
    let firstHigh = 0;
    let leftOut = 0;
    const lines = [];
    const floors = [];
    const missed = [];
    for (const b of blocks) {
      const line = [];
      const floor = [];
      const wrong = [];
      for (const r of b.rows) {
        if (r.passes === '' || r.passes === 'fault') continue;
        const n = Number(r.subintervals);
        const e = Math.abs(Number(r.error));
        if (!(e > 0)) {
          ++leftOut;
          continue;
        }
        if (n === first) {
          firstLow = firstLow === 0 ? e : Math.min(firstLow, e);
          firstHigh = Math.max(firstHigh, e);
        }
        if (r.passes !== 'full') wrong.push([n, e]);
        else if (r.floor === 'yes') floor.push([n, e]);
        else line.push([n, e]);
      }
      lines.push(line);
      floors.push(floor);
      missed.push(wrong);
    }
    const counts = [...new Set(rows.map((r) => Number(r.subintervals)))];
    const references = [[1, 2 * firstHigh, [10, 5]], [2, firstLow / 2, [3, 4]]].map(([p, e0]) =>
      counts.map((n) => [n, e0 * Math.pow(first / n, p)]));
    const anyFloor = floors.some((f) => f.length);
    const anyMissed = missed.some((m) => m.length);
    const data = aligned([...lines, ...floors, ...missed, ...references]);
    const series = [{}];
    const entries = [];
    blocks.forEach((b, k) => {
      series.push({ stroke: colour(k), width: 2, dash: dashes[k % dashes.length], points: { show: true, size: 7,
        fill: colour(k) }, spanGaps: false });
      entries.push({ label: b.title, colour: colour(k), line: true, dash: dashes[k % dashes.length], mark: 'dot' });
    });
    blocks.forEach((b, k) => series.push({ stroke: colour(k), paths: () => null, points: { show: false } }));
    blocks.forEach((b, k) => series.push({ stroke: colour(k), paths: () => null, points: { show: false } }));
    series.push({ stroke: grey, width: 1.5, dash: [10, 5], points: { show: false } });
    series.push({ stroke: grey, width: 1.5, dash: [3, 4], points: { show: false } });
    const ideal = rows.some((r) => r.arithmetic === 'ideal');
    if (anyFloor) {
      entries.push({ label: ideal ? 'at the rounding floor (the rule\'s colour)'
        : 'at the single-precision floor (the rule\'s colour)', colour: css('--ink'), mark: 'star' });
    }
    if (anyMissed) {
      entries.push({ label: 'a loop missed or added a pass (the rule\'s colour)', colour: css('--ink'), mark: 'cross' });
    }
    entries.push({ label: 'first order', colour: grey, line: true, dash: [10, 5] });
    entries.push({ label: 'second order', colour: grey, line: true, dash: [3, 4] });
    if (leftOut > 0) {
      entries.push({ label: `(${leftOut} error${leftOut === 1 ? '' : 's'} of zero not drawn: logarithmic axes have no zero)`,
        colour: 'transparent' });
    }
    const drawMarks = [];
    blocks.forEach((b, k) => {
      drawMarks.push([1 + blocks.length + k, 'star', colour(k)]);
      drawMarks.push([1 + 2 * blocks.length + k, 'cross', colour(k)]);
    });
    const title = `heatquad-study, ${program}: |error| of the integral against the count of subintervals`;
    const heading = document.createElement('h3');
    heading.textContent = title;
    parent.appendChild(heading);
    panel(parent, '', {
      scales: { x: { time: false, distr: 3, range: () => [Math.min(...counts) / 1.2, Math.max(...counts) * 1.2] },
        y: { distr: 3 } },
      axes: axes('subintervals n', '|error| of the integral, A²·s', true),
      series,
      hooks: { draw: [(u) => drawMarks.forEach(([index, kind, c]) => marks(kind, c)(u, index))] },
    }, data, entries, width);
  }

  // The worst |error| of each step and arithmetic before and after t1, as
  // recout-plot's right panels take it: stable rows only.
  function worstErrors(rows) {
    const out = [];
    for (const r of rows) {
      if (r.state === 'unstable') continue;
      const step = Number(r.step);
      if (!out.length || out[out.length - 1].step !== step || out[out.length - 1].arithmetic !== r.arithmetic) {
        out.push({ step, arithmetic: r.arithmetic, i: [NaN, NaN], u: [NaN, NaN] });
      }
      const e = out[out.length - 1];
      const side = Number(r.t) < Number(r.t1) ? 0 : 1;
      const worse = (a, v) => (Number.isNaN(a) ? v : Math.max(a, v));
      e.i[side] = worse(e.i[side], Math.abs(Number(r.i) - Number(r.i_exact)));
      e.u[side] = worse(e.u[side], Math.abs(Number(r.u) - Number(r.u_exact)));
    }
    return out;
  }

  function drawTransient(parent, rows, width) {
    const program = rows.length ? rows[0].program : '';
    const t1 = rows.length ? Number(rows[0].t1) : 0;
    const blocks = [];
    for (const r of rows) {
      const step = Number(r.step);
      const b = blocks[blocks.length - 1];
      if (!b || b.step !== step || b.arithmetic !== r.arithmetic) {
        blocks.push({ step, arithmetic: r.arithmetic, unstable: false, rows: [] });
      }
      const block = blocks[blocks.length - 1];
      block.rows.push(r);
      if (r.state === 'unstable') block.unstable = true;
    }
    const firstArithmetic = blocks.length ? blocks[0].arithmetic : 'program';
    const stable = blocks.filter((b) => !b.unstable && b.arithmetic === firstArithmetic);
    // All of a few, else the first and the four finest.
    let drawn = stable;
    if (stable.length > 5) {
      const finest = stable.slice(1).sort((a, b) => a.step - b.step).slice(0, 4);
      drawn = stable.filter((b) => b === stable[0] || finest.includes(b));
    }
    const unstableSteps = [...new Set(blocks.filter((b) => b.unstable).map((b) => b.step))];
    // As printf's %.3g: 0.0001, 2.5e-05.
    const stepText = (s) => {
      const rounded = Number(s.toPrecision(3));
      const e = Math.floor(Math.log10(Math.abs(rounded)) + 1e-12);
      if (e >= -4 && e < 3) return String(rounded);
      return rounded.toExponential(2).replace(/\.?0+e/, 'e').replace(/e([+-])(\d)$/, 'e$10$2');
    };
    const title = `transient-study, ${program}: the error against time at each step, and the worst error against the step`;
    const heading = document.createElement('h3');
    heading.textContent = title;
    parent.appendChild(heading);
    const grid = document.createElement('div');
    grid.className = 'panels';
    parent.appendChild(grid);
    const two = width >= 760;
    const panelWidth = two ? Math.floor((width - 24) / 2) : width;
    const notes = [];
    if (drawn.length < stable.length) notes.push(`(${stable.length - drawn.length} more steps not drawn)`);
    if (unstableSteps.length) {
      notes.push(`(${unstableSteps.length} unstable step${unstableSteps.length === 1 ? '' : 's'} left out)`);
    }
    const t1Line = { at: t1, label: 't1', colour: grey, dash: [6, 4] };

    // About five tics of a round spacing on the time axis, so that their
    // numbers never run together.
    const tEnd = Math.max(...rows.map((r) => Number(r.t)).filter(Number.isFinite), 0);
    const rough = tEnd > 0 ? tEnd / 5 : 1;
    const decade = Math.pow(10, Math.floor(Math.log10(rough)));
    const spacing = decade * (rough / decade < 2 ? 2 : rough / decade < 5 ? 5 : 10);
    const timeSplits = (u, axis, min, max) => {
      const out = [];
      for (let k = Math.ceil(min / spacing - 1e-9); k * spacing <= max + 1e-12; ++k) {
        out.push(Number((k * spacing).toPrecision(12)));
      }
      return out;
    };
    const timeAxes = (label) => {
      const [x, y] = axes('time t, s', label, false);
      return [{ ...x, splits: timeSplits, values: (u, v) => v.map(String) }, y];
    };
    const quantities = [['i', 'i_exact', '|I - I exact|, A'], ['u', 'u_exact', '|U - U exact|, V']];
    const left = [];
    for (const [value, exact, label] of quantities) {
      const points = drawn.map((b) => b.rows.filter((r) => r.row !== '').map((r) =>
        [Number(r.t), positive(Math.abs(Number(r[value]) - Number(r[exact])))]));
      const entries = drawn.map((b, k) => ({ label: `step ${stepText(b.step)} s`, colour: colour(k), line: true,
        dash: dashes[k % dashes.length], mark: 'dot' }));
      for (const n of notes) entries.push({ label: n, colour: 'transparent' });
      left.push([label, {
        scales: { x: { time: false, distr: 1 }, y: { distr: 3 } },
        axes: timeAxes(label),
        series: [{}, ...drawn.map((b, k) => ({ stroke: colour(k), width: 1.5, dash: dashes[k % dashes.length],
          points: { show: true, size: 4, fill: colour(k) }, spanGaps: true }))],
        hooks: { draw: [verticals([t1Line])] },
      }, aligned(points), entries]);
    }

    const errors = worstErrors(rows);
    const arithmetics = [...new Set(errors.map((e) => e.arithmetic))];
    const steps = [...new Set([...errors.map((e) => e.step), ...unstableSteps])].sort((a, b) => a - b);
    const right = [];
    const worstLabels = ['worst |I - I exact|, A', 'worst |U - U exact|, V'];
    ['i', 'u'].forEach((q, qi) => {
      const series = [{}];
      const points = [];
      const entries = [];
      arithmetics.forEach((a, b) => {
        const which = a === 'ideal' ? ' (ideal arithmetic)' : '';
        for (const side of [0, 1]) {
          const k = 5 + 2 * b + side;
          points.push(errors.filter((e) => e.arithmetic === a).map((e) => [e.step, positive(e[q][side])]));
          series.push({ stroke: colour(k), width: 2, dash: dashes[k % dashes.length],
            points: { show: true, size: 7, fill: colour(k) }, spanGaps: true });
          entries.push({ label: (side === 0 ? 'before t1' : 'after t1') + which, colour: colour(k), line: true,
            dash: dashes[k % dashes.length], mark: 'dot' });
        }
      });
      const atFirst = errors.filter((e) => errors.length && e.step === errors[0].step)
        .flatMap((e) => e[q]).filter((v) => v > 0);
      if (atFirst.length) {
        const x0 = errors[0].step;
        const high = Math.max(...atFirst);
        const low = Math.min(...atFirst);
        for (const [p, e0, dash, label] of [[1, 2 * high, [10, 5], 'first order'], [2, low / 2, [3, 4], 'second order']]) {
          points.push(steps.map((s) => [s, e0 * Math.pow(s / x0, p)]));
          series.push({ stroke: grey, width: 1.5, dash, points: { show: false } });
          entries.push({ label, colour: grey, line: true, dash });
        }
      }
      const marks = unstableSteps.map((s) => ({ at: s, label: 'unstable', colour: css('--ink'), dash: [2, 4] }));
      if (marks.length) entries.push({ label: 'an unstable step (dotted)', colour: css('--ink'), line: true, dash: [2, 4] });
      right.push([worstLabels[qi], {
        scales: { x: { time: false, distr: 3, range: () => [steps[0] / 1.2, steps[steps.length - 1] * 1.2] }, y: { distr: 3 } },
        axes: axes('step h, s', worstLabels[qi], true),
        series,
        hooks: { draw: [verticals(marks)] },
      }, aligned(points), entries]);
    });
    // Columns first, as recout-plot lays them out: I and U against time on
    // the left, their worst errors on the right.
    const order = two ? [left[0], right[0], left[1], right[1]] : [...left, ...right];
    for (const [label, options, data, entries] of order) panel(grid, label, options, data, entries, panelWidth);
  }

  function draw(container, family, rows, tool, again) {
    if (!again) last = { container, family, rows, tool };
    while (plots.length) plots.pop().destroy();
    container.replaceChildren();
    const width = Math.max(280, container.clientWidth || 800);
    if (!rows.length) return;
    if (family === 'heat') drawHeat(container, rows, width);
    else drawTransient(container, rows, width);
  }

  function redraw() {
    if (last && last.container.isConnected) draw(last.container, last.family, last.rows, last.tool, true);
  }
  let resizing = null;
  root.addEventListener('resize', () => {
    clearTimeout(resizing);
    resizing = setTimeout(redraw, 150);
  });

  root.recoutCharts = { draw, redraw };
})(window);
