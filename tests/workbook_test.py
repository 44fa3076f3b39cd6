#!/usr/bin/env python3
"""The workbook that export --xlsx and plan --xlsx write, of a class and of
today's track, read back by Debian's openpyxl: every line of the timetable
CSV in its cell of the class grid and in its group's and its examiner's
sheet, and nothing else there; the holiday weeks shaded columns and the days
off marked in the cells they empty; the free slots' rows folded by
--hide-free; the lines in conflict red; the lines
outside the class's slots on a sheet of their own; the sheets' names in the
class's language and valid for Excel; the panes frozen and the print set;
names that a spreadsheet would take for formulas written as text, and a name
longer than a cell holds cut.

Usage: workbook_test.py ROTA_TOOL SOURCE_DIR. Every run is bounded in time.
"""

import csv
import datetime
import json
import os
import subprocess
import sys
import tempfile
import tomllib
import zipfile

import openpyxl

PATIENCE = 120  # seconds for one run of rota_tool

WORDS = {
    "en": {"days": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"],
           "short": ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
           "week": "W", "group": "Group ", "free slot": "free slot", "free": "free",
           "outside": "Outside the slots", "subject": "Subject", "closed": "closed",
           "holiday": "hol.", "holidays": "Holidays",
           "holiday titles": {"Toussaint": "Toussaint holidays"},
           "statistics": "Statistics", "examiner": "Examiner"},
    "fr": {"days": ["lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"],
           "short": ["lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."],
           "week": "S", "group": "Groupe ", "free slot": "cr\u00e9neau libre", "free": "libre",
           "outside": "Hors cr\u00e9neaux", "subject": "Mati\u00e8re", "closed": "ferm\u00e9",
           "holiday": "vac.", "holidays": "Vacances",
           "holiday titles": {"Toussaint": "Vacances de la Toussaint"},
           "statistics": "Statistiques", "examiner": "Examinateur"},
}

FORBIDDEN_IN_SHEET_NAMES = set("[]:*?/\\")
CELL_AT_MOST = 32767  # characters of a cell


def cell(text):
    """A name as its cell holds it: cut with an ellipsis to what a cell holds."""
    return text if len(text) <= CELL_AT_MOST else text[:CELL_AT_MOST - 1] + "\u2026"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run(rota_tool, *args):
    subprocess.run([rota_tool, *args], check=True, capture_output=True, timeout=PATIENCE)


def plan_class(rota_tool, toml, csv_path, *more):
    run(rota_tool, "plan", "--class", toml, "--seed", "1", "--quiet", "-o", csv_path, *more)


class Line:
    """A line of the timetable CSV."""

    def __init__(self, number, fields):
        hour, day, month, year, length, group = (int(f) for f in fields[:6])
        self.number = number
        self.start = datetime.date(year, month, day)
        self.monday = self.start - datetime.timedelta(days=self.start.weekday())
        self.hours = f"{hour}h\u2013{hour + length}h"
        self.hour = hour
        self.group = group
        self.examiner = cell(fields[6])
        self.subject = cell(fields[7])
        self.room = cell(fields[8]) if len(fields) > 8 and fields[8] else None
        self.taken = not (group == 0 and self.examiner == "none" and self.subject == "_")


def read_lines(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], [Line(n, row) for n, row in enumerate(rows[1:], start=2)]


def values(sheet):
    """The values of a sheet's cells, row by row. openpyxl reads the escape
    _x005F_ as the underscore it stands for, as Excel does."""
    return list(sheet.iter_rows(values_only=True))


def days_off(toml):
    """The class's days off: "holiday" or "closed" by day, and the holidays'
    names by the Monday of each of their weeks."""
    with open(toml, "rb") as f:
        calendar = tomllib.load(f)["calendar"]
    off, names = {}, {}
    for kind in ("holidays", "closed"):
        for span in calendar.get(kind, []):
            if isinstance(span, dict):
                first, last = span["first_day"], span["last_day"]
            else:
                first, last = (span[0], span[-1]) if isinstance(span, list) else (span, span)
            for n in range((last - first).days + 1):
                day = first + datetime.timedelta(days=n)
                off.setdefault(day, kind)
                if isinstance(span, dict) and "name" in span:
                    names.setdefault(day - datetime.timedelta(days=day.weekday()), span["name"])
    return off, names


