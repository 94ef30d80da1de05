#!/usr/bin/env python3
"""Real-host check: Calvane's VST2 editor in Ardour 7's full GUI, on a private Xvfb display.

Ardour opens the Calvane editor embedded in its plug-in window (effEditOpen with its own X window as
parent, effEditIdle from its GUI thread); a screenshot of the editor must match the headless render of the
same state. A mouse drag on the line-1 "feedback" knob must reach Ardour: the session saved from its GUI
holds the new value; after "compare" and after each toolbar step Ardour's saved parameters hold the same 39
values as the plug-in's own state document in that session; the toolbar's category and preset steppers
change the parameters Ardour holds; a zoom step resizes Ardour's plug-in window. Closing the plug-in window and opening it again, and removing the plug-in while its
window is open, must neither crash Ardour nor leave anything of the editor behind (its X window and
display connection).

usage: ardour_vst2_gui_check.py BUNDLE_DIR EDITOR_RENDER OUT_DIR
  BUNDLE_DIR     the built bundle, e.g. build/Calvane.vst
  EDITOR_RENDER  the headless render tool (build/tests/editor/editor_render)
Exit status 0 when every check holds, 1 when one fails (also when xdotool, the X utilities or ImageMagick
are missing beside Ardour and Xvfb), 77 when Ardour or Xvfb is missing (1 with
CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).

Ardour is driven by screen coordinates of its 7.3 default layout on a 1600x1000 screen (the "Mix" button,
the first processor of the first strip), as the host recipes in the shared tools found them; when a step
fails, OUT_DIR/screen-*.png shows where it stood.
"""
import base64
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import LUASESSION, Ardour, log  # noqa: E402
from host_requirement import host_missing  # noqa: E402

ARDOUR = "/usr/bin/ardour"
HOST_TOOLS = ("Xvfb",)  # without these (or Ardour) the check is skipped
DRIVING_TOOLS = ("xdotool", "xwininfo", "xdpyinfo", "import", "compare", "convert", "identify")  # without these it fails
SCREEN = (1600, 1000)
# The "Mix" button sits at a fixed distance from the main window's top-right corner (the window's width
# varies from run to run); the first processor of the first strip at a fixed place in the mixer.
MIX_BUTTON_FROM_RIGHT = (21, 72)
FIRST_PROCESSOR = (333, 207)
# The editor at the default zoom step: 1052.8 x 649.6 units; effEditGetRect, its X window and the
# headless render are all these whole pixels, the fraction dropped.
EDITOR_SIZE = (1052, 649)
# The line-1 "feedback" knob (parameter 8): its centre at the default zoom step (factor 1.4), and the drag.
FEED_1 = 8
FEED_1_CENTRE = (520 * 1.4, 107 * 1.4)
DRAG_UP = 40  # pixels: +40/200 in the knobs' linear mode
# The toolbar's category menu field (reference 153.2, 5 to 329.1, 31 at factor 1.4): Ardour hands the
# session's state back, so the program sits in the category "«Project presets»" there and not in the
# headless render's "Basic Echoes". The comparison leaves that field out.
CATEGORY_FIELD = (214, 7, 461, 44)
# The toolbar's steppers (reference y 32 to 44): the category stepper's "previous" half (the session's
# category comes last and the steppers do not wrap) and the preset stepper's "next" half.
PREVIOUS_CATEGORY = (round(197 * 1.4), round(38 * 1.4))
NEXT_PRESET = (round(475.8 * 1.4), round(38 * 1.4))
# The zoom button (reference 706, 9 to 750, 27): its right half zooms in, its left half out. One step in
# from the default (factor 1.4) is factor 1.7: 1278.4 x 788.8 units, a window of exactly 1278 x 788.
ZOOM_IN = (round(739 * 1.4), round(18 * 1.4))
ZOOM_OUT_AT_1_7 = (round(717 * 1.7), round(18 * 1.7))
ZOOMED_SIZE = (1278, 788)
# The toolbar's "compare" label (reference 43.36, 9 to 87.728, 27): A/B between the saved and edited values.
COMPARE = (round(65.5 * 1.4), round(18 * 1.4))


