// node page_units.mjs PAGE: the page's own pieces that need no browser:
// the shortest decimal of a float, a problem file's values read, changed
// and rewritten in place, a refusal's place and caret, the address read
// and written back, and the numbered lines of a picture's logarithmic axis.
import { createRequire } from 'node:module';
import path from 'node:path';

const page = path.resolve(process.argv[2]);
const require = createRequire(path.join(page, 'index.html'));
const P = require(path.join(page, 'problem.js'));
const A = require(path.join(page, 'address.js'));
const F = require(path.join(page, 'figure.js')).recoutFigure;

let failures = 0;
function check(ok, message) {
  if (!ok) {
    console.log(`FAIL ${message}`);
    ++failures;
  }
}
const same = (got, expected, what) =>
  check(JSON.stringify(got) === JSON.stringify(expected), `${what}: ${JSON.stringify(got)}, not ${JSON.stringify(expected)}`);

// The shortest decimal: a table, then a sweep of bit patterns, each read
// back as its float with no shorter decimal that does.
for (const [value, text] of [[30, '30'], [1.88, '1.88'], [5e-6, '5e-6'], [3.2e-4, '3.2e-4'], [0.05, '0.05'],
  [0.0001, '1e-4'], [100, '100'], [1e6, '1e6'], [123456, '123456'], [-0.109, '-0.109'], [0, '0'], [3.4028235e38, '3.4028235e38'],
  [1e-45, '1e-45'], [314.15927, '314.15927'], [0.00557, '0.00557'], [2e-5, '2e-5'], [12410.999, '12410.999']]) {
  same(P.shortest(Math.fround(value)), text, `shortest(${value})`);
}
// A decimal read as the tools read it, rounded once, straight to single
// precision, and the shortest decimals of the floats where a reading
// through a double misleads: 7.038531e-26 lies a hair below the halfway
// point between two floats, which is a double, so that its double rounds
// up where the decimal rounds down; below a power of two the floats lie
// twice as close, so that the nearest decimal of a length may miss where
// the other one of that length reads back. Each float is named by its
// bits, each decimal is the one std::to_chars writes.
{
  const bits = new Uint32Array(1);
  const float = new Float32Array(bits.buffer);
  const ofBits = (b) => {
    bits[0] = b;
    return float[0];
  };
  for (const [text, b] of [['7.038531e-26', 0x15ae43fd], ['7.0385313e-26', 0x15ae43fe], ['7.0385310000000001e-26', 0x15ae43fd],
    ['7.0385310000000003e-26', 0x15ae43fe], ['1.5474251e26', 0x6b000000], ['16777217', 0x4b800000], ['16777219', 0x4b800002],
    ['3.4028235e38', 0x7f7fffff], ['-7.038531e-26', 0x95ae43fd], ['1e-45', 0x00000001]]) {
    same(P.single(text), ofBits(b), `single(${text}), the float of bits ${b.toString(16)}`);
  }
  for (const [b, text] of [[0x15ae43fe, '7.0385313e-26'], [0x15ae43fd, '7.038531e-26'], [0x6b000000, '1.5474251e26'],
    [0x6c800000, '1.2379401e27'], [0x0f800000, '1.2621775e-29'], [0x95ae43fe, '-7.0385313e-26']]) {
    same(P.shortest(ofBits(b)), text, `shortest of the float of bits ${b.toString(16)}`);
  }
}
{
  const bits = new Uint32Array(1);
  const float = new Float32Array(bits.buffer);
  let x = 0x9e3779b9;
  for (let k = 0; k < 20000; ++k) {
    x = (x * 1664525 + 1013904223) >>> 0;
    bits[0] = x;
    const v = float[0];
    if (!Number.isFinite(v)) continue;
    const s = P.shortest(v);
    if (Math.fround(Number(s)) !== v) {
      check(false, `shortest(${v}) = ${s} reads back as ${Math.fround(Number(s))}`);
      break;
    }
    const digits = s.replace(/^-/, '').replace(/e.*$/, '').replace('.', '').replace(/^0+/, '').replace(/0+$/, '').length;
    if (digits > 1 && Math.fround(Number(v.toPrecision(digits - 1))) === v) {
      check(false, `shortest(${v}) = ${s} has more digits than ${v.toPrecision(digits - 1)}`);
      break;
    }
  }
}

