// The editor page: the draft of the timetable with its history, the views
// that the server renders with the export page's code, the check panel, and
// saving, in the class's language. The server does every check; the page
// only shows what it answers.
import { enableMoves, kindOf, reasonsOf, verdictWords } from './drag.js';
import { fillWords, ruleName, say, setLanguage } from './words.js';

const $ = (id) => document.getElementById(id);

const editor = {
  history: [], // the views of the draft, oldest first
  at: -1, // the view shown
  version: 0, // of the file that the draft started from
  saved: '', // the CSV as last read or saved
  names: new Map(), // of the view shown: CSV line -> the cell's accessible name
  cells: new Map(), // CSV line -> { week, subject }
  moves: null, // the grid's moves, once the page listens
};

// Views kept whole on either side of the one shown: an older one keeps its
// CSV only, and is asked of the server again when undo or redo reaches it.
const viewsKept = 10;

// How many weeks on either side of its own "Move to…" offers.
const weeksAround = 1;

const current = () => editor.history[editor.at];
const dirty = () => editor.at >= 0 && current().csv !== editor.saved;

// Two sentences as one text, without a second stop after a question or a stop.
function sentences(first, second) {
  return /[.?!…]$/.test(first) ? `${first} ${second}` : `${first}. ${second}`;
}

function setStatus(text, kind = '') {
  $('status').textContent = text;
  $('status').className = kind;
}

// What the page is doing, and where it is in its history, for whoever
// drives it (the end-to-end test does).
function setState(state) {
  document.body.dataset.state = state;
  document.body.dataset.at = editor.at;
}

async function request(path, body) {
  const options = body === undefined ? {} : {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  };
  let response;
  try {
    response = await fetch(path, options);
  } catch (error) {
    throw new Error(say('noServer', error.message));
  }
  const answer = await response.json().catch(() => ({ error: say('answer', response.status) }));
  if (!response.ok && answer.error) throw new Error(answer.error);
  return { status: response.status, answer };
}

function listItem(text, line, onClick) {
  const item = document.createElement('li');
  item.textContent = text;
  if (line !== null) {
    item.dataset.line = line;
    item.tabIndex = 0;
    item.addEventListener('click', onClick);
    item.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') onClick();
    });
  }
  return item;
}

function emptyItem() {
  const item = document.createElement('li');
  item.className = 'none';
  item.textContent = say('none');
  return item;
}

function showList(id, items) {
  $(`${id}-count`).textContent = `(${items.length})`;
  $(`${id}-list`).replaceChildren(...(items.length ? items : [emptyItem()]));
}

function showView(id) {
  for (const tab of document.querySelectorAll('#tabs button')) {
    const selected = tab.dataset.view === id;
    tab.setAttribute('aria-selected', String(selected));
    $(tab.dataset.view).hidden = !selected;
  }
}

function flash(element) {
  element.classList.remove('flash');
  void element.offsetWidth; // restarts the animation
  element.classList.add('flash');
  element.scrollIntoView({ block: 'center', inline: 'center', behavior: 'smooth' });
}

// Shows the cell of a CSV line, or the group's table when the line is 0.
function showLine(line, group) {
  if (line > 0) {
    const target = $('grid-view').querySelector(`[data-line="${line}"]`);
    if (target) {
      showView('grid-view');
      flash(target.tagName === 'TD' ? target : target.closest('td'));
      return;
    }
  }
  const card = document.getElementById(`group-${group}`);
  if (card) {
    showView('groups-view');
    flash(card);
  }
}

// The panel of a class's draft, worded by the server.
function renderClassPanel(panel) {
  $('score').textContent = panel.score;
  showList('conflict', panel.conflicts.map((c) =>
    listItem(c.text, c.line, () => showLine(c.line, 0))));
  showList('deviation', panel.deviations.map((d) =>
    listItem(d.text, d.line, () => showLine(d.line, d.group))));
  showList('missing', panel.missing.map((m) =>
    listItem(m.text, 0, () => showLine(0, m.group))));
}

// A check's message with every line that it names ("line 31") named as its cell.
function named(message) {
  return message.replace(/\bline (\d+)/g, (line, n) => editor.names.get(Number(n)) || line);
}

// The panel of a draft over the slot and examiner files.
function renderPanel(check) {
  const total = check.total;
  $('score').textContent = say('score', total.score, total.perfect,
    say('hardConflicts', total.hard_conflicts), say('deviations', total.deviations));
  showList('conflict', check.conflicts.map((c) =>
    listItem(`${editor.names.get(c.line) || say('line', c.line)}${say('colon')}${named(c.message)}`,
      c.line, () => showLine(c.line, 0))));
  const deviations = [];
  for (const group of check.group_reports) {
    for (const week of group.weeks) {
      for (const dev of week.deviations) {
        const where = dev.line > 0 ? `${editor.names.get(dev.line)}, ` : '';
        deviations.push(listItem(say('groupLine', group.group, week.week, where,
          ruleName(dev.rule), named(dev.message)), dev.line,
        () => showLine(dev.line, group.group)));
      }
    }
  }
  showList('deviation', deviations);
  showList('missing', []);
}

