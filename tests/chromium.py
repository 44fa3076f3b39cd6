"""Debian's headless Chromium, driven through the DevTools protocol with
python3-websocket, for the tests of the pages: a browser of its own on a new
empty profile, and its tabs. Every wait is bounded.
"""

import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

PATIENCE = 20  # seconds for any one thing to happen


def wait_until(what, probe, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


# DevTools' modifier bits of a key event.
CTRL, META, SHIFT = 2, 4, 8


class Tab:
    """One page of the browser, over its DevTools WebSocket."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=PATIENCE, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise AssertionError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)
        raise AssertionError(f"no answer to {method}")

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait(self, what, expression):
        return wait_until(what, lambda: self.eval(expression))

    def center(self, selector):
        point = self.eval(f"""(() => {{
            const e = document.querySelector({json.dumps(selector)});
            if (!e) return null;
            e.scrollIntoView({{block: 'center', inline: 'center'}});
            const r = e.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];
        }})()""")
        check(point is not None, f"nothing matches {selector}")
        return point

    def mouse(self, kind, point, buttons):
        # A tab behind another draws no frame, and its input waits for one.
        self.call("Page.bringToFront")
        self.call("Input.dispatchMouseEvent", type=kind, x=point[0], y=point[1], button="left",
                  buttons=buttons, clickCount=1)

    def click(self, selector):
        point = self.center(selector)
        self.mouse("mousePressed", point, 1)
        self.mouse("mouseReleased", point, 0)

    # The codes of the named keys that the tests press.
    NAMED_KEYS = {"Escape": ("Escape", 27), "Enter": ("Enter", 13), " ": ("Space", 32),
                  "Tab": ("Tab", 9), "ArrowLeft": ("ArrowLeft", 37), "ArrowUp": ("ArrowUp", 38),
                  "ArrowRight": ("ArrowRight", 39), "ArrowDown": ("ArrowDown", 40),
                  "Home": ("Home", 36), "End": ("End", 35), "PageUp": ("PageUp", 33),
                  "PageDown": ("PageDown", 34)}

    def press(self, key, modifiers=0):
        """Presses and releases one key: a letter, or a named key such as Escape."""
        letter = key not in self.NAMED_KEYS
        code, virtual = (f"Key{key.upper()}", ord(key.upper())) if letter else \
            self.NAMED_KEYS[key]
        self.call("Page.bringToFront")
        # The keys that type a character send it, as a keyboard does.
        text = {"Enter": "\r", " ": " "}.get(key)
        for kind in ("rawKeyDown", "char", "keyUp") if text else ("rawKeyDown", "keyUp"):
            extra = {"text": text} if kind == "char" else {}
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=virtual, modifiers=modifiers, **extra)

    def touch(self, kind, point):
        """One touch event at a point of the page: touchStart, touchMove or touchEnd."""
        self.call("Page.bringToFront")
        points = [] if kind == "touchEnd" else [{"x": point[0], "y": point[1]}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


class Browser:
    def __init__(self, profile):
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--remote-debugging-port=0", "--window-size=1600,1000",
                 f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        program = shutil.which("chromium")
        check(program is not None, "Debian's chromium must be installed (.ci/deps does it)")
        self.process = subprocess.Popen([program, *flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        active = os.path.join(profile, "DevToolsActivePort")
        self.port = int(wait_until("Chromium's DevTools port",
                                   lambda: os.path.exists(active) and
                                   open(active).read().split("\n")[0]))

    def endpoint(self, path, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method)
        with urllib.request.urlopen(request, timeout=PATIENCE) as answer:
            return json.load(answer)

    def open(self, url, tab_class=Tab):
        target = self.endpoint("/json/new?" + url, method="PUT")
        return tab_class(target["webSocketDebuggerUrl"])

    def close(self):
        self.process.kill()
        self.process.wait(timeout=PATIENCE)


@contextlib.contextmanager
def browser_in_new_folder(prefix):
    """A browser on a profile in a new temporary folder, and the folder for
    the test's files; the browser closed and the folder removed after."""
    folder = tempfile.mkdtemp(prefix=prefix)
    browser = None
    try:
        browser = Browser(os.path.join(folder, "profile"))
        yield browser, folder
    finally:
        if browser:
            browser.close()
        shutil.rmtree(folder, ignore_errors=True)
