// The study view: the study of the problem shown, the program's own data or
// one's own, at the list of steps or counts and in the arithmetic chosen,
// one run of its tool for its text and its CSV (--csv-file), in the worker
// with the tool's own progress, a study that comes while another runs
// ending it; the tool's text (its sentences wrap, its tables scroll
// sideways), its pictures as recout-plot draws them, and its table.
'use strict';
(function () {
  const S = recoutSession;
  const { $, family, problemName, csvName } = S;
  const { t } = recoutTexts;

  let lastStudy = null;  // {program, tool, args, text, csv}
  let listFromAddress = Boolean(S.state.list);
  let studying = 0;
  async function runStudy(origin) {
    const mine = ++studying;
    const { program } = S.state;
    const tool = S.toolOf(program);
    renderStudyHeading();
    const { problem, main } = S;
    if (problem.refusal) {
      showStudyMessage([S.refusedLine()]);
      $('slider-box').hidden = true;
      return;
    }
    const builtin = S.builtIn();
    const args = builtin ? [S.numberOf(program)] : ['--problem', problemName];
    if (S.state.list) args.push(S.listOption[family(program)], S.state.list);
    args.push('--arithmetic', S.state.arithmetic);
    const files = builtin ? {} : { [problemName]: problem.bytes || problem.text };
    // A study that comes while another runs ends it.
    if (main.busy) main.cancel();
    S.showBusy(`${tool} ${args.join(' ')}`, main.cancellable);
    if (origin !== 'slider') S.setStatus('');
    const progressed = (percent) => {
      if (mine !== studying) return;
      $('progress').value = percent;
      $('percent').textContent = `${percent}%`;
    };
    const started = performance.now();
    try {
      const r = await main.run({ module: tool, args: [...args, '--csv-file', csvName, '--progress'], files,
        collect: [csvName] }, progressed);
      if (mine !== studying) return;
      const errors = S.messages(r.stderr);
      if (r.status !== 0 || !r.files[csvName]) {
        if (listFromAddress && S.state.list) {
          // The address's list refused: named, and the default studied.
          S.notes.push({ name: recoutAddress.listName[family(program)], value: S.state.list,
            tool: errors.join(' ').replace(/^[\w-]+: /, ''), instead: 'default-list' });
          listFromAddress = false;
          S.state = { ...S.state, list: '' };
          $('list').value = '';
          S.syncAddress(false);
          S.showNotes();
          // This run's busy ends in its finally, once the next has begun.
          return runStudy(origin);
        }
        showStudyMessage(errors);
        S.setStatus(t('study-refused', { tool }));
        return;
      }
      listFromAddress = false;
      lastStudy = { program, tool, args, text: S.decodeUtf8(r.stdout), csv: S.decodeUtf8(r.files[csvName]) };
      showStudy();
      S.setStatus(t('study-shown', { tool, ms: Math.round(performance.now() - started) }));
      document.documentElement.dataset.studyShown = String(Date.now());
    } catch (error) {
      if (mine !== studying) return;
      S.setStatus(error.message === 'cancelled' ? t('study-cancelled') : `${tool}: ${error.message}`);
    } finally {
      S.endBusy();
    }
  }
  $('study-form').addEventListener('submit', (event) => {
    event.preventDefault();
    S.state = { ...S.state, list: $('list').value.trim().replace(/\s+/g, ''), arithmetic: $('arithmetic').value };
    S.syncAddress(false);
    S.renderSlider();
    runStudy('form');
  });
  $('arithmetic').addEventListener('change', () => {
    S.state = { ...S.state, arithmetic: $('arithmetic').value };
    S.syncAddress(false);
    runStudy('form');
  });

  function renderStudyHeading() {
    const { state } = S;
    $('study-heading').textContent = t('study-heading', { which: S.which() });
    $('study-differs').textContent = S.differencesLine();
    const kind = family(state.program);
    $('list-label').textContent = t(kind === 'heat' ? 'list-counts' : 'list-steps');
    $('list-help').textContent = t(kind === 'heat' ? 'list-help-counts' : 'list-help-steps');
    if (document.activeElement !== $('list')) $('list').value = state.list;
    $('arithmetic').value = state.arithmetic;
  }

  function showStudyMessage(lines) {
    const out = $('study-output');
    out.replaceChildren();
    const p = document.createElement('p');
    p.className = 'message';
    p.setAttribute('role', 'alert');
    p.textContent = lines.join(' ');
    out.appendChild(p);
    lastStudy = null;
  }

  // The tool's text: its tables in blocks that scroll sideways, its
  // sentences in paragraphs that wrap; read whole, it is the tool's text.
  function studyText(text) {
    const box = document.createElement('div');
    box.className = 'study-text';
    box.tabIndex = 0;
    box.setAttribute('role', 'region');
    box.setAttribute('aria-label', t('what-it-says'));
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    let block = null;
    let kind = null;
    const close = () => {
      if (block) box.append(block.element, block.after);
      block = null;
    };
    for (const line of lines) {
      if (line === '') {
        // A blank line ends the block before it.
        if (block) {
          block.after.data += '\n';
          close();
        } else {
          box.append('\n');
        }
        continue;
      }
      const table = line.startsWith(' ');
      if (!block || kind !== 'table' || !table) {
        close();
        kind = table ? 'table' : 'prose';
        block = { element: document.createElement(table ? 'pre' : 'p'), after: document.createTextNode('\n') };
        block.element.textContent = line;
      } else {
        block.element.textContent += '\n' + line;
      }
    }
    close();
    return box;
  }

  const firstRows = 200;
  function showStudy() {
    const s = lastStudy;
    const out = $('study-output');
    const rows = recoutCharts.records(s.csv);
    S.redrawCharts(out, () => {
      out.replaceChildren();
      const command = document.createElement('p');
      command.className = 'command';
      command.innerHTML = '<code></code>';
      command.firstChild.textContent = `$ ${s.tool} ${s.args.join(' ')}`;
      out.append(command, studyText(s.text));

      const limit = rows.length && rows[0].h_limit ? Number(rows[0].h_limit) : null;
      S.renderSlider(limit);
      const pictures = document.createElement('div');
      pictures.className = 'pictures';
      const heading = document.createElement('h3');
      heading.textContent = t('pictures');
      out.append(heading, pictures);
      drawStudyCharts(pictures, rows);
    });

    const tableHeading = document.createElement('h3');
    tableHeading.textContent = t('table');
    const bar = document.createElement('div');
    bar.className = 'actions';
    const save = document.createElement('button');
    save.type = 'button';
    save.id = 'download-csv';
    save.textContent = t('download-csv');
    save.addEventListener('click', () => S.download(`${s.tool}-${s.program}.csv`, new TextEncoder().encode(s.csv), 'text/csv'));
    bar.appendChild(save);
    out.append(tableHeading, bar);
    const lines = s.csv.trim().split('\n').map((line) => line.split(','));
    const header = lines.shift();
    const wrap = document.createElement('div');
    wrap.className = 'table-wrap';
    wrap.tabIndex = 0;
    wrap.setAttribute('role', 'region');
    wrap.setAttribute('aria-label', t('table-label'));
    const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    const cells = (r) => r.map((cell) => `<td>${escaped(cell)}</td>`).join('');
    const fill = (count) => {
      wrap.innerHTML = `<table><thead><tr>${header.map((h) => `<th scope="col">${escaped(h)}</th>`).join('')}` +
        `</tr></thead><tbody>${lines.slice(0, count).map((r) => `<tr>${cells(r)}</tr>`).join('')}</tbody></table>`;
    };
    fill(firstRows);
    out.appendChild(wrap);
    if (lines.length > firstRows) {
      const more = document.createElement('p');
      more.className = 'note';
      more.textContent = t('first-lines', { count: firstRows, all: lines.length }) + ' ';
      const all = document.createElement('button');
      all.type = 'button';
      all.textContent = t('show-all');
      all.addEventListener('click', () => {
        fill(lines.length);
        more.remove();
      });
      more.appendChild(all);
      out.appendChild(more);
    }
  }

  // The bound of the state, as the tool's text states it.
  function boundOf(text) {
    const m = /\(\|I\| > (\S+) A or \|U\| > (\S+) V\)/.exec(text);
    return m ? { i: Number(m[1]), u: Number(m[2]) } : null;
  }
  function drawStudyCharts(pictures, rows) {
    const s = lastStudy;
    if (!rows.length) return;
    if (family(s.program) === 'heat') {
      const grid = document.createElement('div');
      grid.className = 'panels one';
      pictures.appendChild(grid);
      for (const picture of recoutCharts.heatCharts(rows)) S.chart(grid, picture, `heatquad-study-${s.program}.png`);
      return;
    }
    const made = recoutCharts.transientCharts(rows, boundOf(s.text));
    const grid = document.createElement('div');
    grid.className = 'panels';
    pictures.appendChild(grid);
    const names = ['state-i', 'state-u', 'error-i', 'worst-i', 'error-u', 'worst-u'];
    [made.state[0], made.state[1], made.errors[0], made.worst[0], made.errors[1], made.worst[1]].forEach((picture, k) =>
      S.chart(grid, picture, `transient-study-${s.program}-${names[k]}.png`));
  }

  // The view in another language: its words, and the study shown drawn
  // again.
  function retranslateStudy() {
    renderStudyHeading();
    if (lastStudy && lastStudy.program === S.state.program) showStudy();
  }

  Object.assign(S, { runStudy, renderStudyHeading, retranslateStudy });
})();
