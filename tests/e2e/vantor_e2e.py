#!/usr/bin/env python3
"""The tool in a real window: started in a copy of the data folder on the display in DISPLAY, driven
with xdotool and read through its log and its screenshots (import). Every wait polls with a
time-out; every external command runs under a time-out. The screenshots stay in the output folder.

  vantor_e2e.py <vantor> <data folder> <closewindow> <output folder>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

VANTOR, DATA, CLOSEWINDOW, OUT = sys.argv[1:5]
TOLERANCE = 8
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(*command, timeout=20):
    """The command's result; a command that outlives its time-out counts as failed (exit code -1)."""
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(command, -1, "", "timed out")


def xdotool(*arguments):
    return run("xdotool", *arguments)


def read_png(path):
    """The picture as (width, height, rows of RGB tuples); 8-bit RGB or RGBA, any filter."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA expected"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


class Tool:
    def __init__(self, name):
        self.folder = os.path.join(OUT, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.copytree(DATA, self.folder, ignore=shutil.ignore_patterns("log.app.txt"))
        self.out = open(os.path.join(OUT, name + ".stdout.txt"), "w")
        self.err = open(os.path.join(OUT, name + ".stderr.txt"), "w")
        self.process = subprocess.Popen(["timeout", "600", VANTOR], cwd=self.folder, stdout=self.out,
                                        stderr=self.err)
        self.shots = 0
        found = run("xdotool", "search", "--sync", "--name", "^ZVR: Vantor$", timeout=120)
        ids = found.stdout.split()
        check(bool(ids), name + ": the window appears")
        self.window = ids[0] if ids else None

    def log(self):
        try:
            with open(os.path.join(self.folder, "log.app.txt"), encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def count(self, text):
        return self.log().count(text)

    def wait_for(self, text, count=1, seconds=30):
        """Whether the log holds text count times before the time-out."""
        end = time.time() + seconds
        while time.time() < end:
            if self.count(text) >= count:
                return True
            time.sleep(0.1)
        return False

    def turns(self, n=10):
        """Lets a few turns pass: the tool keeps 60 turns a second at most."""
        time.sleep(n / 30)

    def key(self, name):
        xdotool("keydown", "--window", self.window, name)
        time.sleep(0.15)
        xdotool("keyup", "--window", self.window, name)
        self.turns()

    def move(self, x, y):
        xdotool("mousemove", "--window", self.window, str(x), str(y))
        self.turns(3)

    def click(self, x, y, button="1"):
        self.move(x, y)
        xdotool("mousedown", button)
        time.sleep(0.1)
        xdotool("mouseup", button)
        self.turns()

    def shot_until(self, label, condition, seconds=10):
        """Screenshots until condition holds for one (then true) or the time-out (false); the last
        picture is kept under the label."""
        end = time.time() + seconds
        while True:
            rows = self.shot(label)
            if condition(rows):
                return True, rows
            if time.time() >= end:
                return False, rows
            self.turns(3)

    def pick(self, x, y):
        """A short left click that picks up the card under (x, y) or drops the card held there.
        Pressed and released at once: a press held 400 ms would count as a long click, which
        cancels a drag."""
        self.move(x, y)
        xdotool("mousedown", "1")
        xdotool("mouseup", "1")
        self.turns()

    def shot(self, label):
        self.shots += 1
        path = os.path.join(OUT, "%02d-%s.png" % (self.shots, label))
        # PNG24: plain 8-bit RGB, also for a frame of few colours (import would write a palette).
        run("import", "-window", self.window, "PNG24:" + path, timeout=30)
        return read_png(path)[2]

    def end(self, seconds=30):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None
        finally:
            self.out.close()
            self.err.close()


def near(pixel, colour):
    return all(abs(p - c) <= TOLERANCE for p, c in zip(pixel, colour))


def region(rows, x, y, w, h):
    return [rows[j][i] for j in range(y, y + h) for i in range(x, x + w)]


def brightness(pixels):
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


def blend(colour, alpha=0.75, under=(50, 50, 50)):
    return tuple(round(alpha * c + (1 - alpha) * u) for c, u in zip(colour, under))


# The offer list's rows (13 apart from y 391, 12 high) at x 265, right of their text: grey by parity.
OFFER_ROWS_MAX = 16
OFFER_ROW_GREYS = ((100, 100, 100), (80, 80, 80))
PANEL_GREY = (50, 50, 50)


def row_y(index):
    return 391 + 13 * index + 6


# The start-up's lines in order: each database file and the summary (LOAD, from the database
# loader), the map's population, the start-up fill in mode 2, then the first turn's refill in mode 1.
STARTUP_LINES = (
    r"LOAD\s*\| TDATABASE\.LOAD\(\): Loaded DB \"[^\"]+\" \(version 3\)\. Found ",
    r"LOAD\s*\|\s*(TDATABASE\.LOAD\(\))?: Loaded from \d+ DBs\. Found .* advertisements, .*"
    r" Loading time: \d+ms$",
    r"calculated a population of:\d+ in \d+ms",
    r"RefillBlocksMode2\.",
    r"RefillBlocksMode1\.",
)


def startup_in_order(text):
    at = 0
    for line in STARTUP_LINES:
        found = re.compile(line, re.M).search(text, at)
        if not found:
            return False
        at = found.end()
    return True


def offer_rows(rows):
    """The number of offer rows from the top, each in its parity's grey, up to the panel's end."""
    count = 0
    while count < OFFER_ROWS_MAX and near(rows[row_y(count)][265], OFFER_ROW_GREYS[count % 2]):
        count += 1
    return count


def offer_rows_end(rows, count):
    """Whether the list ends after count rows: the panel's grey below the last one."""
    return count == OFFER_ROWS_MAX or near(rows[row_y(count)][265], PANEL_GREY)


