// Moving a colle of the class grid onto another cell: dragged with the mouse
// or a pen, picked up with Enter or Space and carried with the arrows, or
// held by a long press and dropped by a tap. While a colle is carried, every
// cell is marked with the server's verdict of a drop there, and the cell
// aimed at says why. The grid's cells take the focus in turn (one of them
// at a time in the Tab order), moved by the arrows, Home, End, Page Up and
// Page Down.
import { ruleName, say } from './words.js';

// How long a touch must hold a colle to pick it up, and how far it may move meanwhile.
const longPressMs = 450;
const longPressSlack = 10;
// How close to the window's edge a drag scrolls the page, and by how much.
const edgePx = 48;
const scrollStep = 24;

// The colle or free slot that a drop on `element` targets.
function targetOf(element) {
  if (!element) return null;
  const colle = element.closest('span.g[data-line]');
  if (colle) return colle;
  const cell = element.closest('td');
  if (!cell) return null;
  if (cell.dataset.line) return cell;
  return cell.querySelector('span.g[data-line]');
}

const cellOf = (target) => (target.tagName === 'TD' ? target : target.closest('td'));
const lineOf = (target) => Number(target.dataset.line);

export function reasonsOf(verdict) {
  if (!verdict) return [];
  return [...verdict.hard, ...verdict.rotation].map((r) => `${ruleName(r.rule)}${say('colon')}${r.message}`);
}

// A drop that changes nothing is no move; one that breaks nothing is good.
export function verdictWords(verdict) {
  if (!verdict) return say('dropGood');
  if (verdict.changes_nothing) return say('sameColle');
  return [...reasonsOf(verdict), ...verdict.missing].join(say('semicolon'));
}

export function kindOf(verdict) {
  if (!verdict) return 'drop-ok';
  if (verdict.changes_nothing) return null;
  return verdict.hard.length > 0 ? 'drop-bad' : 'drop-warn';
}

// Every cell that can take the focus, row by row: the colles and free slots.
function focusables(grid) {
  return [...grid.querySelectorAll('span.g[data-line], td[data-line]')];
}

// Marks the grid with the verdicts: a map from CSV line to verdict.
function mark(grid, from, verdicts) {
  for (const target of focusables(grid)) {
    const line = lineOf(target);
    if (line === from) continue;
    const verdict = verdicts.get(line);
    const kind = kindOf(verdict);
    if (!kind) continue;
    const where = kind === 'drop-ok' ? cellOf(target) : target;
    where.classList.add(kind);
    if (verdict) where.title = [...reasonsOf(verdict), ...verdict.missing].join('\n');
  }
}

function showTip(tip, point, verdict) {
  const reasons = verdict ? [...reasonsOf(verdict), ...verdict.missing] : [];
  if (reasons.length === 0) {
    tip.hidden = true;
    return;
  }
  const list = document.createElement('ul');
  for (const reason of reasons) {
    const item = document.createElement('li');
    item.textContent = reason;
    list.append(item);
  }
  tip.replaceChildren(list);
  tip.style.left = `${Math.min(point.x + 14, window.innerWidth - 200)}px`;
  tip.style.top = `${point.y + 14}px`;
  tip.hidden = false;
}

// The neighbour of `from` among the focusable cells: by `rows` up or down
// (the nearest column), or by `step` along its row, or to the row's ends.
function neighbour(grid, from, { rows = 0, step = 0, end = 0 }) {
  const all = focusables(grid);
  const rowOf = (target) => cellOf(target).parentElement;
  const gridRows = [...new Set(all.map(rowOf))];
  const row = rowOf(from);
  const inRow = (r) => all.filter((target) => rowOf(target) === r);
  if (end !== 0) {
    const mine = inRow(row);
    return end < 0 ? mine[0] : mine[mine.length - 1];
  }
  if (step !== 0) {
    const mine = inRow(row);
    return mine[Math.max(0, Math.min(mine.length - 1, mine.indexOf(from) + step))];
  }
  const at = gridRows.indexOf(row);
  const other = gridRows[Math.max(0, Math.min(gridRows.length - 1, at + rows))];
  if (other === row) return from;
  const column = cellOf(from).cellIndex;
  let best = null;
  for (const target of inRow(other)) {
    const distance = Math.abs(cellOf(target).cellIndex - column);
    if (!best || distance < best.distance) best = { target, distance };
  }
  return best.target;
}

