#!/usr/bin/env python3
"""The browser build's size and speed, against baselines measured in the same run.

    bench/WebBench.py SITE_FOLDER DESKTOP_LAUNCHER

- download: the page, script and module gzip'd (-9), as a static host would send them;
  baseline: the same files uncompressed. Goal: under 4 MB.
- load: from navigation to the title's first frame in headless Chromium, a fresh profile
  each time (median of 3); baseline: the page's own DOMContentLoaded in the same load. Goal: under 2 s.
- ironing frame: level 1 played by the autoplay at 540x960, the mean time between frames
  while the first garment is being ironed, in headless Chromium (SwiftShader WebGL2)
  against the desktop launcher drawing the same autoplay offscreen on Mesa's llvmpipe
  (frames 150 to 450, the first garment's ironing, timed by the difference of two runs).
  Goal: the browser's frame at most 2x the desktop's. The browser's frames come from its
  animation loop, so it cannot show less than a 60 Hz frame (16.7 ms).
Ends with one goal line per goal.
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser_test  # noqa: E402
import cdp  # noqa: E402

SITE_FILES = ("index.html", "wrinklefree.js", "wrinklefree.wasm")


def goal(name, measured, target, met):
    print(f"goal {name}: {measured} (goal {target}) {'met' if met else 'missed'}", flush=True)
    return met


def download_sizes(site):
    raw = zipped = 0
    for name in SITE_FILES:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        zipped += len(gzip.compress(data, 9))
        print(f"  {name}: {len(data) / 1e6:.2f} MB, {len(gzip.compress(data, 9)) / 1e6:.2f} MB gzip'd")
    return raw, zipped


def load_times(base, rounds=3):
    game, bare = [], []
    for _ in range(rounds):
        browser = cdp.Browser()
        try:
            page = browser.page()
            page.navigate(base + "?seed=1")
            page.wait_for(browser_test.PLAYING, 60, "the title")
            game.append(page.evaluate("wfGame.firstPlayFrameAt"))
            # The page itself, before the game's script has arrived: what the browser alone needs.
            bare_ms = page.evaluate("performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd")
            bare.append(bare_ms)
        finally:
            browser.close()
    return statistics.median(game), statistics.median(bare)


def web_ironing_frame(base):
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.navigate(base + "?autoplay=1&levels=1&seed=1")
        page.wait_for(browser_test.PLAYING, 60, "the game")
        page.wait_for("wfGame.bar > 5", 120, "the ironing")
        f0, t0 = page.evaluate("[wfGame.frame, performance.now()]")
        deadline = time.monotonic() + 120
        while True:
            frame, now, bar = page.evaluate("[wfGame.frame, performance.now(), wfGame.bar]")
            if bar > 60 or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        cpu = page.evaluate(f"wfGame.frameMs.slice(-{max(frame - f0, 1)})")
        return (now - t0) / max(frame - f0, 1), statistics.median(cpu), frame - f0
    finally:
        browser.close()


def desktop_run_seconds(launcher, frames):
    with tempfile.TemporaryDirectory(prefix="wf-bench-") as scratch:
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
        t0 = time.monotonic()
        subprocess.run([launcher, "--autoplay", "--seed", "1", "--data-dir", os.path.join(scratch, "data"),
                        "--frames", str(frames), "--screenshot", os.path.join(scratch, "shot.png")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        return time.monotonic() - t0


def desktop_ironing_frame(launcher):
    first, last = 150, 450
    samples = []
    for _ in range(3):
        samples.append((desktop_run_seconds(launcher, last) - desktop_run_seconds(launcher, first)) / (last - first))
    return statistics.median(samples) * 1000.0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, launcher = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server, base = browser_test.start_server(site)
    try:
        raw, zipped = download_sizes(site)
        print(f"download: {zipped / 1e6:.2f} MB gzip'd, {raw / 1e6:.2f} MB as built ({zipped / raw:.2f}x)")
        load_ms, bare_ms = load_times(base)
        print(f"load: title's first frame {load_ms:.0f} ms after navigation; the page itself {bare_ms:.0f} ms")
        web_ms, web_cpu_ms, frames = web_ironing_frame(base)
        print(f"ironing frame, browser: {web_ms:.1f} ms over {frames} frames ({web_cpu_ms:.1f} ms of it the game's own work)")
        desk_ms = desktop_ironing_frame(launcher)
        print(f"ironing frame, desktop llvmpipe: {desk_ms:.1f} ms")
    finally:
        server.terminate()
        server.wait()
    ok = goal("web_download_gzip", f"{zipped / 1e6:.2f} MB", "< 4 MB", zipped < 4e6)
    ok &= goal("web_load_to_title", f"{load_ms:.0f} ms", "< 2000 ms", load_ms < 2000)
    ratio = web_ms / desk_ms
    ok &= goal("web_ironing_frame_vs_desktop", f"{ratio:.2f}x ({web_ms:.1f} ms vs {desk_ms:.1f} ms)", "<= 2x",
               ratio <= 2.0)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
