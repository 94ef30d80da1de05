#!/usr/bin/env python3
"""Real-host check: Calvane.clap in Qtractor 0.9.31, on a private Xvfb display and a private JACK server.

scripts/install.sh puts Calvane into ~/.clap of a fresh home; Qtractor, started in that home, finds it
there with its own CLAP search and puts it on a new audio track. Its plug-in window shows the editor,
whose screenshot must match the headless render; a mouse drag on the line-1 "feedback" knob must reach the
session Qtractor saves (its parameter and the plug-in's state document in it); after Qtractor is closed
and the session opened again, the state and the editor come back (the editor shows the dragged value, the
session saved again holds the same state).

usage: qtractor_clap_check.py REPO_DIR BUILD_DIR EDITOR_RENDER ALSA_STANDIN OUT_DIR
  REPO_DIR       the source folder (scripts/install.sh)
  BUILD_DIR      the build folder holding clap/Calvane (and the VST and LV2 bundles install.sh wants)
  EDITOR_RENDER  the headless render tool (build/tests/editor/editor_render)
  ALSA_STANDIN   the ALSA sequencer stand-in to preload (tests/hosts/qtractor/alsa_seq_standin.c, built)
Exit status 0 when every check holds, 1 when one fails (also when JACK, xdotool, the X utilities or
ImageMagick are missing beside Qtractor and Xvfb), 77 when Qtractor or Xvfb is missing (1 with
CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).

Qtractor needs an ALSA sequencer to start its engine, which machines without sound hardware lack: the
stand-in answers its sequencer calls. Qtractor is driven by the keyboard and by positions inside its own
dialogs (Track, plug-in list), measured on Qtractor 0.9.31 without a window manager; when a step fails,
OUT_DIR/screen-*.png shows where it stood.
"""
import base64
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_gui_check import Display, Failure, missing_tools, stop, wait_until  # noqa: E402
from host_requirement import host_missing  # noqa: E402

QTRACTOR = "qtractor"
HOST_TOOLS = ("qtractor", "Xvfb")  # without these the check is skipped
DRIVING_TOOLS = ("jackd", "xdotool", "xwininfo", "xdpyinfo", "import", "compare", "convert")
# The line-1 "feedback" knob (parameter 8) at the default zoom step (factor 1.4), and the drag.
FEED_1 = 8
FEED_2 = 21  # follows feed 1 in the start-up program ("link Feeds" on)
FEED_1_CENTRE = (520 * 1.4, 107 * 1.4)
DRAG_UP = 40  # pixels: +40/200 in the knobs' linear mode
# The toolbar's category menu field (reference 153.2, 5 to 329.1, 31 at factor 1.4): the reopened session
# puts the program in "«Project presets»", the headless render shows its factory category.
CATEGORY_FIELD = (214, 7, 461, 44)
# The toolbar's "compare" label (reference 43.36, 9 to 87.728, 27): lit in the render, whose values came as
# edits of the factory program, unlit for a program read from the session, which has no edits.
COMPARE_LABEL = (60, 12, 123, 38)
# Inside Qtractor's Track dialog (455 x 287): the Audio type, the Plugins tab and its Add button; inside
# its plug-in list: the first row.
TRACK_AUDIO = (36, 151)
TRACK_PLUGINS_TAB = (97, 21)
TRACK_ADD_PLUGIN = (384, 56)
PLUGIN_LIST_FIRST_ROW = (90, 55)
# In the main window: the first track's plug-in list in its header, where a double click opens the
# plug-in window.
TRACK_PLUGIN_ITEM = (180, 179)
START_UP_PRESET = os.path.join("resources", "Presets", "Basic Echoes", "All-Round Echo.yaml")


def log(out, text):
    line = "%s %s" % (time.strftime("%H:%M:%S"), text)
    print(line, flush=True)
    with open(os.path.join(out, "log.txt"), "a") as f:
        f.write(line + "\n")


def windows(display):
    """Name -> id of every named window."""
    found = {}
    for window in display.run("xdotool", "search", "--name", ".").split():
        name = display.run("xdotool", "getwindowname", window).strip()
        if name:
            found.setdefault(name, window)
    return found


