#!/usr/bin/env python3
"""The class page that export --class --html writes, printed to PDF by
Debian's headless Chromium on the page's own A4 pages: no heading ends a
page while what follows it starts the next, and a table under a heading stays
on one page; the box that hides the free slots hides them from the print.
The tagged PDF's structure tree says on which pages each heading and each
table were laid out, and which rows of the grid were printed.

A class of 16 groups over 30 weeks prints its grid landscape on at most two
pages, its header row on each, every column within the page; its group
tables portrait, three or four to a page, and no group's or examiner's table
split over two pages.

A spacer put before the table of the lines outside the class's slots moves it
and its heading down, step by step over a page's height, as a longer class
grid would: some step leaves the heading just above a page's foot.

Usage: class_page_print_test.py ROTA_TOOL SOURCE_DIR. Every wait is bounded.
"""

import base64
import os
import re
import subprocess
import sys

from chromium import PATIENCE, browser_in_new_folder, check

HEADINGS = {"H1", "H2", "H3"}
PAGE_HEIGHT_PX = 794  # an A4 landscape page, 210 mm, in CSS pixels
A4_LANDSCAPE_WIDTH_PX = 1062  # 297 mm less the two margins of 8 mm
STEP_PX = 40  # well below the outside table's height, so no step jumps over its window

# The kids of a structure element: a marked content reference with its page,
# another element, or a number marking content on the element's own page.
KID = re.compile(rb"<<(.*?)>>|(\d+) 0 R|(\d+)", re.S)
PAGE = re.compile(rb"/Pg (\d+) 0 R")


def planned_page(rota_tool, toml, folder):
    """The page of the class file's timetable planned with seed 1."""
    csv = os.path.join(folder, "sixteen.csv")
    html = os.path.join(folder, "sixteen.html")
    subprocess.run([rota_tool, "plan", "--class", toml, "--seed", "1", "--quiet", "-o", csv,
                    "--html", html], check=False, capture_output=True, timeout=PATIENCE)
    check(os.path.exists(html), f"plan --class {toml} wrote no page")
    return html


def class_page(rota_tool, source, folder):
    """The page of the small class file's planned timetable, with ten colles
    on a Thursday, where the class has no slot, listed under the grid."""
    toml = os.path.join(source, "tests", "fixtures", "class", "small.toml")
    csv = os.path.join(folder, "class.csv")
    html = os.path.join(folder, "class.html")
    subprocess.run([rota_tool, "plan", "--class", toml, "--seed", "1", "--quiet", "-o", csv],
                   check=True, capture_output=True, timeout=PATIENCE)
    with open(csv, "a") as out:
        for hour in range(8, 18):
            out.write(f"{hour},18,9,2025,1,{1 + hour % 2},M. A,Maths,\n")
    subprocess.run([rota_tool, "export", csv, "--class", toml, "--html", html],
                   check=True, capture_output=True, timeout=PATIENCE)
    return html


def pdf_objects(pdf):
    """The objects of a PDF by number, cut at the offsets of its cross-reference table."""
    xref = int(re.findall(rb"startxref\s+(\d+)", pdf)[-1])
    entries = re.findall(rb"(\d{10}) \d{5} ([nf])", pdf[xref:])
    offsets = sorted((int(offset), number) for number, (offset, kind) in enumerate(entries)
                     if kind == b"n")
    ends = [offset for offset, _ in offsets[1:]] + [xref]
    return {number: pdf[offset:end] for (offset, number), end in zip(offsets, ends)}


def refs(text):
    return [int(number) for number in re.findall(rb"(\d+) 0 R", text)]


def page_numbers(objects):
    """The page index of each page object, walking the page tree from the catalog."""
    catalog = next(body for body in objects.values() if b"/Type /Catalog" in body)
    pages = []

    def walk(number):
        body = objects[number]
        if re.search(rb"/Type /Pages\b", body):
            for kid in refs(re.search(rb"/Kids \[(.*?)\]", body, re.S).group(1)):
                walk(kid)
        else:
            pages.append(number)

    walk(int(re.search(rb"/Pages (\d+) 0 R", catalog).group(1)))
    return {number: index for index, number in enumerate(pages)}


