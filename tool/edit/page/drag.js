// Dragging a colle of the class grid onto another cell, with pointer events so
// that mouse, pen and touch all work. While a colle is dragged, every cell is
// marked with the server's verdict of a drop there, and the cell under the
// pointer says why.

// The CSV line that a drop on `element` targets: a colle, or a free slot.
function targetOf(element) {
  if (!element) return null;
  const colle = element.closest('span.g[data-line]');
  if (colle) return colle;
  const cell = element.closest('td');
  if (!cell) return null;
  if (cell.dataset.line) return cell;
  return cell.querySelector('span.g[data-line]');
}

function cellOf(target) {
  return target.tagName === 'TD' ? target : target.closest('td');
}

function reasonsOf(verdict) {
  if (!verdict) return [];
  return [...verdict.hard, ...verdict.rotation].map((r) => `${r.rule}: ${r.message}`);
}

// Marks the grid with the verdicts: a map from CSV line to verdict.
function mark(grid, from, verdicts) {
  for (const target of grid.querySelectorAll('span.g[data-line], td[data-line]')) {
    const line = Number(target.dataset.line);
    if (line === from) continue;
    const verdict = verdicts.get(line);
    const kind = !verdict ? 'drop-ok' : verdict.hard.length > 0 ? 'drop-bad' : 'drop-warn';
    const where = kind === 'drop-ok' ? cellOf(target) : target;
    where.classList.add(kind);
    if (verdict) where.title = reasonsOf(verdict).join('\n');
  }
}

function showTip(tip, event, verdict) {
  const reasons = reasonsOf(verdict);
  if (reasons.length === 0) {
    tip.hidden = true;
    return;
  }
  tip.replaceChildren();
  const list = document.createElement('ul');
  for (const reason of reasons) {
    const item = document.createElement('li');
    item.textContent = reason;
    list.append(item);
  }
  tip.append(list);
  tip.style.left = `${event.clientX + 14}px`;
  tip.style.top = `${event.clientY + 14}px`;
  tip.hidden = false;
}

// Lets the colles of `grid` be dragged. `verdictsFor(line)` answers with a
// promise of the verdicts of dropping that line's colle anywhere;
// `onDrop(from, to, verdict)` is called on a drop on another cell, `onEnd()`
// when a drag ends either way.
export function enableDrag(grid, tip, { verdictsFor, onDrop, onEnd }) {
  let drag = null;

  function over(event) {
    const target = targetOf(document.elementFromPoint(event.clientX, event.clientY));
    const line = target ? Number(target.dataset.line) : null;
    return line === drag.from ? null : { target, line };
  }

  function finish() {
    drag.ghost.remove();
    document.body.classList.remove('dragging');
    tip.hidden = true;
    drag = null;
    onEnd();
  }

  grid.addEventListener('pointerdown', (event) => {
    const source = event.target.closest('span.g[data-line]');
    if (!source || event.button !== 0 || drag) return;
    event.preventDefault();
    const from = Number(source.dataset.line);
    const ghost = document.createElement('div');
    ghost.id = 'ghost';
    ghost.textContent = `Group ${source.textContent}`;
    document.body.append(ghost);
    drag = { from, ghost, verdicts: null, hovered: null, pointer: event.pointerId };
    source.classList.add('drag-source');
    document.body.classList.add('dragging');
    const current = drag;
    current.pending = verdictsFor(from).then((verdicts) => {
      current.verdicts = verdicts;
      if (drag === current) mark(grid, from, verdicts);
      return verdicts;
    });
    ghost.style.left = `${event.clientX + 8}px`;
    ghost.style.top = `${event.clientY - 20}px`;
  });

  document.addEventListener('pointermove', (event) => {
    if (!drag) return;
    drag.ghost.style.left = `${event.clientX + 8}px`;
    drag.ghost.style.top = `${event.clientY - 20}px`;
    const now = over(event);
    if (drag.hovered) drag.hovered.classList.remove('drop-over');
    drag.hovered = now && now.target ? now.target : null;
    if (drag.hovered) drag.hovered.classList.add('drop-over');
    const verdict = now && now.line && drag.verdicts ? drag.verdicts.get(now.line) : null;
    showTip(tip, event, verdict);
  });

  document.addEventListener('pointerup', (event) => {
    if (!drag) return;
    const now = over(event);
    const { from, pending } = drag;
    finish();
    if (!now || !now.line) return;
    pending.then((verdicts) => onDrop(from, now.line, verdicts.get(now.line)));
  });

  document.addEventListener('keydown', (event) => {
    if (drag && event.key === 'Escape') finish();
  });
}
