#!/usr/bin/env python3
"""Real-host check: Calvane.lv2's X11 UI in jalv.gtk3 (suil's X11-in-GTK embedding), on a private Xvfb.

jalv starts the plug-in with a few control values of its own (-c); the UI embedded in jalv's window must
show exactly the headless render of that state (the host's values reached the panel through port
events). A value typed into the panel and a mouse drag on the line-1 feedback knob must reach the plug-in's
ports, no other port may change (jalv's saved state holds the plug-in's port values), and the panel must
then show the headless render of the saved values. jalv gives the UI no ui:touch (it sets no touch
function in suil), so the drag's grab and release reach no host there. A zoom step from the toolbar's
zoom button must resize jalv's window through ui:resize and the step back restore it; the toolbar's
"next preset" must change several of the plug-in's ports. A factory preset chosen from jalv's own menu
while the UI is open must then move the panel to the headless render of that preset. A tone played through
the plug-in must move the panel's two meters, which fall back after it. Opened again at
another zoom step (the user's preference), the UI must show that step's render and jalv's window take
its size.

usage: lv2_gui_check.py BUNDLE_DIR EDITOR_RENDER OUT_DIR
  BUNDLE_DIR     the built bundle, e.g. build/lv2/Calvane.lv2 (with CalvaneUI.so)
  EDITOR_RENDER  the headless render tool (build/tests/editor/editor_render)
Exit status 0 when every check holds, 1 when one fails, 77 when jalv.gtk3, JACK, Xvfb, xdotool or
ImageMagick is missing. With CALVANE_REQUIRE_REAL_HOSTS=1 (the test command sets it) a missing host fails (1).

The bundle, HOME, the XDG folders, the JACK server and the X display are all private to the run.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from host_requirement import host_missing

URI = "https://quillmark.com/lv2/calvane"
TOOLS = ("jalv.gtk3", "jackd", "jack_lsp", "Xvfb", "xdotool", "xwininfo", "xdpyinfo", "import", "compare",
         "convert", "ecasound")
SCREEN = (1600, 1000)
# The editor at the default zoom step, in whole pixels as the UI reports it to the host (ui:resize and the
# size hints); its window is exactly that size.
EDITOR_SIZE = (1052, 649)
# Zoom step 1 (factor 1.0): the reference size itself.
SMALL_ZOOM_STEP = 1
SMALL_SIZE = (752, 464)
REFERENCE_UNITS_TO_PIXELS = 1.4
# Line 1's time entry field (reference units), and what the host starts with: line 1 unsynced, so the
# field shows and takes milliseconds, at 500 ms.
TIME_ENTRY_1 = (199, 154)
HOST_VALUES = {"sync_1": 0.0, "time_1": 0.25, "feed_1": 0.6}
TYPED_MS = 250
# The line-1 "feedback" knob (port feed_1): its centre at the default zoom step, and the drag up.
FEED_1_CENTRE = (520 * REFERENCE_UNITS_TO_PIXELS, 107 * REFERENCE_UNITS_TO_PIXELS)
DRAG_UP = 40  # pixels: +40/200 in the knobs' linear mode
# The toolbar's preset stepper's "next" half and the zoom button's halves (right in, left out); one step
# in from the default (factor 1.4) is factor 1.7, 1278.4 x 788.8 units: a window of exactly 1278 x 788.
NEXT_PRESET = (round(475.8 * REFERENCE_UNITS_TO_PIXELS), round(38 * REFERENCE_UNITS_TO_PIXELS))
PREVIOUS_PRESET = (round(378 * REFERENCE_UNITS_TO_PIXELS), round(38 * REFERENCE_UNITS_TO_PIXELS))
ZOOM_IN = (round(739 * REFERENCE_UNITS_TO_PIXELS), round(18 * REFERENCE_UNITS_TO_PIXELS))
ZOOM_OUT_AT_1_7 = (round(717 * 1.7), round(18 * 1.7))
ZOOMED_SIZES = ((1278, 788),)
# jalv 1.6's menus, from the top-left of its window: File > Save, and Presets, whose first bank is this.
JALV_FILE_MENU = (18, 12)
JALV_SAVE_ITEM = (46, 38)
JALV_PRESETS_MENU = (60, 12)
HOST_PRESET_BANK = "Basic Echoes"
STARTUP_PRESET = "Basic Echoes: All-Round Echo"
TOLERATED_DIFFERENCE = 0.001  # of the editor's pixels (anti-aliasing at the window's edges)
# The two level meters at the default zoom step (left, top, right, bottom in pixels).
METERS = ((791, 105, 818, 251), (791, 357, 818, 503))
# The toolbar's category and preset names (to their right and bottom edges), and the panel below the toolbar.
PRESET_NAME_BOX = (214, 7, 735, 44)
BELOW_TOOLBAR = 44
JACK_NAME = "calvane"


class Failure(Exception):
    pass


def with_private_shm():
    """Runs this script again in a mount namespace of its own with an empty /dev/shm, when root may: JACK
    keeps a registry of at most eight servers there, and servers that died without cleaning up (other
    checks', other users') fill it until no new one starts ("Too many servers already active"). Returns
    only where that is not possible (the check then shares the machine's /dev/shm)."""
    if os.environ.get("CALVANE_PRIVATE_SHM") or os.geteuid() != 0 or shutil.which("unshare") is None:
        return
    if subprocess.call(["unshare", "-m", "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) != 0:
        return
    environment = dict(os.environ, CALVANE_PRIVATE_SHM="1")
    command = 'mount -t tmpfs tmpfs /dev/shm && exec "$@"'
    sys.exit(subprocess.call(["unshare", "-m", "--propagation", "private", "sh", "-c", command, "sh",
                              sys.executable] + sys.argv, env=environment))


def log(out, text):
    print(text, flush=True)
    with open(os.path.join(out, "log.txt"), "a") as f:
        f.write(text + "\n")


def stop(process):
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def port_defaults(bundle):
    """Index, symbol and default of every control port, read from the bundle's own description."""
    text = open(os.path.join(bundle, "Calvane.ttl")).read()
    ports = {}
    for block in text.split("lv2:ControlPort")[1:]:
        index = re.search(r"lv2:index (\d+)", block)
        symbol = re.search(r'lv2:symbol "([^"]+)"', block)
        default = re.search(r"lv2:default ([-0-9.e]+)", block)
        # The control inputs come first (0 to 38); the meters are outputs.
        if index and symbol and default and int(index.group(1)) < 39:
            ports[symbol.group(1)] = (int(index.group(1)), default.group(1))
    return ports


def render(tool, out, name, values, zoom=3):
    folder = os.path.join(out, name)
    settings = ",".join("%d=%s" % pair for pair in sorted(values))
    subprocess.run([tool, "--set", settings, folder, "pure", str(zoom)], check=True, capture_output=True)
    return os.path.join(folder, "panel-pure-z%d.png" % zoom)


def differing_pixels(out, shot, reference, name, size=EDITOR_SIZE, top=0):
    """Pixels that differ in the editor's area; from `top` down only when given (below the toolbar, whose
    preset name a headless render of values alone cannot show)."""
    crop = "%dx%d+0+%d" % (size[0], size[1] - top, top)
    for path in (shot, reference):
        subprocess.run(["convert", path, "-crop", crop, "+repage", path + ".crop.png"], check=True)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", shot + ".crop.png", reference + ".crop.png",
                             os.path.join(out, name + "-difference.png")], capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        raise Failure("compare failed: " + result.stderr.strip())


def bank_presets(bundle, bank):
    """Label and port values of every factory preset of a bank, from the bundle's presets.ttl."""
    text = open(os.path.join(bundle, "presets.ttl")).read()
    found = []
    for label in re.finditer(r'rdfs:label "(%s: [^"]+)"' % re.escape(bank), text):
        block = text[label.start():text.index(" .\n", label.start())]
        found.append((label.group(1), {m.group(1): m.group(2) for m in
                                       re.finditer(r'lv2:symbol "([^"]+)" ;\s*pset:value ([-0-9.eE]+)', block)}))
    return found


def meter_pixels(out, shot, rest, name):
    """Pixels of each meter that differ between a screenshot and one at rest."""
    counts = []
    for number, (left, top, right, bottom) in enumerate(METERS):
        crops = []
        for path in (shot, rest):
            crop = "%s.meter%d.png" % (path, number + 1)
            subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                            "+repage", crop], check=True)
            crops.append(crop)
        result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", crops[0], crops[1],
                                 os.path.join(out, "%s-meter%d-difference.png" % (name, number + 1))],
                                capture_output=True, text=True)
        counts.append(int(float(result.stderr.split()[0])))
    return counts


