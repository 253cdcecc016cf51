// The study tools' CSV of the WebAssembly build against the native build's.
// The web's extended type is IEEE binary128, as on aarch64, and its C
// library's functions of it are not glibc's, so the values of that type
// agree with an x86-64 build's (80 bits) to about 13 digits of the 17
// printed, not to the last one: the columns that hold them are compared to
// 1e-10 relative, every other field byte for byte.
const extendedColumns = {
  heat: { always: ['order'], ideal: ['integral', 'heat', 'error', 'relative_error'] },
  transient: { always: ['i_exact', 'u_exact', 'h_limit', 'i_bound', 'u_bound'], ideal: ['i', 'u'] },
};

// {difference} naming the first field that differs, or {worst}, the
// largest relative difference of the extended type's values.
export function compareCsv(web, native) {
  const a = web.toString().split('\n');
  const b = native.toString().split('\n');
  if (a.length !== b.length || a[0] !== b[0]) {
    return { difference: `${a.length} and ${b.length} lines, headers "${a[0]}" and "${b[0]}"` };
  }
  const header = a[0].split(',');
  const family = header[0] === 'rule' ? 'heat' : 'transient';
  const arithmetic = header.indexOf('arithmetic');
  let worst = 0;
  for (let k = 1; k < a.length; ++k) {
    const x = a[k].split(',');
    const y = b[k].split(',');
    if (x.length !== y.length) return { difference: `line ${k + 1}: ${x.length} and ${y.length} fields` };
    const loose = new Set(extendedColumns[family].always);
    if (y[arithmetic] === 'ideal') extendedColumns[family].ideal.forEach((c) => loose.add(c));
    for (let f = 0; f < x.length; ++f) {
      if (x[f] === y[f]) continue;
      const [p, q] = [Number(x[f]), Number(y[f])];
      const close = loose.has(header[f]) && x[f] !== '' && y[f] !== '' && Math.abs(p - q) <= 1e-10 * Math.abs(q);
      if (!close) return { difference: `line ${k + 1}, ${header[f]}: ${x[f]}, natively ${y[f]}` };
      worst = Math.max(worst, Math.abs(p - q) / Math.abs(q));
    }
  }
  return { worst };
}
