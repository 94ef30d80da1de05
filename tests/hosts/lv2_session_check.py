#!/usr/bin/env python3
"""Real-host check: a saved LV2 session recalls what the musician last heard and saw.

For each way the program changes (a MIDI program change, a preset chosen in the panel's toolbar, a
preset chosen in the host, the panel's compare, the panel's randomiser) the check renders a click
through the plug-in, saves the host's session or state, reopens it and renders again: the two renders
must null to -90 dB or lower, and the preset name the plug-in's state holds, and the one the panel's
toolbar shows, must be the same after reopening as before saving.

usage: lv2_session_check.py HOST BUNDLE_DIR OUT_DIR
  HOST        jalv    jalv.gtk3 with the UI on a private Xvfb and JACK server (dummy driver); MIDI
                      through a JACK client of this script, renders recorded by ecasound, states saved
                      with jalv's File > Save and reopened with jalv -l; all five cases
              ardour  Ardour 7 headless (its Lua session tool): a MIDI program change and a preset
                      chosen from Ardour's own list (the cases without a panel); the session saved and
                      loaded again, renders exported
  BUNDLE_DIR  the built bundle, e.g. build/lv2/Calvane.lv2
Exit status 0 when every check holds, 1 when one fails, 77 when the host, JACK, ecasound, Xvfb, xdotool
or ImageMagick is missing (1 with CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).

Every program the cases end on keeps its lines' pitch shifters and the drift off: those run on their own
clocks, so two realtime renders of the same state differ wherever they are on.
"""
import ctypes
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import Ardour, inject_input, read_wav, write_wav  # noqa: E402
import lv2_gui_check as gui  # noqa: E402
from host_requirement import host_missing  # noqa: E402

URI = gui.URI
RATE = 48000
CLICK_AT = 1.0
SECONDS = 3.0
NULL_LIMIT_DB = -90.0
SETTLE_SECONDS = 4.0
# Where the toolbar's parts sit at the default zoom step (reference units times 1.4).
SCALE = gui.REFERENCE_UNITS_TO_PIXELS
PRESET_NAME_BOX = (round(329.12 * SCALE), round(5 * SCALE), round(524.64 * SCALE), round(31 * SCALE))
COMPARE_LABEL = (round(65.5 * SCALE), round(18 * SCALE))
# The randomiser's left end: it randomises while dragged, and a drag of a few pixels there asks for the
# smallest amount (one thousandth), which still shapes the values it randomises but leaves the pitch shifters and the
# drift off.
RANDOMISER_LEFT = (round(537.5 * SCALE), round(18 * SCALE))


def randomise_drag(run, origin):
    """A press at the randomiser's left end, four one-pixel moves, a release; `run` runs xdotool."""
    x, y = origin[0] + RANDOMISER_LEFT[0], origin[1] + RANDOMISER_LEFT[1]
    run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.3)
    run("xdotool", "mousedown", "1")
    for step in (1, 2, 3, 4):
        time.sleep(0.15)
        run("xdotool", "mousemove", str(x + step), str(y))
    time.sleep(0.1)
    run("xdotool", "mouseup", "1")
# Basic Echoes, in the toolbar's order: 0 All-Round Echo (the start-up program), 1 Dark Half Note
# Repeats, 2 Eighth Note Echo, 3 Free Time Echo, 4 Quarter Note Echo.
MIDI_PROGRAM = 2
MIDI_PROGRAM_NAME = "Eighth Note Echo"
HOST_PRESET = ("https://quillmark.com/lv2/calvane/presets/basic-echoes/quarter-note-echo", "Quarter Note Echo")
HOST_PRESET_LABEL = "Basic Echoes: Quarter Note Echo"
NEXT_PRESET_NAME = "Dark Half Note Repeats"
START_NAME = "All-Round Echo"
JALV_TOOLS = ("jalv.gtk3", "jackd", "jack_lsp", "ecasound") + gui.TOOLS
LUASESSION = "/usr/lib/ardour7/luasession"


def log(out, text):
    print(text, flush=True)
    with open(os.path.join(out, "log.txt"), "a") as f:
        f.write(text + "\n")


def make_input(out):
    frames = int(SECONDS * RATE)
    click = [0.0] * frames
    for i in range(48):
        click[int(CLICK_AT * RATE) + i] = 0.5 * math.sin(math.pi * i / 48)
    path = os.path.join(out, "input.wav")
    write_wav(path, [click, click[:]], RATE)
    return path, frames


