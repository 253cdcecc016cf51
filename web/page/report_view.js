// The report view: the program's report on the problem shown, as the
// console shows it, its file's bytes (code page 866, CR LF) and as UTF-8 to
// download, and its picture as recout-plot draws it. The program's own data
// run the program itself; a problem of one's own runs its study tool's
// --report, at the count or step of the tool's own reading of the file.
'use strict';
(function () {
  const S = recoutSession;
  const { $, family, problemName } = S;
  const { t } = recoutTexts;

  let lastReport = null;
  let reportDrawn = null;
  async function runReport() {
    const { program } = S.state;
    const section = $('report');
    showHeading();
    S.dropCharts($('report-picture'));
    $('report-picture').replaceChildren();
    reportDrawn = null;
    const { problem } = S;
    if (problem.refusal) {
      $('console').textContent = S.refusedLine();
      $('console').classList.add('failed');
      $('report-command').textContent = '';
      lastReport = null;
      updateReportButtons();
      return;
    }
    const builtin = S.builtIn();
    const module = builtin ? program : S.toolOf(program);
    const size = builtin ? null : problem.written.quantities.find((q) => q.key === S.sizeKey[family(program)]).text;
    const args = builtin ? [] : ['--problem', problemName, '--report', size];
    const files = builtin ? {} : { [problemName]: problem.bytes || problem.text };
    $('report-command').textContent = '$ ' + [module, ...args, 'CON'].join(' ');
    S.showBusy(module, false);
    S.setStatus('');
    const started = performance.now();
    try {
      const [shown, filed] = await Promise.all([
        S.main.run({ module, args: [...args, 'CON'], files }),
        S.side.run({ module, args: [...args, 'report.txt'], collect: ['report.txt'], files }),
      ]);
      if (S.state.program !== program || section.hidden) return;
      const errors = S.messages(shown.stderr);
      $('console').textContent = recoutEngine.fromCp866(shown.stdout) + (errors.length ? '\n' + errors.join('\n') : '');
      $('console').classList.toggle('failed', shown.status !== 0);
      lastReport = filed.files['report.txt'] ? { name: program + '.txt', bytes: filed.files['report.txt'] } : null;
      updateReportButtons();
      S.setStatus(shown.status === 0 ? t('report-shown', { label: program, ms: Math.round(performance.now() - started) })
        : t('ended-with', { module, status: shown.status, errors: errors.join(' ') }));
      document.documentElement.dataset.reportShown = String(Date.now());
      if (lastReport) drawReportPicture(program, builtin);
    } catch (error) {
      if (error.message !== 'cancelled') S.setStatus(`${program}: ${error.message}`);
    } finally {
      S.endBusy();
    }
  }
  function showHeading() {
    $('report-heading').textContent = t('report-heading', { which: S.which() });
    $('report-differs').textContent = S.differencesLine();
  }
  function updateReportButtons() {
    $('download-report').disabled = !lastReport;
    $('download-report-utf8').disabled = !lastReport;
  }
  $('run-report').addEventListener('click', () => runReport());
  $('download-report').addEventListener('click', () => {
    if (lastReport) S.download(lastReport.name, lastReport.bytes, 'application/octet-stream');
  });
  $('download-report-utf8').addEventListener('click', () => {
    if (!lastReport) return;
    const text = recoutEngine.fromCp866(lastReport.bytes);
    S.download(lastReport.name.replace(/\.txt$/, '.utf8.txt'), new TextEncoder().encode(text), 'text/plain;charset=utf-8');
  });

  // The report's picture: for a heat report, the exact heat of the same
  // problem from the study tool; for a transient one, t1 and the step.
  async function drawReportPicture(program, builtin) {
    const report = lastReport;
    const value = (key) => {
      const q = S.problem.written.quantities.find((x) => x.key === key);
      return q ? q.value : null;
    };
    const facts = { program, own: builtin, exactHeat: null, t1: null, start: 0, step: 0, every: S.rowsEvery[program] || 0 };
    try {
      await S.complete();
    } catch (error) {
      return;
    }
    if (family(program) === 'heat') {
      const args = builtin ? [S.numberOf(program)] : ['--problem', problemName];
      try {
        const r = await S.side.run({ module: 'heatquad-study', args: [...args, '--subintervals', '2'],
          files: builtin ? {} : { [problemName]: S.problem.bytes || S.problem.text } });
        const m = /^ {2}exact heat +(\S+)/m.exec(S.decodeUtf8(r.stdout));
        if (m) facts.exactHeat = Number(m[1]);
      } catch (error) {
        // No exact heat: the picture says so.
      }
    } else {
      facts.t1 = value('t1');
      facts.start = value('start');
      facts.step = value('h');
    }
    if (report !== lastReport) return;
    reportDrawn = { text: recoutEngine.fromCp866(report.bytes), facts };
    drawReport();
  }
  function drawReport() {
    const box = $('report-picture');
    S.dropCharts(box);
    box.replaceChildren();
    if (!reportDrawn || $('report').hidden) return;
    const picture = recoutReportCharts.reportChart(reportDrawn.text, reportDrawn.facts);
    if (!picture) return;
    const heading = document.createElement('h3');
    heading.textContent = t('report-picture');
    box.appendChild(heading);
    S.chart(box, picture, `${reportDrawn.facts.program}-report.png`);
  }
  // The view in another language: its words, and its picture drawn again.
  function retranslateReport() {
    showHeading();
    drawReport();
  }

  Object.assign(S, { runReport, retranslateReport });
})();