class Failure(Exception):
    pass


def missing_tools(tools):
    return [tool for tool in tools if shutil.which(tool) is None]


class Display:
    """A private Xvfb and the X tools pointed at it."""

    def __init__(self, out, env):
        self.out = out
        number = next(n for n in range(90, 200)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        self.name = ":%d" % number
        self.env = dict(env, DISPLAY=self.name)
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.call(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) == 0:
                return
            time.sleep(0.1)
        raise Failure("Xvfb did not start")

    def run(self, *arguments, check=False):
        result = subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (arguments[0], result.stderr.strip()))
        return result.stdout

    def click(self, x, y, repeat=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "80", "1")

    def geometry(self, window):
        values = dict(line.split("=") for line in self.run("xdotool", "getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def search(self, name):
        found = self.run("xdotool", "search", "--name", name).split()
        return found[0] if found else None

    def screenshot(self, path, window="root"):
        self.run("import", "-window", window, path, check=True)

    def tree(self):
        return self.run("xwininfo", "-root", "-tree")

    def editor_windows(self, viewable_only=False, size=EDITOR_SIZE):
        """Ids of the windows of the editor's size: the plug-in's own window while it exists."""
        pattern = re.compile(r"^\s+(0x[0-9a-f]+) .*: \(\) +%dx%d\+" % size)
        found = [m.group(1) for m in map(pattern.match, self.tree().splitlines()) if m]
        if viewable_only:
            found = [w for w in found if "IsViewable" in self.run("xwininfo", "-id", w)]
        return found

    def send_delete(self, window):
        """Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        display = x11.XOpenDisplay(self.name.encode())
        if not display:
            raise Failure("cannot open the display to close a window")
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    def close(self):
        stop(self.process)


def stop(process):
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def write_gui_config(config_home, plugin_dir):
    folder = os.path.join(config_home, "ardour7")
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, ".a7"), "w").close()  # been here before: no first-run wizard
    with open(os.path.join(folder, "config"), "w") as f:
        f.write("""<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="conceal-vst2-if-vst3-exists" value="0"/>
    <Option name="plugin-path-lxvst" value="%s"/>
    <Option name="plugin-path-vst3" value=""/>
  </Config>
  <AudioMIDISetup>
    <EngineStates>
      <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
             sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
             lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
        <MIDIDevices/>
      </State>
    </EngineStates>
  </AudioMIDISetup>
</Ardour>
""" % plugin_dir)


def wait_for_main_window(display, out, ardour_process):
    """Waits up to 90 s for Ardour's main window, answering the two dialogs a fresh world shows."""
    engine_answered = False
    for _ in range(180):
        if ardour_process.poll() is not None:
            raise Failure("Ardour exited while starting (code %s)" % ardour_process.returncode)
        main = display.search("^check - Ardour")
        if main:
            return main
        warning = re.search(r"^\s+(0x[0-9a-f]+) \(has no name\).*451x129\+(-?\d+)\+(-?\d+)", display.tree(), re.M)
        if warning:
            x, y = int(warning.group(2)), int(warning.group(3))
            display.click(x + 397, y + 104)
            log(out, "answered Ardour's engine-device warning")
            time.sleep(1)
        setup = display.search("^Audio/MIDI Setup$")
        if setup and not engine_answered:
            time.sleep(1)
            x, y, _, _ = display.geometry(setup)
            display.click(x + 289, y + 50)
            time.sleep(1.2)
            display.click(x + 269, y + 94)
            time.sleep(1.2)
            display.click(x + 501, y + 352)
            engine_answered = True
            log(out, "answered Ardour's Audio/MIDI Setup (None (Dummy), Start)")
            time.sleep(2)
        time.sleep(0.5)
    raise Failure("Ardour's main window did not appear")


def open_plugin_window(display):
    display.click(*FIRST_PROCESSOR, repeat=2)
    for _ in range(40):
        window = display.search("^fx: ")
        if window and display.editor_windows(viewable_only=True):
            time.sleep(1.5)  # a few idle ticks: the editor paints
            return window
        time.sleep(0.5)
    raise Failure("the plug-in window with the editor did not open")


def wait_until(condition, seconds=5.0):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.25)
    return condition()


def compare_with_render(display, out, reference, name):
    """Differing pixels between the editor's window and the headless render, inside the visible area."""
    windows = display.editor_windows(viewable_only=True)
    if len(windows) != 1:
        raise Failure("expected one editor window on screen, found %d" % len(windows))
    shot = os.path.join(out, name + ".png")
    display.screenshot(shot, windows[0])
    for path in (shot, reference):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
        if tuple(int(n) for n in size.stdout.split()) != EDITOR_SIZE:
            raise Failure("%s is %s pixels, not the %dx%d of effEditGetRect" % (path, size.stdout, *EDITOR_SIZE))
    crop = "%dx%d+0+0" % EDITOR_SIZE
    mask = "rectangle %d,%d %d,%d" % CATEGORY_FIELD
    for path in (shot, reference):
        subprocess.run(["convert", path, "-crop", crop, "+repage", "-fill", "black", "-draw", mask,
                        path + ".crop.png"], check=True)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", shot + ".crop.png", reference + ".crop.png",
                             os.path.join(out, name + "-difference.png")], capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        raise Failure("compare failed: " + result.stderr.strip())