# The offer log's columns (added at x 271, removed at x 536): a row at its left margin, where no
# text is drawn, differs from the empty panel.
LOG_COLUMNS = (271, 536)
LOG_INSIDE = blend((20, 20, 20))


def log_rows(rows, index):
    """Whether both columns show a row at index."""
    return all(not near(rows[row_y(index)][x], LOG_INSIDE) for x in LOG_COLUMNS)


def log_empty(rows, index):
    """Whether neither column shows a row at index."""
    return all(near(rows[row_y(index)][x], LOG_INSIDE) for x in LOG_COLUMNS)


def main():
    os.makedirs(OUT, exist_ok=True)
    tool = Tool("run1")
    if not tool.window:
        tool.process.kill()
        return tool.end()

    geometry = run("xwininfo", "-id", tool.window).stdout
    width = re.search(r"Width: (\d+)", geometry)
    height = re.search(r"Height: (\d+)", geometry)
    check(width and height and (width.group(1), height.group(1)) == ("1000", "650"), "the window is 1000 x 650")
    time.sleep(3)
    check(tool.process.poll() is None, "the tool still runs a few seconds later")

    # The start-up log: the database, the map, the start-up fill, then the first turn's refill.
    check(tool.wait_for("RefillBlocksMode1."), "the first turn refills in mode 1")
    log = tool.log()
    check(log.startswith("App Log v1.0") or "App Log v1.0" in log.splitlines()[0], "the log's title")
    check(startup_in_order(log), "the start-up lines in order")
    check(not re.search(r"^\S*\s*(ERR|WRN)", log, re.M) and " ERR " not in log and " WRN " not in log,
          "no ERR or WRN line")

    # The picture once the flashes have settled, with the pointer out of the way.
    tool.move(995, 645)
    time.sleep(6)
    rows = tool.shot("start")
    check(near(rows[640][999], (50, 50, 50)), "the background at (999, 640)")
    check(near(rows[70][990], blend((70, 10, 0))), "the image panel's margin")
    check(near(rows[500][990], blend((10, 40, 0))), "the quotes panel's margin")
    room = region(rows, 0, 20, 800, 360)
    check(len(set(room)) > 50, "the room is drawn")
    offers = offer_rows(rows)
    check(offers > 0 and offer_rows_end(rows, offers),
          "the offer rows at x 265 in alternating greys (%d rows), then the panel" % offers)

    # Hot keys.
    mode_region = lambda rows: region(rows, 805, 549, 120, 14)
    before = mode_region(rows)
    mode2 = tool.count("RefillBlocksMode2.")
    tool.key("m")
    check(tool.wait_for("RefillBlocksMode2.", mode2 + 1, 5), "m refills in mode 2")
    check(mode_region(tool.shot("mode2")) != before, "the mode line changes")
    mode1 = tool.count("RefillBlocksMode1.")
    tool.key("a")
    tool.key("m")
    check(tool.count("RefillBlocksMode1.") == mode1 and tool.count("RefillBlocksMode2.") == mode2 + 1,
          "without auto-refresh m only requests")
    tool.key("space")
    check(tool.wait_for("RefillBlocksMode1.", mode1 + 1, 5), "space runs the pending refresh")
    tool.key("a")
    check(tool.count("RefillBlocksMode1.") == mode1 + 1, "a alone refills nothing")
    plain = brightness(region(tool.shot("overlay-off"), 15, 235, 380, 180))
    tool.key("Tab")
    time.sleep(0.3)
    overlay = brightness(region(tool.shot("overlay-on"), 15, 235, 380, 180))
    check(overlay < plain, "Tab darkens the room with the developer overlay")
    tool.key("Tab")

    # The image + of player 1.
    refills = tool.count("RefillBlocksMode1.")
    tool.click(955, 27)
    tool.move(995, 645)
    check(tool.wait_for("Change player1's public image", 1, 5), "the image + changes player 1's image")
    check(tool.wait_for("RefillBlocksMode1.", refills + 1, 5), "and a refill follows")

    # Offer row 0: its sheet while hovered (Alt: the infomercial sheet), selected by a click, then
    # replaced by the button below the list.
    sheet = lambda rows: region(rows, 50, 50, 200, 150)
    tool.move(995, 645)
    time.sleep(0.3)
    no_sheet = sheet(tool.shot("no-sheet"))
    tool.move(135, 397)
    time.sleep(0.3)
    hovered = sheet(tool.shot("sheet"))
    check(hovered != no_sheet, "hovering offer row 0 shows its sheet")
    xdotool("keydown", "--window", tool.window, "Alt_L")
    time.sleep(0.3)
    alt = sheet(tool.shot("sheet-alt"))
    xdotool("keyup", "--window", tool.window, "Alt_L")
    check(alt != hovered, "Alt shows the infomercial sheet")
    tool.click(135, 397)
    tool.move(995, 645)
    time.sleep(0.3)
    check(near(tool.shot("selected")[397][135], (140, 120, 100)), "the clicked row is selected")
    check(log_rows(tool.shot("log-before-replace"), 1), "the offer log holds the last refresh's rows")
    refills = tool.count("RefillBlocksMode1.")
    tool.click(135, 619)
    tool.move(995, 645)
    check(tool.wait_for("RefillBlocksMode1.", refills + 1, 5), "the replace button refills once")
    replaced, rows = tool.shot_until("log-replaced", lambda rows: log_empty(rows, 1))
    check(replaced and log_rows(rows, 0), "the offer log shows one removed and one added offer")

    # A card of the lowest shelf (258, 214; cards 21 x 64) picked up and dropped into the suitcase:
    # the shelf has a gap, the suitcase holds the card and the offer list has one row less.
    tool.move(995, 645)
    before = tool.shot("before-drag")
    offers = offer_rows(before)
    shelf = lambda rows: region(rows, 258, 214, 84, 94)
    suitcase = lambda rows: region(rows, 520, 100, 250, 120)
    tool.pick(268, 240)
    for x, y in ((330, 210), (420, 180), (510, 160)):
        tool.move(x, y)
    time.sleep(0.3)  # no double click with the pick-up
    tool.pick(560, 160)
    tool.move(995, 645)
    dropped, after = tool.shot_until("dragged", lambda rows: offer_rows(rows) == offers - 1)
    check(dropped and offer_rows_end(after, offers - 1), "the offer list has one row less after the drag")
    check(shelf(after) != shelf(before), "the lowest shelf changes")
    check(suitcase(after) != suitcase(before), "the suitcase changes")

    # Esc ends the tool even while a card (the shelf's second one) hangs on the mouse.
    tool.pick(290, 255)
    tool.move(500, 300)
    held, _ = tool.shot_until("end", lambda rows: shelf(rows) != shelf(after))
    check(held, "a second card is picked up")
    xdotool("key", "--window", tool.window, "Escape")
    check(tool.end() == 0, "Esc ends the tool with exit code 0, also during a drag")
    with open(os.path.join(OUT, "run1.stdout.txt"), encoding="utf-8") as f:
        check(startup_in_order(f.read()), "the console shows the start-up lines in order")

    second = Tool("run2")
    if second.window:
        time.sleep(2)
        run(CLOSEWINDOW, second.window)
    check(second.end() == 0, "closing the window ends the tool with exit code 0")
    with open(os.path.join(OUT, "run1.stderr.txt")) as f:
        check("Sanitizer" not in f.read(), "no sanitizer report")
    return 0


if __name__ == "__main__":
    main()
    print("%d failed" % len(failures) if failures else "all passed")
    sys.exit(1 if failures else 0)
