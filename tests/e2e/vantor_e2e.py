#!/usr/bin/env python3
"""The tool in a real window: started in a copy of the data folder on the display in DISPLAY, driven
with xdotool and read through its log and its frames (read from the X server).

Every action waits for its effect, with a deadline of seconds: the log line it writes, the pixels
it changes (the pointer drawn where it was moved, a card that follows the pointer, a sheet shown),
the window it opens or closes. Fixed pauses remain only where the tool itself counts time (its
double-click interval, the offer log's flash), so a busy machine makes the run slower, not red.
A check that fails says what it waited for and what it saw last, and names its screenshot. The
screenshots stay in the output folder as <run>-<n>-<label>.png.

Another run is one call: start_tool("run3", prepare=lambda folder: ...) copies the data folder,
lets prepare change the copy and starts the tool in it.

  vantor_e2e.py <vantor> <data folder> <closewindow> <output folder>
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

VANTOR = DATA = CLOSEWINDOW = OUT = None
# Deadlines in seconds. The sanitizer build on a machine whose every core is busy starts in well
# under a minute and draws several frames a second; a deadline is the point where an effect counts
# as missing, not an estimate of how long it takes.
STARTUP = 180
EFFECT = 60
# Between two screenshots: often enough for a prompt run, seldom enough to leave the CPU to the tool.
LOOK_AGAIN = 0.1
TOLERANCE = 8
failures = []
started = []


# ---- Reporting ------------------------------------------------------------------------------------

class Wait:
    """The outcome of waiting for an effect: whether it came, what was awaited, what was seen last
    and the picture kept (if the wait looked at pictures)."""

    def __init__(self, ok, awaited, seen, seconds, picture=None):
        self.ok, self.awaited, self.seen, self.seconds, self.picture = ok, awaited, seen, seconds, picture

    def __bool__(self):
        return self.ok

    def report(self):
        text = "saw %s" % self.seen
        if self.awaited:
            text = "waited %g s for %s; %s" % (self.seconds, self.awaited, text)
        if self.picture and self.picture.path:
            text += " (screenshot %s)" % os.path.basename(self.picture.path)
        return text


def seen(text, picture=None):
    """What a check saw without waiting (a failed check reports it)."""
    return Wait(False, None, text, 0, picture)


def check(condition, what, waited=None):
    """Reports a check; a failed one with what its wait awaited and what it saw."""
    ok = bool(condition)
    line = ("ok   " if ok else "FAIL ") + what
    if not ok and waited is not None:
        line += ": " + waited.report()
    print(line, flush=True)
    if not ok:
        failures.append(what)
    return ok


def expect(waited, what):
    """A step the checks after it rely on: silent when its effect came, a failure when not."""
    if not waited:
        check(False, what, waited)
    return waited


def poll(awaited, observe, condition, seconds=EFFECT, describe=repr):
    """Observes until condition(observation) holds or the deadline passes."""
    end = time.time() + seconds
    while True:
        value = observe()
        if condition(value):
            return Wait(True, awaited, describe(value), seconds)
        if time.time() >= end:
            return Wait(False, awaited, describe(value), seconds)
        time.sleep(0.05)


# ---- Commands and pictures ------------------------------------------------------------------------

def run(*command, timeout=30):
    """The command's result; a command that outlives its time-out counts as failed (exit code -1)."""
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(command, -1, "", "timed out")


def xdotool(*arguments):
    return run("xdotool", *arguments)


def read_png(path):
    """The picture as (width, height, rows of RGBA tuples); 8-bit RGB or RGBA, any filter."""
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
        rows.append([tuple(line[x * channels:x * channels + channels]) + (255,) * (4 - channels)
                     for x in range(width)])
        previous = line
    return width, height, rows