class Workbook:
    def __init__(self, path, language, rooms):
        self.book = openpyxl.load_workbook(path)
        self.path = path
        self.say = WORDS[language]
        self.labels = 5 if rooms else 4
        grid = values(self.book["Colloscope"])
        self.mondays = [m.date() for m in grid[2][self.labels:]]
        # A holiday column has no week number over its Monday.
        self.week_labels = dict(zip(self.mondays, grid[1][self.labels:]))
        self.week_mondays = [m for m in self.mondays if self.week_labels[m] is not None]

    def week_label(self, line):
        return self.week_labels[line.monday]

    def grid(self):
        """The cells of the weeks of colles that hold something, by row heading and Monday."""
        cells = {}
        for row in values(self.book["Colloscope"])[3:]:
            for monday, value in zip(self.mondays, row[self.labels:]):
                if value is not None and monday in self.week_mondays:
                    cells[(row[:self.labels], monday)] = value
        return cells

    def holiday_columns(self):
        """Each holiday column by its Monday: its cells from the header rows down."""
        sheet = self.book["Colloscope"]
        return {monday: [row[self.labels + k] for row in sheet.iter_rows()]
                for k, monday in enumerate(self.mondays) if monday not in self.week_mondays}

    def table(self, sheet_name):
        return values(self.book[sheet_name])[2:]

    def examiner_sheets(self):
        """Each examiner's sheet by the title of its first cell: "M. A — Maths"."""
        return {sheet["A1"].value: sheet.title for sheet in self.book
                if sheet.title not in ("Colloscope", self.say["statistics"], self.say["outside"])
                and not sheet.title.startswith(self.say["group"])}


def row_of(book, line):
    """A line's row of the grid but for its room: its examiner at its start,
    or the free slots at that start."""
    day = book.say["days"][line.start.weekday()]
    who = (line.subject, line.examiner) if line.taken else (book.say["free slot"], None)
    return who + (day, line.hours)


def cell_value(book, lines, room):
    """A cell of colles holds their groups, a number for one alone; a cell of
    free slots how many are free; each with its room when the row's differ."""
    if lines[0].taken:
        if len(lines) == 1 and not room(lines[0]):
            return lines[0].group
        return " ".join(f"{line.group}{room(line)}" for line in lines)
    return ("" if len(lines) == 1 else f"{len(lines)} ") + book.say["free"] + room(lines[0])


def expected_grid(book, lines, off):
    """What each cell holds: its lines, or the day off that empties it."""
    rows = {}
    for line in lines:
        rows.setdefault(row_of(book, line), []).append(line)
    expected = {}
    for row, here in rows.items():
        in_cells = len({line.room for line in here}) > 1
        heading = row + ((None if in_cells else here[0].room,) if book.labels == 5 else ())
        room = (lambda line: f" ({line.room})" if in_cells and line.room else "")
        by_week = {}
        for line in here:
            by_week.setdefault(line.monday, []).append(line)
        for monday, week_lines in by_week.items():
            expected[(heading, monday)] = cell_value(book, week_lines, room)
        for monday in book.week_mondays:
            day = monday + datetime.timedelta(days=book.say["days"].index(row[2]))
            if monday not in by_week and day in off:
                word = "holiday" if off[day] == "holidays" else "closed"
                expected[(heading, monday)] = book.say[word]
    return expected


def table_row(book, line, *cells):
    return (book.week_label(line), book.say["short"][line.start.weekday()],
            datetime.datetime.combine(line.start, datetime.time()), line.hours) + cells