function render() {
  const view = current();
  $('grid-view').innerHTML = view.html.summary + view.html.grid;
  $('groups-view').innerHTML = view.html.groups;
  $('examiners-view').innerHTML = view.html.examiners;
  editor.names = new Map(view.cells.map(([line, , , name]) => [line, name]));
  editor.cells = new Map(view.cells.map(([line, week, subject]) => [line, { week, subject }]));
  if (view.panel) {
    renderClassPanel(view.panel);
  } else {
    renderPanel(view.check);
  }
  editor.moves.prepare();
  $('undo').disabled = editor.at <= 0;
  $('redo').disabled = editor.at >= editor.history.length - 1;
  $('save').disabled = !dirty();
  setState('ready');
}

function forgetFarViews() {
  editor.history.forEach((view, i) => {
    if (Math.abs(i - editor.at) > viewsKept) editor.history[i] = { csv: view.csv };
  });
}

function keep(view) {
  editor.history = editor.history.slice(0, editor.at + 1);
  editor.history.push(view);
  editor.at += 1;
  forgetFarViews();
  render();
}

function changed(text) {
  setStatus(dirty() ? `${text}; ${say('notSavedYet')}` : text, dirty() ? 'unsaved' : '');
}

async function step(by) {
  const to = editor.at + by;
  if (to < 0 || to >= editor.history.length || document.body.dataset.state === 'busy') return;
  if (!editor.history[to].html) {
    setState('busy');
    try {
      const { answer } = await request('api/view', { csv: editor.history[to].csv });
      editor.history[to] = answer;
    } catch (error) {
      setStatus(say(by < 0 ? 'notUndone' : 'notRedone') + error.message, 'error');
      setState('ready');
      return;
    }
  }
  editor.at = to;
  forgetFarViews();
  render();
  changed(say(by < 0 ? 'undone' : 'redone'));
}

// Opens a modal dialog; resolves to whether `yes` was chosen.
function ask(dialog, yes, no) {
  return new Promise((resolve) => {
    const close = (answer) => {
      yes.onclick = null;
      no.onclick = null;
      dialog.onclose = null;
      if (dialog.open) dialog.close();
      resolve(answer);
    };
    yes.onclick = () => close(true);
    no.onclick = () => close(false);
    dialog.onclose = () => close(false);
    setState('confirming');
    dialog.showModal();
  });
}

function items(texts) {
  return texts.map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  });
}

// Asks before a drop that breaks a rule or leaves colles missing; resolves
// to whether to go on.
function confirmDrop(verdict) {
  const hard = verdict.hard.length > 0;
  const rotation = verdict.rotation.length > 0;
  $('confirm-title').textContent = hard ? say('breaksHard')
    : rotation ? say('leavesRotation') : say('leavesMissing');
  $('confirm-reasons').replaceChildren(...items(reasonsOf(verdict)));
  $('confirm-missing-title').hidden = !(hard || rotation) || verdict.missing.length === 0;
  $('confirm-missing').replaceChildren(...items(verdict.missing));
  return ask($('confirm'), $('confirm-drop'), $('confirm-cancel'));
}

async function drop(from, to, verdict) {
  if (verdict && !(await confirmDrop(verdict))) {
    setStatus(say('moveCancelled'));
    setState('ready');
    return;
  }
  setState('busy');
  try {
    const { answer } = await request('api/drop', { csv: current().csv, from, to });
    keep(answer);
    changed(say(verdict ? 'movedBreaking' : 'moved'));
    editor.moves.focusLine(to);
  } catch (error) {
    setStatus(say('notMoved') + error.message, 'error');
    setState('ready');
  }
}

async function verdictsFor(from) {
  try {
    const { answer } = await request('api/verdicts', { csv: current().csv, from });
    return new Map(answer.verdicts.map((v) => [v.line, v]));
  } catch (error) {
    setStatus(say('notChecked') + error.message, 'error');
    return new Map();
  }
}

// The cells that the colle carried may go to in its week and the weeks
// beside it: free slots where its examiner may be, and the colles of its
// subject; free ones first, then the good before the amber and the red.
function movesOf(carried) {
  const own = editor.cells.get(carried.from);
  const rank = { 'drop-ok': 0, 'drop-warn': 1, 'drop-bad': 2 };
  const takenByElse = (verdict) => verdict && verdict.hard.some((r) =>
    ['unavailable_examiner', 'other_examiners_slot', 'wrong_length'].includes(r.rule));
  const found = [];
  for (const [line, cell] of editor.cells) {
    if (line === carried.from || Math.abs(cell.week - own.week) > weeksAround) continue;
    const verdict = carried.verdicts.get(line);
    const kind = kindOf(verdict);
    if (!kind) continue;
    const free = cell.subject === '';
    if (free ? takenByElse(verdict) : cell.subject !== own.subject) continue;
    found.push({ line, verdict, kind, free });
  }
  return found.sort((a, b) => (b.free - a.free) || (rank[a.kind] - rank[b.kind]) ||
    (editor.cells.get(a.line).week - editor.cells.get(b.line).week) || (a.line - b.line));
}

