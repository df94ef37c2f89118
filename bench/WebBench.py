#!/usr/bin/env python3
"""The browser build's size and speed, against baselines measured in the same run.

    bench/WebBench.py SITE_FOLDER DESKTOP_LAUNCHER [OTHER_SITE_FOLDER]

- download: the page, script and module gzip'd (-9), as a static host would send them;
  baseline: the same files uncompressed. Goal: under 4 MB.
- load: from navigation to the title's first frame in headless Chromium, a fresh profile
  each time (median of 3); baseline: the page's own DOMContentLoaded in the same load. Goal: under 2 s.
- ironing frame: level 1 played by the autoplay at 540x960, the mean time between frames
  while the first garment is being ironed, in headless Chromium (SwiftShader WebGL2)
  against the desktop launcher drawing the same autoplay offscreen on Mesa's llvmpipe
  (frames 150 to 450, the first garment's ironing, timed by the difference of two runs).
  Goal: the browser's frame at most 2x the desktop's. Both are unpaced: the desktop draws
  offscreen as fast as it can, and the browser runs with its frame-rate limit and vsync off
  (paced, its animation loop could not show less than a 60 Hz frame, 16.7 ms). Without a GPU
  the browser build draws its canvas at 0.7 of its pixels a side, as players get it.
The load is also told step by step, from the page's own timing marks (backends/web/WebTiming.h).
With OTHER_SITE_FOLDER (another build of the site, say main's), its load and ironing frame are
measured too, turn about with this one's on the same machine load, and printed as ratios.
Ends with one goal line per goal (this site's).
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


def load_once(base):
    """One load in a fresh browser: (title's first frame, DOMContentLoaded, {mark: ms})."""
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.navigate(base + "?seed=1")
        page.wait_for(browser_test.PLAYING, 60, "the title")
        game = page.evaluate("wfGame.firstPlayFrameAt")
        # The page itself, before the game's script has arrived: what the browser alone needs.
        bare = page.evaluate("performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd")
        marks = page.evaluate("performance.getEntriesByType('mark').map(function (m) { return [m.name, m.startTime]; })")
        return game, bare, dict(marks)
    finally:
        browser.close()


def load_steps(samples):
    """The median time of each step between the page's marks, in the order they came."""
    names = []
    for _, _, marks in samples:
        for name in sorted(marks, key=marks.get):
            if name not in names:
                names.append(name)
    steps, before = [], "navigation"
    for name in names:
        spans = [m[name] - (m[before] if before in m else 0.0) for _, _, m in samples if name in m]
        if spans:
            steps.append(f"{name} +{statistics.median(spans):.0f}")
        before = name
    return ", ".join(steps)


def load_times(bases, rounds=3):
    """Median title frame and DOMContentLoaded per site, the sites' loads taken turn about."""
    samples = {base: [] for base in bases}
    for _ in range(rounds):
        for base in bases:
            samples[base].append(load_once(base))
    return {base: (statistics.median(s[0] for s in got), statistics.median(s[1] for s in got), load_steps(got))
            for base, got in samples.items()}


def web_ironing_frame(base):
    # Unpaced, like the desktop's offscreen run it is compared with: without these the browser
    # holds its animation loop to 60 Hz and a frame cannot show less than 16.7 ms.
    browser = cdp.Browser(extra_args=("--disable-frame-rate-limit", "--disable-gpu-vsync"))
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
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, launcher = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    other = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    server, base = browser_test.start_server(site)
    other_server, other_base = browser_test.start_server(other) if other else (None, None)
    try:
        raw, zipped = download_sizes(site)
        print(f"download: {zipped / 1e6:.2f} MB gzip'd, {raw / 1e6:.2f} MB as built ({zipped / raw:.2f}x)")
        loads = load_times([base] + ([other_base] if other else []))
        load_ms, bare_ms, steps = loads[base]
        print(f"load: title's first frame {load_ms:.0f} ms after navigation; the page itself {bare_ms:.0f} ms")
        print(f"  steps (ms after the one before): {steps}")
        if other:
            other_ms, _, other_steps = loads[other_base]
            print(f"load of {other}: {other_ms:.0f} ms (this site's is {load_ms / other_ms:.2f}x of it)")
            print(f"  steps: {other_steps or 'no marks'}")
        web_ms, web_cpu_ms, frames = web_ironing_frame(base)
        print(f"ironing frame, browser: {web_ms:.1f} ms over {frames} frames ({web_cpu_ms:.1f} ms of it the game's own work)")
        if other:
            other_web_ms, _, _ = web_ironing_frame(other_base)
            again_ms, _, _ = web_ironing_frame(base)
            web_ms = statistics.mean([web_ms, again_ms])
            print(f"ironing frame of {other}: {other_web_ms:.1f} ms; this site's, measured either side of it, "
                  f"{web_ms:.1f} ms ({web_ms / other_web_ms:.2f}x of it)")
        desk_ms = desktop_ironing_frame(launcher)
        print(f"ironing frame, desktop llvmpipe: {desk_ms:.1f} ms")
        if other:
            print(f"ironing frame of {other} against the desktop: {other_web_ms / desk_ms:.2f}x")
    finally:
        for s in (server, other_server):
            if s:
                s.terminate()
                s.wait()
    ok = goal("web_download_gzip", f"{zipped / 1e6:.2f} MB", "< 4 MB", zipped < 4e6)
    ok &= goal("web_load_to_title", f"{load_ms:.0f} ms", "< 2000 ms", load_ms < 2000)
    ratio = web_ms / desk_ms
    ok &= goal("web_ironing_frame_vs_desktop", f"{ratio:.2f}x ({web_ms:.1f} ms vs {desk_ms:.1f} ms)", "<= 2x",
               ratio <= 2.0)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