def by_start(lines):
    return sorted(lines, key=lambda line: (line.start, line.hour))


def check_lines(book, lines, off, outside_numbers=()):
    """Every line in its cell of the grid and in its group's and examiner's
    sheet, every day off in the cells it empties, and nothing else."""
    inside = [line for line in lines if line.number not in outside_numbers]
    grid = book.grid()
    expected = expected_grid(book, inside, off)
    for key, value in expected.items():
        check(grid.get(key) == value,
              f"{book.path}: grid cell {key}: {grid.get(key)!r}, not {value!r}")
    check(set(grid) == set(expected),
          f"{book.path}: grid cells that no line holds: {set(grid) - set(expected)}")
    colles = by_start(line for line in inside if line.taken)
    for group in sorted({line.group for line in colles}):
        rows = [table_row(book, line, line.subject, line.examiner)
                + ((line.room,) if book.labels == 5 else ())
                for line in colles if line.group == group]
        got = book.table(book.say["group"] + str(group))
        check(got == rows, f"{book.path}: group {group}'s sheet:\n{got}\nnot\n{rows}")
    sheets = book.examiner_sheets()
    for examiner, subject in sorted({(line.examiner, line.subject) for line in colles
                                     if line.examiner != "none"}):
        rows = [table_row(book, line, line.group) + ((line.room,) if book.labels == 5 else ())
                for line in colles if (line.examiner, line.subject) == (examiner, subject)]
        title = f"{examiner} \u2014 {subject}"
        check(title in sheets, f"{book.path}: no sheet titled {title!r} in {sorted(sheets)}")
        got = book.table(sheets[title])
        check(got == rows, f"{book.path}: {examiner}'s sheet:\n{got}\nnot\n{rows}")


def check_sheet_names(book, first_sheets):
    names = book.book.sheetnames
    check(names[:len(first_sheets)] == first_sheets, f"{book.path}: sheets {names}")
    check(len({name.lower() for name in names}) == len(names), f"{book.path}: clashing {names}")
    for name in names:
        check(len(name) <= 31 and not FORBIDDEN_IN_SHEET_NAMES & set(name)
              and not name.startswith("'") and not name.endswith("'"),
              f"{book.path}: sheet name {name!r} is not one Excel takes")


def check_layout(book):
    """Frozen panes below the header rows and beside the row headings; printed
    on A4, one page wide, the header rows on each page; the grid and the
    statistics landscape, the tables portrait."""
    layouts = {"Colloscope": (f"{openpyxl.utils.get_column_letter(book.labels + 1)}4", "$1:$3"),
               book.say["statistics"]: ("A2", "$1:$1")}
    for sheet in book.book:
        frozen, titles = layouts.get(sheet.title, ("A3", "$1:$2"))
        check(sheet.freeze_panes == frozen, f"{sheet.title}: panes frozen at {sheet.freeze_panes}")
        setup = sheet.page_setup
        landscape = sheet.title in layouts
        check(setup.orientation == ("landscape" if landscape else "portrait"),
              f"{sheet.title}: {setup.orientation}")
        check(str(setup.paperSize) == "9", f"{sheet.title}: paper {setup.paperSize}")
        check(sheet.sheet_properties.pageSetUpPr.fitToPage, f"{sheet.title}: not fitted")
        check(setup.fitToWidth in (None, 1) and setup.fitToHeight == 0,
              f"{sheet.title}: fitted {setup.fitToWidth} wide, {setup.fitToHeight} high")
        check(sheet.print_title_rows == titles, f"{sheet.title}: rows {sheet.print_title_rows}")


