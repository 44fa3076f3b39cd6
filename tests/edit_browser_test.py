#!/usr/bin/env python3
"""End to end test of rota_tool edit in Debian's headless Chromium, driven
through the DevTools protocol with real mouse events: drags onto a free cell
and onto a colle, the marks and the reasons while dragging, the confirmation
of a drop that breaks a rule, the check panel, undo, redo, saves that check
then judges as the panel did, a second tab's stale save refused, and the
question before leaving a page with unsaved changes; then, over a class file,
a cell marked by the class's weekly limit, a save that keeps the rooms, and
weeks planned again, shown before they are kept and undone at once; the
amber mark of a drop that only leaves the rotation, coloured apart from the
green and the red ones, Escape cancelling a drag, and the keys of undo, redo
and save; last, moves by the keyboard alone and by touch, a colle left
missing named in the confirmation and the panel, and the page in the class's
language, no word of the other one shown.

Usage: edit_browser_test.py ROTA_TOOL SOURCE_DIR. Every wait is bounded.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

import websocket

from chromium import CTRL, META, PATIENCE, SHIFT, Browser, Tab, check, wait_until


class EditorTab(Tab):
    """A tab of the editor's page."""

    def at(self):
        return int(self.eval("document.body.dataset.at"))

    def wait_at(self, position):
        self.wait(f"history position {position}",
                  f"document.body !== null && document.body.dataset.at === '{position}' && "
                  "document.body.dataset.state === 'ready'")

    def start_drag(self, source, target):
        """Presses on one element and moves onto another until the cells are
        marked; returns the point over the target, the button still held."""
        end = self.center(target)
        start = self.center(source)
        self.mouse("mousePressed", start, 1)
        steps = 5
        for i in range(1, steps + 1):
            point = [start[0] + (end[0] - start[0]) * i / steps,
                     start[1] + (end[1] - start[1]) * i / steps]
            self.mouse("mouseMoved", point, 1)
        self.wait("the verdicts of the drop", "document.querySelector('.drop-ok') !== null")
        self.mouse("mouseMoved", end, 1)
        return end

    def drag(self, source, target, while_over=None):
        """Drags from one element to another; `while_over` runs over the target."""
        end = self.start_drag(source, target)
        if while_over:
            while_over()
        self.mouse("mouseReleased", end, 0)

    def conflicts(self):
        return self.eval("[...document.querySelectorAll('#conflict-list li[data-line]')]"
                         ".map(li => li.textContent)")

    def group_on(self, line):
        return self.eval(f"(document.querySelector('span.g[data-line=\"{line}\"]') || {{}})"
                         ".textContent || null")