// A file as the tools write it, its differences and a file with others.
const own = `# transient1: a comment\nprogram = "transient1"\nr1 = 30                   # ohm: series resistance\n` +
  `c = 0.00002               # F: capacitance\nt1 = 0.01                 # s: the source is switched off: on while t < t1\n` +
  `n = 100                   # a count\n`;
const written = P.readWritten(own);
same(written.program, 'transient1', 'the program read');
same(written.quantities.map((q) => [q.key, q.text, q.unit, q.meaning]), [['r1', '30', 'ohm', 'series resistance'],
  ['c', '0.00002', 'F', 'capacitance'], ['t1', '0.01', 's', 'the source is switched off: on while t < t1'],
  ['n', '100', '', 'a count']], 'the quantities read');
check(P.readWritten('program = "x"\nr1 = = 3\n') === null, 'a file of another form is read');
const changed = P.withValues(own, [{ key: 'c', text: '5e-6' }, { key: 'zz', text: '1' }]);
same(changed.split('\n')[3], 'c = 5e-6                  # F: capacitance', 'a value changed in its column');
check(changed.endsWith('\nzz = 1\n'), `a key not the program's is not added: ${changed}`);
same(P.differences(P.readWritten(P.withValues(own, [{ key: 'c', text: '0.000005' }, { key: 'r1', text: '30.0' }])), written),
  [{ key: 'c', text: '5e-6', own: '0.00002' }], 'the differences');

// One value of an edited file, found however TOML spells its key.
for (const [text, key, value, expected] of [
  ['r1 = 30  # ohm\n', 'r1', '12', 'r1 = 12  # ohm\n'],
  ['  "h" = 1e-4\n', 'h', '2e-4', '  "h" = 2e-4\n'],
  ["'h'=0.0001#step\r\n", 'h', '3', "'h'=3#step\r\n"],
  ['r10 = 1\nr1 = 2\n', 'r1', '5', 'r10 = 1\nr1 = 5\n'],
  ['r1 = 2', 'r2', '7', 'r1 = 2\nr2 = 7\n'],
  ['# r1 = 3\nr1 = 4\n', 'r1', '6', '# r1 = 3\nr1 = 6\n'],
]) {
  same(P.setValue(text, key, value), expected, `setValue(${JSON.stringify(text)}, ${key})`);
}
same(P.keyOnLine('a = 1\n  "b c" = 2\n# x = 3\n', 2), 'b c', 'the key of a line');
same(P.keyOnLine('a = 1\n# x = 3\n', 2), null, 'the key of a comment');
same(P.refusal('transient-study: problem.toml:13:1: unknown key \'R3\'', 'problem.toml'),
  { line: 13, column: 1, what: 'unknown key \'R3\'' }, 'a refusal at a place');
same(P.refusal('transient-study: problem.toml: the key \'h\' (step, in s) is missing', 'problem.toml'),
  { line: 0, column: 0, what: 'the key \'h\' (step, in s) is missing' }, 'a refusal of the file');
same(P.caretLines('\tr1 = x', 3, 7), '   3 | \tr1 = x\n       \t     ^', 'the caret after a tab');
same(P.caretLines('r1 = 1 # ж', 2, 1), '   2 | r1 = 1 # ж\n       ^', 'the caret at the first column');