def null_db(first, second):
    """Peak of the difference in dBFS, the second render aligned on the first's dry click (realtime
    recordings may start a period apart)."""
    a, _ = read_wav(first)
    b, _ = read_wav(second)

    def onset(channel):
        return next((i for i, v in enumerate(channel) if abs(v) > 0.01), None)

    start_a, start_b = onset(a[0]), onset(b[0])
    if start_a is None or start_b is None:
        return None
    shift = start_b - start_a
    peak = 0.0
    for ch in (0, 1):
        for i in range(max(0, -shift), min(len(a[ch]), len(b[ch]) - shift)):
            peak = max(peak, abs(a[ch][i] - b[ch][i + shift]))
    return -math.inf if peak == 0.0 else 20.0 * math.log10(peak)


def program_name(text):
    """The preset name in a saved state's program document."""
    found = re.search(r"\\n  name: ([^\\]*?)\\n|\n  name: (.*)\n", text)
    return (found.group(1) or found.group(2)).strip().strip('"') if found else None


# ---- MIDI into JACK without extra packages: libjack through ctypes

class JackMidi:
    """A JACK client with one MIDI output; send() delivers bytes in its next process cycle."""

    PROCESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint32, ctypes.c_void_p)

    def __init__(self, server):
        self.jack = ctypes.CDLL("libjack.so.0")
        self.jack.jack_client_open.restype = ctypes.c_void_p
        self.jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                               ctypes.c_char_p]
        self.jack.jack_port_register.restype = ctypes.c_void_p
        self.jack.jack_port_register.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                                 ctypes.c_ulong, ctypes.c_ulong]
        self.jack.jack_port_get_buffer.restype = ctypes.c_void_p
        self.jack.jack_port_get_buffer.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
        self.jack.jack_midi_clear_buffer.argtypes = [ctypes.c_void_p]
        self.jack.jack_midi_event_write.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_char_p,
                                                    ctypes.c_size_t]
        self.jack.jack_set_process_callback.argtypes = [ctypes.c_void_p, self.PROCESS, ctypes.c_void_p]
        self.jack.jack_activate.argtypes = [ctypes.c_void_p]
        self.jack.jack_connect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
        self.jack.jack_client_close.argtypes = [ctypes.c_void_p]
        status = ctypes.c_int(0)
        # JackServerName (4): the private server.
        self.client = self.jack.jack_client_open(b"calvane-midi", 4, ctypes.byref(status), server.encode())
        if not self.client:
            raise gui.Failure("no JACK client for MIDI (status %d)" % status.value)
        self.port = self.jack.jack_port_register(self.client, b"out", b"8 bit raw midi", 0x2, 0)  # JackPortIsOutput
        self.pending = []
        self.callback = self.PROCESS(self._process)
        self.jack.jack_set_process_callback(self.client, self.callback, None)
        self.jack.jack_activate(self.client)

    def _process(self, frames, _):
        buffer = self.jack.jack_port_get_buffer(self.port, frames)
        self.jack.jack_midi_clear_buffer(buffer)
        while self.pending:
            message = self.pending.pop(0)
            self.jack.jack_midi_event_write(buffer, 0, message, len(message))
        return 0

    def connect(self, destination):
        return self.jack.jack_connect(self.client, b"calvane-midi:out", destination.encode()) == 0

    def send(self, message):
        self.pending.append(bytes(message))
        time.sleep(0.3)

    def close(self):
        self.jack.jack_client_close(self.client)


# ---- jalv

class Jalv:
    def __init__(self, session, out, plugins):
        self.session = session
        self.out = out
        self.plugins = plugins
        self.process = None

    def start(self, name, *arguments):
        self.process = self.session.spawn("jalv-" + name, ["jalv.gtk3", "--jack-name=calvane", "-x"] +
                                          list(arguments) + [URI])
        if not self.session.wait(lambda: self.process.poll() is None and self.session.editor_window() is not None and
                                 "calvane:out_l" in self.session.run("jack_lsp"), 30):
            raise gui.Failure("jalv did not show the UI (%s)" % name)
        # The restored values glide in and the panel takes its program.
        time.sleep(SETTLE_SECONDS)
        self.window = self.session.editor_window()
        self.main = self.session.run("xdotool", "search", "--name", "^Calvane by Quillmark").split()[0]

    def record(self, source, name):
        target = os.path.join(self.out, name + ".wav")
        with open(os.path.join(self.out, "ecasound.log"), "a") as f:
            rc = subprocess.call(["ecasound", "-q", "-G:jack,eca,notransport",
                                  "-a:play", "-f:f32_le,2,%d" % RATE, "-i", source, "-o", "jack,calvane",
                                  "-a:rec", "-f:f32_le,2,%d" % RATE, "-i", "jack,calvane", "-o", target,
                                  "-t:%.3f" % SECONDS], env=self.session.env, stdout=f, stderr=f, timeout=60)
        if rc != 0 or not os.path.exists(target):
            raise gui.Failure("ecasound did not record %s (exit status %d)" % (name, rc))
        return target

    def name_shown(self, name):
        shot = os.path.join(self.out, name + ".png")
        self.session.run("import", "-window", self.window, shot)
        box = PRESET_NAME_BOX
        crop = os.path.join(self.out, name + "-name.png")
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (box[2] - box[0], box[3] - box[1], box[0], box[1]),
                        "+repage", crop], check=True)
        return crop

    def save(self, folder):
        self.ports = self.session.save_state(self.main, folder)
        text = open(os.path.join(folder, "state.ttl")).read()
        return program_name(text)

    def stop(self):
        gui.stop(self.process)
        self.process = None


