#!/usr/bin/env python3
"""The game's page in the system's headless Chromium, driven through the DevTools protocol.

    tests/web/browser_test.py SITE_FOLDER [unittest options]

Serves SITE_FOLDER on 127.0.0.1 (nothing goes anywhere else) and plays the real page:
- the title renders: its screenshot matches the desktop's title picture by content (a grid of
  mean colours, so the animated hint may move), and a touch drag irons the first garment;
- the autoplay completes two levels, a reload keeps the stored level, and a second tab takes
  the save over from the first, which stops, so two tabs never write over each other;
- no page prints a console error or throws.
The page tells its state in window.wfGame and window.Module.wfSave (apps/web/main.cpp,
src/backends/web/WebGlue.js).
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = None
SERVER = None
BASE = None


def start_server(site):
    port_file = os.path.join(tempfile.mkdtemp(prefix="wf-serve-"), "port")
    env = dict(os.environ, WF_SERVE_QUIET="1")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), site, "--port-file", port_file],
                              stdout=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 10
    while not os.path.exists(port_file):
        if time.monotonic() > deadline or server.poll() is not None:
            server.kill()
            raise RuntimeError("the static server did not start")
        time.sleep(0.05)
    with open(port_file) as f:
        return server, f"http://127.0.0.1:{int(f.read())}/"


def grid_difference(a, b, columns=27, rows=48):
    """Per cell of the grid, the largest channel difference of the mean colours (0..255)."""
    cells_a, cells_b = a.blocks(columns, rows), b.blocks(columns, rows)
    return [max(abs(x - y) for x, y in zip(ca, cb)) for ca, cb in zip(cells_a, cells_b)]


PLAYING = "window.wfGame && window.wfGame.playing"
SAVE_IDLE = "window.Module && Module.wfSave && Module.wfSave.loaded && Module.wfSave.idle"


class BrowserCase(unittest.TestCase):
    def setUp(self):
        self.browser = cdp.Browser()
        self.pages = []

    def tearDown(self):
        try:
            for page in self.pages:
                problems = page.console_problems()
                self.assertEqual(problems, [], "the page reported errors")
        finally:
            self.browser.close()

    def open(self, query=""):
        page = self.browser.page()
        self.pages.append(page)
        page.navigate(BASE + query)
        return page


class TitleAndTouch(BrowserCase):
    def test_title_renders_and_a_touch_drag_irons_the_first_garment(self):
        page = self.open("?seed=1")
        page.wait_for(PLAYING, 30, "the title")
        self.assertEqual(page.evaluate("wfGame.level"), 1, "a fresh save starts at level 1")
        # The title settles within its first second (the desktop picture is its frame 60).
        time.sleep(1.5)
        shot = page.screenshot()
        self.assertEqual((shot.width, shot.height), (540, 960))
        reference = cdp.load_png(os.path.join(ROOT, "docs", "screenshots", "title.png"))
        diff = grid_difference(shot, reference)
        close = sum(1 for d in diff if d <= 24) / len(diff)
        mean = sum(diff) / len(diff)
        self.assertGreater(close, 0.95, f"only {close:.1%} of the title matches the desktop's (mean {mean:.1f})")
        self.assertLess(mean, 6.0, "the title differs from the desktop's")

        # Hold and drag across the board, as a player's finger would. Sound waits for that
        # first touch: the browser lets a page play only after a gesture.
        self.assertEqual(page.evaluate("wfGame.bar"), 0)
        self.assertFalse(page.evaluate("wfGame.sound"), "sound before any touch")
        page.touch("touchStart", 270, 760)
        x, step = 270, 14
        for i in range(160):
            x += step
            if x > 450 or x < 90:
                step = -step
            page.touch("touchMove", x, 760 - (i % 40) * 6)
            time.sleep(0.025)
        page.touch("touchEnd", x, 700)
        page.wait_for("wfGame.bar > 0", 15, "the garment's bar to rise")
        self.assertGreater(page.evaluate("wfGame.bar"), 0)
        self.assertTrue(page.evaluate("wfGame.sound"), "no sound after the first touch")


class AutoplayAndSave(BrowserCase):
    def test_autoplay_two_levels_then_the_save_survives_a_reload_and_passes_to_a_second_tab(self):
        page = self.open("?autoplay=1&levels=2&seed=1")
        page.wait_for(PLAYING, 30, "the game")
        page.wait_for("wfGame.autoplayDone || wfGame.autoplayFailure", 300, "the autoplay")
        self.assertEqual(page.evaluate("wfGame.autoplayFailure"), "")
        self.assertEqual(page.evaluate("wfGame.autoplayLevels"), 2)
        lines = page.console_lines()
        self.assertTrue(any("autoplay: completed 2 levels" in line for line in lines), lines[-5:])
        # The autosave writes within a second and then copies into IndexedDB.
        time.sleep(1.5)
        page.wait_for(SAVE_IDLE, 15, "the save copied into IndexedDB")
        self.assertEqual(page.evaluate("Module.wfSave.failures"), 0)

        page.navigate(BASE + "?seed=1")
        page.wait_for(PLAYING, 30, "the game after the reload")
        self.assertEqual(page.evaluate("wfGame.level"), 3, "the stored level is the one after the two played")

        # A second tab of the same page: the first hands the save over and stops.
        second = self.open("?seed=1")
        second.wait_for(PLAYING, 30, "the game in the second tab")
        page.wait_for("Module.wfSave.yielded", 10, "the first tab to hand over")
        self.assertEqual(second.evaluate("wfGame.level"), 3)
        frame = page.evaluate("wfGame.frame")
        time.sleep(0.5)
        self.assertEqual(page.evaluate("wfGame.frame"), frame, "the first tab still runs")
        self.assertIn("another tab", page.evaluate("document.getElementById('note').textContent"))


def main():
    global SITE, SERVER, BASE
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        sys.exit("usage: browser_test.py SITE_FOLDER (a built site: ./wf web --build-only)")
    SITE = os.path.abspath(sys.argv[1])
    SERVER, BASE = start_server(SITE)
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
    finally:
        SERVER.terminate()
        SERVER.wait()


if __name__ == "__main__":
    main()