def saved_values(session_file):
    """Every plug-in parameter value a session saved from Ardour's GUI holds, by index."""
    with open(session_file) as f:
        found = re.findall(r'<Controllable name="[^"]*" id="[^"]*" flags="[^"]*" value="([^"]*)" parameter="(\d+)"',
                           f.read())
    return {int(index): float(value) for value, index in found}


def saved_value(session_file, parameter):
    """The value a session saved from Ardour's GUI holds for one of the plug-in's parameters."""
    values = saved_values(session_file)
    if parameter not in values:
        raise Failure("the saved session holds no value for parameter %d" % parameter)
    return values[parameter]


def state_values(session_file):
    """The 39 values of the plug-in's own state document (the VST chunk) in a saved session, by index."""
    with open(session_file) as f:
        chunk = re.search(r"<chunk[^>]*>([^<]*)</chunk>", f.read())
    if chunk is None:
        raise Failure("the saved session holds no state chunk")
    text = base64.b64decode(chunk.group(1)).decode("utf-8")
    params = text.split("\nParams:\n", 1)
    if len(params) != 2:
        raise Failure("the state chunk holds no Params section")
    # The document lists the parameters in index order, one "  name: value" line each.
    values = [float(line.split(":")[-1]) for line in params[1].splitlines() if line.startswith("  ")]
    if len(values) != 39:
        raise Failure("the state chunk holds %d values, not 39" % len(values))
    return dict(enumerate(values))


def host_contradicts_state(out, session_file, when):
    """Logs and returns the parameters whose value in Ardour's session differs from the plug-in's state."""
    host, state = saved_values(session_file), state_values(session_file)
    differ = sorted(i for i in state if abs(host.get(i, -1.0) - state[i]) > 2e-5)
    log(out, "%s: Ardour's saved parameters and the plug-in's state document %s" % (
        when, "agree on all 39 values" if not differ else "differ at " + ", ".join(
            "%d (%.6f vs %.6f)" % (i, host.get(i, -1.0), state[i]) for i in differ)))
    return differ


def save_session(display, main, session_file):
    """Saves the session from Ardour's GUI (Ctrl+S) and waits for the file."""
    mtime = os.path.getmtime(session_file)
    display.run("xdotool", "windowfocus", main)
    time.sleep(0.3)
    display.run("xdotool", "key", "ctrl+s")
    if not wait_until(lambda: os.path.getmtime(session_file) != mtime, 10.0):
        raise Failure("Ardour did not save the session on Ctrl+S")
    time.sleep(0.5)


def click_in_editor(display, point):
    windows = display.editor_windows(viewable_only=True)
    if len(windows) != 1:
        raise Failure("expected one editor window on screen, found %d" % len(windows))
    info = display.run("xwininfo", "-id", windows[0])
    left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    display.click(left + point[0], top + point[1])
    time.sleep(1)


