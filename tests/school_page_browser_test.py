#!/usr/bin/env python3
"""The page that export --school --html writes for the example school, read
in Debian's headless Chromium: each class's box hides its own class's free
slots and no other's, and its style is the class page's (the totals in
bold). Usage: school_page_browser_test.py ROTA_TOOL SOURCE_DIR. Every wait
is bounded.
"""

import os
import shutil
import subprocess
import sys

from chromium import PATIENCE, browser_in_new_folder, check


def school_page(rota_tool, source, folder):
    examples = os.path.join(folder, "examples")
    shutil.copytree(os.path.join(source, "examples"), examples)
    school = os.path.join(examples, "school.toml")
    timetables = os.path.join(folder, "out")
    page = os.path.join(folder, "school.html")
    for args in (["plan", "--school", school, "-o", timetables, "--seed", "1"],
                 ["export", "--school", school, timetables, "--html", page]):
        subprocess.run([rota_tool, *args], check=True, capture_output=True, timeout=PATIENCE)
    return page


def hidden_free_rows(tab, section):
    return tab.eval(f"Array.from(document.getElementById('{section}').querySelectorAll("
                    "'tbody.free-slots')).filter(b => getComputedStyle(b).display === 'none')"
                    ".length")


def test_each_box_hides_its_class(tab, sections):
    for ticked in sections:
        tab.eval(f"document.getElementById('{ticked}/hide-free').checked = true")
        for section in sections:
            hidden = hidden_free_rows(tab, section)
            check((hidden > 0) == (section == ticked),
                  f"the box of {ticked} ticked, {section} hides {hidden} free slot blocks")
        tab.eval(f"document.getElementById('{ticked}/hide-free').checked = false")


def test_totals_styled(tab, sections):
    for section in sections:
        weight = tab.eval(f"getComputedStyle(document.getElementById('{section}/totals')"
                          ".querySelector('p')).fontWeight")
        check(weight == "700", f"the totals of {section} are not bold: {weight}")


SECTIONS = ("mpsi", "pcsi")  # the example classes' files, whose names set their ids


def main():
    rota_tool, source = sys.argv[1], sys.argv[2]
    with browser_in_new_folder("rota_school_page_") as (browser, folder):
        tab = browser.open("file://" + school_page(rota_tool, source, folder))
        tab.wait("the page", "document.getElementById('examiners') !== null")
        test_each_box_hides_its_class(tab, SECTIONS)
        test_totals_styled(tab, SECTIONS)
    print("school page in Chromium: every step passed")


if __name__ == "__main__":
    main()
