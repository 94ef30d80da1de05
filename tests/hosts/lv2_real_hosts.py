#!/usr/bin/env python3
"""Real-host checks of Calvane.lv2: the bundle loads and renders in third-party LV2 hosts, headless.

usage: lv2_real_hosts.py HOST BUNDLE_DIR [OUT_DIR]
  HOST        lv2file  offline render with control values (untimed: the echo keeps 120 bpm) and with a
                       factory preset chosen by its label
              jalv     jalv on a private JACK server (dummy driver) with JACK transport as timebase
                       master: time:Position reaches the plug-in, the echo follows 120 and 90 bpm; jalv
                       lists the 52 factory presets
              ardour   Ardour 7 headless: render at 120 bpm with control values, save the session,
                       reload and render again (identical controls, plug-in state stored, null test),
                       render at 90 bpm (the echo follows)
  BUNDLE_DIR  the built bundle, e.g. build/lv2/Calvane.lv2
Exit status 0 when every check holds, 1 when one fails, 77 when the host is not installed.
With CALVANE_REQUIRE_REAL_HOSTS=1 (the test command sets it) a missing host fails (1).

Every run uses its own copy of the bundle, its own LV2_PATH and (jalv) its own JACK server; the user's
plug-ins, JACK set-up and Ardour configuration are never touched.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import Ardour, inject_input, read_wav, write_wav  # noqa: E402  (the VST2 check's helpers)
from host_requirement import SKIP, host_missing  # noqa: E402

URI = "https://quillmark.com/lv2/calvane"
RATE = 48000
CLICK_AT = 3.0  # seconds: the delay has glided to the host's tempo by then
LUASESSION = "/usr/lib/ardour7/luasession"

# Line 1 alone, synced to 4/32 of a bar, all of the input to it, no modulation: one echo per 4/32 bar.
ECHO_CONTROLS = [("mix", 1.0), ("time_1", 10 / 96), ("sync_1", 1.0), ("line_1_on", 1.0), ("line_2_on", 0.0),
                 ("triplets_1", 0.0), ("depth_1", 0.0), ("ana_drift", 0.0), ("env_time_1", 0.5),
                 ("pitch_1", 0.5), ("feed_1", 0.3), ("level_1", 0.8), ("dry", 0.8)]
# The n-th control input of each symbol (hosts that address controls by number).
SYMBOLS = ["input", "mix", "time_1", "sync_1", "line_1_on", "rate_1", "depth_1", "div_1", "feed_1", "lp1",
           "hp1", "pitch_1", "phase_1", "level_1", "pan_1", "time_2", "sync_2", "line_2_on", "rate_2",
           "depth_2", "div_2", "feed_2", "lp2", "hp2", "pitch_2", "phase_2", "level_2", "pan_2", "link_lphps",
           "link_feeds", "link_levels", "crossfeed", "dry", "tape_comp", "ana_drift", "env_time_1",
           "env_time_2", "triplets_1", "triplets_2"]
# "Basic Echoes: Free Time Echo": line 1 free at 0.208333 of 2 s.
PRESET_LABEL = "Basic Echoes: Free Time Echo"
PRESET_ECHO = 0.208333 * 2.0


class Report:
    def __init__(self, out):
        self.out = out
        self.status = 0

    def say(self, text):
        print(text, flush=True)
        with open(os.path.join(self.out, "summary.txt"), "a") as f:
            f.write(text + "\n")

    def check(self, ok, text):
        self.say(("ok: " if ok else "FAIL: ") + text)
        if not ok:
            self.status = 1


def bar_fraction_seconds(bpm):
    return 4 / 32 * 4 * 60 / bpm


def make_input(out):
    """A short click at CLICK_AT on both channels, then two seconds for the echoes."""
    frames = int((CLICK_AT + 3.0) * RATE)
    click = [0.0] * frames
    for i in range(48):
        click[int(CLICK_AT * RATE) + i] = 0.5 * math.sin(math.pi * i / 48)
    path = os.path.join(out, "input.wav")
    write_wav(path, [click, click[:]], RATE)
    return path, frames


def echo_after_dry(channel, rate):
    """Seconds from the dry click in the output to the loudest sample after it: independent of any
    latency the host adds."""
    threshold = 0.5 * max(abs(v) for v in channel)
    dry = next(i for i, v in enumerate(channel) if abs(v) >= min(threshold, 0.1))
    start, stop = dry + int(0.05 * rate), min(len(channel), dry + int(1.5 * rate))
    echo = max(range(start, stop), key=lambda i: abs(channel[i]))
    return (echo - dry) / rate


def check_render(report, path, label, expected_echo):
    channels, rate = read_wav(path)
    samples = channels[0] + channels[1]
    finite = all(math.isfinite(v) for v in samples)
    peak = max(abs(v) for v in samples) if finite else float("nan")
    report.check(finite and peak > 0.01, "%s: %d frames, peak %.3f, finite %s" % (label, len(channels[0]), peak, finite))
    if expected_echo is not None and finite and peak > 0.01:
        measured = echo_after_dry(channels[0], rate)
        report.check(abs(measured - expected_echo) <= 0.003,
                     "%s: echo %.4f s after the dry click (expected %.4f s)" % (label, measured, expected_echo))
    return channels


def private_bundle(out, bundle):
    """A copy of the bundle in a folder of its own, which becomes the whole LV2_PATH."""
    lv2 = os.path.join(out, "lv2")
    shutil.copytree(bundle, os.path.join(lv2, "Calvane.lv2"))
    return lv2


def missing(*programs):
    return [p for p in programs if shutil.which(p) is None and not os.path.exists(p)]


# ---- lv2file

def run_lv2file(report, bundle, out):
    absent = missing("lv2file")
    if absent:
        return host_missing("not installed: %s (apt-get install lv2file)" % " ".join(absent))
    env = dict(os.environ, LV2_PATH=private_bundle(out, bundle))
    source, _ = make_input(out)
    runs = [("controls", ["-p%s:%.9g" % item for item in ECHO_CONTROLS], bar_fraction_seconds(120)),
            ("preset", ["-P", PRESET_LABEL], PRESET_ECHO)]
    for name, arguments, expected in runs:
        target = os.path.join(out, "lv2file-%s.wav" % name)
        with open(os.path.join(out, "log.txt"), "a") as log:
            rc = subprocess.call(["lv2file", "-i", source, "-o", target, "--ignore-clipping"] + arguments + [URI],
                                 env=env, stdout=log, stderr=log, timeout=120)
        report.check(rc == 0 and os.path.exists(target), "lv2file %s render (exit status %d)" % (name, rc))
        if rc == 0:
            check_render(report, target, "lv2file " + name, expected)
    return report.status


# ---- jalv on a private JACK server

class Jack:
    """A private JACK server with the dummy driver; every process here is started and ended by us."""

    def __init__(self, out):
        self.out = out
        self.name = "calvane-lv2-%d" % os.getpid()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1")
        self.processes = []

    def start(self, *command, stdin=None, log="jack.log"):
        # Standard error apart: it is unbuffered and would cut into the lines of standard output.
        output = open(os.path.join(self.out, log), "a")
        errors = open(os.path.join(self.out, log + ".err"), "a")
        process = subprocess.Popen(list(command), env=self.env, stdin=stdin, stdout=output, stderr=errors, text=True)
        self.processes.append(process)
        return process

    def ports(self):
        result = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True, timeout=10)
        return result.stdout.split() if result.returncode == 0 else []

    def wait_for(self, test, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if test():
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        # Clients first, the server last, each by its own process object.
        for process in reversed(self.processes):
            if process.stdin:
                # End of input lets jalv and jack_transport leave by themselves, output flushed.
                try:
                    process.stdin.close()
                except OSError:
                    pass
                try:
                    process.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    pass
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


def jalv_render(report, out, lv2_path, source, frames, bpm):
    jack = Jack(out)
    jack.env["LV2_PATH"] = lv2_path
    client = "calvane"
    try:
        jack.start("jackd", "-r", "-n", jack.name, "-d", "dummy", "-r", str(RATE), "-p", "256", log="jackd.log")
        if not jack.wait_for(lambda: "system:playback_1" in jack.ports(), 10):
            report.check(False, "private JACK server did not start (see jackd.log)")
            return None, None
        transport = jack.start("jack_transport", stdin=subprocess.PIPE, log="jack_transport.log")
        transport.stdin.write("master\ntempo %g\nplay\n" % bpm)
        transport.stdin.flush()
        controls = []
        for symbol, value in ECHO_CONTROLS:
            controls += ["-c", "%s=%.9g" % (symbol, value)]
        # jalv's console ends at the end of its input, so its input stays open until we stop it.
        jalv = jack.start("jalv", "-n", client, "-x", *controls, URI, stdin=subprocess.PIPE, log="jalv-%g.log" % bpm)
        wanted = ["%s:%s" % (client, p) for p in ("in_l", "in_r", "out_l", "out_r")]
        if not jack.wait_for(lambda: all(p in jack.ports() for p in wanted), 20):
            report.check(False, "jalv did not create its ports (see jalv-%g.log)" % bpm)
            return None, None
        jalv.stdin.write("presets\n")
        jalv.stdin.flush()
        recording = os.path.join(out, "jalv-%g.wav" % bpm)
        seconds = frames / RATE
        with open(os.path.join(out, "ecasound.log"), "a") as log:
            rc = subprocess.call(["ecasound", "-q", "-G:jack,eca,notransport",
                                  "-a:play", "-f:f32_le,2,%d" % RATE, "-i", source, "-o", "jack," + client,
                                  "-a:rec", "-f:f32_le,2,%d" % RATE, "-i", "jack," + client, "-o", recording,
                                  "-t:%.3f" % seconds], env=jack.env, stdout=log, stderr=log, timeout=seconds + 60)
        report.check(rc == 0 and os.path.exists(recording), "jalv at %g bpm: recorded (ecasound exit status %d)" % (bpm, rc))
        return recording, os.path.join(out, "jalv-%g.log" % bpm)
    finally:
        jack.stop()


def run_jalv(report, bundle, out):
    absent = missing("jalv", "jackd", "jack_lsp", "jack_transport", "ecasound")
    if absent:
        return host_missing("not installed: %s (apt-get install jalv jackd2 ecasound)" % " ".join(absent))
    from lv2_gui_check import with_private_shm
    with_private_shm()
    lv2_path = private_bundle(out, bundle)
    source, frames = make_input(out)
    for bpm in (120, 90):
        recording, log = jalv_render(report, out, lv2_path, source, frames, bpm)
        if recording is None or not os.path.exists(recording):
            continue
        check_render(report, recording, "jalv at %g bpm" % bpm, bar_fraction_seconds(bpm))
        listed = set(re.findall(re.escape(URI) + r"/presets/[a-z0-9-]+/[a-z0-9-]+", open(log, errors="replace").read()))
        report.check(len(listed) == 52, "jalv lists %d factory presets" % len(listed))
    return report.status


# ---- Ardour 7

def run_ardour(report, bundle, out):
    absent = missing(LUASESSION)
    if absent:
        return host_missing("Ardour 7 is not installed (apt-get install ardour)")
    ardour = Ardour(out, lv2_path=private_bundle(out, bundle), attempts=4)
    session = os.path.join(out, "session")
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN_TYPE="LV2", CHECK_PLUGIN=URI,
                              CHECK_RATE=str(RATE)), "create")
    if created is None:
        report.check(False, "Ardour could not create the session with the plug-in (see log.txt)")
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            report.say(line)
    superclock = int(next(l for l in created.splitlines() if l.startswith("SUPERCLOCK")).split()[1])
    source, frames = make_input(out)
    inject_input(session, source, frames, 0, superclock)

    params = ",".join("%d=%.9g" % (SYMBOLS.index(symbol), value) for symbol, value in ECHO_CONTROLS)
    base = dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out)
    first = ardour.run(dict(base, CHECK_NAME="render1", CHECK_TEMPO="120", CHECK_PARAMS=params, CHECK_SAVE="1"),
                       "render1")
    second = ardour.run(dict(base, CHECK_NAME="render2"), "render2 after reload") if first else None
    slower = ardour.run(dict(base, CHECK_NAME="render90", CHECK_TEMPO="90"), "render at 90 bpm") if second else None
    if first is None or second is None or slower is None:
        report.check(False, "an Ardour render failed (see log.txt)")
        return 1

    def params_of(output):
        return [line.split() for line in output.splitlines() if line.startswith("PARAM")]

    params1, params2 = params_of(first), params_of(second)
    report.check(len(params1) == 39, "Ardour shows %d control inputs" % len(params1))
    drift = max((abs(float(a[-1]) - float(b[-1])) for a, b in zip(params1, params2)), default=1.0)
    report.check(len(params1) == len(params2) and drift == 0.0,
                 "control values after reload identical (largest difference %g)" % drift)
    for symbol, value in ECHO_CONTROLS:
        reported = float(params1[SYMBOLS.index(symbol)][-1])
        report.check(abs(reported - value) <= 1e-6, "control %s reads %.6g (set %.6g)" % (symbol, reported, value))
    state = [os.path.join(root, f) for root, _, files in os.walk(os.path.join(session, "plugins")) for f in files
             if f.endswith(".ttl")]
    stored = any("Preset:" in open(path, errors="replace").read() and "feed 1: 0.3" in open(path, errors="replace").read()
                 for path in state)
    report.check(stored, "plug-in state stored in the session (the preset document, %d state file(s))" % len(state))

    renders = {name: check_render(report, os.path.join(out, name + ".wav"), "Ardour " + name, expected)
               for name, expected in (("render1", bar_fraction_seconds(120)), ("render2", None),
                                      ("render90", bar_fraction_seconds(90)))}
    difference = max(abs(a - b) for ch in (0, 1) for a, b in zip(renders["render1"][ch], renders["render2"][ch]))
    # Ardour runs the plug-in for a varying number of idle cycles before an export starts, which moves
    # the engine's noise-floor dither; anything audible would be far above this.
    report.check(difference <= 1e-6, "null test render1 - render2 after reload: peak difference %g" % difference)
    if ardour.crashes:
        report.say("note: %d crash(es) of Ardour's Lua session tool in its export teardown were retried" % ardour.crashes)
    return report.status


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("lv2file", "jalv", "ardour"):
        print(__doc__)
        return 64
    host, bundle = sys.argv[1], os.path.abspath(sys.argv[2])
    out = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "lv2-real-host-" + host)
    if not os.path.exists(os.path.join(bundle, "manifest.ttl")):
        print("no LV2 bundle at %s" % bundle)
        return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    report = Report(out)
    status = {"lv2file": run_lv2file, "jalv": run_jalv, "ardour": run_ardour}[host](report, bundle, out)
    if status != SKIP:
        report.say("%s: total %.1f s, status %d" % (host, time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