class Picture:
    """A frame of the window: pixels of four bytes (blue, green, red, unused) row after row, as the X
    server hands them out; path once it is kept."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data, self.path = width, height, data, None

    def pixel(self, x, y):
        at = (y * self.width + x) * 4
        return self.data[at + 2], self.data[at + 1], self.data[at]

    def region(self, x, y, w, h):
        """The region's pixels as bytes (equal regions compare equal)."""
        return b"".join(self.data[((y + j) * self.width + x) * 4:((y + j) * self.width + x + w) * 4]
                        for j in range(h))

    def save(self, path):
        rgb = bytearray(self.width * self.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = self.data[2::4], self.data[1::4], self.data[0::4]
        stride = self.width * 3
        raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                    chunk(b"IEND", b""))
        self.path = path


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    """Frames of a window read straight from the X server (XGetImage through libX11): a screenshot
    costs no process, so looking often takes little from the tool on a busy machine."""
    ZPIXMAP = 2
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XSetErrorHandler.argtypes = [self.ERROR_HANDLER]
        # A window that has gone gives no picture instead of ending the script.
        self.ignore = self.ERROR_HANDLER(lambda display, event: 0)
        self.x.XSetErrorHandler(self.ignore)
        self.display = self.x.XOpenDisplay(None)

    def picture(self, window, width, height):
        image = self.x.XGetImage(self.display, int(window), 0, 0, width, height, 0xFFFFFFFF, self.ZPIXMAP)
        if not image:
            return None
        frame = image.contents
        picture = None
        if frame.bits_per_pixel == 32 and frame.byte_order == 0 and frame.bytes_per_line == width * 4:
            picture = Picture(width, height, ctypes.string_at(frame.data, frame.bytes_per_line * height))
        frame.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        return picture


_screen = []


def screen():
    if not _screen:
        _screen.append(Screen())
    return _screen[0]


def near(pixel, colour):
    return all(abs(p - c) <= TOLERANCE for p, c in zip(pixel, colour))


def colours(region):
    return {region[i:i + 3] for i in range(0, len(region), 4)}


def brightness(region):
    return (sum(region) - sum(region[3::4])) / (len(region) * 3 / 4)


def blend(colour, alpha=0.75, under=(50, 50, 50)):
    return tuple(round(alpha * c + (1 - alpha) * u) for c, u in zip(colour, under))


# ---- What the window shows ------------------------------------------------------------------------

# The pointer: the tool draws res/gfx/mousecursor.png with its tip (9, 2) at the mouse, last of all.
CURSOR_TIP = (9, 2)
_cursor = []


def cursor_pixels():
    """The opaque pixels of the pointer picture, as offsets from its tip with their colours."""
    if not _cursor:
        width, height, rows = read_png(os.path.join(DATA, "res/gfx/mousecursor.png"))
        _cursor.extend((x - CURSOR_TIP[0], y - CURSOR_TIP[1], rows[y][x][:3])
                       for y in range(height) for x in range(width) if rows[y][x][3] == 255)
    return _cursor


def pointer_at(picture, x, y):
    """Whether the frame shows the pointer at (x, y): every opaque pixel of it inside the window."""
    seen = 0
    for dx, dy, colour in cursor_pixels():
        px, py = x + dx, y + dy
        if 0 <= px < picture.width and 0 <= py < picture.height:
            if not near(picture.pixel(px, py), colour):
                return False
            seen += 1
    return seen >= 10


# The status line "worldTime: ..." at the top: four game seconds pass every turn, so it changes
# with every frame the tool draws.
def clock_text(picture):
    return picture.region(90, 0, 220, 13)


# The offer list's rows (13 apart from y 391, 12 high, 258 wide from x 6) at x 262, right of their
# text: grey by parity.
OFFER_ROW_X = 262
OFFER_ROWS_MAX = 16
OFFER_ROW_GREYS = ((100, 100, 100), (80, 80, 80))
PANEL_GREY = (50, 50, 50)


def row_y(index):
    return 391 + 13 * index + 6


def offer_rows(picture):
    """The number of offer rows from the top, each in its parity's grey, up to the panel's end."""
    count = 0
    while count < OFFER_ROWS_MAX and near(picture.pixel(OFFER_ROW_X, row_y(count)), OFFER_ROW_GREYS[count % 2]):
        count += 1
    return count


def offer_rows_end(picture, count):
    """Whether the list ends after count rows: the panel's grey below the last one."""
    return count == OFFER_ROWS_MAX or near(picture.pixel(OFFER_ROW_X, row_y(count)), PANEL_GREY)


# The offer log's columns (added at x 271, removed at x 536): a row at its left margin, where no
# text is drawn, differs from the empty panel.
LOG_COLUMNS = (271, 536)
LOG_INSIDE = blend((20, 20, 20))
# A refill's changes flash in the offer log for this long (the tool's clock, in seconds).
LOG_FLASH = 5


def log_rows(picture, index):
    """Whether both columns show a row at index."""
    return all(not near(picture.pixel(x, row_y(index)), LOG_INSIDE) for x in LOG_COLUMNS)