def wait_for_window(display, pattern, seconds=20.0, process=None):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process is not None and process.poll() is not None:
            raise Failure("Qtractor exited (code %s)" % process.returncode)
        for name, window in windows(display).items():
            if re.search(pattern, name):
                return window
        time.sleep(0.3)
    raise Failure("no window '%s' appeared (windows: %s)" % (pattern, ", ".join(sorted(windows(display)))))


def click_in(display, window, point, repeat=1):
    x, y, _, _ = display.geometry(window)
    display.click(x + point[0], y + point[1], repeat)
    time.sleep(0.8)


def key(display, window, *keys):
    display.run("xdotool", "windowfocus", window)
    time.sleep(0.3)
    display.run("xdotool", "key", *keys)
    time.sleep(0.8)


def absolute_origin(display, window):
    info = display.run("xwininfo", "-id", window)
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))


def differing_pixels(out, shot, reference, size, masks=()):
    crop = "%dx%d+0+0" % size
    for path in (shot, reference):
        command = ["convert", path, "-crop", crop, "+repage"]
        for mask in masks:
            command += ["-fill", "black", "-draw", "rectangle %d,%d %d,%d" % mask]
        subprocess.run(command + [path + ".crop.png"], check=True)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", shot + ".crop.png", reference + ".crop.png",
                             os.path.splitext(shot)[0] + "-difference.png"], capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        raise Failure("compare failed: " + result.stderr.strip())


def image_size(path):
    result = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = result.stdout.split()
    return int(width), int(height)


def editor_matches(display, out, window, reference, name, masks=()):
    """The plug-in window's pixels (its editor fills it) against a headless render."""
    shot = os.path.join(out, name + ".png")
    display.screenshot(shot, window)
    shot_size, reference_size = image_size(shot), image_size(reference)
    size = (min(shot_size[0], reference_size[0]), min(shot_size[1], reference_size[1]))
    differing = differing_pixels(out, shot, reference, size, masks)
    log(out, "%s: plug-in window %dx%d, headless render %dx%d: %d of %d pixels differ"
        % (name, shot_size[0], shot_size[1], reference_size[0], reference_size[1], differing, size[0] * size[1]))
    return shot_size == reference_size and differing <= 0.001 * size[0] * size[1]


def saved_plugin(session_file):
    """(parameter values by index, the plug-in's state document) of Calvane in a saved session."""
    with open(session_file) as f:
        text = f.read()
    plugin = re.search(r'<plugin type="CLAP">(.*?)</plugin>', text, re.S)
    if plugin is None:
        raise Failure("the saved session holds no CLAP plug-in")
    values = {}
    for attributes, value in re.findall(r"<param ([^>]*)>([^<]*)</param>", plugin.group(1)):
        index = re.search(r'index="(\d+)"', attributes)
        if index is not None:
            values[int(index.group(1))] = float(value)
    state = re.search(r'<config key="state">([^<]*)</config>', plugin.group(1))
    if state is None:
        raise Failure("the saved session holds no state of the plug-in")
    # Qt's compressed byte array: the length in four bytes, then a zlib stream.
    packed = base64.b64decode("".join(state.group(1).split()))
    return values, zlib.decompress(packed[4:]).decode("utf-8")


def document_value(document, name):
    found = re.search(r"^  %s: (\S+)$" % re.escape(name), document, re.M)
    if found is None:
        raise Failure("the state document has no value for %s" % name)
    return float(found.group(1))


def start_qtractor(display, env, out, standin, session, label):
    qtractor_log = open(os.path.join(out, "qtractor-%s.log" % label), "w")
    arguments = [QTRACTOR] + ([session] if session else [])
    process = subprocess.Popen(arguments, env=dict(display.env, **env, LD_PRELOAD=standin),
                               cwd=os.path.join(out, "sessions"), stdout=qtractor_log, stderr=subprocess.STDOUT)
    return process, qtractor_log


