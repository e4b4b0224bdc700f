"""The web build in headless Chromium, on a phone's viewport with touch: it loads and draws, it
tells the native program's story, it draws the native program's picture, a finger steers it and
a tap on the next-level button goes on. Prints the page's figures (first frame, frames a second).

    /usr/bin/python3 tests/web/browser_test.py --web build/web --orvo build/test/apps/orvo/orvo
"""

import argparse
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

ARGS = None
PHONE = (390, 844, 3)  # CSS pixels and device pixel ratio of a common phone
# The project's screen is 1080x1920 with y upwards; the HUD's next-level button sits at
# (540, 560) and the canvas stretches that screen over the viewport.
NEXT_BUTTON = (540 / 1080, 1 - 560 / 1920)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def native(*args):
    # A sanitizer build's leak check would count the GL driver's own allocations.
    env = dict(os.environ, LSAN_OPTIONS="suppressions=" + os.path.join(
        ARGS.assets, "..", "tests", "render_gl", "lsan.supp"))
    run = subprocess.run([ARGS.orvo, *args, "--assets", ARGS.assets], capture_output=True,
                         timeout=600, env=env)
    if run.returncode != 0:
        raise AssertionError("native orvo %s failed (%d): %s" %
                             (" ".join(args), run.returncode, run.stderr.decode()))
    return run.stdout.decode()


class WebBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(_Quiet, directory=ARGS.web)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = "http://127.0.0.1:%d/index.html" % cls.server.server_address[1]
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.shutdown()

    def open(self, args=None, viewport=PHONE):
        page = self.browser.new_page()
        self.addCleanup(page.close)
        page.emulate_phone(*viewport)
        url = self.base + ("?args=" + urllib.parse.quote(args) if args else "")
        page.goto(url)
        page.wait_for("window.orvo && window.orvo.state !== 'loading'", 60, "the data to load")
        return page

    def assertNoErrors(self, page):
        self.assertEqual(page.errors(), [], "the page wrote errors")

    def test_page_loads_draws_and_reports_its_figures(self):
        page = self.open()
        page.wait_for("window.orvo.frames > 0", 60, "the first frame")
        first = page.evaluate("window.orvo.firstFrameMs")
        frames, start = page.evaluate("window.orvo.frames"), time.monotonic()
        time.sleep(5)
        rate = (page.evaluate("window.orvo.frames") - frames) / (time.monotonic() - start)
        self.assertIsNotNone(first)
        self.assertEqual(page.evaluate("window.orvo.state"), "running")
        self.assertNoErrors(page)
        print("\nweb figures: first frame %.0f ms after navigation, %.1f frames a second at "
              "%dx%d CSS px x%d" % (first, rate, *PHONE), file=sys.stderr)

    def test_story_of_every_level_matches_the_native_program(self):
        want = native("run", "--all", "--autopilot")
        page = self.open("run --all --autopilot")
        page.wait_for("window.orvo.state === 'exited'", 600, "the story to end")
        self.assertEqual(page.evaluate("window.orvo.exitCode"), 0)
        got = "".join(line + "\n" for line in page.log_lines())
        self.assertEqual(got, want)
        self.assertNoErrors(page)

    def test_picture_of_a_moment_matches_the_native_shot(self):
        width, height = 540, 960
        size = "%dx%d" % (width, height)
        for at, pilot in (("2", ""),  # the opening camera over the waiting crowd
                          ("7.5", " --autopilot")):  # the crowd running between doors
            with self.subTest(at=at), tempfile.TemporaryDirectory() as folder:
                out = os.path.join(folder, "native.png")
                command = "shot --level 1 --at %s --size %s%s" % (at, size, pilot)
                native(*command.split(), "--out", out)
                page = self.open(command, (width, height, 1))
                page.wait_for("window.orvo.shotReady", 120, "the shot")
                got = png.read(page.screenshot(0, 0, width, height))
                with open(out, "rb") as f:
                    want = png.read(f.read())
                if ARGS.keep:
                    with open(os.path.join(ARGS.keep, "web_shot_%s.png" % at), "wb") as f:
                        f.write(page.screenshot(0, 0, width, height))
                off = png.share_off(got, want, 32)
                print("\nweb shot at %s s: %.2f%% of pixels off by more than 32" % (at, off * 100),
                      file=sys.stderr)
                self.assertLess(off, 0.02, "%.1f%% of pixels off by more than 32" % (off * 100))
                self.assertNoErrors(page)

    def test_a_finger_drag_steers_the_master_through_the_side_it_chose(self):
        width, height, _ = PHONE
        # Level 1's first door: +6 on the left, -4 on the right, a post between them where the
        # master starts. A drag of a fifth of the screen moves him about 1.8 m on its 8 m lane.
        for side, dx, want in (("left", -0.2, "door Door1 passed through +6"),
                               ("right", 0.2, "door Door1 passed through -4")):
            with self.subTest(side=side):
                page = self.open("play --level 1")
                page.wait_for_line("the Start stage begins", 60)
                # A finger held down starts the run once the opening has played.
                x, y = width * 0.5, height * 0.75
                page.touch("touchStart", [(x, y)])
                page.wait_for_line("the Play stage begins", 60)
                for step in range(1, 11):
                    page.touch("touchMove", [(x + dx * width * step / 10, y)])
                    time.sleep(0.03)
                page.wait_for_line("door Door1 passed", 60)
                page.touch("touchEnd", [])
                passed = [line for line in page.log_lines() if "door Door1 passed" in line]
                self.assertIn(want, passed[0], page.log_lines())
                self.assertNoErrors(page)

    def test_a_tap_on_the_next_level_button_after_a_win_loads_level_2(self):
        # At one device pixel a CSS pixel: the autopilot steers each drawn frame, and the
        # software renderer draws a phone's three pixels a point at a handful of frames a second.
        width, height, _ = PHONE
        page = self.open("play --level 1 --autopilot", (width, height, 1))
        page.wait_for_line("the HUD shows", 300)
        self.assertTrue(any("WIN" in line for line in page.log_lines()), page.log_lines())
        point = (width * NEXT_BUTTON[0], height * NEXT_BUTTON[1])
        page.touch("touchStart", [point])
        page.touch("touchEnd", [])
        page.wait_for_line("scene level_02 loaded", 60)
        self.assertNoErrors(page)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the web build's folder (index.html)")
    parser.add_argument("--orvo", required=True, help="the native program, for its story")
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                         "assets"))
    parser.add_argument("--keep", help="a folder to keep the browser's pictures in")
    ARGS, rest = parser.parse_known_args()
    ARGS.web, ARGS.orvo, ARGS.assets = (os.path.abspath(p) for p in
                                        (ARGS.web, ARGS.orvo, ARGS.assets))
    if not os.path.isfile(os.path.join(ARGS.web, "index.html")):
        parser.error("no index.html in %s: build it with scripts/web.sh" % ARGS.web)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