class Editor:
    """rota_tool edit on a copy of a clean timetable, over `inputs`: the slot
    and examiner files, or --class and a class file."""

    def __init__(self, rota_tool, folder, inputs, clean, name="rota.csv"):
        self.inputs = inputs
        self.clean = clean
        self.csv = os.path.join(folder, name)
        with open(self.csv, "w") as out:
            out.write(self.clean)
        self.rota_tool = rota_tool
        self.process = subprocess.Popen(
            [rota_tool, "edit", *inputs, self.csv, "--port", "0", "--no-open"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        check(self.url.startswith("http://127.0.0.1:"), f"no address printed: {self.url!r}")

    def check_json(self):
        run = subprocess.run([self.rota_tool, "check", *self.inputs, self.csv, "--json"],
                             capture_output=True, text=True, timeout=PATIENCE)
        return run.returncode, json.loads(run.stdout)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout=PATIENCE)


def small_class_editor(rota_tool, source, folder):
    """The small class of the tool's tests, today's track."""
    fixtures = os.path.join(source, "tests", "fixtures", "tool")
    inputs = [os.path.join(fixtures, "creneaux.txt"), os.path.join(fixtures, "colleurs.txt")]
    clean = open(os.path.join(fixtures, "clean.csv")).read()
    return Editor(rota_tool, folder, inputs, clean)


# The class file's clean timetable of tests/fixtures/class/small.toml: two
# groups over three weeks, room B12 on Tuesday, the second Tuesday closed.
CLASS_CSV = """hour,day,month,year,length,group,colleur,matiere,salle
16,15,9,2025,1,1,M. A,Maths,
16,15,9,2025,1,2,Mme B,Maths,
14,16,9,2025,2,1,M. C,Info,B12
10,17,9,2025,1,0,none,_,
16,22,9,2025,1,1,Mme B,Maths,
16,22,9,2025,1,2,M. A,Maths,
10,24,9,2025,1,0,none,_,
16,29,9,2025,1,1,M. A,Maths,
16,29,9,2025,1,2,Mme B,Maths,
14,30,9,2025,2,1,M. C,Info,B12
10,1,10,2025,1,0,none,_,
"""


def class_file_editor(rota_tool, source, folder):
    """The small class file's timetable, edited with --class."""
    toml = os.path.join(source, "tests", "fixtures", "class", "small.toml")
    return Editor(rota_tool, folder, ["--class", toml], CLASS_CSV, "class.csv")


def with_lines(text, changes):
    lines = text.split("\n")
    for number, line in changes.items():
        lines[number - 1] = line
    return "\n".join(lines)


def test_editing(editor, browser):
    first = browser.open(editor.url, EditorTab)
    first.wait_at(0)
    second = browser.open(editor.url, EditorTab)
    second.wait_at(0)
    check(first.conflicts() == [], "the clean timetable shows conflicts")
    check(first.group_on(3) == "1", "line 3 holds group 1's colle")

    # Onto a free slot where its examiner is not free: marked, explained, confirmed.
    def marked_as_breaking():
        cell = 'td[data-line="2"]'
        check(first.eval(f"document.querySelector('{cell}').classList.contains('drop-bad')"),
              "the slot where Gamma is not free is not marked")
        check("examiner not free" in first.eval(f"document.querySelector('{cell}').title"),
              "the marked cell does not say which rule")
        first.wait("the reasons beside the pointer",
                   "!document.getElementById('tip').hidden && "
                   "document.getElementById('tip').textContent.includes('not available')")
        check(first.eval("document.querySelector('td[data-line=\"4\"]')"
                         ".classList.contains('drop-ok')"), "the free parallel slot is not marked good")

    first.drag('span.g[data-line="3"]', 'td[data-line="2"]', marked_as_breaking)
    first.wait("the confirmation", "document.getElementById('confirm').open")
    check(first.at() == 0, "the drop happened before it was confirmed")
    first.click("#confirm-drop")
    first.wait_at(1)
    conflicts = first.conflicts()
    check(len(conflicts) == 1 and conflicts[0].startswith("Group 1, Anglais, Gamma, Monday 8h, 2/9/2024:") and
          "not available" in conflicts[0] and "line" not in conflicts[0],
          f"the panel shows {conflicts}")
    check(first.eval("document.querySelector('#conflict-list li').dataset.line") == "2",
          "the panel's conflict is not the one of line 2")
    check(first.group_on(2) == "1" and first.group_on(3) is None, "the colle did not move")

    # The group and examiner views, and an entry of the panel showing its cell.
    first.click('#tabs button[data-view="groups-view"]')
    check(first.eval("document.getElementById('grid-view').offsetParent === null && "
                     "document.querySelectorAll('#groups-view section.card').length === 2"),
          "the groups' tab does not show the two groups alone")
    first.click('#conflict-list li[data-line="2"]')
    check(first.eval("document.getElementById('grid-view').offsetParent !== null && "
                     "document.querySelector('span.g[data-line=\"2\"]').closest('td')"
                     ".classList.contains('flash')"), "the conflict's entry does not show its cell")

    first.click("#undo")
    first.wait_at(0)
    check(first.conflicts() == [] and first.group_on(3) == "1", "undo left the move")
    first.click("#redo")
    first.wait_at(1)
    check(len(first.conflicts()) == 1 and first.group_on(2) == "1", "redo lost the move")
    first.click("#undo")
    first.wait_at(0)

    # Onto the free parallel slot: no question asked; then a swap with another colle.
    first.drag('span.g[data-line="3"]', 'td[data-line="4"]')
    first.wait_at(1)
    check(first.group_on(4) == "1" and first.conflicts() == [], "the move to a free slot failed")
    first.drag('span.g[data-line="7"]', 'span.g[data-line="4"]')
    first.wait_at(2)
    check(first.group_on(4) == "2" and first.group_on(7) == "1", "the two colles did not swap")

    # A long history: the views far from the one shown come back from the server.
    moves = 12
    for i in range(moves):
        source, target = (4, 3) if i % 2 == 0 else (3, 4)
        first.drag(f'span.g[data-line="{source}"]', f'td[data-line="{target}"]')
        first.wait_at(3 + i)
    for i in range(moves):
        first.click("#undo")
        first.wait_at(2 + moves - 1 - i)
    check(first.group_on(4) == "2" and first.group_on(7) == "1" and first.at() == 2,
          "undoing a long history did not come back to the swap")
    for i in range(moves):
        first.click("#redo")
        first.wait_at(3 + i)
    check(first.group_on(4) == "2", "redoing a long history did not end where it was")
    for i in range(moves):
        first.click("#undo")
        first.wait_at(2 + moves - 1 - i)

    first.click("#save")
    first.wait("the save", "document.getElementById('status').textContent.startsWith('Saved')")
    expected = with_lines(editor.clean, {3: "14,3,9,2024,1,0,none,_",
                                         4: "14,3,9,2024,1,2,Delta,Physique",
                                         7: "12,6,9,2024,1,1,Gamma,Anglais"})
    check(open(editor.csv).read() == expected, "the saved CSV is not the edited timetable")
    check(open(editor.csv + ".bak").read() == editor.clean, "the .bak is not the previous file")
    status, report = editor.check_json()
    check(status == 0 and report["conflicts"] == [], f"check finds {report['conflicts']}")

    # A drop that breaks a rule, saved: check reports what the panel showed.
    first.drag('span.g[data-line="5"]', 'td[data-line="6"]')
    first.wait("the confirmation", "document.getElementById('confirm').open")
    first.click("#confirm-drop")
    first.wait_at(3)
    shown = first.eval("[...document.querySelectorAll('#conflict-list li[data-line]')]"
                       ".map(li => Number(li.dataset.line))")
    first.click("#save")
    first.wait("the second save",
               "document.getElementById('status').textContent.startsWith('Saved') && "
               "document.getElementById('save').disabled")
    status, report = editor.check_json()
    check(status == 1, "check does not see the conflict saved")
    check([c["line"] for c in report["conflicts"]] == shown,
          f"check reports {report['conflicts']}, the page showed {shown}")

    # The second tab still edits the first version: its save is refused, its edit kept.
    second.drag('span.g[data-line="3"]', 'td[data-line="2"]')
    second.wait("the confirmation", "document.getElementById('confirm').open")
    second.click("#confirm-drop")
    second.wait_at(1)
    saved = open(editor.csv).read()
    second.click("#save")
    second.wait("the refusal", "document.body.dataset.state === 'save-refused'")
    status_text = second.eval("document.getElementById('status').textContent")
    check("another page" in status_text, f"the refusal says {status_text!r}")
    check(open(editor.csv).read() == saved, "the stale save overwrote the file")
    check(second.at() == 1 and not second.eval("document.getElementById('save').disabled"),
          "the refused page lost its edit")

    # Leaving with unsaved changes asks first.
    second.events.clear()
    second.ws.send(json.dumps({"id": 0, "method": "Page.navigate",
                               "params": {"url": "about:blank"}}))
    wait_until("the question before leaving", lambda: asked_before_leaving(second))
    second.call("Page.handleJavaScriptDialog", accept=False)


def test_class_editing(editor, browser):
    """Over a class file: the weekly limit marks a cell, a drop is saved with the rooms."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)
    check(tab.conflicts() == [], "the class's clean timetable shows conflicts")

    def marked_by_the_class():
        # M. A colles once a week at most, and has group 2 on line 7 that week.
        cell = 'td[data-line="8"]'
        check(tab.eval(f"document.querySelector('{cell}').classList.contains('drop-bad')"),
              "the slot beyond the examiner's weekly limit is not marked")
        check("over the examiner's weekly limit" in tab.eval(f"document.querySelector('{cell}').title"),
              "the marked cell does not name the weekly limit")
        check(tab.eval("document.querySelector('td[data-line=\"5\"]')"
                       ".classList.contains('drop-ok')"), "the free Wednesday is not marked good")

    tab.drag('span.g[data-line="2"]', 'td[data-line="5"]', marked_by_the_class)
    tab.wait_at(1)
    check(tab.group_on(5) == "1" and tab.group_on(2) is None, "the colle did not move")
    tab.click("#save")
    tab.wait("the save", "document.getElementById('status').textContent.startsWith('Saved')")
    expected = with_lines(CLASS_CSV, {2: "16,15,9,2025,1,0,none,_,",
                                      5: "10,17,9,2025,1,1,M. A,Maths,"})
    check(open(editor.csv).read() == expected, "the saved CSV is not the class's edited timetable")
    check(open(editor.csv + ".bak").read() == CLASS_CSV, "the .bak is not the previous file")
    status, report = editor.check_json()
    check(status == 0 and report["conflicts"] == [], f"check --class finds {report['conflicts']}")

    # A colle moved where its examiner is not free, then weeks 2 on planned again.
    tab.drag('span.g[data-line="6"]', 'td[data-line="8"]')
    tab.wait("the confirmation", "document.getElementById('confirm').open")
    tab.click("#confirm-drop")
    tab.wait_at(2)
    check(len(tab.conflicts()) == 1, f"the panel shows {tab.conflicts()}")
    check(tab.eval("!document.getElementById('replan-box').hidden"), "no re-plan over a class")
    tab.eval("document.getElementById('replan-week').value = '2'")
    tab.click("#replan")
    tab.wait("the changes", "document.getElementById('replan-confirm').open")
    changes = tab.eval("document.getElementById('replan-changes').textContent")
    check("Mme B" in changes, f"the changes shown are {changes!r}")
    tab.click("#replan-keep")
    tab.wait_at(3)
    check(tab.conflicts() == [], f"planned again, the panel shows {tab.conflicts()}")
    check(open(editor.csv).read() == expected, "planning again wrote the file")
    tab.click("#undo")
    tab.wait_at(2)
    check(len(tab.conflicts()) == 1, "one undo does not take the re-plan back")


def background(tab, selector):
    return tab.eval(f"getComputedStyle(document.querySelector('{selector}')).backgroundColor")


def test_rotation_mark_and_keys(editor, browser):
    """The amber mark of a drop that only leaves the rotation, Escape cancelling a
    drag, and the keys of undo, redo and save."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)

    # Gamma's English on week 3's free Tuesday breaks no hard rule, only the rotation.
    # Beside it, free slots where the move is good (line 4) and breaks a rule (line 2).
    amber, green, red = 'td[data-line="17"]', 'td[data-line="4"]', 'td[data-line="2"]'
    unmarked = background(tab, amber)
    end = tab.start_drag('span.g[data-line="3"]', amber)
    check(tab.eval(f"document.querySelector('{amber}').classList.contains('drop-warn') && "
                   f"!document.querySelector('{amber}').classList.contains('drop-bad')"),
          "the slot that leaves the rotation is not marked amber")
    check("not this subject's week" in tab.eval(f"document.querySelector('{amber}').title"),
          "the amber cell does not name the rotation's rule")
    check(tab.eval("document.querySelector('span.g[data-line=\"24\"]')"
                   ".classList.contains('drop-warn')"), "the colle to swap with is not amber")
    colours = {unmarked, *(background(tab, cell) for cell in (amber, green, red))}
    check(len(colours) == 4, "the free slots marked amber, green and red are not each "
          f"coloured apart from an unmarked one: {colours}")

    # Escape ends the drag at once: no ghost, no marks, and the release drops nothing.
    tab.press("Escape")
    check(tab.eval("!document.body.classList.contains('dragging') && "
                   "document.getElementById('ghost') === null && "
                   "document.getElementById('tip').hidden && document.querySelector("
                   "'.drop-ok, .drop-warn, .drop-bad, .drag-source') === null"),
          "Escape left the drag and its marks on the page")
    tab.mouse("mouseReleased", end, 0)
    settled = tab.eval("new Promise((done) => setTimeout(() => done("
                       "!document.getElementById('confirm').open && "
                       "document.body.dataset.state === 'ready'), 300))")
    check(settled and tab.at() == 0 and tab.group_on(3) == "1", "the colle dropped after Escape")

    # The same drop made: asked first as a move that leaves the rotation, then cancelled.
    tab.drag('span.g[data-line="3"]', amber)
    tab.wait("the confirmation", "document.getElementById('confirm').open")
    title = tab.eval("document.getElementById('confirm-title').textContent")
    check("leaves the rotation" in title, f"the amber drop asks {title!r}")
    tab.click("#confirm-cancel")
    tab.wait("the cancelled move", "document.getElementById('status').textContent === "
             "'Move cancelled' && document.body.dataset.state === 'ready'")
    check(tab.at() == 0 and tab.group_on(3) == "1", "the cancelled move was made")

    # Two moves, then the keys walk the history; a plain letter does nothing.
    tab.drag('span.g[data-line="3"]', 'td[data-line="4"]')
    tab.wait_at(1)
    tab.drag('span.g[data-line="7"]', 'span.g[data-line="4"]')
    tab.wait_at(2)
    keys = [("z", CTRL, 1), ("y", CTRL, 2), ("z", CTRL, 1), ("z", CTRL, 0),
            ("Z", CTRL | SHIFT, 1), ("z", META, 0), ("y", META, 1), ("z", 0, 1)]
    for key, modifiers, position in keys:
        tab.press(key, modifiers)
        tab.wait_at(position)

    # Ctrl+S saves the view shown, one move in: the swap stays to be redone.
    tab.press("s", CTRL)
    tab.wait("the save by Ctrl+S",
             "document.getElementById('status').textContent.startsWith('Saved')")
    expected = with_lines(editor.clean, {3: "14,3,9,2024,1,0,none,_",
                                         4: "14,3,9,2024,1,1,Gamma,Anglais"})
    check(open(editor.csv).read() == expected, "Ctrl+S did not save the timetable shown")
    check(tab.eval("document.getElementById('save').disabled && "
                   "!document.getElementById('redo').disabled"),
          "after Ctrl+S the page still offers to save, or lost its redo")


def active_line(tab):
    """The line of the grid's cell that has the focus, if one has it."""
    return tab.eval("(document.activeElement && document.activeElement.closest('#grid-view') &&"
                    " document.activeElement.dataset.line) || null")


def tab_into_the_grid(tab):
    """Tabs from the top of the page until a cell of the grid has the focus."""
    for _ in range(40):
        if active_line(tab) is not None:
            return
        tab.press("Tab")
    raise AssertionError("Tab never reaches the grid")


def walk_to(tab, line):
    """Moves the focus to the cell of a line with the arrow keys alone."""
    for _ in range(60):
        if active_line(tab) == str(line):
            return
        way = tab.eval(f"""(() => {{
            const cell = (e) => e.tagName === 'TD' ? e : e.closest('td');
            const from = cell(document.activeElement);
            const to = cell(document.querySelector('[data-line="{line}"]'));
            const rows = [...document.querySelectorAll('#grid-view tr')];
            const dy = rows.indexOf(to.parentElement) - rows.indexOf(from.parentElement);
            if (dy !== 0) return dy < 0 ? 'ArrowUp' : 'ArrowDown';
            return to.cellIndex < from.cellIndex ? 'ArrowLeft' : 'ArrowRight';
        }})()""")
        tab.press(way)
    raise AssertionError(f"the arrows never reach line {line}")


def wait_checked(tab):
    tab.wait("the verdicts", "!document.body.classList.contains('checking') && "
             "document.querySelector('.drop-ok') !== null")


def test_keyboard(editor, browser):
    """The keyboard alone: a move, a move that breaks a rule confirmed, one put
    back with Escape, and a save that check --class judges as the panel did."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)
    tab_into_the_grid(tab)
    walk_to(tab, 2)
    tab.press("Enter")
    wait_checked(tab)
    check(tab.eval("document.body.dataset.state") == "carrying", "Enter picked nothing up")
    walk_to(tab, 5)
    announced = tab.eval("document.getElementById('announce').textContent")
    check("Wednesday 10h, week 1" in announced and "breaks no rule" in announced,
          f"the target announced is {announced!r}")
    check(tab.eval("document.querySelector('td[data-line=\"5\"]').classList"
                   ".contains('drop-over')"), "the target chosen by the arrows is not marked")
    tab.press("Enter")
    tab.wait_at(1)
    check(tab.group_on(5) == "1" and tab.group_on(2) is None, "Enter did not drop the colle")
    check(active_line(tab) == "5", "the focus did not follow the colle")

    # Mme B's colle of week 2 where she is not free: asked, then moved anyway.
    walk_to(tab, 6)
    tab.press(" ")
    wait_checked(tab)
    walk_to(tab, 8)
    tab.press("Enter")
    tab.wait("the confirmation", "document.getElementById('confirm').open")
    tab.press("Tab")
    check(tab.eval("document.activeElement.id") == "confirm-drop", "Tab does not reach the move")
    tab.press("Enter")
    tab.wait_at(2)
    check(len(tab.conflicts()) == 1, f"the panel shows {tab.conflicts()}")

    # Picked up, carried, put back with Escape: nothing moves, no mark stays.
    walk_to(tab, 9)
    tab.press("Enter")
    wait_checked(tab)
    tab.press("ArrowUp")
    tab.press("Escape")
    check(tab.eval("document.querySelector('.drop-ok, .drop-warn, .drop-bad, .drag-source, "
                   ".drop-over') === null && document.getElementById('picked').hidden"),
          "Escape left the colle carried")
    check(tab.at() == 2 and tab.group_on(9) == "1" and active_line(tab) == "9",
          "Escape moved the colle or lost the focus")

    tab.press("s", CTRL)
    tab.wait("the save", "document.getElementById('status').textContent.startsWith('Saved')")
    expected = with_lines(CLASS_CSV, {2: "16,15,9,2025,1,0,none,_,",
                                      5: "10,17,9,2025,1,1,M. A,Maths,",
                                      6: "16,22,9,2025,1,0,none,_,",
                                      8: "10,24,9,2025,1,1,Mme B,Maths,"})
    check(open(editor.csv).read() == expected, "the saved CSV is not the keyboard's moves")
    status, report = editor.check_json()
    shown = tab.eval("[...document.querySelectorAll('#conflict-list li[data-line]')]"
                     ".map(li => Number(li.dataset.line))")
    check(status == 1 and [c["line"] for c in report["conflicts"]] == shown,
          f"check --class reports {report['conflicts']}, the panel showed lines {shown}")


def test_touch(editor, browser):
    """On a phone's screen: the grid the width of the screen, the panel folded
    below it; a long press picks a colle up, the page stays still, a tap
    drops it."""
    tab = browser.open(editor.url, EditorTab)
    tab.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1,
             mobile=True)
    tab.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    tab.call("Page.reload")
    tab.wait_at(0)
    layout = tab.eval("""(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return [box('views').width, box('panel').top >= box('views').bottom,
                document.getElementById('panel-box').open];
    })()""")
    check(layout[0] > 350 and layout[1] and not layout[2],
          f"on a 390 px screen the grid is {layout[0]} px wide, the panel below it: "
          f"{layout[1]}, unfolded: {layout[2]}")
    source = tab.center('span.g[data-line="2"]')
    tab.touch("touchStart", source)
    tab.wait("the long press", "document.body.classList.contains('holding')")
    tab.touch("touchEnd", source)
    wait_checked(tab)
    scrolled = tab.eval("[window.scrollX, window.scrollY, "
                        "document.getElementById('views').scrollLeft]")
    tab.touch("touchStart", source)
    tab.touch("touchMove", [source[0] - 150, source[1] - 150])
    tab.touch("touchEnd", [source[0] - 150, source[1] - 150])
    check(tab.eval("[window.scrollX, window.scrollY, "
                   "document.getElementById('views').scrollLeft]") == scrolled,
          "the page moved under a held colle")
    check(tab.at() == 0, "a touch away from the grid dropped the colle")
    tab.touch("touchStart", tab.center('td[data-line="5"]'))
    tab.touch("touchEnd", tab.center('td[data-line="5"]'))
    tab.wait_at(1)
    check(tab.group_on(5) == "1" and tab.group_on(2) is None, "the tap did not drop the colle")


def test_missing_colle(editor, browser):
    """A move that takes a colle out of its week: the confirmation and the
    panel name the colle left missing, with its cause."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)
    # Group 1's Maths of week 1 onto the free Wednesday of week 2.
    tab.drag('span.g[data-line="2"]', 'td[data-line="8"]')
    tab.wait("the confirmation", "document.getElementById('confirm').open")
    asked = tab.eval("document.getElementById('confirm').textContent")
    check("Group 1, Maths, week 1" in asked, f"the confirmation says {asked!r}")
    tab.click("#confirm-drop")
    tab.wait_at(1)
    missing = tab.eval("[...document.querySelectorAll('#missing-list li')]"
                       ".map(li => li.textContent)")
    check(any("Group 1, Maths, week 1" in text and "removed by hand" in text
              for text in missing), f"the panel lists as missing {missing}")
    reasons = tab.eval("document.getElementById('panel').textContent")
    check("line " not in reasons, f"the panel names a line: {reasons!r}")


