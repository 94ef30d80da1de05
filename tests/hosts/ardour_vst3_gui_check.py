#!/usr/bin/env python3
"""Real-host check: Calvane's VST 3 editor in Ardour 7's full GUI, on a private Xvfb display.

Ardour opens the Calvane editor embedded in its plug-in window (the view attached to its window, served by
its run loop); a screenshot of the editor must match the headless render of the same state. A mouse drag
on the line-1 "feedback" knob must reach Ardour: the session saved from its GUI holds the new value. A zoom
step resizes Ardour's plug-in window, and back. Ardour's preset menu lists the factory presets (a popup
menu of all of them); choosing one applies it: the plug-in's state in the session saved afterwards names
it, and Ardour's parameters hold its values. Closing the plug-in window and opening it again, and removing
the plug-in while its window is open, must neither crash Ardour nor leave the editor's window behind.

usage: ardour_vst3_gui_check.py BUNDLE_DIR EDITOR_RENDER OUT_DIR
  BUNDLE_DIR     the built bundle, e.g. build/Calvane.vst3
  EDITOR_RENDER  the headless render tool (build/tests/editor/editor_render)
Exit status 0 when every check holds, 1 when one fails (also when xdotool, the X utilities or ImageMagick
are missing beside Ardour and Xvfb), 77 when Ardour or Xvfb is missing (1 with
CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).

Ardour is driven by screen coordinates of its 7.3 default layout on a 1600x1000 screen, as the VST 2.4
check does; when a step fails, OUT_DIR/screen-*.png shows where it stood.
"""
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import LUASESSION, Ardour, log  # noqa: E402
from host_requirement import host_missing  # noqa: E402
from ardour_vst2_gui_check import (ARDOUR, DRIVING_TOOLS, FIRST_PROCESSOR, HOST_TOOLS,  # noqa: E402
                                   MIX_BUTTON_FROM_RIGHT, Display, Failure, missing_tools, save_session, stop,
                                   wait_for_main_window, wait_until, write_gui_config)
from ardour_vst3_check import IDENTITY_PLAIN, factory_presets, scan, state_document, state_values  # noqa: E402

# Places on the panel in reference units (752 x 464), times the zoom factor: the line-1 "feedback" knob's
# centre, the zoom button's halves, the toolbar's category field (left out of the comparison: Ardour hands
# the session's state back, so the program sits in "«Project presets»" there).
ZOOM_FACTORS = {3: 1.4, 4: 1.7}
FEED_1 = 8
FEED_1_CENTRE = (520, 107)
DRAG_UP = 40  # pixels: +40/200 in the knobs' linear mode
ZOOM_IN = (739, 18)
ZOOM_OUT = (717, 18)
CATEGORY_FIELD = (153.2, 5, 329.1, 31)
# Ardour's preset menu button in its plug-in window's bar, from the window's right edge.
PRESET_BUTTON_FROM_RIGHT = (252, 16)
CHOSEN_PRESET = 11  # its index in the list ("Dub: Dub Delay" in the factory collection)


def whole(size, factor):
    return int(size[0] * factor), int(size[1] * factor)


def image_size(path):
    width, height = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                                   check=True).stdout.split()
    return int(width), int(height)


def windows_of_size(display, size):
    """(id, depth in the window tree) of every window of that size, deepest first."""
    found = []
    for line in display.tree().splitlines():
        match = re.match(r"^(\s+)(0x[0-9a-f]+) .*: \(.*\) +(\d+)x(\d+)\+", line)
        if match and (int(match.group(3)), int(match.group(4))) == size:
            found.append((match.group(2), len(match.group(1))))
    return sorted(found, key=lambda entry: -entry[1])


def editor_window(display, size):
    """The plug-in's own window: the innermost window of the editor's size (Ardour's socket holds it)."""
    found = windows_of_size(display, size)
    viewable = [w for w, _ in found if "IsViewable" in display.run("xwininfo", "-id", w)]
    return viewable[0] if viewable else None


