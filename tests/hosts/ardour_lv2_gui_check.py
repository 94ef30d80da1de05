#!/usr/bin/env python3
"""Real-host check: Calvane.lv2's X11 UI in Ardour 7's full GUI, on a private Xvfb display.

Ardour opens the UI embedded in its plug-in window (suil's X11-in-GTK embedding, idle calls from its GUI
thread); the panel must match the headless render of the plug-in's port values as Ardour holds them (the
values the session starts with: they reach the panel only through Ardour's port events, the UI's own
first program differs). Closing the plug-in window and opening it again must show the same; a value typed
into the panel and a mouse drag on the line-1 feedback knob must reach Ardour's ports (its saved session
holds them) and the panel then show the headless render of the saved values; the toolbar's "previous
category" must change several of Ardour's ports and Ardour's saved state must name that preset; a zoom step from the
toolbar must resize Ardour's plug-in window (ui:resize) and the step back restore the UI's size. While
Ardour plays a tone through the plug-in the panel's meters must move. Removing the plug-in while its UI is
open must leave Ardour running and no window of the UI behind.

The sessions Ardour saved after the panel's toolbar preset, compare and randomise are then reopened in
Ardour headless: each renders, is saved, reopened and renders again, and both renders must null to -90 dB
against the same renders of a session holding only the port values the panel wrote (what the plug-in
played in the GUI); the state after reopening must name the same preset as the GUI's.

usage: ardour_lv2_gui_check.py BUNDLE_DIR EDITOR_RENDER OUT_DIR
  BUNDLE_DIR     the built bundle, e.g. build/lv2/Calvane.lv2 (with CalvaneUI.so)
  EDITOR_RENDER  the headless render tool (build/tests/editor/editor_render)
Exit status 0 when every check holds, 1 when one fails, 77 when Ardour, Xvfb, xdotool or ImageMagick is
missing. With CALVANE_REQUIRE_REAL_HOSTS=1 (the test command sets it) a missing host fails (1).

Ardour is driven by screen coordinates of its 7.3 default layout, as the VST 2.4 editor check is
(ardour_vst2_gui_check.py, whose helpers this uses); OUT_DIR/screen-*.png shows where a failed step stood.
"""
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import Ardour, inject_input, log  # noqa: E402
from host_requirement import host_missing  # noqa: E402
from ardour_vst2_gui_check import (ARDOUR, DRIVING_TOOLS, FIRST_PROCESSOR, HOST_TOOLS, LUASESSION,  # noqa: E402
                                   MIX_BUTTON_FROM_RIGHT, Display, Failure, missing_tools, save_session, stop,
                                   wait_until, wait_for_main_window, write_gui_config)
from lv2_gui_check import (BELOW_TOOLBAR, DRAG_UP, EDITOR_SIZE, FEED_1_CENTRE, METERS,  # noqa: E402
                           REFERENCE_UNITS_TO_PIXELS, TIME_ENTRY_1, TOLERATED_DIFFERENCE, TYPED_MS, ZOOM_IN,
                           ZOOM_OUT_AT_1_7, ZOOMED_SIZES, differing_pixels, meter_pixels, port_defaults,
                           render)
from lv2_session_check import COMPARE_LABEL, NULL_LIMIT_DB, null_db, program_name, randomise_drag  # noqa: E402

URI = "https://quillmark.com/lv2/calvane"
# What the session starts with: line 1 unsynced at 500 ms, so its time entry field takes milliseconds.
START_VALUES = {"sync_1": 0.0, "time_1": 0.25}
# The session's program is filed under «Project presets» (a restored state), the last category; the
# category stepper's "previous" goes to the last folder's category, "Washes", whose first preset it loads.
PREVIOUS_CATEGORY = (round(197 * REFERENCE_UNITS_TO_PIXELS), round(38 * REFERENCE_UNITS_TO_PIXELS))
TOOLBAR_PRESET_NAME = "Distant Canyon"


def editor_window(display, sizes=(EDITOR_SIZE,)):
    """The UI's own window: the innermost viewable window of the editor's size."""
    pattern = re.compile(r"^\s+(0x[0-9a-f]+) .*: \(\) +(%s)\+" % "|".join("%dx%d" % size for size in sizes))
    found = [m.group(1) for m in map(pattern.match, display.tree().splitlines()) if m]
    found = [w for w in found if "IsViewable" in display.run("xwininfo", "-id", w)]
    return found[-1] if found else None


