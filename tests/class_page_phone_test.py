#!/usr/bin/env python3
"""The class page that plan --class --html writes, read on a phone in
Debian's headless Chromium: a 390 px wide screen lays the page out at its own
width (the page has a viewport), no table of a group or examiner runs past
the screen's right edge, the index's links bring each group's and
examiner's table into view below the index that stays at the top, and the
grid scrolls sideways with its examiners' names kept in view.

Usage: class_page_phone_test.py ROTA_TOOL SOURCE_DIR. Every wait is bounded.
"""

import os
import subprocess
import sys

from chromium import PATIENCE, browser_in_new_folder, check

PHONE_WIDTH_PX = 390


def planned_page(rota_tool, source, folder):
    """The page of the 16 groups' class planned with seed 1."""
    toml = os.path.join(source, "tests", "fixtures", "class", "sixteen.toml")
    html = os.path.join(folder, "sixteen.html")
    subprocess.run([rota_tool, "plan", "--class", toml, "--seed", "1", "--quiet", "-o",
                    os.path.join(folder, "sixteen.csv"), "--html", html],
                   check=False, capture_output=True, timeout=PATIENCE)
    check(os.path.exists(html), "plan --class wrote no page")
    return html


def on_a_phone(tab):
    tab.call("Emulation.setDeviceMetricsOverride", width=PHONE_WIDTH_PX, height=844,
             deviceScaleFactor=3, mobile=True)
    tab.call("Emulation.setTouchEmulationEnabled", enabled=True)


def test_laid_out_at_the_phones_width(tab):
    width = tab.eval("document.documentElement.clientWidth")
    check(width == PHONE_WIDTH_PX, f"the page is laid out {width}px wide on a "
          f"{PHONE_WIDTH_PX}px phone")
    overflowing = tab.eval("""[...document.querySelectorAll('section.card')]
        .filter(card => card.scrollWidth > card.clientWidth ||
                        card.getBoundingClientRect().right > document.documentElement.clientWidth)
        .map(card => card.id)""")
    check(overflowing == [], f"tables run past the screen's edge: {overflowing}")
    page_width = tab.eval("document.documentElement.scrollWidth")
    check(page_width <= PHONE_WIDTH_PX, f"the page scrolls sideways: {page_width}px wide")


def reached(tab, target):
    """Whether `target` starts in view, below the index kept at the top."""
    return tab.eval(f"""(() => {{
        const top = document.querySelector({target!r}).getBoundingClientRect().top;
        const below = document.getElementById('index').getBoundingClientRect().bottom;
        return top >= below - 1 && top < innerHeight / 2;
    }})()""")


def follow(tab, link, target):
    tab.eval("scrollTo(0, document.body.scrollHeight)")
    tab.click(link)
    tab.wait(f"{link} to bring {target} into view", f"""(() => {{
        const top = document.querySelector({target!r}).getBoundingClientRect().top;
        return top < innerHeight / 2;
    }})()""")
    check(reached(tab, target), f"{link} leaves {target} out of view or under the index")


def test_index_reaches_every_table(tab):
    groups = tab.eval("[...document.querySelectorAll('section.card[id^=\"group-\"]')]"
                      ".map(card => card.id)")
    check(len(groups) == 16, f"the page has group tables {groups}")
    for group in groups:
        follow(tab, f'#index a[href="#{group}"]', f"#{group}")
    examiners = tab.eval("document.querySelectorAll('section.card.examiner').length")
    follow(tab, f'#index a[href="#examiner-{examiners}"]', f"#examiner-{examiners}")
    follow(tab, '#index a[href="#grid"]', "#class-grid")


def test_grid_keeps_its_examiners_in_view(tab):
    tab.eval("document.getElementById('class-grid').scrollIntoView()")
    moved = tab.eval("""(() => {
        const box = document.querySelector('.grid-scroll');
        box.scrollLeft = box.scrollWidth;
        return box.scrollLeft;
    })()""")
    check(moved > 0, "the grid does not scroll sideways")
    left, edge = tab.eval("""[document.querySelector('#class-grid th.examiner')
                                  .getBoundingClientRect().left,
                              document.querySelector('.grid-scroll').getBoundingClientRect().left]""")
    check(abs(left - edge) <= 1, f"scrolled sideways, the examiners' names start at {left}px, "
          f"not at the grid's edge {edge}px")


def main():
    rota_tool, source = sys.argv[1], sys.argv[2]
    with browser_in_new_folder("rota_phone_") as (browser, folder):
        page = planned_page(rota_tool, source, folder)
        tab = browser.open("about:blank")
        on_a_phone(tab)
        tab.call("Page.navigate", url="file://" + page)
        tab.wait("the page", "document.readyState === 'complete' && "
                 "document.getElementById('index') !== null")
        test_laid_out_at_the_phones_width(tab)
        test_index_reaches_every_table(tab)
        test_grid_keeps_its_examiners_in_view(tab)
    print("class page read on a phone in Chromium: every step passed")


if __name__ == "__main__":
    main()
