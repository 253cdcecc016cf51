// A program's data as a problem file, as the page holds it: the file that
// the study tools write (--print-data), read back into its quantities, each
// with its unit and meaning; a value written as the shortest decimal that
// reads back as the same single-precision float; a file made from the
// program's own data with some values changed; one value of an edited file
// rewritten in place. The tools read every file: the page never takes a
// number from a file of the user's by a pattern, only from the tools' own
// writing of it.
(function (root) {
  'use strict';

  // The sign of the decimal `text` less the double `x`, exactly (both
  // finite, of one sign), or null for a text that is not a decimal's
  // digits: ±DIGITS[.DIGITS][e±N], underscores between digits as TOML has
  // them.
  const doubleBits = new BigUint64Array(1);
  const doubleValue = new Float64Array(doubleBits.buffer);
  function compareDecimal(text, x) {
    const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/.exec(text.replace(/_/g, ''));
    if (!m || `${m[2]}${m[3] || ''}` === '') return null;
    const fraction = m[3] || '';
    const digits = BigInt(`${m[2]}${fraction}`);
    const exponent = Number(m[4] || 0) - fraction.length;
    doubleValue[0] = Math.abs(x);
    const biased = Number(doubleBits[0] >> 52n);
    const field = doubleBits[0] & ((1n << 52n) - 1n);
    const mantissa = biased === 0 ? field : field | (1n << 52n);
    const power = (biased === 0 ? 1 : biased) - 1075;
    // digits 10^exponent against mantissa 2^power, in whole numbers.
    const left = digits * 10n ** BigInt(Math.max(exponent, 0)) * 2n ** BigInt(Math.max(-power, 0));
    const right = mantissa * 2n ** BigInt(Math.max(power, 0)) * 10n ** BigInt(Math.max(-exponent, 0));
    const sign = left > right ? 1 : left < right ? -1 : 0;
    return m[1] === '-' ? -sign : sign;
  }

  // The float next to the float `f` on the side of `towards` (beyond the
  // largest, a float's infinity).
  const floatBits = new Uint32Array(1);
  const floatValue = new Float32Array(floatBits.buffer);
  function nextFloat(f, towards) {
    if (!Number.isFinite(f)) return Math.sign(f) * 3.4028234663852886e38;
    if (f === 0) return Math.sign(towards) * 1.401298464324817e-45;
    floatValue[0] = f;
    floatBits[0] += (towards > f) === (f > 0) ? 1 : -1;
    return floatValue[0];
  }
  // A float's infinity where the floats would go on: 2^128.
  const beyond = (f) => (Number.isFinite(f) ? f : Math.sign(f) * 2 ** 128);

  // The single-precision value of a decimal as the tools store it: the
  // nearest float, rounded once. Through a double that is the same, but
  // where the double lies exactly halfway between two floats and the
  // decimal a hair to one side of it: there the decimal itself decides.
  // (Other spellings, such as 0x10, are read through a double.)
  function single(text) {
    const d = Number(text);
    const f = Math.fround(d);
    if (!Number.isFinite(d) || d === f) return f;
    const g = nextFloat(f, d);
    if (d !== (beyond(f) + beyond(g)) / 2) return f;
    const side = compareDecimal(String(text).trim(), d);
    if (side === null || side === 0) return f;
    return side > 0 ? Math.max(f, g) : Math.min(f, g);
  }

  // The shortest decimal that reads back as the float `value` (already a
  // single-precision value), and of those the nearest, in fixed notation or
  // with an exponent, whichever is shorter (fixed on a tie): 30, 1.88,
  // 5e-6, 3.2e-4. Of each length the nearest decimal is tried, then the
  // one on the float's other side, which may read back where the nearest
  // does not (at a power of two, whose floats below lie twice as close).
  function shortest(value) {
    if (value === 0) return Object.is(value, -0) ? '-0' : '0';
    let chosen = null;
    for (let digits = 1; digits <= 9 && chosen === null; ++digits) {
      const near = value.toExponential(digits - 1);
      const [m, e] = near.split('e');
      const whole = Number(m.replace('.', ''));
      const other = `${Number(near) > value ? whole - 1 : whole + 1}e${Number(e) - (digits - 1)}`;
      chosen = [near, other].find((c) => single(c) === value) || null;
    }
    const [mantissa, exponent] = Number(chosen).toExponential().split('e');
    const sign = mantissa.startsWith('-') ? '-' : '';
    const figures = mantissa.replace(/^-/, '').replace('.', '').replace(/0+$/, '') || '0';
    const e = Number(exponent);
    const scientific = `${sign}${figures[0]}${figures.length > 1 ? '.' + figures.slice(1) : ''}e${e}`;
    let fixed;
    if (e >= figures.length - 1) fixed = figures + '0'.repeat(e - figures.length + 1);
    else if (e >= 0) fixed = `${figures.slice(0, e + 1)}.${figures.slice(e + 1)}`;
    else fixed = `0.${'0'.repeat(-e - 1)}${figures}`;
    fixed = sign + fixed;
    return scientific.length < fixed.length ? scientific : fixed;
  }

  // A file as --print-data writes it: comment lines, `program = "NAME"`,
  // then `key = number  # unit: meaning` for each quantity. Gives
  // {program, quantities: [{key, text, value, unit, meaning}]}, or null for
  // a text of another form.
  function readWritten(text) {
    let program = null;
    const quantities = [];
    for (const line of text.split('\n')) {
      if (line === '' || line.startsWith('#')) continue;
      const named = /^program = "([a-z0-9]+)"$/.exec(line);
      if (named) {
        program = named[1];
        continue;
      }
      const q = /^([A-Za-z0-9_]+) = (\S+)\s*(?:#\s?(.*))?$/.exec(line);
      if (!q) return null;
      const comment = q[3] || '';
      const unit = /^([^\s:]+): (.*)$/.exec(comment);
      quantities.push({ key: q[1], text: q[2], value: single(q[2]), unit: unit ? unit[1] : '', meaning: unit ? unit[2] : comment });
    }
    return program ? { program, quantities } : null;
  }

  // The values of `written` (as readWritten gives it) that differ from the
  // program's own, `own`, as floats: [{key, text, own}].
  function differences(written, own) {
    const base = new Map(own.quantities.map((q) => [q.key, q]));
    const out = [];
    for (const q of written.quantities) {
      const o = base.get(q.key);
      if (!o || o.value !== q.value) out.push({ key: q.key, text: shortest(q.value), own: o ? o.text : '' });
    }
    return out;
  }

  // The program's own file with the given values, [{key, text}], in place
  // of its own; a key that is not the program's is added at the end, for
  // the tool to name.
  function withValues(ownText, values) {
    const lines = ownText.split('\n');
    const rest = [];
    for (const { key, text } of values) {
      const at = lines.findIndex((l) => l.startsWith(key + ' = '));
      if (at < 0) {
        rest.push(`${key} = ${text}`);
        continue;
      }
      const m = /^(\S+ = )(\S+)(\s*)(#.*)?$/.exec(lines[at]);
      const padding = m[4] ? ' '.repeat(Math.max(2, m[2].length + m[3].length - text.length)) : '';
      lines[at] = `${m[1]}${text}${m[4] ? padding + m[4] : ''}`;
    }
    if (rest.length) {
      if (lines[lines.length - 1] === '') lines.pop();
      lines.push(...rest, '');
    }
    return lines.join('\n');
  }

  // The line of an edited file that sets `key` (bare or quoted, as TOML
  // allows), as {line, start, end} of its value, or null.
  function valueAt(text, key) {
    const lines = text.split('\n');
    const quoted = key.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const pattern = new RegExp(`^([ \\t]*(?:${quoted}|"${quoted}"|'${quoted}')[ \\t]*=[ \\t]*)([^#\\r]*?)([ \\t]*(?:#.*)?\\r?)$`);
    let offset = 0;
    for (let k = 0; k < lines.length; ++k) {
      const m = pattern.exec(lines[k]);
      if (m) return { line: k + 1, start: offset + m[1].length, end: offset + m[1].length + m[2].length };
      offset += lines[k].length + 1;
    }
    return null;
  }

  // The edited file with `key` set to `value` (the text of a number), its
  // comment and the rest kept as they are; a key it lacks is added.
  function setValue(text, key, value) {
    const at = valueAt(text, key);
    if (at) return text.slice(0, at.start) + value + text.slice(at.end);
    return text + (text === '' || text.endsWith('\n') ? '' : '\n') + `${key} = ${value}\n`;
  }

  // The key that line `line` of a file sets, if it sets one.
  function keyOnLine(text, line) {
    const source = text.split('\n')[line - 1] || '';
    const m = /^[ \t]*(?:"([^"]*)"|'([^']*)'|([A-Za-z0-9_-]+))[ \t]*=/.exec(source);
    return m ? m[1] ?? m[2] ?? m[3] : null;
  }

  // A refusal of the tools, "FILE:LINE:COLUMN: what" or "FILE: what", as
  // {line, column, what} (line and column 0 where it names none).
  function refusal(message, file) {
    const text = message.replace(/^[\w-]+: /, '');
    const at = text.startsWith(file + ':') ? /^[^:]*:(\d+):(\d+): (.*)$/.exec(text) : null;
    if (at) return { line: Number(at[1]), column: Number(at[2]), what: at[3] };
    return { line: 0, column: 0, what: text.startsWith(file + ': ') ? text.slice(file.length + 2) : text };
  }

  // The excerpt under a refusal: the line, and a caret under the refused
  // column (a column counts code points, as the tools count them; a tab
  // before it stays a tab, so that the caret stands where it points).
  function caretLines(source, line, column) {
    const chars = Array.from(source);
    const before = chars.slice(0, Math.max(0, column - 1)).map((c) => (c === '\t' ? '\t' : ' ')).join('');
    const prefix = `${String(line).padStart(4)} | `;
    return `${prefix}${source}\n${' '.repeat(prefix.length)}${before}^`;
  }

  const api = { shortest, single, readWritten, differences, withValues, valueAt, setValue, keyOnLine, refusal, caretLines };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.recoutProblem = api;
})(typeof self !== 'undefined' ? self : this);