def open_plugin_window(display, sizes=(EDITOR_SIZE,)):
    display.click(*FIRST_PROCESSOR, repeat=2)
    if not wait_until(lambda: display.search("^fx: ") and editor_window(display, sizes), 20):
        raise Failure("the plug-in window with the UI did not open")
    time.sleep(2)  # a few idle ticks: the panel takes Ardour's port events and paints
    return display.search("^fx: ")


def compare(display, out, reference, name):
    """The panel below the toolbar against a headless render of values: Ardour's session puts the
    program in «Project presets», which a render of values alone does not show."""
    window = editor_window(display)
    shot = os.path.join(out, name + ".png")
    display.screenshot(shot, window)
    return differing_pixels(out, shot, reference, name, top=BELOW_TOOLBAR)


def window_origin(display, window):
    info = display.run("xwininfo", "-id", window)
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", info)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", info)
    return int(x.group(1)), int(y.group(1))


def saved_port_values(session_file):
    """The plug-in's port values as Ardour saved them in its session file, by symbol."""
    text = open(session_file).read()
    return {m.group(1): float(m.group(2)) for m in re.finditer(r'<Port symbol="([^"]+)" value="([^"]+)"', text)}


TONE_AT = 3.0  # seconds: the delay times have glided to the session's program by then


def tone_then_silence(out):
    """The sessions' input: silence while the program's delay times glide in, a 440 Hz sine at half scale
    for two seconds (the meters' tone), then one second of silence (the echoes' tail)."""
    import math
    from ardour_vst2_check import write_wav
    frames = int((TONE_AT + 3.0) * 48000)
    start, stop = int(TONE_AT * 48000), int((TONE_AT + 2.0) * 48000)
    signal = [0.5 * math.sin(2 * math.pi * 440 * i / 48000) if start <= i < stop else 0.0 for i in range(frames)]
    path = os.path.join(out, "input.wav")
    write_wav(path, [signal, signal[:]], 48000)
    return path, frames


def saved_state_name(session):
    """The preset name in the newest plug-in state Ardour saved for the session."""
    states = [os.path.join(root, f) for root, _, files in os.walk(os.path.join(session, "plugins")) for f in files
              if f == "state.ttl"]
    return program_name(open(max(states, key=os.path.getmtime)).read()) if states else None


def reopen_headless(ardour, out, name, session, heard_values, ports, source):
    """Renders a session the GUI saved, saves and reopens it and renders again; the same for a new session
    holding only the port values the panel wrote (what the plug-in played in the GUI). Each render is
    compared with the heard one made with the same steps: with a pitch shifter running, the engine's
    output moves with the idle cycles Ardour runs before an export (its noise-floor dither reaches the
    onset detector), which differ between a first and a second load. Gives the two nulls, the null of the
    session's own two renders (for the record) and the state's name after reopening."""
    heard = os.path.join(out, name + "-heard")
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=heard, CHECK_PLUGIN_TYPE="LV2", CHECK_PLUGIN=URI,
                              CHECK_PARAMS=",".join("%d=%r" % (ports[s][0], v)
                                                    for s, v in heard_values.items() if s in ports)),
                         name + " heard")
    if created is None:
        raise Failure("Ardour could not create the session of the heard values")
    inject_input(heard, source[0], source[1], 0, source[2])
    for which, folder in (("", session), ("-heard", heard)):
        for number in (1, 2):
            render_name = "%s%s-render%d" % (name, which, number)
            if ardour.run(dict(CHECK_PHASE="render", CHECK_SESSION=folder, CHECK_OUT=out, CHECK_NAME=render_name,
                               CHECK_SAVE="1"), render_name) is None:
                raise Failure("Ardour could not render %s (see log.txt)" % render_name)

    def wav(suffix):
        return os.path.join(out, name + suffix + ".wav")

    first = null_db(wav("-heard-render1"), wav("-render1"))
    second = null_db(wav("-heard-render2"), wav("-render2"))
    own = null_db(wav("-render1"), wav("-render2"))
    return first, second, own, saved_state_name(session)


def click_in(display, window, point):
    x, y = window_origin(display, window)
    display.click(x + point[0], y + point[1])