class Element:
    """A structure element: its role, the elements under it in order, and the
    pages of the content marked as its own."""

    def __init__(self, body, page_of):
        self.role = re.search(rb"/S /(\w+)", body).group(1).decode()
        kids = re.search(rb"/K (\[[^\]]*\]|<<.*?>>|\d+ 0 R|\d+)", body, re.S)
        start, end = kids.span() if kids else (0, 0)
        own_page = PAGE.search(body[:start] + body[end:])
        self.children = []
        self.pages = set()
        for reference, child, _ in KID.findall(body, start, end):
            if reference:
                page = PAGE.search(reference) or own_page
                self.pages.add(page_of[int(page.group(1))])
            elif child:
                self.children.append(int(child))
            else:
                self.pages.add(page_of[int(own_page.group(1))])


def structure(pdf):
    objects = pdf_objects(pdf)
    page_of = page_numbers(objects)
    return {number: Element(body, page_of) for number, body in objects.items()
            if body.split(b"obj", 1)[1].lstrip().startswith(b"<</Type /StructElem")}


def pages_of(elements, number):
    element = elements[number]
    pages = set(element.pages)
    for child in element.children:
        pages |= pages_of(elements, child)
    return pages


def headings_and_followers(elements):
    """Each heading with the element that follows it under the same parent."""
    for parent in elements.values():
        for heading, follower in zip(parent.children, parent.children[1:]):
            if elements[heading].role in HEADINGS:
                yield heading, follower


def print_faults(elements):
    faults = []
    for heading, follower in headings_and_followers(elements):
        role, follows = elements[heading].role, elements[follower].role
        heading_pages, follower_pages = pages_of(elements, heading), pages_of(elements, follower)
        if max(heading_pages) != min(follower_pages):
            faults.append(f"{role} ends page {max(heading_pages) + 1}, the {follows} after it "
                          f"starts page {min(follower_pages) + 1}")
        if follows == "Table" and len(follower_pages) > 1:
            faults.append(f"the table under an {role} spans pages "
                          f"{min(follower_pages) + 1} to {max(follower_pages) + 1}")
    return faults


def outside_table_page(elements):
    """The first page of the one table that follows a second-level heading:
    the lines outside the class's slots."""
    return next(min(pages_of(elements, follower))
                for heading, follower in headings_and_followers(elements)
                if elements[heading].role == "H2" and elements[follower].role == "Table")


def in_order(elements, number):
    """The elements under `number`, itself first, in the order of the page."""
    yield number
    for child in elements[number].children:
        yield from in_order(elements, child)


def grid_index(tab):
    """The place of the class grid among the page's tables, which the
    structure tree lists in the same order."""
    return tab.eval("[...document.querySelectorAll('table')]"
                    ".indexOf(document.getElementById('class-grid'))")


def grid_rows(elements, index):
    """The rows printed of the page's class grid, its table number `index`."""
    grid = tables_in_order(elements)[index]
    return sum(elements[number].role == "TR" for number in in_order(elements, grid))


def printed_pdf(tab):
    answer = tab.call("Page.printToPDF", preferCSSPageSize=True, generateTaggedPDF=True)
    return base64.b64decode(answer["data"])


def printed(tab):
    return structure(printed_pdf(tab))


def landscape_pages(pdf):
    """The pages, by index, whose media box is wider than high."""
    objects = pdf_objects(pdf)
    landscape = set()
    for number, index in page_numbers(objects).items():
        box = re.search(rb"/MediaBox \[([\d.\s]+)\]", objects[number]).group(1).split()
        if float(box[2]) > float(box[3]):
            landscape.add(index)
    return landscape


def tables_in_order(elements):
    document = next(number for number, element in elements.items()
                    if element.role == "Document")
    return [number for number in in_order(elements, document)
            if elements[number].role == "Table"]