// The address: every parameter taken or named.
const read = (q) => A.read(q);
same(read('').state, { program: 'transient3', view: 'report', arithmetic: 'program', lang: 'en', list: '', values: [] },
  'the empty address');
{
  const r = read('?program=transient1&view=study&r3=10&c=5e-6&steps=4e-4,%203.2e-4&arithmetic=both&lang=ru');
  same(r.notes, [], 'a good address: notes');
  same(r.state, { program: 'transient1', view: 'study', arithmetic: 'both', lang: 'ru', list: '4e-4,3.2e-4',
    values: [{ key: 'r3', text: '10' }, { key: 'c', text: '5e-6' }] }, 'a good address');
  same(A.write(r.state), '?program=transient1&view=study&lang=ru&r3=10&c=5e-6&steps=4e-4,3.2e-4&arithmetic=both',
    'the address written back');
  same(A.write({ ...r.state, view: 'report' }), '?program=transient1&lang=ru&r3=10&c=5e-6',
    'the report\'s address leaves the study\'s list out');
}
for (const [query, name, reason, instead] of [
  ['?program=transient9', 'program', 'no-such-program', 'shows-program'],
  ['?program=', 'program', 'no-value', 'shows-program'],
  ['?view=graph', 'view', 'no-such-view', 'shows-view'],
  ['?arithmetic=quad', 'arithmetic', 'no-such-arithmetic', 'uses-program-arithmetic'],
  ['?lang=fr', 'lang', 'no-such-language', 'uses-english'],
  ['?program=heatquad1&steps=1e-4', 'steps', 'list-of-other-kind', 'list-left-out'],
  ['?program=transient1&subintervals=100', 'subintervals', 'list-of-other-kind', 'list-left-out'],
  ['?r3=1&r3=2', 'r3', 'given-twice', 'first-used'],
  ['?x.y=1', 'x.y', 'not-a-key', 'value-left-out'],
  ['?r3=', 'r3', 'no-value', 'own-value-used'],
  ['?r3=1%0Ar4%3D2', 'r3', 'not-a-number', 'own-value-used'],
  ['?program=a&program=b', 'program', 'given-twice', 'first-used'],
]) {
  const r = read(query);
  same(r.notes.map((n) => [n.name, n.reason, n.instead]).slice(0, 1), [[name, reason, instead]], `the notes of ${query}`);
}
same(read('?program=heatquad1&steps=1e-4').state.list, '', 'a list of the other kind is used');
same(read('?r3=1&r3=2').state.values, [{ key: 'r3', text: '1' }], 'a value given twice');

// The numbered lines of a logarithmic axis: at least two on any range,
// each at its value, the powers of ten among them where the range holds
// two; every line within the range.
for (const [min, max] of [[1, 10], [2.1e-5, 3.9e-4], [0.3, 0.7], [4e-3, 6e-3], [1.01, 1.09], [1e-12, 1e-1], [7e-7, 2e2],
  [100 / 1.25, 1600 * 1.25], [5.5e-9, 5.6e-9]]) {
  const ticks = F.logTicks(min, max);
  const numbered = ticks.filter((k) => k.text);
  check(numbered.length >= 2, `logTicks(${min}, ${max}): ${numbered.length} numbered lines`);
  check(ticks.every((k) => k.v >= min * (1 - 1e-9) && k.v <= max * (1 + 1e-9)), `logTicks(${min}, ${max}): a line outside the range`);
  check(numbered.every((k) => Math.abs(Number(k.text) - k.v) <= 1e-9 * k.v), `logTicks(${min}, ${max}): a number not its line's value`);
  const powers = ticks.filter((k) => k.major);
  if (powers.length >= 2) check(powers.some((k) => k.text), `logTicks(${min}, ${max}): no power of ten numbered`);
}

// A heat study's errors that logarithmic axes cannot show are counted by
// what they are: of zero, or below a double's range, which the tools print
// as it is from their extended type and a double reads as zero.
{
  globalThis.self = globalThis;
  globalThis.recoutProblem = P;
  globalThis.recoutTexts = require(path.join(page, 'texts.js'));
  require(path.join(page, 'charts.js'));
  const C = globalThis.recoutCharts;
  const csv = 'rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n' +
    'left,4,1,1,0.25,0.25,,full,no,0,ideal,heatquad2\nleft,8,1,1,0.125,0.125,1,full,no,0,ideal,heatquad2\n' +
    'right,4,1,1,0.0e+00,0,,full,no,0,ideal,heatquad2\nright,8,1,1,-1.8e-357,0,,full,no,0,ideal,heatquad2\n' +
    'central,4,1,1,-0,0,,full,no,0,ideal,heatquad2\ncentral,8,1,1,9e-400,0,,full,no,0,ideal,heatquad2\n';
  same(C.heatCharts(C.records(csv))[0].notes, ['(2 errors of zero not drawn: logarithmic axes have no zero)',
    "(2 errors below a double's range not drawn: the picture is drawn in doubles)"], 'the errors a heat chart leaves out');
}

if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log('the page\'s pieces hold');