def xrun_count(out):
    """XRuns the private JACK server has logged so far."""
    path = os.path.join(out, "jackd.log")
    return open(path, errors="replace").read().count("XRun") if os.path.exists(path) else 0


def same_picture(out, first, second, name):
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", first, second,
                             os.path.join(out, name + "-difference.png")], capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        raise gui.Failure("compare failed: " + result.stderr.strip())


def jalv_cases(session, jalv):
    """Each case: (name, what to do once jalv runs, extra jalv arguments, the name it should end on)."""
    def midi():
        # Only while it sends: a Python callback in the server's cycle would slow every later one.
        sender = JackMidi(session.env["JACK_DEFAULT_SERVER"])
        try:
            if not sender.connect("calvane:events"):
                raise gui.Failure("cannot connect MIDI to jalv's events port")
            sender.send([0xC0, MIDI_PROGRAM])
            time.sleep(0.5)
        finally:
            sender.close()
        time.sleep(0.5)

    def toolbar():
        session.click_in(jalv.window, gui.NEXT_PRESET)
        time.sleep(1.5)

    def compare():
        # An edit (the line-1 feedback knob), then the compare: the preset's own values again.
        session.drag_up(jalv.window, gui.FEED_1_CENTRE, gui.DRAG_UP)
        time.sleep(1.0)
        session.click_in(jalv.window, COMPARE_LABEL)
        time.sleep(1.5)

    def randomise():
        randomise_drag(session.run, session.origin(jalv.window))
        time.sleep(1.5)

    return [("MIDI program change", midi, [], MIDI_PROGRAM_NAME),
            ("toolbar preset", toolbar, [], NEXT_PRESET_NAME),
            ("host preset", lambda: None, ["--preset=" + HOST_PRESET[0]], HOST_PRESET[1]),
            ("compare", compare, [], START_NAME),
            ("randomise", randomise, [], START_NAME)]


def run_jalv(bundle, out):
    missing = [tool for tool in JALV_TOOLS if shutil.which(tool) is None]
    if missing:
        return host_missing("missing %s for the jalv session check" % ", ".join(missing))
    gui.with_private_shm()
    plugins = os.path.join(out, "lv2")
    shutil.copytree(bundle, os.path.join(plugins, "Calvane.lv2"))
    source, _ = make_input(out)
    status = 0
    # Long periods: a recording the server had to cut short (an XRun, on a loaded machine) is not what
    # the plug-in played; such a case is run again from the start.
    session = gui.Session(out, plugins, period=1024)
    try:
        jalv = Jalv(session, out, plugins)
        for number, (case, action, arguments, expected) in enumerate(jalv_cases(session, jalv)):
            for attempt in range(1, 4):
                slug = "case%d-%d" % (number, attempt)
                xruns = xrun_count(out)
                try:
                    jalv.start(slug, *arguments)
                    started_ports = dict(jalv.session.save_state(jalv.main, os.path.join(out, slug + "-a-start")))
                    action()
                    # Delay times glide to a new program's: what was heard is the settled sound.
                    time.sleep(SETTLE_SECONDS)
                    before_xruns = xrun_count(out)
                    before = jalv.record(source, slug + "-render1")
                    clean = xrun_count(out) == before_xruns
                    shown_before = jalv.name_shown(slug + "-before")
                    saved = jalv.save(os.path.join(out, slug + "-b-saved"))
                    moved = sorted(p for p in jalv.ports if abs(jalv.ports[p] - started_ports.get(p, -1.0)) > 1e-6)
                    jalv.stop()
                    jalv.start(slug + "-reopened", "-l", os.path.join(out, slug + "-b-saved"))
                    before_xruns = xrun_count(out)
                    after = jalv.record(source, slug + "-render2")
                    clean = clean and xrun_count(out) == before_xruns
                    shown_after = jalv.name_shown(slug + "-after")
                    resaved = jalv.save(os.path.join(out, slug + "-c-again"))
                    jalv.stop()
                except gui.Failure as failure:
                    log(out, "FAIL: %s: %s" % (case, failure))
                    session.run("import", "-window", "root", os.path.join(out, slug + "-failure.png"))
                    jalv.stop()
                    status = 1
                    break
                if not clean and attempt < 3:
                    log(out, "jalv, %s: the server cut a recording short (%d XRuns): the case again" % (
                        case, xrun_count(out) - xruns))
                    continue
                difference = null_db(before, after)
                pixels = same_picture(out, shown_before, shown_after, slug + "-name")
                log(out, "jalv, %s: %d ports moved (%s); render after reopening minus render before saving: %s dB; "
                    "state names '%s' before saving, '%s' after reopening (expected '%s'); the toolbar's name: %d "
                    "pixels differ" % (case, len(moved), ", ".join(moved[:6]),
                                       "%.1f" % difference if difference is not None else "no signal", saved,
                                       resaved, expected, pixels))
                # Compare ends on the values it started from, and a host preset starts on its own; every
                # other case moves some.
                if case not in ("compare", "host preset") and not moved:
                    log(out, "FAIL: jalv, %s: no port moved" % case)
                    status = 1
                if difference is None or difference > NULL_LIMIT_DB:
                    log(out, "FAIL: jalv, %s: the reopened state does not sound as before saving" % case)
                    status = 1
                if saved != expected or resaved != expected:
                    log(out, "FAIL: jalv, %s: the state does not hold the program's name" % case)
                    status = 1
                if pixels != 0:
                    log(out, "FAIL: jalv, %s: the toolbar shows another name after reopening" % case)
                    status = 1
                break
    finally:
        session.close()
    return status