def sixteen_group_faults(pdf, groups, index):
    """What breaks the print of a class of `groups` groups whose page holds
    the grid as its table number `index`, then a table per group, then one
    per examiner."""
    elements = structure(pdf)
    landscape = landscape_pages(pdf)
    tables = tables_in_order(elements)
    grid = tables[index]
    group_tables = tables[index + 1:index + 1 + groups]
    examiner_tables = tables[index + 1 + groups:]
    grid_pages = pages_of(elements, grid)
    header = next(child for child in in_order(elements, grid) if elements[child].role == "TR")
    faults = print_faults(elements)
    if len(grid_pages) > 2:
        faults.append(f"the grid prints on {len(grid_pages)} pages")
    if not grid_pages <= landscape:
        faults.append(f"the grid's pages {sorted(grid_pages)} are not all landscape")
    if pages_of(elements, header) != grid_pages:
        faults.append(f"the grid's header row prints on pages {sorted(pages_of(elements, header))}"
                      f" of its pages {sorted(grid_pages)}")
    tables_on = {}
    for table in group_tables + examiner_tables:
        pages = pages_of(elements, table)
        if len(pages) > 1 or pages & landscape:
            faults.append(f"a group's or examiner's table prints on pages {sorted(pages)}, "
                          f"landscape ones {sorted(pages & landscape)}")
        if table in group_tables:
            tables_on[min(pages)] = tables_on.get(min(pages), 0) + 1
    for page in sorted(tables_on)[:-1]:
        if tables_on[page] not in (3, 4):
            faults.append(f"page {page + 1} holds {tables_on[page]} group tables")
    return faults


def test_sixteen_groups(tab):
    """Printed as it is, then with a spacer above the grid that pushes it over
    two pages, where its header row must print on both."""
    index = grid_index(tab)
    faults = sixteen_group_faults(printed_pdf(tab), 16, index)
    tab.eval("document.getElementById('class-grid')"
             ".insertAdjacentHTML('beforebegin', '<div style=\"height: 400px\"></div>')")
    faults += [f"the grid pushed down: {fault}"
               for fault in sixteen_group_faults(printed_pdf(tab), 16, index)]
    check(faults == [], "the class of 16 groups prints badly:\n" + "\n".join(faults))


def test_grid_within_the_page(tab):
    """Laid out for print at the width of an A4 landscape page within its
    margins, the grid's last column ends inside it."""
    tab.call("Emulation.setEmulatedMedia", media="print")
    tab.call("Emulation.setDeviceMetricsOverride", width=A4_LANDSCAPE_WIDTH_PX, height=800,
             deviceScaleFactor=1, mobile=False)
    right = tab.eval("document.getElementById('class-grid').getBoundingClientRect().right")
    check(right <= A4_LANDSCAPE_WIDTH_PX,
          f"the grid ends at {right}px, past the page's {A4_LANDSCAPE_WIDTH_PX}px")


def test_breaks(tab):
    tab.eval("document.getElementById('outside')"
             ".insertAdjacentHTML('beforebegin', '<div id=\"spacer\"></div>')")
    faults = []
    outside_pages = set()
    for height in range(0, PAGE_HEIGHT_PX, STEP_PX):
        tab.eval(f"document.getElementById('spacer').style.height = '{height}px'")
        elements = printed(tab)
        faults += [f"spacer of {height}px: {fault}" for fault in print_faults(elements)]
        outside_pages.add(outside_table_page(elements))
    check(faults == [], "printed, the page breaks badly:\n" + "\n".join(faults))
    check(len(outside_pages) > 1, "the spacer never moved the outside table to another page")


def test_free_slots_box(tab):
    """The box that hides the free slots hides them from the print too."""
    rows = tab.eval("document.querySelectorAll('#class-grid tr').length")
    free = tab.eval("document.querySelectorAll('#class-grid tbody.free-slots tr').length")
    check(free > 0, "the class grid has no free slot to hide")
    for ticked, rows_printed in ((False, rows), (True, rows - free)):
        tab.eval(f"document.getElementById('hide-free').checked = {str(ticked).lower()}")
        shown = grid_rows(printed(tab), grid_index(tab))
        check(shown == rows_printed, f"the box {'ticked' if ticked else 'left blank'}, the "
              f"grid of {rows} rows with {free} free prints {shown} rows")


def main():
    rota_tool, source = sys.argv[1], sys.argv[2]
    with browser_in_new_folder("rota_print_") as (browser, folder):
        tab = browser.open("file://" + class_page(rota_tool, source, folder))
        tab.wait("the page", "document.readyState === 'complete' && "
                 "document.getElementById('outside') !== null")
        test_breaks(tab)
        test_free_slots_box(tab)
        sixteen = browser.open("file://" + planned_page(
            rota_tool, os.path.join(source, "tests", "fixtures", "class", "sixteen.toml"),
            folder))
        sixteen.wait("the page of 16 groups", "document.readyState === 'complete'")
        test_sixteen_groups(sixteen)
        test_grid_within_the_page(sixteen)
    print("class page printed in Chromium: every step passed")


if __name__ == "__main__":
    main()