def check_statistics(book, lines, report, outside_numbers=()):
    """Per group, each subject's colles in the weeks of colles, counted from
    the CSV, and those the check finds missing; per examiner, the colles of
    each week and in all, a week without one left empty."""
    colles = [line for line in lines if line.taken and line.number not in outside_numbers
              and line.monday in book.week_mondays]
    skipped = report["skipped"] if report else []
    rows = values(book.book[book.say["statistics"]])
    subjects = [name for name in rows[2][1:] if name is not None]
    check(set(subjects) == {line.subject for line in colles} | {s["subject"] for s in skipped},
          f"statistics' subjects {subjects}")
    groups = [row for row in rows[4:] if row[0] is not None and isinstance(row[0], int)]
    check([row[0] for row in groups] == sorted({line.group for line in colles} | {1, 2}),
          f"statistics' groups {[row[0] for row in groups]}")
    for row in groups:
        figures = []
        for subject in subjects:
            figures += [sum(1 for line in colles if (line.group, line.subject) == (row[0], subject)),
                        sum(1 for s in skipped if (s["group"], s["subject"]) == (row[0], subject))]
        check(list(row[1:1 + len(figures)]) == figures,
              f"group {row[0]}'s figures {row[1:]}, not {figures}")
    start = next(n for n, row in enumerate(rows) if row[0] == book.say["examiner"]) + 1
    got = {(row[0], row[1]): row[2:2 + len(book.week_mondays) + 1] for row in rows[start:]}
    expected = {}
    for line in colles:
        if line.examiner == "none":
            continue
        weeks = expected.setdefault((line.examiner, line.subject), [0] * len(book.week_mondays))
        weeks[book.week_mondays.index(line.monday)] += 1
    expected = {who: tuple(n or None for n in weeks) + (sum(weeks),)
                for who, weeks in expected.items()}
    check(got == expected, f"examiners' figures {got}, not {expected}")


def check_report(rota_tool, toml, csv_path):
    """What check --class finds in the timetable."""
    done = subprocess.run([rota_tool, "check", "--class", toml, csv_path, "--json"],
                          capture_output=True, timeout=PATIENCE)
    return json.loads(done.stdout)


def check_no_formula(path):
    book = openpyxl.load_workbook(path)
    for sheet in book:
        for row in sheet.iter_rows():
            for cell in row:
                check(cell.data_type != "f",
                      f"{path}: {sheet.title}!{cell.coordinate} is a formula")
    with zipfile.ZipFile(path) as archive:
        for name in archive.namelist():
            if name.startswith("xl/worksheets/"):
                check(b"<f>" not in archive.read(name), f"{path}: {name} holds a formula")


def small_class(source, folder, language, renames=()):
    with open(os.path.join(source, "tests", "fixtures", "class", "small.toml"),
              encoding="utf-8") as f:
        text = f.read()
    text = text.replace('language = "en"', f'language = "{language}"')
    for old, new in renames:
        text = text.replace(old, new)
    path = os.path.join(folder, f"class-{language}.toml")
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


HOLIDAY_FILL = "FFD9D9D9"
CONFLICT_FILL = "FFFFD6D6"