# ---- Ardour headless

def run_ardour(bundle, out):
    if not os.path.exists(LUASESSION):
        return host_missing("Ardour 7 is not installed (apt-get install ardour)")
    lv2_path = os.path.join(out, "lv2")
    shutil.copytree(bundle, os.path.join(lv2_path, "Calvane.lv2"))
    ardour = Ardour(out, lv2_path=lv2_path, attempts=4)
    source, frames = make_input(out)
    status = 0
    # A reopened session's program is filed under «Project presets», where a program change selects
    # within that category: the MIDI case starts from a factory preset, as a musician picks one.
    cases = [("MIDI program change", dict(CHECK_PRESET=HOST_PRESET_LABEL, CHECK_MIDI="C0 %02X" % MIDI_PROGRAM),
              MIDI_PROGRAM_NAME),
             ("host preset", dict(CHECK_PRESET=HOST_PRESET_LABEL), HOST_PRESET[1])]
    for number, (case, change, expected) in enumerate(cases):
        session = os.path.join(out, "session%d" % number)
        created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN_TYPE="LV2",
                                  CHECK_PLUGIN=URI, CHECK_RATE=str(RATE), CHECK_MIDI_PORT="1"), "create")
        if created is None:
            log(out, "FAIL: Ardour could not create the session (see log.txt)")
            return 1
        superclock = int(next(l for l in created.splitlines() if l.startswith("SUPERCLOCK")).split()[1])
        inject_input(session, source, frames, 0, superclock)
        base = dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out)
        first = ardour.run(dict(base, CHECK_NAME="case%d-render1" % number, CHECK_SAVE="1", **change), case)
        second = ardour.run(dict(base, CHECK_NAME="case%d-render2" % number, CHECK_SAVE="1"),
                            case + ", reopened") if first else None
        if first is None or second is None:
            log(out, "FAIL: Ardour, %s: a render failed (see log.txt)" % case)
            status = 1
            continue
        states = [os.path.join(root, f) for root, _, files in os.walk(os.path.join(session, "plugins"))
                  for f in files if f == "state.ttl"]
        newest = max(states, key=os.path.getmtime) if states else None
        saved = program_name(open(newest).read()) if newest else None
        difference = null_db(os.path.join(out, "case%d-render1.wav" % number),
                             os.path.join(out, "case%d-render2.wav" % number))
        log(out, "Ardour, %s: render after reopening minus render before saving: %s dB; the state Ardour saved "
            "after reopening names '%s' (expected '%s')" % (
                case, "%.1f" % difference if difference is not None else "no signal", saved, expected))
        if difference is None or difference > NULL_LIMIT_DB:
            log(out, "FAIL: Ardour, %s: the reopened session does not sound as before saving" % case)
            status = 1
        if saved != expected:
            log(out, "FAIL: Ardour, %s: the saved state does not hold the program's name" % case)
            status = 1
    return status


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("jalv", "ardour"):
        print(__doc__)
        return 64
    host, bundle, out = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    status = {"jalv": run_jalv, "ardour": run_ardour}[host](bundle, out)
    if status != 77:
        log(out, "%s: total %.1f s, status %d" % (host, time.time() - started, status))
    return status


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