def drag_up(display, window, centre, pixels):
    x, y = window_origin(display, window)
    x, y = x + round(centre[0]), y + round(centre[1])
    display.run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.3)
    display.run("xdotool", "mousedown", "1")
    for step in range(1, 11):
        display.run("xdotool", "mousemove", str(x), str(y - pixels * step // 10))
        time.sleep(0.05)
    display.run("xdotool", "mouseup", "1")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 64
    missing = missing_tools(HOST_TOOLS)
    if not os.path.exists(ARDOUR) or not os.path.exists(LUASESSION):
        missing.append("ardour")
    if missing:
        return host_missing("missing %s for the Ardour LV2 UI check" % ", ".join(missing))
    missing = missing_tools(DRIVING_TOOLS)
    if missing:
        print("FAIL: Ardour and Xvfb are here but %s missing (apt-get install xdotool x11-utils imagemagick)"
              % ", ".join(missing))
        return 1
    bundle, render_tool, out = (os.path.abspath(a) for a in sys.argv[1:])
    if not os.path.exists(os.path.join(bundle, "CalvaneUI.so")):
        print("FAIL: the bundle has no UI module")
        return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    plugins = os.path.join(out, "lv2")
    shutil.copytree(bundle, os.path.join(plugins, "Calvane.lv2"))

    ardour = Ardour(out, lv2_path=plugins)
    home = os.path.join(out, "home")
    os.makedirs(home)
    ardour.env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
    session = os.path.join(out, "session")
    ports = port_defaults(bundle)
    start = ",".join("%d=%r" % (ports[symbol][0], value) for symbol, value in START_VALUES.items())
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN_TYPE="LV2", CHECK_PLUGIN=URI,
                              CHECK_PARAMS=start), "create")
    if created is None:
        log(out, "FAIL: could not create the session with the plug-in (see log.txt)")
        return 1
    superclock = int(next(l for l in created.splitlines() if l.startswith("SUPERCLOCK")).split()[1])
    input_path, input_frames = tone_then_silence(out)
    inject_input(session, input_path, input_frames, 0, superclock)
    source = (input_path, input_frames, superclock)
    saved_sessions = []
    total = EDITOR_SIZE[0] * EDITOR_SIZE[1]
    values = {symbol: value for symbol, (_, value) in ports.items()}
    values.update({symbol: repr(value) for symbol, value in START_VALUES.items()})
    reference = render(render_tool, out, "reference", [(ports[s][0], v) for s, v in values.items()])
    first_program = os.path.join(out, "reference-first-program")
    subprocess.run([render_tool, first_program, "pure", "3"], check=True, capture_output=True)
    first_program = os.path.join(first_program, "panel-pure-z3.png")

    write_gui_config(ardour.env["XDG_CONFIG_HOME"], os.path.join(out, "no-vst"))
    display = Display(out, dict(ardour.env, ARDOUR_TRY_AUTOSTART_ENGINE="1"))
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

        step = "open"
        window = open_plugin_window(display)
        log(out, "plug-in window: '%s'" % display.run("xdotool", "getwindowname", window).strip())
        display.screenshot(os.path.join(out, "screen-open.png"))
        differing = compare(display, out, reference, "editor-first-open")
        log(out, "UI vs headless render of Ardour's port values: %d of %d pixels differ" % (differing, total))
        if differing > TOLERATED_DIFFERENCE * total:
            log(out, "FAIL: the UI in Ardour does not show the headless render")
            status = 1
        unmoved = compare(display, out, first_program, "editor-vs-first-program")
        log(out, "UI vs render of the UI's own first program: %d pixels differ" % unmoved)
        # Closer to Ardour's values than to its own program, or the comparison proves nothing.
        if unmoved <= differing:
            log(out, "FAIL: Ardour's port values did not reach the panel")
            status = 1

        step = "close and reopen"
        display.send_delete(window)
        if not wait_until(lambda: editor_window(display) is None):
            raise Failure("the UI stayed on screen after the plug-in window closed")
        time.sleep(0.5)
        window = open_plugin_window(display)
        differing = compare(display, out, reference, "editor-reopened")
        log(out, "reopened UI vs headless render: %d pixels differ" % differing)
        if differing > TOLERATED_DIFFERENCE * total:
            status = 1

        step = "meters"
        # Ardour plays the track's tone through the plug-in: the meter ports reach the panel.
        rest = os.path.join(out, "editor-rest.png")
        display.screenshot(rest, editor_window(display))
        display.run("xdotool", "windowfocus", main)
        time.sleep(0.3)
        display.run("xdotool", "key", "space")
        time.sleep(TONE_AT + 1.0)
        playing = os.path.join(out, "editor-playing.png")
        display.screenshot(playing, editor_window(display))
        display.run("xdotool", "key", "space")
        moved = meter_pixels(out, playing, rest, "playing")
        log(out, "meters while Ardour plays a tone: %d and %d pixels differ from rest" % (moved[0], moved[1]))
        if min(moved) < 200:
            log(out, "FAIL: the panel's meters do not move while Ardour plays")
            status = 1
        time.sleep(3.0)
        for left, top, right, bottom in METERS:
            click_in(display, editor_window(display), ((left + right) // 2, (top + bottom) // 2))
            time.sleep(0.5)

        step = "edit"
        # Typed into the panel and a drag on the feedback knob, then saved from Ardour's main window: the
        # session holds the ports' values.
        session_file = os.path.join(session, "check.ardour")
        before = saved_port_values(session_file)
        ui = editor_window(display)
        field = [round(c * REFERENCE_UNITS_TO_PIXELS) for c in TIME_ENTRY_1]
        click_in(display, ui, field)
        time.sleep(0.5)
        display.run("xdotool", "key", "--delay", "30", "End", *["BackSpace"] * 12)
        display.run("xdotool", "type", "--delay", "60", str(TYPED_MS))
        display.run("xdotool", "key", "Return")
        time.sleep(1.0)
        drag_up(display, ui, FEED_1_CENTRE, DRAG_UP)
        time.sleep(1.5)
        edited_shot = os.path.join(out, "editor-edited.png")
        display.screenshot(edited_shot, ui)
        save_session(display, main, session_file)
        saved = saved_port_values(session_file)
        log(out, "Ardour's saved session: time_1 %s (typed %d ms = %g)" % (saved.get("time_1"), TYPED_MS,
                                                                            TYPED_MS / 2000.0))
        if saved.get("time_1") is None or abs(saved["time_1"] - TYPED_MS / 2000.0) > 1e-6:
            log(out, "FAIL: the value typed into the panel did not reach Ardour's port")
            status = 1
        expected = before.get("feed_1", -1.0) + DRAG_UP / 200.0
        log(out, "Ardour's saved session: feed_1 %s (dragged up %d px from %s: expected %g)"
            % (saved.get("feed_1"), DRAG_UP, before.get("feed_1"), expected))
        if saved.get("feed_1") is None or abs(saved["feed_1"] - expected) > 0.02:
            log(out, "FAIL: the drag on the feedback knob did not reach Ardour's port")
            status = 1
        edited = render(render_tool, out, "reference-edited", [(ports[s][0], repr(v)) for s, v in saved.items()
                                                               if s in ports])
        differing = differing_pixels(out, edited_shot, edited, "editor-edited", top=BELOW_TOOLBAR)
        log(out, "edited UI vs headless render of the saved values: %d of %d pixels differ" % (differing, total))
        if differing > TOLERATED_DIFFERENCE * total:
            log(out, "FAIL: after the edits the UI does not show the headless render of Ardour's values")
            status = 1
        if process.poll() is not None:
            raise Failure("Ardour died (code %s)" % process.returncode)

        step = "toolbar preset"
        # The category stepper's "previous" half: the UI's core takes that category's first preset and
        # writes every port that differs.
        click_in(display, ui, PREVIOUS_CATEGORY)
        time.sleep(1.5)
        save_session(display, main, session_file)
        stepped = saved_port_values(session_file)
        moved = sorted(s for s in stepped if abs(stepped[s] - saved.get(s, -1.0)) > 1e-6)
        log(out, "previous category from the toolbar: %d of %d ports changed in Ardour (%s)"
            % (len(moved), len(stepped), ", ".join(moved[:12])))
        if len(moved) < 2:
            log(out, "FAIL: the toolbar's preset did not reach Ardour's ports")
            status = 1

        # The toolbar preset, then an edit undone by the compare, then the randomiser's smallest amount:
        # after each, Ardour's saved state names the program the panel shows, and the session is kept for
        # reopening headless.
        def keep(case, expected):
            copy = os.path.join(out, "session-" + case)
            shutil.copytree(session, copy)
            named = saved_state_name(copy)
            log(out, "after the %s: Ardour's saved state names '%s' (the toolbar shows '%s')" % (case, named, expected))
            saved_sessions.append((case, copy, saved_port_values(os.path.join(copy, "check.ardour")), named))
            return named == expected

        if not keep("toolbar preset", TOOLBAR_PRESET_NAME):
            log(out, "FAIL: Ardour's saved state does not name the toolbar's preset")
            status = 1
        step = "compare"
        drag_up(display, ui, FEED_1_CENTRE, DRAG_UP)
        time.sleep(1.0)
        click_in(display, ui, COMPARE_LABEL)
        time.sleep(1.5)
        save_session(display, main, session_file)
        if not keep("compare", TOOLBAR_PRESET_NAME):
            status = 1
        step = "randomise"
        # Back from the compare first: while it shows the saved values, edits go to the other set.
        click_in(display, ui, COMPARE_LABEL)
        time.sleep(1.0)
        randomise_drag(display.run, window_origin(display, ui))
        time.sleep(1.5)
        save_session(display, main, session_file)
        randomised = saved_port_values(session_file)
        changed = sorted(s for s in randomised if abs(randomised[s] - stepped.get(s, -1.0)) > 1e-6)
        log(out, "the randomiser changed %d ports (%s)" % (len(changed), ", ".join(changed[:8])))
        if not keep("randomise", TOOLBAR_PRESET_NAME) or not changed:
            status = 1

        step = "zoom"
        # A zoom step asks the host for the new size (ui:resize): Ardour's plug-in window follows, both
        # ways. Closed and opened again in between, the UI comes at the new step (the user's preference)
        # and the window fits it.
        _, _, host_width, host_height = display.geometry(window)
        click_in(display, ui, ZOOM_IN)
        zoomed = wait_until(lambda: editor_window(display, ZOOMED_SIZES) is not None, 5.0)
        time.sleep(1)
        _, _, width, height = display.geometry(window)
        display.screenshot(os.path.join(out, "screen-zoomed.png"))
        log(out, "zoom in: UI window %s; Ardour's plug-in window %dx%d -> %dx%d"
            % ("found" if zoomed else "NOT found", host_width, host_height, width, height))
        if not zoomed or width < ZOOMED_SIZES[0][0] or height < ZOOMED_SIZES[0][1]:
            log(out, "FAIL: the zoom step did not resize Ardour's plug-in window")
            status = 1
        time.sleep(3)  # the zoom message closes after 2.5 s
        display.send_delete(window)
        if not wait_until(lambda: editor_window(display, ZOOMED_SIZES) is None):
            raise Failure("the UI stayed on screen after the plug-in window closed")
        time.sleep(0.5)
        window = open_plugin_window(display, ZOOMED_SIZES)
        _, _, width, height = display.geometry(window)
        log(out, "zoomed, closed and opened again: Ardour's plug-in window %dx%d" % (width, height))
        if width < ZOOMED_SIZES[0][0] or height < ZOOMED_SIZES[0][1]:
            log(out, "FAIL: Ardour's plug-in window does not fit the reopened UI's zoom step")
            status = 1
        click_in(display, editor_window(display, ZOOMED_SIZES), ZOOM_OUT_AT_1_7)
        back = wait_until(lambda: editor_window(display) is not None, 5.0)
        time.sleep(1)
        _, _, width, height = display.geometry(window)
        log(out, "zoom out: UI window back at %dx%d: %s; Ardour's plug-in window %dx%d"
            % (EDITOR_SIZE[0], EDITOR_SIZE[1], "yes" if back else "NO", width, height))
        if not back or (width, height) != (host_width, host_height):
            log(out, "FAIL: the zoom step back did not restore the UI's and Ardour's window's size")
            status = 1
        time.sleep(3)

        step = "remove while open"
        # With no window manager the plug-in window sits over the strip: move it aside, then select the
        # processor (its window still open) and delete it from the keyboard. The UI's cleanup runs with
        # its window still mapped.
        window = display.search("^fx: ")
        display.run("xdotool", "windowmove", window, "420", "260")
        time.sleep(1)
        display.click(*FIRST_PROCESSOR)
        time.sleep(0.5)
        display.run("xdotool", "key", "Delete")
        wait_until(lambda: editor_window(display) is None)
        time.sleep(2)
        display.screenshot(os.path.join(out, "screen-removed.png"))
        if process.poll() is not None:
            raise Failure("Ardour died when the plug-in was removed (code %s)" % process.returncode)
        if editor_window(display) is not None:
            raise Failure("the UI's window stayed after the plug-in was removed")
        log(out, "plug-in removed with its UI open: Ardour alive, the UI's window gone")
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
    for case, copy, heard_values, named in saved_sessions:
        try:
            first, second, own, reopened = reopen_headless(Ardour(out, lv2_path=plugins, attempts=4), out,
                                                           case.replace(" ", "-"), copy, heard_values, ports,
                                                           source)
        except Failure as failure:
            log(out, "FAIL: %s" % failure)
            status = 1
            continue

        def db(value):
            return "%.1f" % value if value is not None else "no signal"

        log(out, "Ardour headless, %s: reopened, against the port values the panel wrote: %s dB; reopened again: "
            "%s dB (the two renders of the session: %s dB); the state after reopening names '%s' (before saving "
            "'%s')" % (case, db(first), db(second), db(own), reopened, named))
        if first is None or second is None or first > NULL_LIMIT_DB or second > NULL_LIMIT_DB or reopened != named:
            log(out, "FAIL: the session saved after the %s does not recall what was heard and seen" % case)
            status = 1
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