def origin(display, window):
    info = display.run("xwininfo", "-id", window)
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))


def click_panel(display, window, point, factor):
    left, top = origin(display, window)
    display.click(left + round(point[0] * factor), top + round(point[1] * factor))
    time.sleep(1)


def compare_with_render(display, out, window, reference, name, factor):
    """Differing pixels between the editor's window and the headless render, the category field left out."""
    shot = os.path.join(out, name + ".png")
    display.screenshot(shot, window)
    width, height = [min(a, b) for a, b in zip(image_size(shot), image_size(reference))]
    mask = "rectangle %d,%d %d,%d" % tuple(round(v * factor) for v in CATEGORY_FIELD)
    for path in (shot, reference):
        subprocess.run(["convert", path, "-crop", "%dx%d+0+0" % (width, height), "+repage", "-fill", "black", "-draw",
                        mask, path + ".crop.png"], check=True)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", shot + ".crop.png", reference + ".crop.png",
                             os.path.join(out, name + "-difference.png")], capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0])), width * height
    except (ValueError, IndexError):
        raise Failure("compare failed: " + result.stderr.strip())


def port_values(session_file):
    """Ardour's saved values of the VST 3 plug-in's parameters (plain units), by index."""
    text = open(session_file).read()
    start = text.index('type="vst3"')
    found = re.findall(r'<Port id="(\d+)" value="([^"]*)"/>', text[start:text.index("</Processor>", start)])
    return {int(index): float(value) for index, value in found}