def log_empty(picture, index):
    """Whether neither column shows a row at index."""
    return all(near(picture.pixel(x, row_y(index)), LOG_INSIDE) for x in LOG_COLUMNS)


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


# ---- The tool -------------------------------------------------------------------------------------

class Tool:
    """One run of the tool in a copy of a data folder under the output folder."""

    def __init__(self, name, data):
        self.name = name
        self.folder = os.path.join(OUT, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.copytree(data, self.folder, ignore=shutil.ignore_patterns("log.app.txt"))
        self.window = None
        self.size = ()
        self.process = None
        self.shots = 0
        self.latest = None

    def start(self, prepare=None):
        """Starts the tool after prepare(folder) has changed the copy; waits for its window."""
        if prepare:
            prepare(self.folder)
        self.out = open(os.path.join(OUT, self.name + ".stdout.txt"), "w")
        self.err = open(os.path.join(OUT, self.name + ".stderr.txt"), "w")
        # A session of its own: the tool and its time-out wrapper end together (kill()).
        self.process = subprocess.Popen(["timeout", "900", VANTOR], cwd=self.folder, stdout=self.out,
                                        stderr=self.err, start_new_session=True)
        started.append(self)
        found = run("xdotool", "search", "--sync", "--name", "^ZVR: Vantor$", timeout=STARTUP)
        ids = found.stdout.split()
        check(bool(ids), self.name + ": the window appears",
              Wait(False, "the window \"ZVR: Vantor\"", "none", STARTUP))
        self.window = ids[0] if ids else None
        if self.window:
            geometry = run("xwininfo", "-id", self.window).stdout
            size = [re.search(name + r": (\d+)", geometry) for name in ("Width", "Height")]
            self.size = tuple(int(found.group(1)) for found in size if found)
        return self

    # The log.

    def log(self):
        try:
            with open(os.path.join(self.folder, "log.app.txt"), encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def count(self, text):
        return self.log().count(text)

    def wait_log(self, text, count=1, seconds=EFFECT):
        """Waits until the log holds text count times."""
        return poll("%d x \"%s\" in the log" % (count, text), lambda: self.count(text), lambda n: n >= count,
                    seconds, lambda n: "%d" % n)

    # Pictures.

    def picture(self):
        """The window's current frame (None when it cannot be read)."""
        picture = screen().picture(self.window, *self.size) if len(self.size) == 2 else None
        if picture:
            self.latest = picture
        return picture

    def keep(self, picture, label):
        self.shots += 1
        picture.save(os.path.join(OUT, "%s-%02d-%s.png" % (self.name, self.shots, label)))
        return picture

    def picture_until(self, label, awaited, condition, seconds=EFFECT, turns=0, describe=None):
        """Screenshots until one shows condition, taken once the tool has drawn turns frames since
        the call. The last picture is kept under label; without a label only when the wait fails."""
        end = time.time() + seconds
        seen_turns, picture = 0, None
        while True:
            current = self.picture()
            if current:
                if picture and clock_text(current) != clock_text(picture):
                    seen_turns += 1
                picture = current
                if seen_turns >= turns and condition(current):
                    break
            if time.time() >= end:
                break
            time.sleep(LOOK_AGAIN)
        ok = picture is not None and seen_turns >= turns and condition(picture)
        if picture and (label or not ok):
            self.keep(picture, label or "wait")
        if ok:
            seen = "it"
        elif picture is None:
            seen = "no picture of the window"
        elif seen_turns < turns:
            seen = "%d of %d frames drawn" % (seen_turns, turns)
        else:
            seen = describe(picture) if describe else "a picture without it"
        return Wait(ok, awaited, seen, seconds, picture)

    def turns(self, n, label=None):
        """Waits until the tool has drawn n frames (its status clock changed n times)."""
        return self.picture_until(label, "%d frames" % n, lambda picture: True, turns=n)

    # Input. Each action waits for the tool to have seen it before the next one is sent: events
    # that reach the tool in one turn would be taken as one (a press and a move: the press lands
    # where the pointer went).

    def move(self, x, y, label=None):
        """Moves the pointer to (x, y) in the window; waits until the tool draws it there."""
        xdotool("mousemove", "--window", self.window, str(x), str(y))
        return expect(self.picture_until(label, "the pointer drawn at (%d, %d)" % (x, y),
                                         lambda picture: pointer_at(picture, x, y)),
                      "the pointer reaches (%d, %d)" % (x, y))

    def press(self):
        """Presses and releases the left button at once (a press held 400 ms would be a long
        click, which cancels a drag)."""
        xdotool("mousedown", "1", "mouseup", "1")

    def click(self, x, y, label=None):
        """A short click at (x, y) where its effect shows only once the pointer moves on (a card
        taken up), then the frames the tool needs to have taken it: it notes the press in one turn,
        the release in the next and reports the click in the third. Six frames leave room for the
        frame under way and for a display server slow to pass the events on."""
        self.move(x, y)
        self.press()
        return expect(self.turns(6, label), "the tool takes the click at (%d, %d)" % (x, y))

    def key(self, name):
        """Types a key into the window (a press and a release between two turns count once)."""
        xdotool("key", "--window", self.window, name)

    def kill(self):
        """Ends the tool at once (its process group: the time-out wrapper and the tool)."""
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()

    def end(self, seconds=EFFECT):
        """The tool's exit code once it has ended by itself (None: killed after the deadline)."""
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        finally:
            self.out.close()
            self.err.close()


def start_tool(name, prepare=None, data=None):
    """The tool started in a copy of data (default: the data folder) made under the output folder
    as name/, after prepare(folder) has changed the copy; its output goes to name.stdout.txt and
    name.stderr.txt."""
    return Tool(name, data or DATA).start(prepare)


def until_time(moment):
    """Waits for the wall clock to pass moment: for what the tool times by its own clock."""
    while time.time() < moment:
        time.sleep(0.05)


# ---- The steps ------------------------------------------------------------------------------------

def pixel_check(picture, x, y, colour, what):
    pixel = picture.pixel(x, y)
    return check(near(pixel, colour), what,
                 seen("%s at (%d, %d), %s expected" % (pixel, x, y, colour), picture))


def start_up(tool):
    """The window, the start-up log and the start picture once the first refill's flashes are over;
    returns that picture."""
    check(tool.size == (1000, 650), "the window is 1000 x 650",
          seen(" x ".join(map(str, tool.size)) or "no size"))

    # The start-up log: the database, the map, the start-up fill, then the first turn's refill.
    first = tool.wait_log("RefillBlocksMode1.", seconds=STARTUP)
    refilled = time.time()
    check(first, "the first turn refills in mode 1", first)
    log = tool.log()
    check(log.startswith("App Log v1.0") or "App Log v1.0" in log.splitlines()[0], "the log's title")
    check(startup_in_order(log), "the start-up lines in order")
    check(not re.search(r"^\S*\s*(ERR|WRN)", log, re.M) and " ERR " not in log and " WRN " not in log,
          "no ERR or WRN line")

    # The picture once the refill's flashes have faded, with the pointer out of the way.
    tool.move(995, 645)
    until_time(refilled + LOG_FLASH)
    start = expect(tool.picture_until("start", "a frame drawn after the first refill's flashes",
                                      lambda p: pointer_at(p, 995, 645), turns=2), "the start picture")
    check(tool.process.poll() is None, "the tool still runs a few seconds later")
    picture = start.picture
    if not picture:
        return None
    pixel_check(picture, 999, 640, (50, 50, 50), "the background at (999, 640)")
    pixel_check(picture, 990, 70, blend((70, 10, 0)), "the image panel's margin")
    pixel_check(picture, 990, 500, blend((10, 40, 0)), "the quotes panel's margin")
    room = len(colours(picture.region(0, 20, 800, 360)))
    check(room > 50, "the room is drawn", seen("%d colours" % room, picture))
    offers = offer_rows(picture)
    check(offers > 0 and offer_rows_end(picture, offers),
          "the offer rows at x %d in alternating greys (%d rows), then the panel" % (OFFER_ROW_X, offers),
          seen("no panel after them", picture))
    return picture


def mode_line(picture):
    return picture.region(805, 549, 120, 14)


def auto_line(picture):
    return picture.region(805, 564, 150, 14)


def room_brightness(picture):
    return brightness(picture.region(15, 235, 380, 180))


def hot_keys(tool, start):
    """m, a, space and Tab. Each key shows in its status line, the log or the overlay; a check that
    a key did not refill looks once the key's own line shows, because a refill comes in that turn."""
    mode2 = tool.count("RefillBlocksMode2.")
    tool.key("m")
    refilled = tool.wait_log("RefillBlocksMode2.", mode2 + 1)
    check(refilled, "m refills in mode 2", refilled)
    changed = tool.picture_until("mode2", "a new mode line", lambda p: mode_line(p) != mode_line(start))
    check(changed, "the mode line changes", changed)

    mode1 = tool.count("RefillBlocksMode1.")
    before = tool.latest
    tool.key("a")
    expect(tool.picture_until(None, "a new auto-refresh line",
                              lambda p: auto_line(p) != auto_line(before)), "a switches auto-refresh off")
    before = tool.latest
    tool.key("m")
    expect(tool.picture_until(None, "a new mode line", lambda p: mode_line(p) != mode_line(before)),
           "m changes the mode without auto-refresh")
    counts = tool.count("RefillBlocksMode1."), tool.count("RefillBlocksMode2.")
    check(counts == (mode1, mode2 + 1), "without auto-refresh m only requests",
          seen("%d and %d refills in modes 1 and 2, %d and %d expected" % (counts + (mode1, mode2 + 1))))
    tool.key("space")
    refilled = tool.wait_log("RefillBlocksMode1.", mode1 + 1)
    check(refilled, "space runs the pending refresh", refilled)
    before = tool.latest
    tool.key("a")
    expect(tool.picture_until(None, "a new auto-refresh line",
                              lambda p: auto_line(p) != auto_line(before)), "a switches auto-refresh on")
    count = tool.count("RefillBlocksMode1.")
    check(count == mode1 + 1, "a alone refills nothing", seen("%d refills, %d expected" % (count, mode1 + 1)))

    plain = room_brightness(tool.keep(tool.latest, "overlay-off"))
    tool.key("Tab")
    describe = lambda p: "brightness %.1f, %.1f before" % (room_brightness(p), plain)
    overlay = tool.picture_until("overlay-on", "a darker room", lambda p: room_brightness(p) < plain,
                                 describe=describe)
    check(overlay, "Tab darkens the room with the developer overlay", overlay)
    if overlay:
        darker = room_brightness(overlay.picture)
        tool.key("Tab")
        expect(tool.picture_until(None, "the room as bright again",
                                  lambda p: room_brightness(p) > (plain + darker) / 2),
               "Tab again hides the developer overlay")


def image_plus(tool):
    """One press on player 1's image +: the image changes and the offers are refilled."""
    refills = tool.count("RefillBlocksMode1.")
    tool.move(955, 27)
    tool.press()
    changed = tool.wait_log("Change player1's public image")
    check(changed, "the image + changes player 1's image", changed)
    refilled = tool.wait_log("RefillBlocksMode1.", refills + 1)
    check(refilled, "and a refill follows", refilled)


def sheet(picture):
    return picture.region(50, 50, 200, 150)


def offer_sheet_and_replace(tool):
    """Offer row 0: its sheet while hovered (Alt: the infomercial sheet), selected by a click, then
    replaced by the button below the list."""
    no_sheet = sheet(tool.move(995, 645, "no-sheet").picture)
    tool.move(135, 397)
    hovered = tool.picture_until("sheet", "a sheet", lambda p: sheet(p) != no_sheet)
    check(hovered, "hovering offer row 0 shows its sheet", hovered)
    xdotool("keydown", "--window", tool.window, "Alt_L")
    alt = tool.picture_until("sheet-alt", "another sheet", lambda p: sheet(p) != sheet(hovered.picture))
    xdotool("keyup", "--window", tool.window, "Alt_L")
    check(alt, "Alt shows the infomercial sheet", alt)
    expect(tool.picture_until(None, "the sheet without Alt", lambda p: sheet(p) != sheet(alt.picture)),
           "releasing Alt shows the offer's own sheet")

    # A press on the row changes its colour, seen right of its text.
    row = lambda picture: picture.pixel(OFFER_ROW_X, row_y(0))
    unselected = row(tool.latest)
    tool.press()
    expect(tool.picture_until(None, "row 0 in another colour", lambda p: not near(row(p), unselected)),
           "the press on row 0 reaches the offer list")
    selected = tool.move(995, 645, "selected").picture
    pixel_check(selected, 135, 397, (140, 120, 100), "the clicked row is selected")
    check(log_rows(selected, 1), "the offer log holds the last refresh's rows", seen("no second row", selected))

    refills = tool.count("RefillBlocksMode1.")
    tool.move(135, 619)
    tool.press()
    refilled = tool.wait_log("RefillBlocksMode1.", refills + 1)
    check(refilled, "the replace button refills once", refilled)
    tool.move(995, 645)
    replaced = tool.picture_until("log-replaced", "an offer log empty from row 1", lambda p: log_empty(p, 1))
    check(replaced and log_rows(replaced.picture, 0), "the offer log shows one removed and one added offer",
          replaced if not replaced else seen("no first row", replaced.picture))


# The lowest shelf (cards 21 x 64 from (258, 214)) and the suitcase. A card on the mouse hangs from
# the point it was taken at, so its upper part shows above the pointer, where the pointer's own
# picture does not reach.
def shelf(picture):
    return picture.region(258, 214, 84, 94)


def suitcase(picture):
    return picture.region(520, 100, 250, 120)


def card_above(picture, before, x, y):
    return picture.region(x - 6, y - 22, 12, 16) != before.region(x - 6, y - 22, 12, 16)


def drag_into_suitcase(tool):
    """A card of the lowest shelf picked up and dropped into the suitcase: the shelf has a gap, the
    suitcase holds the card and the offer list has one row less. Returns the picture after it."""
    before = tool.move(995, 645, "before-drag").picture
    offers = offer_rows(before)
    rows = lambda picture: "%d offer rows" % offer_rows(picture)
    tool.click(268, 240)
    for x, y in ((330, 210), (420, 180), (510, 160), (560, 160)):
        tool.move(x, y)
        expect(tool.picture_until(None, "the card above the pointer",
                                  lambda p: card_above(p, before, x, y)),
               "the card follows the pointer to (%d, %d)" % (x, y))
    # Two presses within the tool's double-click interval (250 ms) are a double click, which would
    # not drop the card; the moves take longer than that, the pause keeps it so when they do not.
    time.sleep(0.3)
    tool.press()
    one_less = "%d offer rows" % (offers - 1)
    dropped = tool.picture_until("dropped", one_less, lambda p: offer_rows(p) == offers - 1, describe=rows)
    tool.move(995, 645)
    after = tool.picture_until("dragged", one_less, lambda p: offer_rows(p) == offers - 1, describe=rows)
    check(dropped and after and offer_rows_end(after.picture, offers - 1),
          "the offer list has one row less after the drag", after if dropped else dropped)
    check(shelf(after.picture) != shelf(before), "the lowest shelf changes",
          seen("the same shelf", after.picture))
    check(suitcase(after.picture) != suitcase(before), "the suitcase changes",
          seen("the same suitcase", after.picture))
    return after.picture


def esc_during_drag(tool, after):
    """Esc ends the tool even while a card (the shelf's second one) hangs on the mouse."""
    tool.click(290, 255)
    tool.move(500, 300)
    held = tool.picture_until("end", "a gap in the lowest shelf", lambda p: shelf(p) != shelf(after))
    check(held, "a second card is picked up", held)
    tool.key("Escape")
    code = tool.end()
    check(code == 0, "Esc ends the tool with exit code 0, also during a drag", seen("exit code %s" % code))
    with open(os.path.join(OUT, tool.name + ".stdout.txt"), encoding="utf-8") as f:
        check(startup_in_order(f.read()), "the console shows the start-up lines in order")


# ---- Holding the panels' + buttons: the widest values of the channel panels -----------------------

def image_change_sum(log, player):
    """The sum of the player's image changes in the log, over every group."""
    found = re.findall(r"Change player%d's public image: Sum = ([-0-9.e]+)" % player, log)
    return sum(float(value) for value in found)


# Fourteen groups (seven target groups, each for men and women); each group's image is cut at 100,
# and the panel shows the sum of the men's and the women's averages: 200 % at the limit.
IMAGE_GROUPS = 14


def hold_image_plus(tool):
    """Holds player 1's image + until the log's changes have taken every group to its limit."""
    tool.move(955, 27)
    start = image_change_sum(tool.log(), 1)
    xdotool("mousedown", "1")
    # A change that passes the limit is cut: the changes after the first one reach it in full.
    change = lambda: (image_change_sum(tool.log(), 1) - start) / IMAGE_GROUPS
    full = poll("image changes of 100 in every group", change, lambda total: total >= 101, 2 * EFFECT,
                lambda total: "%.2f" % total)
    xdotool("mouseup", "1")
    expect(full, "holding the image + takes player 1's image to 200 %")
    tool.move(995, 645)
    expect(tool.turns(2, "image-200"), "a picture after holding the image +")


class RefillsWhileHeld:
    """Counts, frame by frame, the frames the tool draws without a new refill once a held button
    steps every frame (held past 100 ms; one second is well past it) and it has refilled once."""

    def __init__(self, tool):
        self.tool, self.since = tool, time.time()
        self.count, self.refills, self.quiet = tool.count("RefillBlocksMode1."), 0, 0
        self.last = tool.latest

    def observe(self):
        picture = self.tool.picture()
        if picture and clock_text(picture) != clock_text(self.last):
            count = self.tool.count("RefillBlocksMode1.")
            if count != self.count:
                self.count, self.refills, self.quiet = count, self.refills + 1, 0
            elif self.refills and time.time() > self.since + 1:
                self.quiet += 1
        self.last = picture or self.last
        return self.quiet

    def describe(self, quiet):
        return "%d refills, then %d frames without one" % (self.refills, quiet)


def hold_quote_plus(tool):
    """Holds the hour-20 quote's + until the quote stops at 100 %: a step that changes the quote
    refreshes the offers in the next turn, a step at the limit changes nothing."""
    tool.move(955, 462)
    xdotool("mousedown", "1")
    refills = RefillsWhileHeld(tool)
    stopped = poll("refills while held, then 5 frames without one", refills.observe, lambda quiet: quiet >= 5,
                   2 * EFFECT, refills.describe)
    xdotool("mouseup", "1")
    expect(stopped, "holding the hour-20 quote + takes it to 100 %")
    tool.move(995, 645)
    expect(tool.turns(2, "quote-100"), "a picture after holding the quote +")


def unwritable_log():
    """A folder named log.app.txt in the data folder: the tool names the file it cannot write on
    standard error once, logs to the console only, shows its window and ends with 0 on Esc."""
    tool = start_tool("run3", prepare=lambda folder: os.mkdir(os.path.join(folder, "log.app.txt")))
    if not tool.window:
        tool.kill()
        return
    stderr = os.path.join(OUT, tool.name + ".stderr.txt")

    def complaints():
        with open(stderr, encoding="utf-8", errors="replace") as f:
            return f.read().count("Cannot create logfile: log.app.txt")

    named = poll("the log file named on standard error", complaints, lambda n: n >= 1, STARTUP, str)
    check(named, "run3: a log.app.txt that is a folder is named on standard error", named)
    drawn = tool.turns(2, "start")
    check(drawn, "run3: the tool draws its frames without a log file", drawn)
    tool.key("Escape")
    code = tool.end()
    check(code == 0, "run3: Esc ends the tool with exit code 0", seen("exit code %s" % code))
    check(complaints() == 1, "run3: the log file is named once", seen("%d times" % complaints()))


def main():
    global VANTOR, DATA, CLOSEWINDOW, OUT
    VANTOR, DATA, CLOSEWINDOW, OUT = sys.argv[1:5]
    os.makedirs(OUT, exist_ok=True)
    tool = start_tool("run1")
    start = start_up(tool) if tool.window else None
    if start:
        hot_keys(tool, start)
        image_plus(tool)
        offer_sheet_and_replace(tool)
        after = drag_into_suitcase(tool)
        esc_during_drag(tool, after)
    tool.kill()

    # A second run for the widest values of the channel panels, ended by closing its window.
    second = start_tool("run2")
    if second.window:
        expect(second.wait_log("RefillBlocksMode1.", seconds=STARTUP), "run2: the first turn refills")
        hold_image_plus(second)
        hold_quote_plus(second)
        run(CLOSEWINDOW, second.window)
    code = second.end()
    check(code == 0, "closing the window ends the tool with exit code 0", seen("exit code %s" % code))
    unwritable_log()
    reports = []
    for name in ("run1", "run2", "run3"):
        with open(os.path.join(OUT, name + ".stderr.txt")) as f:
            if "Sanitizer" in f.read():
                reports.append(name + ".stderr.txt")
    check(not reports, "no sanitizer report", seen(", ".join(reports)))


if __name__ == "__main__":
    # Stopped from outside (the time-out of run.sh), the script still ends the tools it started.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit("stopped"))
    try:
        main()
    finally:
        for tool in started:
            tool.kill()
    print("%d failed" % len(failures) if failures else "all passed")
    sys.exit(1 if failures else 0)