// How many rows of the grid a window holds.
function rowsPerScreen(grid) {
  const row = grid.querySelector('tbody tr');
  const height = row ? row.getBoundingClientRect().height : 20;
  return Math.max(1, Math.floor(window.innerHeight / Math.max(height, 1)) - 2);
}

// Lets the colles of `grid` be moved. `verdictsFor(line)` answers with a
// promise of the verdicts of dropping that line's colle anywhere;
// `onDrop(from, to, verdict)` is called on a drop on another cell,
// `onEnd()` when a move ends either way; `nameOf(line)` names a cell;
// `onPick(move)` and `onPutDown()` tell when a colle is picked up and put
// down by the keyboard or a touch.
export function enableMoves(grid, parts, handlers) {
  const { tip, announce } = parts;
  const { verdictsFor, onDrop, onEnd, nameOf, onPick, onPutDown } = handlers;
  let move = null;
  let press = null; // a touch that may become a long press
  let focused = null; // the line of the cell that takes the focus in the Tab order

  function announceVerdict(target) {
    if (!move || !target || move.mode === 'drag') return;
    const line = lineOf(target);
    const words = move.verdicts ? verdictWords(move.verdicts.get(line)) : say('checking');
    announce.textContent = `${nameOf(line)}${say('colon')}${words}`;
  }

  function aim(target, point) {
    if (move.target) move.target.classList.remove('drop-over');
    move.target = target && lineOf(target) !== move.from ? target : null;
    if (!move.target) {
      tip.hidden = true;
      return;
    }
    move.target.classList.add('drop-over');
    const verdict = move.verdicts ? move.verdicts.get(lineOf(move.target)) : null;
    const box = move.target.getBoundingClientRect();
    showTip(tip, point || { x: box.right, y: box.bottom - 14 }, verdict);
    announceVerdict(move.target);
  }

  function begin(source, mode) {
    const from = lineOf(source);
    move = { from, source, mode, verdicts: null, target: null, ghost: null };
    source.classList.add('drag-source');
    document.body.classList.add(mode === 'drag' ? 'dragging' : 'holding', 'checking');
    const current = move;
    current.pending = verdictsFor(from).then((verdicts) => {
      current.verdicts = verdicts;
      if (move === current) {
        document.body.classList.remove('checking');
        mark(grid, from, verdicts);
        if (current.target) aim(current.target);
      }
      return verdicts;
    });
    if (mode !== 'drag') onPick(move);
  }

  function finish() {
    if (move.ghost) move.ghost.remove();
    document.body.classList.remove('dragging', 'holding', 'checking');
    tip.hidden = true;
    const wasPicked = move.mode !== 'drag';
    move = null;
    if (wasPicked) onPutDown();
    onEnd();
  }

  // Drops the colle carried on `target`, unless it is its own cell.
  function dropOn(target) {
    const { from, pending } = move;
    finish();
    if (!target || lineOf(target) === from) return;
    const to = lineOf(target);
    pending.then((verdicts) => {
      const verdict = verdicts.get(to);
      if (verdict && verdict.changes_nothing) return;
      onDrop(from, to, verdict);
    });
  }

  function scrollNearEdges(event) {
    const dx = event.clientX < edgePx ? -scrollStep
      : event.clientX > window.innerWidth - edgePx ? scrollStep : 0;
    const dy = event.clientY < edgePx ? -scrollStep
      : event.clientY > window.innerHeight - edgePx ? scrollStep : 0;
    if (dx !== 0 || dy !== 0) {
      window.scrollBy(0, dy);
      const views = document.getElementById('views');
      if (views) views.scrollLeft += dx;
    }
  }

  function moveGhost(event) {
    move.ghost.style.left = `${event.clientX + 8}px`;
    move.ghost.style.top = `${event.clientY - 20}px`;
  }

  grid.addEventListener('pointerdown', (event) => {
    const source = event.target.closest('span.g[data-line]');
    if (event.pointerType === 'touch') {
      if (!move && source) {
        press = { source, x: event.clientX, y: event.clientY };
        press.timer = setTimeout(() => {
          const held = press;
          press = null;
          if (!move) begin(held.source, 'touch');
        }, longPressMs);
      }
      return;
    }
    if (!source || event.button !== 0 || move) return;
    event.preventDefault();
    begin(source, 'drag');
    move.ghost = document.createElement('div');
    move.ghost.id = 'ghost';
    move.ghost.textContent = `${say('group')} ${source.textContent}`;
    document.body.append(move.ghost);
    moveGhost(event);
  });

  const cancelPress = () => {
    if (!press) return;
    clearTimeout(press.timer);
    press = null;
  };

  document.addEventListener('pointermove', (event) => {
    if (press && Math.hypot(event.clientX - press.x, event.clientY - press.y) > longPressSlack) {
      cancelPress();
    }
    if (!move || move.mode !== 'drag') return;
    moveGhost(event);
    scrollNearEdges(event);
    aim(targetOf(document.elementFromPoint(event.clientX, event.clientY)),
      { x: event.clientX, y: event.clientY });
  });

  document.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch') {
      const wasPress = press !== null;
      cancelPress();
      // A tap on a cell while a colle is held drops it there (on its own
      // cell, puts it back); the release of the long press does not, nor a
      // touch beside the grid's cells.
      const target = targetOf(document.elementFromPoint(event.clientX, event.clientY));
      if (move && move.mode === 'touch' && !wasPress && move.lifted) {
        if (target) dropOn(target);
      } else if (move && move.mode === 'touch') {
        move.lifted = true;
      }
      return;
    }
    if (!move || move.mode !== 'drag') return;
    dropOn(targetOf(document.elementFromPoint(event.clientX, event.clientY)));
  });

  document.addEventListener('pointercancel', cancelPress);

  // A held colle keeps the page still: no panning, no menu of the long press.
  document.addEventListener('touchmove', (event) => {
    if (move && move.mode === 'touch') event.preventDefault();
  }, { passive: false });
  grid.addEventListener('contextmenu', (event) => {
    if (press || move) event.preventDefault();
  });

  function focusOn(target) {
    if (!target) return;
    for (const other of grid.querySelectorAll('[tabindex="0"]')) other.tabIndex = -1;
    target.tabIndex = 0;
    focused = lineOf(target);
    target.focus({ preventScroll: false });
    target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    if (move && move.mode !== 'drag') aim(target);
  }

  const keyMoves = {
    ArrowLeft: { step: -1 },
    ArrowRight: { step: 1 },
    ArrowUp: { rows: -1 },
    ArrowDown: { rows: 1 },
    Home: { end: -1 },
    End: { end: 1 },
  };

  grid.addEventListener('keydown', (event) => {
    const here = event.target.closest('span.g[data-line], td[data-line]');
    if (!here || event.ctrlKey || event.metaKey || event.altKey) return;
    let way = keyMoves[event.key];
    if (event.key === 'PageUp') way = { rows: -rowsPerScreen(grid) };
    if (event.key === 'PageDown') way = { rows: rowsPerScreen(grid) };
    if (way) {
      event.preventDefault();
      focusOn(neighbour(grid, here, way));
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (move && move.mode !== 'drag') {
        dropOn(here);
      } else if (!move && here.matches('span.g')) {
        begin(here, 'keys');
      }
    }
  });

  document.addEventListener('keydown', (event) => {
    if (move && event.key === 'Escape') {
      const { from, mode } = move;
      finish();
      if (mode !== 'drag') {
        announce.textContent = say('putBack');
        focusOn(grid.querySelector(`span.g[data-line="${from}"]`));
      }
    }
  });

  return {
    // After the grid is drawn again: every cell focusable, one in the Tab order.
    prepare() {
      const all = focusables(grid);
      for (const target of all) {
        target.tabIndex = -1;
        target.setAttribute('aria-label', nameOf(lineOf(target)));
      }
      const kept = all.find((target) => lineOf(target) === focused) || all[0];
      if (kept) kept.tabIndex = 0;
    },
    // The cell of `line` focused, as after a drop there.
    focusLine(line) {
      const target = grid.querySelector(`span.g[data-line="${line}"]`) ||
        grid.querySelector(`td[data-line="${line}"]`);
      if (target) focusOn(target);
    },
    // Drops the colle carried on the cell of `line`, as Enter there would.
    dropOnLine(line) {
      if (!move) return;
      dropOn(grid.querySelector(`[data-line="${line}"]`));
    },
    putBack() {
      if (move) finish();
    },
    carried() {
      return move;
    },
  };
}
