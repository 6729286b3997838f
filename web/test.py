#!/usr/bin/env python3
"""The browser build in a real browser: Debian's chromium, headless, driven over the DevTools
protocol (on a pipe, so nothing but the standard library is needed) against build/web/ served
on 127.0.0.1.

  0. A touch (the finger) on the first level's picture peels a tape off.
  1. ?seed=7&autoplay=2&fast=1&log=1: the bot completes two levels (the page's output says so);
     the saves reach IndexedDB.
  2. Reloaded without the bot, in real time: a screenshot, portrait and not blank (the board of
     level 3), and the frame time.
  3. Loaded again with the bot: its first level is level 3, as IndexedDB kept the progress.

Prints the figures (transferred size, first frame, frame time) and ends with "N passed, M failed".
"""

import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE_FILES = ("index.html", "pellora.js", "pellora.wasm", "pellora.data")
LEVEL_LINE = re.compile(r"^level (\d+): (completed|failed)")


class Browser:
    """Chromium with its DevTools protocol on fds 3 (commands in) and 4 (answers out)."""

    def __init__(self, executable, profile, width, height):
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()
        flags = [
            "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
            "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height),
            "--autoplay-policy=no-user-gesture-required", "about:blank",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # chromium refuses to start as root otherwise

        def wire():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self.proc = subprocess.Popen([executable] + flags, pass_fds=(3, 4), preexec_fn=wire,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next = 0
        self._buffer = b""
        self._answers = {}
        self.events = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None

    def _read(self):
        while True:
            try:
                chunk = os.read(self._from_child, 65536)
            except OSError:
                return
            if not chunk:
                return
            self._buffer += chunk
            while b"\0" in self._buffer:
                raw, self._buffer = self._buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self.events.append(message)

    def call(self, method, params=None, session=True, timeout=30):
        self._next += 1
        request = {"id": self._next, "method": method, "params": params or {}}
        if session and self.session:
            request["sessionId"] = self.session
        os.write(self._to_child, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                answer = self._answers.pop(self._next, None)
            if answer is not None:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if self.proc.poll() is not None:
                raise RuntimeError("chromium exited (%s)" % self.proc.returncode)
            time.sleep(0.01)
        raise RuntimeError("%s: no answer in %d s" % (method, timeout))

    def open_page(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def take_events(self):
        with self._lock:
            events, self.events = self.events, []
        return events

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except RuntimeError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Output:
    """The page's console lines, collected from the protocol's events."""

    def __init__(self, browser, echo):
        self.browser = browser
        self.lines = []
        self.echo = echo

    def poll(self):
        for event in self.browser.take_events():
            if event.get("method") == "Runtime.consoleAPICalled":
                args = event["params"].get("args", [])
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                self.lines.append(text)
                if self.echo:
                    print("  page: " + text, flush=True)
            elif event.get("method") == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                text = "exception: " + details.get("exception", {}).get(
                    "description", details.get("text", ""))
                self.lines.append(text)
                print("  page: " + text, flush=True)

    def wait_for(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.poll()
            if predicate(self.lines):
                return True
            if self.browser.proc.poll() is not None:
                return False
            time.sleep(0.05)
        self.poll()
        return predicate(self.lines)


def png_pixels(data):
    """Width, height and rows of RGB(A) bytes of an 8-bit truecolour PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def colour_count(width, height, channels, rows):
    """Distinct colours on a coarse grid over the picture."""
    seen = set()
    for y in range(0, height, max(1, height // 64)):
        row = rows[y]
        for x in range(0, width, max(1, width // 36)):
            seen.add(row[x * channels:x * channels + 3])
    return len(seen)


def dark_pixels(shot, box):
    """Pixels as dark as tape within `box` (left, top, right, bottom in pixels) of a PNG."""
    width, height, channels, rows = png_pixels(shot)
    left, top, right, bottom = (int(v) for v in box)
    count = 0
    for y in range(max(0, top), min(height, bottom), 2):
        row = rows[y]
        for x in range(max(0, left), min(width, right), 2):
            r, g, b = row[x * channels:x * channels + 3]
            if r < 100 and g < 100 and b < 100:
                count += 1
    return count


def transferred_size(folder):
    """Bytes of the page's files gzip-compressed, as a server compressing them would send."""
    total = 0
    for name in PAGE_FILES:
        with open(os.path.join(folder, name), "rb") as f:
            total += len(gzip.compress(f.read(), compresslevel=9))
    return total


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"))
    parser.add_argument("--chromium", default=os.environ.get("CHROMIUM") or
                        shutil.which("chromium") or shutil.which("chromium-browser"))
    parser.add_argument("--timeout", type=float, default=600, help="seconds per load")
    parser.add_argument("--verbose", action="store_true", help="echo the page's output")
    args = parser.parse_args()

    missing = [n for n in PAGE_FILES if not os.path.exists(os.path.join(args.page, n))]
    if missing:
        print("web test: %s missing in %s (run scripts/web --build-only)" %
              (", ".join(missing), args.page))
        return 1
    if not args.chromium:
        print("web test: no chromium on PATH (set CHROMIUM)")
        return 1
    os.makedirs(args.out, exist_ok=True)

    handler = functools.partial(QuietHandler, directory=args.page)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/?seed=7&autoplay=2&fast=1&log=1" % server.server_address[1]

    results = []

    def check(name, ok, detail=""):
        results.append(ok)
        print("%s %s%s" % ("PASS" if ok else "FAIL", name, (": " + detail) if detail else ""),
              flush=True)

    profile = tempfile.mkdtemp(prefix="pellora-chromium-")
    browser = Browser(args.chromium, profile, 450, 800)
    figures = {}
    try:
        browser.open_page()
        # A phone: 390 x 844 points at two device pixels a point.
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
        out = Output(browser, args.verbose)

        # 0. A finger on the first level: a touch on the middle of the picture, where its three
        # tapes cross, peels the top one off the board.
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        browser.call("Page.navigate", {"url": url.replace("&autoplay=2&fast=1", "")})
        shown = out.wait_for(lambda ls: any(l.startswith("web: first frame") for l in ls),
                             args.timeout)
        time.sleep(1.5)  # the level has settled
        rect = browser.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()") or [0, 0, 1, 1]
        x, y = rect[0] + rect[2] * 0.5, rect[1] + rect[3] * 0.41
        ratio = browser.evaluate("window.devicePixelRatio") or 1  # screenshots are in pixels
        board = tuple(v * ratio for v in (rect[0] + rect[2] * 0.2, rect[1] + rect[3] * 0.2,
                                          rect[0] + rect[2] * 0.8, rect[1] + rect[3] * 0.6))
        capture = lambda: base64.b64decode(
            browser.call("Page.captureScreenshot", {"format": "png"})["data"])
        before = dark_pixels(capture(), board)
        browser.call("Input.dispatchTouchEvent",
                     {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        time.sleep(0.1)
        browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(1.0)
        after = dark_pixels(capture(), board)
        check("a touch peels a tape", shown and before > 100 and after < before * 0.85,
              "tape pixels on the board %d before, %d after" % (before, after))
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": False})
        first = [l for l in out.lines if l.startswith("web: first frame")]
        figures["first frame (first load, fresh profile)"] = first[0] if first else "none"

        # 1. Two levels by the bot.
        out.lines.clear()
        started = time.monotonic()
        browser.call("Page.navigate", {"url": url})
        # The bot quits the game when done, which ends the page's frame loop.
        done = out.wait_for(lambda ls: any(l.startswith("web: stopped") for l in ls), args.timeout)
        levels = [LEVEL_LINE.match(l) for l in out.lines]
        levels = [(int(m.group(1)), m.group(2)) for m in levels if m]
        check("two autoplayed levels complete", done and levels == [(1, "completed"),
                                                                   (2, "completed")],
              "%s in %.0f s" % (levels, time.monotonic() - started))
        saved = False
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not saved:
            saved = browser.evaluate("Module.pelloraSaved === true") is True
            time.sleep(0.1)
        first = [l for l in out.lines if l.startswith("web: first frame")]
        frames = [l for l in out.lines if l.startswith("web: frame time")]
        figures["first frame (second load)"] = first[0] if first else "none"
        figures["frame time (fast)"] = frames[-1] if frames else "none"

        # 2. Reloaded; a screenshot of the page in real time.
        out.lines.clear()
        # Without the bot, so that the progress stays at level 3 for the next load.
        browser.call("Page.navigate", {"url": url.replace("&autoplay=2&fast=1", "")})
        shown = out.wait_for(lambda ls: any(l.startswith("web: first frame") for l in ls),
                             args.timeout)
        time.sleep(1)
        shot = base64.b64decode(browser.call("Page.captureScreenshot", {"format": "png"})["data"])
        path = os.path.join(args.out, "screenshot.png")
        with open(path, "wb") as f:
            f.write(shot)
        width, height, channels, rows = png_pixels(shot)
        colours = colour_count(width, height, channels, rows)
        canvas = browser.evaluate(
            "(() => { const c = document.getElementById('canvas');"
            " return [c.clientWidth, c.clientHeight, c.width, c.height]; })()")
        check("the screenshot is portrait and not blank",
              shown and height > width and colours >= 8 and canvas and canvas[1] > canvas[0],
              "%s, %dx%d, %d colours, canvas %s" % (path, width, height, colours, canvas))
        # The frame time in real time, idle on the board: one report, 300 frames in.
        if out.wait_for(lambda ls: any(l.startswith("web: frame time") for l in ls), 30):
            figures["frame time (real time, idle)"] = next(
                l for l in out.lines if l.startswith("web: frame time"))

        # 3. Loaded again with the bot, which starts where the progress says.
        out.lines.clear()
        browser.call("Page.navigate", {"url": url})
        out.wait_for(lambda ls: any(LEVEL_LINE.match(l) for l in ls), args.timeout)
        levels = [LEVEL_LINE.match(l) for l in out.lines]
        levels = [int(m.group(1)) for m in levels if m]
        check("after a reload the game starts at stage 3", levels[:1] == [3],
              "first level played: %s" % (levels[:1] or "none"))
        frames = [l for l in out.lines if l.startswith("web: frame time")]
        if frames:
            figures["frame time (fast, reload)"] = frames[-1]
        if not saved:
            print("note: the saves were not confirmed written to IndexedDB in 30 s")
    except Exception as e:  # a broken browser or page is a failure, reported as one
        check("the page runs in chromium", False, str(e))
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    size = transferred_size(args.page)
    print("figures: transferred (gzip) %.2f MB: %s" % (size / 1e6, ", ".join(
        "%s %.2f MB" % (n, len(gzip.compress(open(os.path.join(args.page, n), "rb").read(), 9))
                        / 1e6) for n in PAGE_FILES)))
    for name, value in figures.items():
        print("figures: %s: %s" % (name, value))
    passed = sum(1 for r in results if r)
    print("web: %d passed, %d failed" % (passed, len(results) - passed))
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