# Words of either language that the page of the other must not show.
ENGLISH_WORDS = ["Undo", "Redo", "Save", "Check", "Conflicts", "Rotation", "Missing", "Group",
                 "group", "week", "Cancel", "Move anyway", "none", "free", "removed", "Loading",
                 "line"]
FRENCH_WORDS = ["Annuler", "Rétablir", "Enregistrer", "Vérification", "Conflits", "Rythme",
                "Groupe", "groupe", "semaine", "aucun", "libre", "retirée", "Déplacer"]


def shown_words(tab):
    """Every text of the page that a teacher reads or hears: the texts, the
    titles and the accessible names."""
    return tab.eval("""[document.body.innerText,
        ...[...document.querySelectorAll('[title]')].map(e => e.title),
        ...[...document.querySelectorAll('[aria-label]')].map(e => e.getAttribute('aria-label'))
    ].join(' | ')""")


def check_language(tab, lang, foreign):
    check(tab.eval("document.documentElement.lang") == lang, f"the page is not lang={lang}")
    text = shown_words(tab)
    found = [word for word in foreign if re.search(rf"\b{re.escape(word)}\b", text)]
    check(found == [], f"the {lang} page shows {found}")


def test_french_page(editor, browser):
    """A French class: every word of the page French, while a colle is dragged too."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)
    check(tab.eval("document.title").startswith("PCSI 1 — "), "the title is not the class's")
    check_language(tab, "fr", ENGLISH_WORDS)
    # The autumn holidays as a narrow marked column, with no cell to drop on;
    # the closed 11 November marked in the cells it empties.
    calendar = tab.eval("""(() => {
        const heading = document.querySelector('#grid-view th.holiday');
        const off = document.querySelector('#grid-view td.off');
        return [heading && heading.textContent.includes('Vacances'),
                heading && heading.getBoundingClientRect().width,
                document.querySelectorAll('#grid-view td.holiday [data-line], '
                                          + '#grid-view td.holiday[data-line]').length,
                off && off.textContent];
    })()""")
    check(calendar[0] and calendar[1] < 40 and calendar[2] == 0 and calendar[3] == "fermé",
          f"the calendar on the grid: {calendar}")
    colle = tab.eval("document.querySelector('span.g[data-line]').dataset.line")
    tab.start_drag(f'span.g[data-line="{colle}"]', 'td[data-line]')
    check_language(tab, "fr", ENGLISH_WORDS)
    tab.press("Escape")


def test_english_page(editor, browser):
    """An English class: no French word; then Move to… of a colle picked up."""
    tab = browser.open(editor.url, EditorTab)
    tab.wait_at(0)
    check_language(tab, "en", FRENCH_WORDS)
    tab.start_drag('span.g[data-line="2"]', 'td[data-line="8"]')
    check_language(tab, "en", FRENCH_WORDS)
    tab.press("Escape")

    # Group 1's Maths of week 1 picked up: its free Wednesday first, then the
    # Maths colles of its week and the next one to swap with.
    tab_into_the_grid(tab)
    walk_to(tab, 2)
    tab.press("Enter")
    wait_checked(tab)
    tab.click("#move-to")
    tab.wait("the targets", "document.getElementById('move-to-dialog').open")
    offered = tab.eval("[...document.querySelectorAll('#move-to-list button')]"
                       ".map(b => [Number(b.dataset.line), b.className])")
    check(offered[0] == [5, "drop-ok"] and {line for line, _ in offered} >= {3, 6, 7},
          f"Move to… offers {offered}")
    check(all(line not in (4, 9, 10, 11) for line, _ in offered),
          f"Move to… offers another subject's colle or a week too far: {offered}")
    tab.click('#move-to-list button[data-line="5"]')
    tab.wait_at(1)
    check(tab.group_on(5) == "1" and tab.group_on(2) is None, "Move to… did not move the colle")


def french_class_editor(rota_tool, source, folder):
    """The French class of busy groups, an absence and weekly limits, planned from seed 1."""
    toml = os.path.join(source, "tests", "fixtures", "class", "rules.toml")
    planned = os.path.join(folder, "planned.csv")
    subprocess.run([rota_tool, "plan", "--class", toml, "--seed", "1", "--time-limit", "0",
                    "-o", planned], capture_output=True, timeout=PATIENCE, check=True)
    return Editor(rota_tool, folder, ["--class", toml], open(planned).read(), "classe.csv")


def asked_before_leaving(tab):
    tab.ws.settimeout(0.2)
    try:
        tab.events.append(json.loads(tab.ws.recv()))
    except websocket.WebSocketTimeoutException:
        pass
    finally:
        tab.ws.settimeout(PATIENCE)
    return any(event.get("method") == "Page.javascriptDialogOpening" and
               event["params"].get("type") == "beforeunload" for event in tab.events)


def run_editor(make_editor, test, rota_tool, source, leftovers_wanted):
    folder = tempfile.mkdtemp(prefix="rota_edit_")
    editor = browser = None
    try:
        editor = make_editor(rota_tool, source, folder)
        browser = Browser(os.path.join(folder, "profile"))
        test(editor, browser)
        browser.close()
        browser = None
        status = editor.stop()
        editor = None
        check(status == 0, f"the server ended with status {status} on SIGTERM")
        leftovers = sorted(name for name in os.listdir(folder) if name != "profile")
        check(leftovers == leftovers_wanted, f"the folder holds {leftovers}")
    finally:
        if browser:
            browser.close()
        if editor:
            editor.process.kill()
            editor.process.wait(timeout=PATIENCE)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    rota_tool, source = sys.argv[1], sys.argv[2]
    run_editor(small_class_editor, test_editing, rota_tool, source, ["rota.csv", "rota.csv.bak"])
    run_editor(class_file_editor, test_class_editing, rota_tool, source,
               ["class.csv", "class.csv.bak"])
    run_editor(small_class_editor, test_rotation_mark_and_keys, rota_tool, source,
               ["rota.csv", "rota.csv.bak"])
    run_editor(class_file_editor, test_keyboard, rota_tool, source, ["class.csv", "class.csv.bak"])
    run_editor(class_file_editor, test_touch, rota_tool, source, ["class.csv"])
    run_editor(class_file_editor, test_missing_colle, rota_tool, source, ["class.csv"])
    run_editor(class_file_editor, test_english_page, rota_tool, source, ["class.csv"])
    run_editor(french_class_editor, test_french_page, rota_tool, source,
               ["classe.csv", "planned.csv"])
    print("edit in Chromium: every step passed")


if __name__ == "__main__":
    main()