def quit_qtractor(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        return 64
    missing = missing_tools(HOST_TOOLS)
    if missing:
        return host_missing("missing %s for the Qtractor CLAP check" % ", ".join(missing))
    missing = missing_tools(DRIVING_TOOLS)
    if missing:
        print("FAIL: Qtractor and Xvfb are here but %s missing (apt-get install jackd2 xdotool x11-utils "
              "imagemagick)" % ", ".join(missing))
        return 1
    repo, build, render_tool, standin, out = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "sessions"))
    started = time.time()

    # A fresh home: Calvane installed there as a user installs it, Qtractor's settings and the plug-in's
    # own folders inside it too.
    home = os.path.join(out, "home")
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local", "share"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
           "XDG_RUNTIME_DIR": os.path.join(out, "runtime"), "CALVANE_NO_SYSTEM_LINK": "1"}
    for folder in (env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"]):
        os.makedirs(folder)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    # Qtractor's own CLAP search (~/.clap and /usr/lib/clap, no CLAP_PATH); the other formats' folders
    # empty, so it scans nothing else.
    for variable in ("LV2_PATH", "VST2_PATH", "LXVST_PATH", "LADSPA_PATH", "DSSI_PATH"):
        env[variable] = os.path.join(out, "empty")
    os.makedirs(os.path.join(out, "empty"))
    install = subprocess.run([os.path.join(repo, "scripts", "install.sh"), build], env=dict(os.environ, **env),
                             capture_output=True, text=True)
    log(out, "install.sh: exit %d\n%s%s" % (install.returncode, install.stdout, install.stderr))
    module = os.path.join(home, ".clap", "Calvane", "Calvane.clap")
    if install.returncode != 0 or not os.path.isfile(module):
        log(out, "FAIL: install.sh did not put Calvane.clap into ~/.clap")
        return 1
    # The plug-in list opens on CLAP plug-ins; no auto-save beside the sessions.
    settings = os.path.join(env["XDG_CONFIG_HOME"], "rncbc.org")
    os.makedirs(settings)
    with open(os.path.join(settings, "Qtractor.conf"), "w") as f:
        f.write("[AutoSave]\nEnabled=false\n\n[Default]\nPluginType=4\n")

    references = os.path.join(out, "reference")
    subprocess.run([render_tool, references, "pure", "3"], check=True, capture_output=True)
    reference = os.path.join(references, "panel-pure-z3.png")
    with open(os.path.join(repo, START_UP_PRESET)) as f:
        feed_before = document_value(f.read(), "feed 1")

    server = "calvane-qtractor-%d" % os.getpid()
    env["JACK_DEFAULT_SERVER"] = server
    jack_log = open(os.path.join(out, "jackd.log"), "w")
    jack = subprocess.Popen(["jackd", "-r", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"],
                            env=dict(os.environ, **env), stdout=jack_log, stderr=subprocess.STDOUT)
    display = Display(out, dict(os.environ, **env))
    processes = []
    status = 0
    step = "start"
    try:
        time.sleep(2)
        if jack.poll() is not None:
            raise Failure("the private JACK server did not start (see jackd.log)")

        step = "first start"
        process, qtractor_log = start_qtractor(display, env, out, standin, None, "first")
        processes.append((process, qtractor_log))
        main_window = wait_for_window(display, r"^Untitled.* — Qtractor$", 60, process)
        log(out, "Qtractor is up after %.1f s" % (time.time() - started))
        time.sleep(2)

        step = "add a track with Calvane"
        key(display, main_window, "shift+Insert")
        track = wait_for_window(display, r"^Track — Qtractor$", 10, process)
        click_in(display, track, TRACK_AUDIO)
        click_in(display, track, TRACK_PLUGINS_TAB)
        before = set(windows(display))
        click_in(display, track, TRACK_ADD_PLUGIN)
        time.sleep(2)
        chooser = [w for n, w in windows(display).items() if n not in before]
        if len(chooser) != 1:
            raise Failure("the plug-in list did not open")
        display.screenshot(os.path.join(out, "screen-plugin-list.png"))
        click_in(display, chooser[0], PLUGIN_LIST_FIRST_ROW, repeat=2)
        editor = wait_for_window(display, r"^Calvane - Track 1 — Qtractor$", 20, process)
        log(out, "Qtractor found %s and put Calvane on an audio track; its plug-in window: '%s'"
            % (module, display.run("xdotool", "getwindowname", editor).strip()))
        key(display, track, "Return")
        time.sleep(2)
        display.screenshot(os.path.join(out, "screen-added.png"))

        step = "editor against the headless render"
        if not editor_matches(display, out, editor, reference, "editor-first"):
            log(out, "FAIL: the editor in Qtractor does not show the headless render")
            status = 1

        step = "drag the feedback knob"
        left, top = absolute_origin(display, editor)
        x, y = left + round(FEED_1_CENTRE[0]), top + round(FEED_1_CENTRE[1])
        display.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.3)
        display.run("xdotool", "mousedown", "1")
        for i in range(1, 11):
            display.run("xdotool", "mousemove", str(x), str(y - DRAG_UP * i // 10))
            time.sleep(0.05)
        display.run("xdotool", "mouseup", "1")
        time.sleep(1.5)
        display.screenshot(os.path.join(out, "screen-dragged.png"))

        step = "save the session"
        key(display, main_window, "ctrl+s")
        naming = wait_for_window(display, r"^Session — Qtractor$", 10, process)
        display.run("xdotool", "windowfocus", naming)
        display.run("xdotool", "type", "--delay", "40", "check")
        key(display, naming, "Return")
        # A new session folder is made on request, then the file dialog proposes the session's file.
        for pattern in (r"^Warning — Qtractor$", r"^Save Session — Qtractor$"):
            key(display, wait_for_window(display, pattern, 10, process), "Return")
        session_file = os.path.join(out, "sessions", "check", "check.qtr")
        if not wait_until(lambda: os.path.isfile(session_file), 10.0):
            raise Failure("Qtractor saved no session at %s" % session_file)
        time.sleep(1)
        values, document = saved_plugin(session_file)
        saved_feed = values.get(FEED_1, -1.0)
        log(out, "session saved: feed 1 = %.4f in Qtractor's parameters, %.4f in the plug-in's state (was %.4f, "
            "expected %.4f)" % (saved_feed, document_value(document, "feed 1"), feed_before, feed_before + DRAG_UP / 200))
        if abs(saved_feed - (feed_before + DRAG_UP / 200.0)) > 0.02:
            log(out, "FAIL: the drag did not reach Qtractor's saved parameter")
            status = 1
        if abs(document_value(document, "feed 1") - saved_feed) > 1e-5:
            log(out, "FAIL: the saved state document and Qtractor's parameter disagree")
            status = 1
        quit_qtractor(process)
        log(out, "Qtractor closed (code %s)" % process.returncode)

        step = "reopen the session"
        process, qtractor_log = start_qtractor(display, env, out, standin, session_file, "reopened")
        processes.append((process, qtractor_log))
        main_window = wait_for_window(display, r"check.* — Qtractor$", 60, process)
        time.sleep(3)
        log(out, "session reopened: '%s'" % display.run("xdotool", "getwindowname", main_window).strip())
        # Qtractor opens plug-in windows on request: a double click on the plug-in in the track's header.
        click_in(display, main_window, TRACK_PLUGIN_ITEM, repeat=2)
        editor = wait_for_window(display, r"^Calvane - Track 1 — Qtractor$", 10, process)
        time.sleep(1.5)
        step = "the editor after reopening"
        dragged = os.path.join(out, "reference-dragged")
        subprocess.run([render_tool, "--set", "%d=%s,%d=%s" % (FEED_1, saved_feed, FEED_2, values.get(FEED_2, saved_feed)),
                        dragged, "pure", "3"], check=True, capture_output=True)
        if not editor_matches(display, out, editor, os.path.join(dragged, "panel-pure-z3.png"), "editor-reopened",
                              (CATEGORY_FIELD, COMPARE_LABEL)):
            log(out, "FAIL: the reopened editor does not show the saved state")
            status = 1

        step = "save the reopened session"
        before_save = os.path.getmtime(session_file)
        key(display, main_window, "ctrl+s")
        if not wait_until(lambda: os.path.getmtime(session_file) != before_save, 10.0):
            raise Failure("Qtractor did not save the reopened session")
        time.sleep(1)
        values_again, document_again = saved_plugin(session_file)
        log(out, "saved again: the state document is %s, Qtractor's %d parameters %s" % (
            "the same" if document_again == document else "DIFFERENT", len(values_again),
            "the same" if values_again == values else "DIFFERENT"))
        if document_again != document or values_again != values:
            log(out, "FAIL: the state did not come back with the session")
            status = 1
    except Failure as failure:
        log(out, "FAIL at %s: %s" % (step, failure))
        try:
            display.screenshot(os.path.join(out, "screen-failure.png"))
            with open(os.path.join(out, "log.txt"), "a") as f:
                f.write(display.tree())
        except Exception:  # the display may be gone
            pass
        status = 1
    finally:
        for process, qtractor_log in processes:
            stop(process)
            qtractor_log.close()
        display.close()
        stop(jack)
        jack_log.close()
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
