// The editor page: the draft of the timetable with its history, the views
// that the server renders with the export page's code, the check panel, and
// saving. The server does every check; the page only shows what it answers.
import { enableDrag } from './drag.js';

const $ = (id) => document.getElementById(id);

const editor = {
  history: [], // the views of the draft, oldest first
  at: -1, // the view shown
  version: 0, // of the file that the draft started from
  saved: '', // the CSV as last read or saved
};

// Views kept whole on either side of the one shown: an older one keeps its
// CSV only, and is asked of the server again when undo or redo reaches it.
const viewsKept = 10;

const current = () => editor.history[editor.at];
const dirty = () => editor.at >= 0 && current().csv !== editor.saved;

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
    throw new Error(`the editor's server does not answer (${error.message}): is rota_tool edit still running?`);
  }
  const answer = await response.json().catch(() => ({ error: `answer ${response.status}` }));
  if (!response.ok && answer.error) throw new Error(answer.error);
  return { status: response.status, answer };
}

function listItem(text, line, onClick) {
  const item = document.createElement('li');
  item.textContent = text;
  if (line !== null) {
    item.dataset.line = line;
    item.addEventListener('click', onClick);
  }
  return item;
}

function emptyItem(text) {
  const item = document.createElement('li');
  item.className = 'none';
  item.textContent = text;
  return item;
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

function renderPanel(check) {
  const total = check.total;
  $('score').textContent = `Score ${total.score}/${total.perfect}: ` +
    `${total.hard_conflicts} hard conflict${total.hard_conflicts === 1 ? '' : 's'}, ` +
    `${total.deviations} rotation deviation${total.deviations === 1 ? '' : 's'}.`;
  $('conflict-count').textContent = `(${check.conflicts.length})`;
  const conflicts = check.conflicts.map((c) =>
    listItem(`line ${c.line}: ${c.message}`, c.line, () => showLine(c.line, 0)));
  $('conflict-list').replaceChildren(...(conflicts.length ? conflicts : [emptyItem('none')]));
  const deviations = [];
  const addDeviation = (group, week, dev) => {
    const where = dev.line > 0 ? `line ${dev.line}, ` : '';
    deviations.push(listItem(`group ${group}, week ${week} (${where}${dev.rule}): ${dev.message}`,
      dev.line, () => showLine(dev.line, group)));
  };
  if (check.group_reports) {
    for (const group of check.group_reports) {
      for (const week of group.weeks) {
        for (const dev of week.deviations) addDeviation(group.group, week.week, dev);
      }
    }
  } else {
    // A check over a class file lists its deviations at once, each with its group and week.
    for (const dev of check.deviations) addDeviation(dev.group, dev.week, dev);
  }
  $('deviation-count').textContent = `(${deviations.length})`;
  $('deviation-list').replaceChildren(...(deviations.length ? deviations : [emptyItem('none')]));
}

function render() {
  const view = current();
  $('grid-view').innerHTML = view.html.summary + view.html.grid;
  $('groups-view').innerHTML = view.html.groups;
  $('examiners-view').innerHTML = view.html.examiners;
  renderPanel(view.check);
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
  setStatus(dirty() ? `${text}; not saved yet` : text, dirty() ? 'unsaved' : '');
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
      setStatus(`Not ${by < 0 ? 'undone' : 'redone'}: ${error.message}`, 'error');
      setState('ready');
      return;
    }
  }
  editor.at = to;
  forgetFarViews();
  render();
  changed(by < 0 ? 'Undone' : 'Redone');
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

// Asks before a drop that breaks a rule; resolves to whether to go on.
function confirmDrop(verdict) {
  const hard = verdict.hard.length > 0;
  $('confirm-title').textContent = hard
    ? 'This move breaks a hard rule; the check will report it as a conflict:'
    : 'This move leaves the rotation:';
  $('confirm-reasons').replaceChildren(...[...verdict.hard, ...verdict.rotation].map((r) => {
    const item = document.createElement('li');
    item.textContent = `${r.rule}: ${r.message}`;
    return item;
  }));
  return ask($('confirm'), $('confirm-drop'), $('confirm-cancel'));
}

async function drop(from, to, verdict) {
  if (verdict && !(await confirmDrop(verdict))) {
    setStatus('Move cancelled');
    setState('ready');
    return;
  }
  setState('busy');
  try {
    const { answer } = await request('api/drop', { csv: current().csv, from, to });
    keep(answer);
    changed(verdict ? 'Moved, breaking the rules listed' : 'Moved');
  } catch (error) {
    setStatus(`Not moved: ${error.message}`, 'error');
    setState('ready');
  }
}

async function verdictsFor(from) {
  try {
    const { answer } = await request('api/verdicts', { csv: current().csv, from });
    return new Map(answer.verdicts.map((v) => [v.line, v]));
  } catch (error) {
    setStatus(`The rules could not be checked: ${error.message}`, 'error');
    return new Map();
  }
}

// Shows what planning again would change; resolves to whether to keep it.
function confirmReplan(answer) {
  $('replan-title').textContent = answer.changed > 0
    ? `Planning again from week ${answer.from_week} changes ${answer.changed} colle(s):`
    : `Planning again from week ${answer.from_week} changes nothing.`;
  $('replan-changes').textContent = answer.changes;
  return ask($('replan-confirm'), $('replan-keep'), $('replan-cancel'));
}

// Plans the weeks from the one asked again over the class file; kept, the
// result is one change of the history, undone at once.
async function replan() {
  if (document.body.dataset.state === 'busy') return;
  const fromWeek = Number($('replan-week').value);
  setState('busy');
  setStatus(`Planning again from week ${fromWeek}…`);
  try {
    const { answer } = await request('api/replan', { csv: current().csv, from_week: fromWeek });
    if (await confirmReplan(answer)) {
      keep(answer.view);
      changed(`Planned again from week ${fromWeek}`);
    } else {
      setStatus('Re-plan cancelled');
      setState('ready');
    }
  } catch (error) {
    setStatus(`Not planned again: ${error.message}`, 'error');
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
    outcome = { saved: false, message: `Not saved: ${error.message}. Your changes are still here.` };
  }
  render();
  setStatus(outcome.message, outcome.saved ? '' : 'error');
  if (!outcome.saved) setState('save-refused');
}

async function load() {
  try {
    const { answer } = await request('api/state');
    editor.version = answer.version;
    editor.saved = answer.csv;
    document.title = `${answer.name} — colloscope editor`;
    $('title').textContent = answer.name;
    setStatus(answer.total_line);
    // Only a timetable over a class file can be planned again.
    $('replan-box').hidden = answer.check.class === undefined;
    keep(answer);
  } catch (error) {
    setStatus(`The timetable could not be read: ${error.message}`, 'error');
    setState('failed');
  }
}

function listen() {
  $('undo').addEventListener('click', () => step(-1));
  $('redo').addEventListener('click', () => step(1));
  $('save').addEventListener('click', save);
  $('replan').addEventListener('click', replan);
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
  enableDrag($('grid-view'), $('tip'), {
    verdictsFor,
    onDrop: drop,
    onEnd: () => render(),
  });
}

listen();
load();