async function showMovesTo() {
  const carried = editor.moves.carried();
  if (!carried) return;
  await carried.pending;
  const found = movesOf(carried);
  $('move-to-title').textContent = `${say('moveTo')} ${editor.names.get(carried.from)}`;
  const choices = found.map(({ line, verdict, kind }) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = kind;
    button.dataset.line = line;
    button.textContent = `${editor.names.get(line)}${say('colon')}${verdictWords(verdict)}`;
    button.addEventListener('click', () => {
      $('move-to-dialog').close();
      editor.moves.dropOnLine(line);
    });
    item.append(button);
    return item;
  });
  $('move-to-list').replaceChildren(...(choices.length ? choices : items([say('moveToNone')])));
  $('move-to-close').onclick = () => $('move-to-dialog').close();
  $('move-to-dialog').showModal();
}

function shownPicked(carried) {
  $('picked-name').textContent = say('picked', editor.names.get(carried.from));
  $('picked').hidden = false;
  $('announce').textContent = $('picked-name').textContent;
  setState('carrying');
}

function hidePicked() {
  $('picked').hidden = true;
}

// Shows what planning again would change; resolves to whether to keep it.
function confirmReplan(answer) {
  $('replan-title').textContent = answer.changed > 0
    ? say('replanChanges', answer.from_week, answer.changed)
    : say('replanNothing', answer.from_week);
  $('replan-changes').textContent = answer.changes;
  return ask($('replan-confirm'), $('replan-keep'), $('replan-cancel'));
}

// Plans the weeks from the one asked again over the class file; kept, the
// result is one change of the history, undone at once.
async function replan() {
  if (document.body.dataset.state === 'busy') return;
  const fromWeek = Number($('replan-week').value);
  setState('busy');
  setStatus(say('planning', fromWeek));
  try {
    const { answer } = await request('api/replan', { csv: current().csv, from_week: fromWeek });
    if (await confirmReplan(answer)) {
      keep(answer.view);
      changed(say('planned', fromWeek));
    } else {
      setStatus(say('replanCancelled'));
      setState('ready');
    }
  } catch (error) {
    setStatus(say('notPlanned') + error.message, 'error');
    setState('ready');
  }
}

async function save() {
  if (!dirty()) return;
  setState('busy');
  const csv = current().csv;
  let outcome;
  try {
    const { status, answer } = await request('api/save', { csv, version: editor.version });
    if (status === 200 && answer.saved) {
      editor.version = answer.version;
      editor.saved = csv;
    }
    outcome = answer;
  } catch (error) {
    outcome = { saved: false, message: sentences(say('notSaved') + error.message,
      say('changesKept')) };
  }
  render();
  setStatus(outcome.message, outcome.saved ? '' : 'error');
  if (!outcome.saved) setState('save-refused');
}

async function load() {
  try {
    const { answer } = await request('api/state');
    setLanguage(answer.language);
    fillWords(document);
    editor.version = answer.version;
    editor.saved = answer.csv;
    document.title = `${answer.title} — ${say('editor')}`;
    $('title').textContent = answer.title;
    setStatus(answer.total_line);
    // Only a timetable over a class file can be planned again.
    $('replan-box').hidden = answer.check.class === undefined;
    keep(answer);
  } catch (error) {
    fillWords(document);
    setStatus(say('notRead') + error.message, 'error');
    setState('failed');
  }
}

// The width below which the panel goes under the grid (edit.css says the same).
const narrow = '(max-width: 700px)';

function listen() {
  // On a phone the grid comes first, the panel folded below it.
  if (window.matchMedia(narrow).matches) $('panel-box').open = false;
  $('undo').addEventListener('click', () => step(-1));
  $('redo').addEventListener('click', () => step(1));
  $('save').addEventListener('click', save);
  $('replan').addEventListener('click', replan);
  $('move-to').addEventListener('click', showMovesTo);
  $('put-back').addEventListener('click', () => editor.moves.putBack());
  for (const tab of document.querySelectorAll('#tabs button')) {
    tab.addEventListener('click', () => showView(tab.dataset.view));
  }
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey)) return;
    const key = event.key.toLowerCase();
    const action = key === 's' ? save : key === 'y' || (key === 'z' && event.shiftKey)
      ? () => step(1) : key === 'z' ? () => step(-1) : null;
    if (!action) return;
    event.preventDefault();
    action();
  });
  window.addEventListener('beforeunload', (event) => {
    if (!dirty()) return;
    event.preventDefault();
    event.returnValue = '';
  });
  editor.moves = enableMoves($('grid-view'), { tip: $('tip'), announce: $('announce') }, {
    verdictsFor,
    onDrop: drop,
    onEnd: () => render(),
    nameOf: (line) => editor.names.get(line) || say('line', line),
    onPick: shownPicked,
    onPutDown: hidePicked,
  });
}

listen();
load();