def open_plugin_window(display, size):
    display.click(*FIRST_PROCESSOR, repeat=2)
    for _ in range(40):
        window = display.search("^fx: ")
        if window and editor_window(display, size):
            time.sleep(1.5)  # a few ticks of the run loop: the editor paints
            return window
        time.sleep(0.5)
    raise Failure("the plug-in window with the editor did not open")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 64
    missing = missing_tools(HOST_TOOLS)
    if not os.path.exists(ARDOUR) or not os.path.exists(LUASESSION):
        missing.append("ardour")
    if missing:
        return host_missing("missing %s for the Ardour VST 3 GUI check" % ", ".join(missing))
    missing = missing_tools(DRIVING_TOOLS + ("identify",))
    if missing:
        print("FAIL: Ardour and Xvfb are here but %s missing (apt-get install xdotool x11-utils imagemagick)"
              % ", ".join(missing))
        return 1
    bundle, render_tool, out = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()

    plugins = os.path.join(out, "vst3")
    copy = os.path.join(plugins, "Calvane.vst3")
    shutil.copytree(bundle, copy)
    module = os.path.join(copy, "Contents", "x86_64-linux", "Calvane.so")
    past = time.time() - 120
    os.utime(module, (past, past))

    ardour = Ardour(out)
    # The plug-in's own user folders (presets, themes, preferences) stay inside OUT too.
    home = os.path.join(out, "home")
    os.makedirs(home)
    ardour.env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), VST3_PATH=plugins)
    info = scan(ardour, copy)
    if info is None:
        log(out, "FAIL: Ardour's VST 3 scanner rejected the bundle (see log.txt)")
        return 1
    log(out, "scan: " + info)
    uid = info.split(' uid="')[1].split('"')[0]
    session = os.path.join(out, "session")
    session_file = os.path.join(session, "check.ardour")
    if ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN=uid, CHECK_PLUGIN_TYPE="VST3"),
                  "create") is None:
        log(out, "FAIL: could not create the session with the plug-in (see log.txt)")
        return 1
    names, preset_values = factory_presets(bundle)

    # The state Ardour shows: the first program, default zoom step and theme. The editor reports its size
    # in whole pixels (the fraction dropped), the size its window must have.
    references = os.path.join(out, "reference")
    subprocess.run([render_tool, references, "pure", "3"], check=True, capture_output=True)
    reference = os.path.join(references, "panel-pure-z3.png")
    editor_size = whole((752, 464), ZOOM_FACTORS[3])
    zoomed_size = whole((752, 464), ZOOM_FACTORS[4])

    write_gui_config(ardour.env["XDG_CONFIG_HOME"], os.path.join(out, "empty"))
    config = os.path.join(ardour.env["XDG_CONFIG_HOME"], "ardour7", "config")
    with open(config) as f:
        text = f.read().replace('<Option name="plugin-path-vst3" value=""/>',
                                '<Option name="plugin-path-vst3" value="%s"/>' % plugins)
    with open(config, "w") as f:
        f.write(text)
    env = dict(ardour.env, ARDOUR_TRY_AUTOSTART_ENGINE="1")
    display = Display(out, env)
    ardour_log = open(os.path.join(out, "ardour-gui.log"), "w")
    process = subprocess.Popen([ARDOUR, session_file], env=display.env, stdout=ardour_log, stderr=subprocess.STDOUT)
    status = 0
    step = "start"
    try:
        main_window = wait_for_main_window(display, out, process)
        log(out, "Ardour's GUI is up after %.1f s" % (time.time() - started))
        time.sleep(3)
        x, y, width, _ = display.geometry(main_window)
        display.click(x + width - MIX_BUTTON_FROM_RIGHT[0], y + MIX_BUTTON_FROM_RIGHT[1])
        time.sleep(3)
        display.screenshot(os.path.join(out, "screen-mixer.png"))

        step = "open"
        window = open_plugin_window(display, editor_size)
        log(out, "plug-in window: '%s' %dx%d" % ((display.run("xdotool", "getwindowname", window).strip(),)
                                                 + display.geometry(window)[2:]))
        display.screenshot(os.path.join(out, "screen-open.png"))
        editor = editor_window(display, editor_size)
        differing, pixels = compare_with_render(display, out, editor, reference, "editor-first-open", 1.4)
        log(out, "editor embedded at %dx%d; vs headless render: %d of %d pixels differ" % (
            editor_size + (differing, pixels)))
        if differing > 0.001 * pixels:
            log(out, "FAIL: the editor in Ardour does not show the headless render")
            status = 1

        step = "close and reopen"
        display.send_delete(window)
        if not wait_until(lambda: editor_window(display, editor_size) is None):
            raise Failure("the editor stayed on screen after the plug-in window closed")
        time.sleep(0.5)
        window = open_plugin_window(display, editor_size)
        differing, pixels = compare_with_render(display, out, editor_window(display, editor_size), reference,
                                                "editor-reopened", 1.4)
        log(out, "closed and opened again: %d pixels differ from the render" % differing)
        if differing > 0.001 * pixels:
            status = 1

        step = "drag the feedback knob"
        before = port_values(session_file)[FEED_1]
        editor = editor_window(display, editor_size)
        left, top = origin(display, editor)
        x, y = left + round(FEED_1_CENTRE[0] * 1.4), top + round(FEED_1_CENTRE[1] * 1.4)
        display.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.3)
        display.run("xdotool", "mousedown", "1")
        for part in range(1, 11):
            display.run("xdotool", "mousemove", str(x), str(y - DRAG_UP * part // 10))
            time.sleep(0.05)
        display.run("xdotool", "mouseup", "1")
        time.sleep(1)
        display.screenshot(os.path.join(out, "screen-dragged.png"))
        save_session(display, main_window, session_file)
        after = port_values(session_file)[FEED_1]
        log(out, "line-1 feedback dragged up %d px: the saved session holds %.4f (was %.4f, expected %.4f)"
            % (DRAG_UP, after, before, before + DRAG_UP / 200.0))
        if abs(after - (before + DRAG_UP / 200.0)) > 0.02:
            log(out, "FAIL: the drag did not reach Ardour's parameter")
            status = 1

        step = "preset menu"
        # Ardour's preset button opens a menu of the plug-in's presets; the keyboard walks it from the top.
        wx, wy, ww, _ = display.geometry(window)
        display.click(wx + ww - PRESET_BUTTON_FROM_RIGHT[0], wy + PRESET_BUTTON_FROM_RIGHT[1])
        time.sleep(1.5)
        display.screenshot(os.path.join(out, "screen-preset-menu.png"))
        menu = [m for m in re.findall(r"^\s+(0x[0-9a-f]+) .*: \(.*\) +(\d+)x(\d+)\+", display.tree(), re.M)
                if int(m[2]) >= 18 * len(names)]
        log(out, "Ardour's preset menu: %s (room for %d entries needed)" % (
            "a popup of %sx%s" % menu[0][1:] if menu else "NOT seen", len(names)))
        if not menu:
            status = 1
        for _ in range(CHOSEN_PRESET + 1):
            display.run("xdotool", "key", "Down")
            time.sleep(0.1)
        display.run("xdotool", "key", "Return")
        time.sleep(2)
        display.screenshot(os.path.join(out, "screen-preset-chosen.png"))
        save_session(display, main_window, session_file)
        chosen = names[CHOSEN_PRESET]
        document = state_document(session_file) or ""
        held = port_values(session_file)
        named = "  name: " + chosen.split(": ", 1)[1] + "\n" in document
        wrong = [i for i in IDENTITY_PLAIN if abs(held.get(i, -1.0) - preset_values[chosen][i]) > 1e-4]
        state_ok = named and max(abs(a - b) for a, b in zip(state_values(document), preset_values[chosen])) < 1e-6
        log(out, "preset %s chosen from Ardour's menu: the plug-in's state %s; Ardour's parameters %s" % (
            chosen, "holds it" if state_ok else "does NOT hold it",
            "hold its values" if not wrong else "differ at %s" % wrong))
        if not state_ok or wrong:
            status = 1

        step = "zoom"
        # A zoom step asks the frame for the new size (resizeView): Ardour's plug-in window follows.
        _, _, host_width, host_height = display.geometry(window)
        click_panel(display, editor_window(display, editor_size), ZOOM_IN, ZOOM_FACTORS[3])
        zoomed = wait_until(lambda: editor_window(display, zoomed_size) is not None, 5.0)
        _, _, zoomed_width, zoomed_height = display.geometry(window)
        display.screenshot(os.path.join(out, "screen-zoomed.png"))
        log(out, "zoom in: editor window %s at %dx%d; Ardour's plug-in window %dx%d -> %dx%d" % (
            "found" if zoomed else "NOT found", zoomed_size[0], zoomed_size[1], host_width, host_height,
            zoomed_width, zoomed_height))
        if not zoomed or zoomed_width < zoomed_size[0] or zoomed_height < zoomed_size[1]:
            log(out, "FAIL: the zoom step did not resize Ardour's plug-in window")
            status = 1
        time.sleep(3)  # the zoom message closes after 2.5 s
        if zoomed:
            click_panel(display, editor_window(display, zoomed_size), ZOOM_OUT, ZOOM_FACTORS[4])
        back = wait_until(lambda: editor_window(display, editor_size) is not None, 5.0)
        _, _, back_width, back_height = display.geometry(window)
        log(out, "zoom out: editor window back at %dx%d: %s; Ardour's plug-in window %dx%d" % (
            editor_size + ("yes" if back else "NO", back_width, back_height)))
        if not back:
            status = 1
        time.sleep(3)

        step = "remove while open"
        display.run("xdotool", "windowmove", window, "420", "260")
        time.sleep(1)
        display.click(*FIRST_PROCESSOR)
        time.sleep(0.5)
        display.run("xdotool", "key", "Delete")
        wait_until(lambda: editor_window(display, editor_size) is None)
        time.sleep(2)
        display.screenshot(os.path.join(out, "screen-removed.png"))
        if process.poll() is not None:
            raise Failure("Ardour died when the plug-in was removed (code %s)" % process.returncode)
        if editor_window(display, editor_size):
            raise Failure("the editor's window stayed after the plug-in was removed")
        log(out, "plug-in removed with its window open: Ardour alive, the editor's window gone")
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
