"""A small client of Chromium's DevTools protocol: starts a headless Chromium, opens a page in
a tab of its own and drives it (phone emulation, touches, scripts, console, screenshots).

    with Browser() as browser:
        page = browser.new_page()
        page.emulate_phone(390, 844, 3)
        page.goto("http://127.0.0.1:8123/index.html")
        page.wait_for("window.orvo && window.orvo.frames > 0", 30)
        print(page.console)        # [(type, text), ...] in the order the page wrote them

Needs Debian's python3-websocket; Chromium is found on PATH or in ORVO_CHROMIUM.
"""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

# Without these Chromium keeps dialling out; on a closed network each try is an error.
QUIET_FLAGS = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--no-first-run", "--no-default-browser-check",
    "--disable-default-apps", "--mute-audio",
]
# WebGL 2 without a GPU: ANGLE on SwiftShader, the software renderer Chromium ships.
WEBGL_FLAGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]


class CdpError(RuntimeError):
    pass


def find_chromium():
    path = os.environ.get("ORVO_CHROMIUM") or shutil.which("chromium") or \
        shutil.which("chromium-browser")
    if not path:
        raise CdpError("no chromium on PATH (set ORVO_CHROMIUM to its path)")
    return path


def _read_words(path):
    try:
        with open(path) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


class Browser:
    def __init__(self, timeout=30):
        self._dir = tempfile.mkdtemp(prefix="orvo_chromium_")
        args = [find_chromium(), "--headless=new", "--remote-debugging-port=0",
                "--user-data-dir=" + self._dir, "--window-size=540,960"]
        args += QUIET_FLAGS + WEBGL_FLAGS
        # Chromium's sandbox refuses root; a developer's own account keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        self._log = open(os.path.join(self._dir, "chromium.log"), "w")
        self._process = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self._dir, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while len(_read_words(port_file)) < 2:
            if self._process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise CdpError("chromium did not start: see its log")
            time.sleep(0.05)
        port, path = _read_words(port_file)[:2]
        self._ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path),
                                               timeout=timeout, suppress_origin=True)
        self._next_id = 0
        self._events = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "_ws", None):
            try:
                self._ws.close()
            except OSError:
                pass
            self._ws = None
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._log.close()
        shutil.rmtree(self._dir, ignore_errors=True)

    def call(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            self._ws.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                reply = json.loads(self._ws.recv())
            except websocket.WebSocketTimeoutException:
                raise CdpError("%s got no answer in %d s" % (method, timeout)) from None
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise CdpError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            if "method" in reply:
                self._events.append(reply)

    def take_events(self, session):
        mine = [e for e in self._events if e.get("sessionId") == session]
        self._events = [e for e in self._events if e.get("sessionId") != session]
        return mine

    def new_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})
        return Page(self, target, session["sessionId"])


class Page:
    def __init__(self, browser, target, session):
        self._browser = browser
        self._target = target
        self._session = session
        self.console = []     # (type, text): console calls, uncaught exceptions, log entries
        for domain in ("Runtime", "Page", "Log"):
            self.call(domain + ".enable")

    def call(self, method, params=None, timeout=60):
        result = self._browser.call(method, params, self._session, timeout)
        self._drain()
        return result

    def _drain(self):
        for event in self._browser.take_events(self._session):
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", "")))
                                for a in params.get("args", []))
                self.console.append((params.get("type"), text))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                text = details.get("exception", {}).get("description") or details.get("text")
                self.console.append(("exception", text))
            elif method == "Log.entryAdded":
                entry = params.get("entry", {})
                self.console.append(("log-" + entry.get("level", ""), entry.get("text", "")))

    def close(self):
        self._browser.call("Target.closeTarget", {"targetId": self._target})

    def emulate_phone(self, width, height, scale):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale,
                   "mobile": scale != 1, "screenOrientation":
                   {"type": "portraitPrimary", "angle": 0}})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def goto(self, url):
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise CdpError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what=None):
        """The expression's value once it is truthy; CdpError when it stays falsy."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression, timeout)
            if value:
                return value
            if time.monotonic() > deadline:
                raise CdpError("waited %d s for %s" % (timeout, what or expression))
            time.sleep(0.05)

    def wait_for_line(self, text, timeout):
        """Waits until a console.log line contains `text`."""
        self.wait_for("true", 1)
        deadline = time.monotonic() + timeout
        while not any(kind == "log" and text in line for kind, line in self.console):
            if time.monotonic() > deadline:
                raise CdpError("waited %d s for a line with '%s'" % (timeout, text))
            time.sleep(0.05)
            self.evaluate("0")

    def log_lines(self):
        return [line for kind, line in self.console if kind == "log"]

    def errors(self):
        return [(kind, line) for kind, line in self.console
                if kind in ("error", "assert", "exception", "log-error")]

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y)] in CSS pixels."""
        self.call("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y} for x, y in points]})

    def screenshot(self, x, y, width, height):
        data = self.call("Page.captureScreenshot",
                         {"format": "png", "clip": {"x": x, "y": y, "width": width,
                                                    "height": height, "scale": 1}})["data"]
        return base64.b64decode(data)