def check_holidays(book, names):
    """Each calendar week between two weeks of colles a holiday column: shaded,
    with its Monday, the holiday's words down its rows."""
    columns = book.holiday_columns()
    first, last = book.week_mondays[0], book.week_mondays[-1]
    between = {first + datetime.timedelta(weeks=n) for n in range((last - first).days // 7)}
    check(set(columns) == between - set(book.week_mondays), f"holiday columns {sorted(columns)}")
    sheet = book.book["Colloscope"]
    for monday, cells in columns.items():
        header, day, band = cells[1], cells[2], cells[3]
        check(day.value.date() == monday, f"holiday column of {monday}: {day.value}")
        words = (book.say["holiday titles"][names[monday]] if monday in names
                 else book.say["holidays"])
        check(band.value == words, f"holiday column of {monday}: {band.value!r}, not {words!r}")
        for shaded in (header, day, band):
            check(shaded.fill.fgColor.rgb == HOLIDAY_FILL,
                  f"{shaded.coordinate}: fill {shaded.fill.fgColor.rgb}, not the holidays'")
        down = f"{band.coordinate}:{band.column_letter}{sheet.max_row}"
        check(down in {str(r) for r in sheet.merged_cells.ranges}, f"no band {down}")
    week_header = book.book["Colloscope"].cell(2, book.labels + 1)
    check(week_header.fill.fgColor.rgb != HOLIDAY_FILL, "a week of colles shaded as holidays")


# The two parallel Monday slots of the small class, then each in a room of
# its own, so that a row of the grid holds lines in both.
MONDAY_SLOTS = """[[slot]]
day = "Mon"
hour = 16
hours = 1
count = 2
"""
ROOMED_MONDAY_SLOTS = "".join(f"""[[slot]]
day = "Mon"
hour = 16
hours = 1
room = "{room}"

""" for room in ("A1", "A2"))


def check_free_rows(book, folded):
    """The rows of free slots, and they alone, in an outline that a button
    folds: folded from the start with --hide-free."""
    sheet = book.book["Colloscope"]
    for row in sheet.iter_rows(min_row=4):
        free = row[0].value == book.say["free slot"]
        shape = sheet.row_dimensions[row[0].row]
        check((shape.outlineLevel == 1) == free and (bool(shape.hidden) == (free and folded)),
              f"row {row[0].row}: outline {shape.outlineLevel}, hidden {shape.hidden}")


def check_conflict_marked(book, line):
    """A line in conflict red in its cell of the grid and in its group's sheet."""
    grid = book.book["Colloscope"]
    column = book.labels + 1 + book.mondays.index(line.monday)
    cells = [row[column - 1] for row in grid.iter_rows(min_row=4)
             if row[0].value == line.subject and row[1].value == line.examiner
             and row[2].value == book.say["days"][line.start.weekday()]]
    check(len(cells) == 1 and cells[0].fill.fgColor.rgb == CONFLICT_FILL,
          f"line {line.number}'s cell is not marked: {[c.fill.fgColor.rgb for c in cells]}")
    sheet = book.book[book.say["group"] + str(line.group)]
    check(all(c.fill.fgColor.rgb == CONFLICT_FILL for c in sheet["A3":"G3"][0]),
          f"line {line.number} is not marked in its group's sheet")


def class_workbook(rota_tool, source, folder):
    """The small class planned over a week of holidays and a closed day, with
    a colle on a Thursday, where it has no slot."""
    toml = small_class(source, folder, "en", [
        ("closed = [2025-09-23]", "holidays = [[2025-09-22, 2025-09-28]]\nclosed = [2025-09-30]"),
        (MONDAY_SLOTS, ROOMED_MONDAY_SLOTS)])
    csv_path = os.path.join(folder, "class.csv")
    plan_class(rota_tool, toml, csv_path)
    with open(csv_path, encoding="utf-8") as f:
        text = f.read().splitlines()
    # The first colle given to a group 3 the class does not have: a conflict.
    first = text[1].split(",")
    text[1] = ",".join(first[:5] + ["3"] + first[6:])
    with open(csv_path, "w", encoding="utf-8") as out:
        out.write("\n".join(text + ["8,18,9,2025,1,1,M. A,Maths,"]) + "\n")
    xlsx = os.path.join(folder, "class.xlsx")
    run(rota_tool, "export", csv_path, "--class", toml, "--xlsx", xlsx, "--hide-free")
    _, lines = read_lines(csv_path)
    book = Workbook(xlsx, "en", rooms=True)
    check_free_rows(book, folded=True)
    outside = lines[-1]
    off, names = days_off(toml)
    check_lines(book, lines, off, outside_numbers={outside.number})
    check_holidays(book, names)
    check_conflict_marked(book, lines[0])
    check_statistics(book, lines, check_report(rota_tool, toml, csv_path),
                     outside_numbers={outside.number})
    check_sheet_names(book, ["Colloscope", "Statistics", "Group 1", "Group 2"])
    check(book.book.sheetnames[-1] == "Outside the slots", f"sheets {book.book.sheetnames}")
    check(book.table("Outside the slots") == [table_row_outside(outside)],
          f"outside sheet: {book.table('Outside the slots')}")
    marked = book.book["Outside the slots"]["A3":"I3"][0]
    check(all(c.fill.fgColor.rgb == CONFLICT_FILL for c in marked),
          f"the line outside the slots is not marked: {[c.fill.fgColor.rgb for c in marked]}")
    check_layout(book)


def table_row_outside(line):
    return ("W1", "Thu", datetime.datetime.combine(line.start, datetime.time()), line.hours,
            line.group, line.subject, line.examiner, line.room, line.number)


def french_plan_workbook(rota_tool, source, folder):
    """plan --xlsx beside the timetable, in the class's French, over a
    holiday that the class file names."""
    toml = small_class(source, folder, "fr", [
        ("closed = [2025-09-23]",
         'holidays = [{ first_day = 2025-09-22, last_day = 2025-09-28, name = "Toussaint" }]')])
    csv_path = os.path.join(folder, "fr.csv")
    xlsx = os.path.join(folder, "fr.xlsx")
    plan_class(rota_tool, toml, csv_path, "--xlsx", xlsx)
    _, lines = read_lines(csv_path)
    book = Workbook(xlsx, "fr", rooms=True)
    check_free_rows(book, folded=False)
    off, names = days_off(toml)
    check_lines(book, lines, off)
    check_holidays(book, names)
    check_statistics(book, lines, check_report(rota_tool, toml, csv_path))
    check_sheet_names(book, ["Colloscope", "Statistiques", "Groupe 1", "Groupe 2"])
    header = values(book.book["Colloscope"])[1]
    check(header[0] == "Mati\u00e8re" and header[5] == "S1", f"French header {header}")
    check_layout(book)


# Names a spreadsheet reads as formulas, numbers or escapes when typed in.
SPECIAL_NAMES = [
    ('"M. A"', '"=SUM(A1:A3)"'),
    ('"Mme B"', '"+33 \\"6\\" d\'Arc [B]/?"'),
    ('"M. C"', '"-1\\nline feed"'),
    ('"Info"', '"@Info _x0041_"'),
]
# A room longer than a cell holds.
LONG_ROOM = "B" * 40000


def special_names_workbook(rota_tool, source, folder):
    toml = small_class(source, folder, "en", SPECIAL_NAMES + [('"B12"', f'"{LONG_ROOM}"')])
    csv_path = os.path.join(folder, "special.csv")
    xlsx = os.path.join(folder, "special.xlsx")
    plan_class(rota_tool, toml, csv_path, "--xlsx", xlsx)
    _, lines = read_lines(csv_path)
    names = {line.examiner for line in lines} | {line.subject for line in lines}
    for wanted in ("=SUM(A1:A3)", "+33 \"6\" d'Arc [B]/?", "-1\nline feed", "@Info _x0041_"):
        check(wanted in names, f"the timetable lacks {wanted!r}: {names}")
    check(any(line.room == cell(LONG_ROOM) != LONG_ROOM for line in lines), "no long room")
    book = Workbook(xlsx, "en", rooms=True)
    check_lines(book, lines, days_off(toml)[0])
    check_sheet_names(book, ["Colloscope", "Statistics", "Group 1", "Group 2"])
    check_no_formula(xlsx)


def classic_workbooks(rota_tool, source, folder):
    """Today's track: plan --xlsx beside its timetable, and plain export of
    that timetable, each the same colles in their cells."""
    examples = os.path.join(source, "examples")
    csv_path = os.path.join(folder, "classic.csv")
    planned, exported = os.path.join(folder, "planned.xlsx"), os.path.join(folder, "exported.xlsx")
    run(rota_tool, "plan", os.path.join(examples, "creneaux.txt"),
        os.path.join(examples, "colleurs.txt"), "--weeks", "6", "--groups", "15", "--seed", "1",
        "--quiet", "-o", csv_path, "--xlsx", planned)
    run(rota_tool, "export", csv_path, "--xlsx", exported)
    _, lines = read_lines(csv_path)
    for xlsx in (planned, exported):
        book = Workbook(xlsx, "en", rooms=False)
        check_lines(book, lines, {})
        check_statistics(book, lines, None)
        check_sheet_names(book, ["Colloscope", "Statistics", "Group 1", "Group 2"])
        check_layout(book)


SHEETS_OF_GROUPS_AND_EXAMINERS = 1000  # at most in a workbook


def many_groups_workbook(rota_tool, folder):
    """A timetable of more groups than a workbook has sheets for: the first
    groups have theirs, the colles of the others and of every examiner are
    on a sheet of the groups left and one of the examiners left."""
    n = SHEETS_OF_GROUPS_AND_EXAMINERS + 100
    first = datetime.date(2025, 9, 1)
    days = [first + datetime.timedelta(days=k) for k in range(n)]
    csv_path = os.path.join(folder, "many.csv")
    with open(csv_path, "w", encoding="utf-8") as out:
        out.write("hour,day,month,year,length,group,colleur,matiere\n")
        for k, day in enumerate(days):
            out.write(f"8,{day.day},{day.month},{day.year},1,{k + 1},E{k + 1},Maths\n")
    xlsx = os.path.join(folder, "many.xlsx")
    run(rota_tool, "export", csv_path, "--xlsx", xlsx)
    book = openpyxl.load_workbook(xlsx)
    groups = [f"Group {g}" for g in range(1, SHEETS_OF_GROUPS_AND_EXAMINERS + 1)]
    names = [name for name in book.sheetnames if name not in ("Colloscope", "Statistics")]
    check(names == groups + ["Other groups", "Other examiners"], f"sheets {names[-5:]}")
    _, lines = read_lines(csv_path)

    def rows_of(lines):
        return [(f"W{(line.monday - days[0]).days // 7 + 1}",
                 datetime.datetime.combine(line.start, datetime.time()), line.group,
                 line.examiner, line.number) for line in lines]

    def table(name):
        return [(row[0], row[2], row[4], row[6], row[7]) for row in values(book[name])[2:]]

    left = [line for line in lines if line.group > SHEETS_OF_GROUPS_AND_EXAMINERS]
    check(table("Other groups") == rows_of(left), "the colles of the groups left")
    check(table("Other examiners") == rows_of(lines), "the colles of the examiners left")


def left_out_grid_workbook(rota_tool, source, folder):
    """A class of more weeks than a grid is read over: the sheet Colloscope
    says so in its place, and the sheets of the groups follow as always."""
    toml = small_class(source, folder, "en", [("weeks = 3", "weeks = 101")])
    csv_path = os.path.join(folder, "long.csv")
    xlsx = os.path.join(folder, "long.xlsx")
    plan_class(rota_tool, toml, csv_path, "--xlsx", xlsx)
    book = openpyxl.load_workbook(xlsx)
    note = book["Colloscope"]["A2"].value
    check(note == "The class grid is left out, larger than 100 weeks or 1000000 cells.",
          f"in place of the grid: {note!r}")
    check(book.sheetnames[2:4] == ["Group 1", "Group 2"], f"sheets {book.sheetnames}")
    _, lines = read_lines(csv_path)
    last = by_start(line for line in lines if line.taken and line.group == 1)[-1]
    got = values(book["Group 1"])[-1]
    check(got[2].date() == last.start and got[3] == last.hours,
          f"group 1's last row {got}, not its colle of {last.start}")


def main():
    rota_tool, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        class_workbook(rota_tool, source, folder)
        french_plan_workbook(rota_tool, source, folder)
        special_names_workbook(rota_tool, source, folder)
        left_out_grid_workbook(rota_tool, source, folder)
        classic_workbooks(rota_tool, source, folder)
        many_groups_workbook(rota_tool, folder)
    print("the workbooks read back cell for cell")


if __name__ == "__main__":
    main()