def drag_knob_and_save(display, out, main, session_file):
    """Drags the line-1 feedback knob up in the editor, saves the session from Ardour's GUI (Ctrl+S) and
    returns the saved value before and after."""
    before = saved_value(session_file, FEED_1)
    windows = display.editor_windows(viewable_only=True)
    if len(windows) != 1:
        raise Failure("expected one editor window on screen, found %d" % len(windows))
    info = display.run("xwininfo", "-id", windows[0])
    left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    x, y = left + round(FEED_1_CENTRE[0]), top + round(FEED_1_CENTRE[1])
    display.run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.3)
    display.run("xdotool", "mousedown", "1")
    for step in range(1, 11):
        display.run("xdotool", "mousemove", str(x), str(y - DRAG_UP * step // 10))
        time.sleep(0.05)
    display.run("xdotool", "mouseup", "1")
    time.sleep(1)
    display.screenshot(os.path.join(out, "screen-dragged.png"))
    save_session(display, main, session_file)
    return before, saved_value(session_file, FEED_1)


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 64
    missing = missing_tools(HOST_TOOLS)
    if not os.path.exists(ARDOUR) or not os.path.exists(LUASESSION):
        missing.append("ardour")
    if missing:
        return host_missing("missing %s for the Ardour GUI check" % ", ".join(missing))
    missing = missing_tools(DRIVING_TOOLS)
    if missing:
        print("FAIL: Ardour and Xvfb are here but %s missing (apt-get install xdotool x11-utils imagemagick)"
              % ", ".join(missing))
        return 1
    bundle, render_tool, out = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()

    plugins = os.path.join(out, "vst")
    shutil.copytree(bundle, os.path.join(plugins, "Calvane.vst"))
    module = os.path.join(plugins, "Calvane.vst", "Contents", "x86_64-linux", "Calvane.so")
    past = time.time() - 120
    os.utime(module, (past, past))

    ardour = Ardour(out)
    # The plug-in's own user folders (presets, themes, preferences) stay inside OUT too.
    home = os.path.join(out, "home")
    os.makedirs(home)
    ardour.env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
    info = ardour.scan(module)
    if info is None:
        log(out, "FAIL: Ardour's scanner rejected the module (see log.txt)")
        return 1
    log(out, "scan: " + info)
    if 'has_editor="1"' not in info:
        log(out, "FAIL: Ardour's scanner saw no editor")
        return 1
    plugin_id = info.split(' id="')[1].split('"')[0]
    session = os.path.join(out, "session")
    if ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN=plugin_id), "create") is None:
        log(out, "FAIL: could not create the session with the plug-in (see log.txt)")
        return 1

    # The state Ardour shows: the first program, default zoom step and theme.
    references = os.path.join(out, "reference")
    subprocess.run([render_tool, references, "pure", "3"], check=True, capture_output=True)
    reference = os.path.join(references, "panel-pure-z3.png")

    write_gui_config(ardour.env["XDG_CONFIG_HOME"], plugins)
    env = dict(ardour.env, LXVST_PATH=plugins, ARDOUR_TRY_AUTOSTART_ENGINE="1")
    display = Display(out, env)
    ardour_log = open(os.path.join(out, "ardour-gui.log"), "w")
    process = subprocess.Popen([ARDOUR, os.path.join(session, "check.ardour")], env=display.env, stdout=ardour_log,
                               stderr=subprocess.STDOUT)
    status = 0
    step = "start"
    try:
        main = wait_for_main_window(display, out, process)
        log(out, "Ardour's GUI is up after %.1f s" % (time.time() - started))
        time.sleep(3)
        x, y, width, _ = display.geometry(main)
        display.click(x + width - MIX_BUTTON_FROM_RIGHT[0], y + MIX_BUTTON_FROM_RIGHT[1])
        time.sleep(3)
        display.screenshot(os.path.join(out, "screen-mixer.png"))
        before_editor = descriptors(process.pid)

        step = "open"
        window = open_plugin_window(display)
        log(out, "plug-in window: '%s'" % display.run("xdotool", "getwindowname", window).strip())
        display.screenshot(os.path.join(out, "screen-open.png"))
        differing = compare_with_render(display, out, reference, "editor-first-open")
        log(out, "editor vs headless render: %d of %d pixels differ" % (differing, EDITOR_SIZE[0] * EDITOR_SIZE[1]))
        if differing > 0.001 * EDITOR_SIZE[0] * EDITOR_SIZE[1]:
            log(out, "FAIL: the editor in Ardour does not show the headless render")
            status = 1

        step = "close and reopen"
        # Ardour hides its plug-in window on close; whether it also closes the editor (effEditClose) and
        # opens a new one on show is its choice. Either way nothing may pile up.
        first_editor = display.editor_windows()
        for round_number in (1, 2, 3):
            display.send_delete(window)
            if not wait_until(lambda: not display.editor_windows(viewable_only=True)):
                raise Failure("the editor stayed on screen after the plug-in window closed")
            time.sleep(0.5)
            hidden = display.editor_windows()
            after_close = descriptors(process.pid)
            log(out, "round %d: window closed; editor windows left: %d; Ardour holds %d descriptors (%d before "
                "the first open)" % (round_number, len(hidden), after_close, before_editor))
            window = open_plugin_window(display)
            if len(display.editor_windows()) != 1:
                log(out, "FAIL: %d editor windows after reopening" % len(display.editor_windows()))
                status = 1
        reopened_editor = display.editor_windows()
        log(out, "the editor window after reopening is %s one" % (
            "the same" if reopened_editor == first_editor else "a new"))
        differing = compare_with_render(display, out, reference, "editor-reopened")
        log(out, "reopened editor vs headless render: %d pixels differ" % differing)
        if differing > 0.001 * EDITOR_SIZE[0] * EDITOR_SIZE[1]:
            status = 1
        if descriptors(process.pid) > before_editor + 1:
            log(out, "FAIL: Ardour holds more descriptors than one open editor needs")
            status = 1

        step = "drag the feedback knob"
        before, after = drag_knob_and_save(display, out, main, os.path.join(session, "check.ardour"))
        log(out, "line-1 feedback dragged up %d px: the saved session holds %.4f (was %.4f, expected %.4f)"
            % (DRAG_UP, after, before, before + DRAG_UP / 200.0))
        if abs(after - (before + DRAG_UP / 200.0)) > 0.02:
            log(out, "FAIL: the drag did not reach Ardour's parameter")
            status = 1

        step = "compare"
        # A/B back to the saved values: Ardour's parameters must follow the plug-in, or the session it saves
        # contradicts the state it saves beside them.
        session_file = os.path.join(session, "check.ardour")
        click_in_editor(display, COMPARE)
        display.screenshot(os.path.join(out, "screen-compare.png"))
        save_session(display, main, session_file)
        compared = saved_value(session_file, FEED_1)
        log(out, "compare (\"original\"): the saved session holds feedback 1 = %.4f (the saved value %.4f)"
            % (compared, before))
        if abs(compared - before) > 1e-4 or host_contradicts_state(out, session_file, "after compare"):
            log(out, "FAIL: after compare Ardour's parameters do not hold the plug-in's values")
            status = 1
        click_in_editor(display, COMPARE)  # back to the edited values ("current")

        step = "step presets from the toolbar"
        # Out of "«Project presets»" into the category before it (its first preset), then its next preset:
        # each step must change the parameters Ardour holds.
        session_file = os.path.join(session, "check.ardour")
        for name, point in (("previous category", PREVIOUS_CATEGORY), ("next preset", NEXT_PRESET)):
            before_step = saved_values(session_file)
            click_in_editor(display, point)
            display.screenshot(os.path.join(out, "screen-%s.png" % name.replace(" ", "-")))
            save_session(display, main, session_file)
            after_step = saved_values(session_file)
            changed = sorted(i for i in after_step if abs(after_step[i] - before_step.get(i, -1.0)) > 1e-4)
            log(out, "%s from the toolbar's stepper: %d of %d parameters changed in Ardour (%s)"
                % (name, len(changed), len(after_step), ", ".join(str(i) for i in changed[:12])))
            if not changed:
                log(out, "FAIL: stepping to the %s did not reach Ardour's parameters" % name)
                status = 1
            if host_contradicts_state(out, session_file, "after the %s" % name):
                log(out, "FAIL: after the %s Ardour's parameters do not hold the plug-in's values" % name)
                status = 1

        step = "zoom"
        # A zoom step asks the host for the new size (audioMasterSizeWindow): Ardour's plug-in window follows.
        _, _, host_width, host_height = display.geometry(window)
        click_in_editor(display, ZOOM_IN)
        zoomed = wait_until(lambda: len(display.editor_windows(True, ZOOMED_SIZE)) == 1, 5.0)
        _, _, zoomed_width, zoomed_height = display.geometry(window)
        display.screenshot(os.path.join(out, "screen-zoomed.png"))
        log(out, "zoom in: editor window %s at %dx%d; Ardour's plug-in window %dx%d -> %dx%d"
            % ("found" if zoomed else "NOT found", ZOOMED_SIZE[0], ZOOMED_SIZE[1], host_width, host_height,
               zoomed_width, zoomed_height))
        if not zoomed or zoomed_width < ZOOMED_SIZE[0] or zoomed_height < ZOOMED_SIZE[1]:
            log(out, "FAIL: the zoom step did not resize Ardour's plug-in window")
            status = 1
        time.sleep(3)  # the zoom message closes after 2.5 s
        zoomed_editor = display.editor_windows(True, ZOOMED_SIZE)
        if zoomed_editor:
            info = display.run("xwininfo", "-id", zoomed_editor[0])
            left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
            top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
            display.click(left + ZOOM_OUT_AT_1_7[0], top + ZOOM_OUT_AT_1_7[1])
        back = wait_until(lambda: len(display.editor_windows(viewable_only=True)) == 1, 5.0)
        _, _, back_width, back_height = display.geometry(window)
        log(out, "zoom out: editor window back at %dx%d: %s; Ardour's plug-in window %dx%d"
            % (EDITOR_SIZE[0], EDITOR_SIZE[1], "yes" if back else "NO", back_width, back_height))
        if not back:
            log(out, "FAIL: the zoom step back did not restore the editor's size")
            status = 1
        time.sleep(3)

        step = "remove while open"
        # With no window manager the plug-in window sits at the screen's top-left, over the strip: move it
        # aside, then select the processor (its window still open) and delete it from the keyboard.
        display.run("xdotool", "windowmove", window, "420", "260")
        time.sleep(1)
        display.click(*FIRST_PROCESSOR)
        time.sleep(0.5)
        display.run("xdotool", "key", "Delete")
        wait_until(lambda: not display.editor_windows())
        time.sleep(2)
        display.screenshot(os.path.join(out, "screen-removed.png"))
        if process.poll() is not None:
            raise Failure("Ardour died when the plug-in was removed (code %s)" % process.returncode)
        if display.editor_windows():
            raise Failure("the editor's window stayed after the plug-in was removed")
        after_remove = descriptors(process.pid)
        log(out, "plug-in removed with its window open: Ardour alive, %d descriptors (%d before)"
            % (after_remove, before_editor))
        if after_remove > before_editor:
            log(out, "FAIL: removing the plug-in left descriptors open")
            status = 1
        if display.search("^fx: "):
            log(out, "note: Ardour keeps its (empty) plug-in window")
    except Failure as failure:
        log(out, "FAIL at %s: %s" % (step, failure))
        try:
            display.screenshot(os.path.join(out, "screen-failure.png"))
            with open(os.path.join(out, "log.txt"), "a") as f:
                f.write(display.tree())
        except Exception:  # the display may be gone with Ardour
            pass
        status = 1
    finally:
        alive = process.poll() is None
        stop(process)
        display.close()
        ardour_log.close()
    if not alive and status == 0:
        log(out, "FAIL: Ardour was not running at the end")
        status = 1
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