def tone(out, seconds):
    """A 440 Hz sine at half scale on both channels, as a float WAV."""
    import math
    from ardour_vst2_check import write_wav
    frames = int(seconds * 48000)
    signal = [0.5 * math.sin(2 * math.pi * 440 * i / 48000) for i in range(frames)]
    path = os.path.join(out, "tone.wav")
    write_wav(path, [signal, signal[:]], 48000)
    return path


def saved_port_values(folder):
    """Port values of a state jalv saved (state.ttl: lv2:symbol / pset:value pairs)."""
    text = open(os.path.join(folder, "state.ttl")).read()
    return {m.group(1): float(m.group(2))
            for m in re.finditer(r'lv2:symbol "([^"]+)" ;\s*pset:value ([-0-9.eE]+)', text)}


class Session:
    def __init__(self, out, bundle_parent, period=256):
        self.out = out
        self.processes = []
        home = os.path.join(out, "home")
        os.makedirs(home)
        self.env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                        XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                        LV2_PATH=bundle_parent + ":/usr/lib/lv2", JACK_DEFAULT_SERVER="calvane-gui-%d" % os.getpid(),
                        JACK_NO_AUDIO_RESERVATION="1")
        self.env.pop("JACK_PROMISCUOUS_SERVER", None)
        number = next(n for n in range(90, 200)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        self.env["DISPLAY"] = ":%d" % number
        self.spawn("xvfb", ["Xvfb", self.env["DISPLAY"], "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"])
        if not self.wait(lambda: self.call("xdpyinfo") == 0, 10):
            raise Failure("Xvfb did not start")
        self.spawn("jackd", ["jackd", "-r", "-n", self.env["JACK_DEFAULT_SERVER"], "-d", "dummy", "-r", "48000",
                             "-p", str(period)])
        if not self.wait(lambda: self.call("jack_lsp") == 0, 10):
            raise Failure("jackd did not start")

    def spawn(self, name, arguments):
        output = open(os.path.join(self.out, name + ".log"), "w")
        process = subprocess.Popen(arguments, env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def call(self, *arguments):
        return subprocess.call(list(arguments), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *arguments):
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, timeout=60).stdout

    @staticmethod
    def wait(condition, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return True
            time.sleep(0.25)
        return condition()

    def editor_window(self, sizes=(EDITOR_SIZE,)):
        """The UI's own window: the innermost window of the editor's size on screen (exactly the size it
        reported); the embedding's socket has the same size."""
        pattern = re.compile(r"^\s+(0x[0-9a-f]+) .*: \(\) +(%s)\+" % "|".join("%dx%d" % size for size in sizes))
        found = [m.group(1) for m in map(pattern.match, self.run("xwininfo", "-root", "-tree").splitlines()) if m]
        found = [w for w in found if "IsViewable" in self.run("xwininfo", "-id", w)]
        return found[-1] if found else None

    def origin(self, window):
        info = self.run("xwininfo", "-id", window)
        x = re.search(r"Absolute upper-left X:\s+(-?\d+)", info)
        y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", info)
        return int(x.group(1)), int(y.group(1))

    def geometry(self, window):
        values = dict(line.split("=") for line in self.run("xdotool", "getwindowgeometry", "--shell",
                                                            window).split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def click_in(self, window, point):
        x, y = self.origin(window)
        self.run("xdotool", "mousemove", str(x + point[0]), str(y + point[1]), "click", "1")

    def drag_up(self, window, centre, pixels):
        x, y = self.origin(window)
        x, y = x + round(centre[0]), y + round(centre[1])
        self.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.3)
        self.run("xdotool", "mousedown", "1")
        for step in range(1, 11):
            self.run("xdotool", "mousemove", str(x), str(y - pixels * step // 10))
            time.sleep(0.05)
        self.run("xdotool", "mouseup", "1")

    def save_state(self, main_window, folder):
        """jalv's File > Save: writes the plug-in's port values into a state folder; gives them. Its menu
        and its file dialog are driven by their places in jalv 1.6's window (no window manager: the
        windows sit at the screen's top-left)."""
        mx, my = self.origin(main_window)
        self.run("xdotool", "mousemove", str(mx + JALV_FILE_MENU[0]), str(my + JALV_FILE_MENU[1]), "click", "1")
        time.sleep(0.8)
        self.run("xdotool", "mousemove", str(mx + JALV_SAVE_ITEM[0]), str(my + JALV_SAVE_ITEM[1]), "click", "1")
        if not self.wait(lambda: self.run("xdotool", "search", "--name", "^Save State$").strip(), 10):
            raise Failure("jalv's save dialog did not open")
        time.sleep(1.0)
        dialog = self.run("xdotool", "search", "--name", "^Save State$").split()[0]
        self.run("xdotool", "windowfocus", "--sync", dialog)
        self.run("xdotool", "key", "ctrl+a")
        self.run("xdotool", "type", "--delay", "20", folder)
        time.sleep(0.5)
        dx, dy = self.origin(dialog)
        width, height = self.geometry(dialog)
        # The Save button, bottom right (Return would go to the name field's completion list).
        self.run("xdotool", "mousemove", str(dx + width - 50), str(dy + height - 25), "click", "1")
        if not self.wait(lambda: os.path.exists(os.path.join(folder, "state.ttl")), 10):
            raise Failure("jalv saved no state")
        time.sleep(0.5)
        return saved_port_values(folder)

    def close(self):
        for process in reversed(self.processes):
            stop(process)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 64
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        return host_missing("missing %s for the LV2 UI check" % ", ".join(missing))
    with_private_shm()
    bundle, render_tool, out = (os.path.abspath(a) for a in sys.argv[1:])
    if not os.path.exists(os.path.join(bundle, "CalvaneUI.so")):
        print("FAIL: the bundle has no UI module")
        return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    plugins = os.path.join(out, "lv2")
    shutil.copytree(bundle, os.path.join(plugins, "Calvane.lv2"))

    ports = port_defaults(bundle)
    if len(ports) != 39:
        log(out, "FAIL: %d control ports with defaults in Calvane.ttl" % len(ports))
        return 1
    # What jalv starts the plug-in with: every port's default, a few overridden on its command line.
    started_values = {symbol: value for symbol, (_, value) in ports.items()}
    started_values.update({symbol: repr(value) for symbol, value in HOST_VALUES.items()})
    reference = render(render_tool, out, "reference", [(ports[s][0], v) for s, v in started_values.items()])
    defaults_only = render(render_tool, out, "reference-defaults",
                           [(index, value) for index, value in ports.values()])

    status = 0
    session = None
    step = "start"
    try:
        session = Session(out, plugins)
        arguments = ["jalv.gtk3", "--jack-name=" + JACK_NAME, "-x"]
        for symbol, value in HOST_VALUES.items():
            arguments += ["-c", "%s=%s" % (symbol, value)]
        host = session.spawn("jalv", arguments + [URI])
        step = "open"
        if not session.wait(lambda: host.poll() is None and session.editor_window() is not None, 30):
            raise Failure("no editor window of %dx%d in jalv's window" % EDITOR_SIZE)
        time.sleep(1.5)  # a few idle ticks: the panel takes the port events and paints
        window = session.editor_window()
        log(out, "jalv.gtk3 shows the UI after %.1f s (window %s)" % (time.time() - started, window))

        step = "compare"
        shot = os.path.join(out, "editor.png")
        session.run("import", "-window", window, shot)
        differing = differing_pixels(out, shot, reference, "editor")
        total = EDITOR_SIZE[0] * EDITOR_SIZE[1]
        log(out, "editor vs headless render of the host's values: %d of %d pixels differ" % (differing, total))
        if differing > TOLERATED_DIFFERENCE * total:
            log(out, "FAIL: the UI in jalv does not show the headless render of the same state")
            status = 1
        # Without the host's values the picture must differ, or the comparison proves nothing.
        unmoved = differing_pixels(out, shot, defaults_only, "editor-vs-defaults")
        log(out, "editor vs render of the port defaults: %d pixels differ" % unmoved)
        if unmoved <= differing:
            log(out, "FAIL: the host's values did not reach the panel")
            status = 1

        step = "meters"
        # A tone through the plug-in: the meter ports' levels reach the panel, whose meters move; after it
        # they fall back (the peak marks stay until clicked).
        player = subprocess.Popen(["ecasound", "-q", "-G:jack,eca,notransport", "-f:f32_le,2,48000", "-i",
                                   tone(out, 4.0), "-o", "jack," + JACK_NAME], env=session.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2.5)
        playing = os.path.join(out, "editor-tone.png")
        session.run("import", "-window", window, playing)
        player.wait(timeout=30)
        time.sleep(2.0)
        after_tone = os.path.join(out, "editor-after-tone.png")
        session.run("import", "-window", window, after_tone)
        moved = meter_pixels(out, playing, shot, "tone")
        fallen = meter_pixels(out, after_tone, shot, "after-tone")
        log(out, "meters while a tone plays: %d and %d pixels differ from rest; 2 s after it: %d and %d" %
            (moved[0], moved[1], fallen[0], fallen[1]))
        if min(moved) < 200 or max(fallen) >= min(moved):
            log(out, "FAIL: the panel's meters do not follow the plug-in's levels")
            status = 1
        # A click on a meter puts its peak marks back, so the later pictures show the panel at rest.
        time.sleep(3.0)
        for left, top, right, bottom in METERS:
            session.click_in(window, ((left + right) // 2, (top + bottom) // 2))
            time.sleep(0.5)

        step = "edit"
        # Click into the field, replace its text, confirm: the panel sends the new time as an edit. Then a
        # drag on the feedback knob.
        x, y = session.origin(window)
        field = [round(c * REFERENCE_UNITS_TO_PIXELS) for c in TIME_ENTRY_1]
        session.run("xdotool", "mousemove", str(x + field[0]), str(y + field[1]), "click", "1")
        time.sleep(0.5)
        session.run("xdotool", "key", "--delay", "30", "End", *["BackSpace"] * 12)
        session.run("xdotool", "type", "--delay", "60", str(TYPED_MS))
        session.run("xdotool", "key", "Return")
        time.sleep(1.0)
        session.drag_up(window, FEED_1_CENTRE, DRAG_UP)
        time.sleep(1.0)
        edited_shot = os.path.join(out, "editor-edited.png")
        session.run("import", "-window", window, edited_shot)

        step = "save"
        main_window = session.run("xdotool", "search", "--name", "^Calvane by Quillmark").split()
        if not main_window:
            raise Failure("jalv's window not found")
        main_window = main_window[0]
        values = session.save_state(main_window, os.path.join(out, "saved-state"))
        expected = TYPED_MS / 2000.0
        log(out, "port values jalv saved: time_1 %s (typed %d ms = %g)" % (values.get("time_1"), TYPED_MS, expected))
        if values.get("time_1") is None or abs(values["time_1"] - expected) > 1e-6:
            log(out, "FAIL: the value typed into the panel did not reach the plug-in's port")
            status = 1
        expected = HOST_VALUES["feed_1"] + DRAG_UP / 200.0
        log(out, "port values jalv saved: feed_1 %s (dragged up %d px from %g: expected %g)"
            % (values.get("feed_1"), DRAG_UP, HOST_VALUES["feed_1"], expected))
        if values.get("feed_1") is None or abs(values["feed_1"] - expected) > 0.02:
            log(out, "FAIL: the drag on the feedback knob did not reach the plug-in's port")
            status = 1
        # "link Feeds" is on from the start: line 2's feedback follows line 1's, and the host must hear it.
        linked = float(started_values["link_feeds"]) > 0.0
        log(out, "port values jalv saved: feed_2 %s (feeds %s)" % (values.get("feed_2"),
                                                                   "linked" if linked else "not linked"))
        if linked and values.get("feed_2") != values.get("feed_1"):
            log(out, "FAIL: line 2's linked feedback did not follow the drag into the plug-in's port")
            status = 1
        edited_ports = ("time_1", "feed_1", "feed_2") if linked else ("time_1", "feed_1")
        changed = [s for s, v in started_values.items()
                   if s not in edited_ports and abs(values.get(s, -1.0) - float(v)) > 1e-6]
        log(out, "other ports that differ from what jalv started with: %s" % (", ".join(changed) or "none"))
        if changed:
            log(out, "FAIL: the UI changed ports it was not asked to")
            status = 1
        edited = render(render_tool, out, "reference-edited", [(ports[s][0], repr(v)) for s, v in values.items()
                                                               if s in ports])
        differing = differing_pixels(out, edited_shot, edited, "editor-edited")
        log(out, "edited editor vs headless render of the saved values: %d of %d pixels differ" % (differing, total))
        if differing > TOLERATED_DIFFERENCE * total:
            log(out, "FAIL: after the edits the UI does not show the headless render of the plug-in's values")
            status = 1

        step = "zoom"
        # The toolbar's zoom button: the UI asks for the new size with ui:resize and jalv's window follows;
        # the step back restores both.
        host_size = session.geometry(main_window)
        session.click_in(window, ZOOM_IN)
        zoomed = session.wait(lambda: session.editor_window(ZOOMED_SIZES) is not None, 5)
        zoomed_size = session.geometry(main_window)
        session.run("import", "-window", "root", os.path.join(out, "screen-zoomed.png"))
        log(out, "zoom in: editor window of %s %s; jalv's window %dx%d -> %dx%d" % (
            " or ".join("%dx%d" % size for size in ZOOMED_SIZES), "found" if zoomed else "NOT found",
            host_size[0], host_size[1], zoomed_size[0], zoomed_size[1]))
        if not zoomed or zoomed_size[0] < ZOOMED_SIZES[0][0] or zoomed_size[1] <= host_size[1]:
            log(out, "FAIL: the zoom step did not resize jalv's window")
            status = 1
        time.sleep(3)  # the zoom message closes after 2.5 s
        if zoomed:
            session.click_in(session.editor_window(ZOOMED_SIZES), ZOOM_OUT_AT_1_7)
        back = session.wait(lambda: session.editor_window() is not None and session.geometry(main_window) ==
                            host_size, 5)
        back_size = session.geometry(main_window)
        log(out, "zoom out: editor window back at %dx%d: %s; jalv's window %dx%d" % (
            EDITOR_SIZE[0], EDITOR_SIZE[1], "yes" if session.editor_window() else "NO", back_size[0], back_size[1]))
        if not back:
            log(out, "FAIL: the zoom step back did not restore the editor's and jalv's window's size")
            status = 1
        time.sleep(3)
        window = session.editor_window() or window

        step = "host preset"
        # A preset chosen from jalv's own menu while the UI is open. Which preset sits where in the menu
        # follows lilv's order, which varies with the bundle's path; so the panel must equal the render
        # of one preset of that bank, and one that differs from what it showed before.
        # The toolbar showed the start-up program before; should lilv's order put that preset at the entry
        # picked, the next entry is taken, so that the toolbar has a new name to follow.
        preset_shot = os.path.join(out, "editor-host-preset.png")
        matched = None
        for entry in (3, 4):
            mx, my = session.origin(main_window)
            session.run("xdotool", "mousemove", str(mx + JALV_PRESETS_MENU[0]), str(my + JALV_PRESETS_MENU[1]),
                        "click", "1")
            time.sleep(0.8)
            # The keyboard walks GTK's menus more reliably than the pointer: Save Preset, Delete Current
            # Preset, the first bank; into it, the entry.
            session.run("xdotool", "key", "--delay", "150", "Down", "Down", "Down", "Right",
                        *(["Down"] * (entry - 1)), "Return")
            time.sleep(1.5)
            session.run("import", "-window", window, preset_shot)
            matched = None
            for number, (label, preset_values) in enumerate(bank_presets(bundle, HOST_PRESET_BANK)):
                reference = render(render_tool, out, "reference-preset-%d" % number,
                                   [(ports[s][0], v) for s, v in preset_values.items()])
                if differing_pixels(out, preset_shot, reference, "editor-host-preset-%d" % number,
                                    top=BELOW_TOOLBAR) <= TOLERATED_DIFFERENCE * total:
                    matched, matched_values = label, preset_values
                    break
            if matched != STARTUP_PRESET:
                break
            log(out, "jalv's menu entry %d is the start-up program; taking the next" % entry)
        log(out, "after jalv applied a preset of '%s': the panel shows %s" % (
            HOST_PRESET_BANK, "the render of '%s'" % matched if matched else "no preset of that bank"))
        if matched is None:
            log(out, "FAIL: the host's preset did not reach the panel")
            status = 1
        if differing_pixels(out, preset_shot, os.path.join(out, "editor-edited.png"), "editor-before-preset") == 0:
            log(out, "FAIL: the panel did not move when the host applied the preset")
            status = 1
        # The toolbar follows the host's choice: its preset name is no longer the one it showed before.
        renamed = differing_pixels(out, preset_shot, os.path.join(out, "editor-edited.png"), "preset-name",
                                   size=(PRESET_NAME_BOX[2], PRESET_NAME_BOX[3]))
        log(out, "the toolbar's preset name and category after the host's preset: %d pixels differ from before" % renamed)
        if renamed < 50:
            log(out, "FAIL: the toolbar did not follow the host's preset")
            status = 1

        step = "toolbar preset"
        # The preset stepper: the UI's core takes the next preset of its category (the previous one when the
        # toolbar, which follows the host's choice, stands on the category's last), and every port that
        # differs is written.
        # What the ports hold before: the host's preset the panel matched, or the values saved last.
        before = {s: float(v) for s, v in matched_values.items()} if matched else values
        names = sorted((label for label, _ in bank_presets(bundle, HOST_PRESET_BANK)), key=str.lower)
        session.click_in(window, PREVIOUS_PRESET if matched == names[-1] else NEXT_PRESET)
        time.sleep(1.0)
        stepped = session.save_state(main_window, os.path.join(out, "saved-state-next-preset"))
        moved = sorted(s for s in stepped if abs(stepped[s] - before.get(s, -1.0)) > 1e-6)
        log(out, "next preset from the toolbar: %d of %d ports changed in jalv (%s)"
            % (len(moved), len(stepped), ", ".join(moved[:12])))
        if len(moved) < 2:
            log(out, "FAIL: the toolbar's preset did not reach the plug-in's ports")
            status = 1
        if host.poll() is not None:
            raise Failure("jalv exited (code %s)" % host.returncode)
        stop(host)

        step = "another zoom step"
        # The zoom step is the user's preference, shared with the VST editor: at the smallest but one the
        # UI tells the host its size, and jalv's window follows it.
        preferences = os.path.join(session.env["XDG_CONFIG_HOME"], "Quillmark")
        os.makedirs(preferences, exist_ok=True)
        with open(os.path.join(preferences, "com.Quillmark.Calvane.yaml"), "w") as f:
            f.write("skin: %d\n" % SMALL_ZOOM_STEP)
        host = session.spawn("jalv-small", ["jalv.gtk3", URI])
        if not session.wait(lambda: host.poll() is None and session.editor_window((SMALL_SIZE,)) is not None, 30):
            raise Failure("no editor window of %dx%d in jalv's window" % SMALL_SIZE)
        time.sleep(1.5)
        small = session.editor_window((SMALL_SIZE,))
        jalv_window = session.run("xdotool", "search", "--name", "^Calvane by Quillmark").split()[0]
        values = dict(line.split("=") for line in session.run("xdotool", "getwindowgeometry", "--shell",
                                                              jalv_window).split())
        small_shot = os.path.join(out, "editor-small.png")
        session.run("import", "-window", small, small_shot)
        small_reference = render(render_tool, out, "reference-small", [(i, v) for i, v in ports.values()],
                                 SMALL_ZOOM_STEP)
        differing = differing_pixels(out, small_shot, small_reference, "editor-small", SMALL_SIZE)
        log(out, "at zoom step %d: the UI is %dx%d in jalv's %sx%s window; %d pixels differ from the headless render"
            % (SMALL_ZOOM_STEP, SMALL_SIZE[0], SMALL_SIZE[1], values["WIDTH"], values["HEIGHT"], differing))
        if differing > TOLERATED_DIFFERENCE * SMALL_SIZE[0] * SMALL_SIZE[1]:
            log(out, "FAIL: the UI at another zoom step does not show the headless render")
            status = 1
        if int(values["WIDTH"]) != SMALL_SIZE[0]:
            log(out, "FAIL: jalv's window did not take the UI's width")
            status = 1
    except Failure as failure:
        log(out, "FAIL at %s: %s" % (step, failure))
        if session is not None:
            session.run("import", "-window", "root", os.path.join(out, "screen-failure.png"))
        status = 1
    finally:
        if session is not None:
            session.close()
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
