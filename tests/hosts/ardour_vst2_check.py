#!/usr/bin/env python3
"""Real-host check: Calvane's VST2 module in Ardour 7, headless.

Ardour's own scanner accepts the module; Ardour instantiates it on a stereo track, renders a click
through it with a tempo map (the echo must follow 120 and 90 bpm), sets parameters, sends a MIDI
program change, saves the session, reloads it and renders again: every parameter value and the
rendered audio must come back identical (null test).

usage: ardour_vst2_check.py BUNDLE_DIR [OUT_DIR]
  BUNDLE_DIR  the built bundle, e.g. build/Calvane.vst
Exit status 0 when every check holds, 1 when one fails, 77 when Ardour is not installed
(1 with CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from host_requirement import host_missing  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LUASESSION = "/usr/lib/ardour7/luasession"
SCANNER = "/usr/lib/ardour7/ardour-vst-scanner"
RATE = 48000

# Echo test setting: line 1 only, synced to 4/32 of a bar, full mix to line 1, no modulation.
ECHO_PARAMS = {2: 10 / 96, 3: 1.0, 4: 1.0, 17: 0.0, 1: 1.0, 37: 0.0, 6: 0.0, 34: 0.0, 35: 0.5, 11: 0.5,
               8: 0.3, 13: 0.8, 32: 0.8}


def log(out, text):
    print(text)
    with open(os.path.join(out, "summary.txt"), "a") as f:
        f.write(text + "\n")


def write_wav(path, channels, rate):
    frames = len(channels[0])
    data = bytearray()
    for i in range(frames):
        for ch in channels:
            data += struct.pack("<f", ch[i])
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 3, len(channels),
                         rate, rate * 4 * len(channels), 4 * len(channels), 32, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_wav(path):
    blob = open(path, "rb").read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        chunk, size = blob[pos:pos + 4], struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        if chunk == b"fmt ":
            fmt = blob[pos + 8:pos + 8 + size]
        elif chunk == b"data":
            data = blob[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    tag, channels, rate = struct.unpack("<HHI", fmt[:8])
    bits = struct.unpack("<H", fmt[14:16])[0]
    if tag == 0xFFFE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    if tag != 3 or bits != 32:
        raise ValueError("expected 32-bit float WAV: " + path)
    values = struct.unpack("<%df" % (len(data) // 4), data)
    return [list(values[c::channels]) for c in range(channels)], rate


def first_echo_seconds(left, rate, click_at, after):
    """Time of the strongest sample in the window after the dry click, relative to the click."""
    start = int((click_at + after) * rate)
    stop = min(len(left), int((click_at + 1.5) * rate))
    best = max(range(start, stop), key=lambda i: abs(left[i]))
    return best / rate - click_at


def renders_hold(out, click_at):
    """The three renders in OUT: finite and not silent, the one after the reload identical to the first
    (null test), the echo of the click 4/32 of a bar after it at 120 and at 90 bpm."""
    held = True
    renders = {}
    for name in ("render1", "render2", "render90"):
        channels, _ = read_wav(os.path.join(out, name + ".wav"))
        renders[name] = channels
        peak = max(abs(v) for v in channels[0] + channels[1])
        finite = all(math.isfinite(v) for v in channels[0] + channels[1])
        log(out, "%s: %d frames, peak %.3f, finite %s" % (name, len(channels[0]), peak, finite))
        held = held and finite and peak != 0.0
    difference = max(abs(a - b) for ch in (0, 1) for a, b in zip(renders["render1"][ch], renders["render2"][ch]))
    log(out, "null test render1 - render2: peak difference %g" % difference)
    held = held and difference <= 1e-6
    for name, bpm in (("render1", 120), ("render90", 90)):
        expected = 4 / 32 * 4 * 60 / bpm
        measured = first_echo_seconds(renders[name][0], RATE, click_at, 0.05)
        log(out, "echo at %d bpm: %.4f s after the click (expected %.4f s)" % (bpm, measured, expected))
        held = held and abs(measured - expected) <= 0.003
    return held


def inject_input(session_dir, wav_path, frames, tail_frames, superclock):
    """Puts the input file onto track fx the way a recording leaves it (the Lua API cannot import)."""
    path = os.path.join(session_dir, "check.ardour")
    tree = ET.parse(path)
    root = tree.getroot()
    audio_dir = os.path.join(session_dir, "interchange", os.path.basename(session_dir), "audiofiles")
    os.makedirs(audio_dir, exist_ok=True)
    (left, right), _ = read_wav(wav_path)
    names = []
    for tag, channel in (("L", left), ("R", right)):
        name = "calvane-input-%s.wav" % tag
        write_wav(os.path.join(audio_dir, name), [channel], RATE)
        names.append(name)

    next_id = [int(root.get("id-counter"))]

    def new_id():
        next_id[0] += 1
        return str(next_id[0])

    def position(samples):
        return "a%d" % (samples * superclock // RATE)

    sources = []
    for name in names:
        source_id = new_id()
        ET.SubElement(root.find("Sources"), "Source", {
            "name": name, "type": "audio", "flags": "", "id": source_id, "natural-position": "a0",
            "captured-for": "fx", "channel": "0", "origin": "", "gain": "1"})
        sources.append(source_id)
    region = {
        "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0", "import": "0", "external": "0",
        "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0", "position-locked": "0",
        "valid-transients": "0", "start": "a0", "length": position(frames) + "@a0", "sync-position": "a0",
        "ancestral-start": "a0", "ancestral-length": "a0@a0", "stretch": "1", "shift": "1",
        "layering-index": "0", "tags": "", "contents": "0", "envelope-active": "0", "default-fade-in": "0",
        "default-fade-out": "0", "fade-in-active": "0", "fade-out-active": "0", "scale-amplitude": "1",
        "type": "audio", "first-edit": "nothing", "source-0": sources[0], "source-1": sources[1],
        "master-source-0": sources[0], "master-source-1": sources[1], "channels": "2"}
    ET.SubElement(root.find("Regions"), "Region",
                  dict(region, name="calvane-input", automatic="1", id=new_id(), **{"whole-file": "1"}))
    track = next(r for r in root.find("Routes") if r.get("name") == "fx")
    playlist = next(p for p in root.find("Playlists") if p.get("id") == track.get("audio-playlist"))
    placed = ET.SubElement(playlist, "Region",
                           dict(region, name="calvane-input.1", automatic="0", id=new_id(), **{"whole-file": "0"}))
    ET.SubElement(placed, "Envelope", {"default": "yes"})
    locations = root.find("Locations")
    for location in list(locations):
        if "IsSessionRange" in location.get("flags", ""):
            locations.remove(location)
    ET.SubElement(locations, "Location", {
        "id": new_id(), "name": "session", "start": "a0", "end": position(frames + tail_frames),
        "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(next_id[0] + 1))
    tree.write(path, xml_declaration=True, encoding="UTF-8")


class Ardour:
    """A private Ardour world in OUT, driving ardour/session.lua phase by phase. LV2 plug-ins are found in
    lv2_path; a VST2 module is added by scan(). Crashes of Ardour 7.3's export teardown are retried up to
    attempts times."""

    def __init__(self, out, lv2_path=None, attempts=3):
        self.out = out
        self.crashes = 0
        self.attempts = attempts
        self.env = dict(os.environ)
        config = os.path.join(out, "xdg")
        # A private Ardour world: nothing of the user's Ardour set-up is read or changed.
        self.env.update(XDG_CONFIG_HOME=os.path.join(config, "config"), XDG_CACHE_HOME=os.path.join(config, "cache"),
                        LADSPA_PATH=os.path.join(out, "empty"), VST3_PATH=os.path.join(out, "empty"),
                        LXVST_PATH=os.path.join(out, "empty"), LV2_PATH=lv2_path or os.path.join(out, "empty"),
                        LD_LIBRARY_PATH="/usr/lib/ardour7",
                        ARDOUR_CONFIG_PATH="/etc/ardour7", ARDOUR_DLL_PATH="/usr/lib/ardour7",
                        VAMP_PATH="/usr/lib/ardour7/vamp")
        os.makedirs(os.path.join(out, "empty"), exist_ok=True)
        os.makedirs(os.path.join(config, "cache", "ardour7", "vst"), exist_ok=True)
        os.makedirs(os.path.join(config, "config", "ardour7"), exist_ok=True)
        # Ardour's data folder, with an export folder holding only our float WAV format: the stock
        # formats include encoders that are missing here, which makes export teardown fragile.
        data = os.path.join(config, "ardour-data")
        os.makedirs(os.path.join(data, "export"), exist_ok=True)
        for entry in os.listdir("/usr/share/ardour7"):
            if entry != "export" and not os.path.exists(os.path.join(data, entry)):
                os.symlink(os.path.join("/usr/share/ardour7", entry), os.path.join(data, entry))
        for name in ("calvane-f32.format", "calvane-f32.preset"):
            shutil.copy(os.path.join(HERE, "ardour", name), os.path.join(data, "export"))
        self.env["ARDOUR_DATA_PATH"] = data

    def scan(self, module):
        self.env["LXVST_PATH"] = os.path.dirname(module)
        with open(os.path.join(self.out, "log.txt"), "a") as logfile:
            rc = subprocess.call([SCANNER, "-f", "-v", module], env=self.env, stdout=logfile, stderr=logfile,
                                 timeout=120)
        cache_dir = os.path.join(self.env["XDG_CACHE_HOME"], "ardour7", "vst")
        infos = [f for f in os.listdir(cache_dir) if f.endswith(".v2i")]
        if rc != 0 or not infos:
            return None
        text = open(os.path.join(cache_dir, infos[0])).read()
        start = text.index("<VST2Info")
        return text[start:text.index(">", start)]

    def run(self, phase_env, label):
        for attempt in range(self.attempts):
            env = dict(self.env, **phase_env)
            script = os.path.join(HERE, "ardour", "session.lua")
            result = subprocess.run([LUASESSION, script], env=env, capture_output=True, text=True, timeout=300)
            output = result.stdout + result.stderr
            with open(os.path.join(self.out, "log.txt"), "a") as logfile:
                logfile.write("=== %s (attempt %d, rc %d)\n%s\n" % (label, attempt + 1, result.returncode, output))
            if result.returncode == 0 and "PHASE_OK" in output:
                return output
            # Our own verdicts are small exit codes; anything else is Ardour 7.3 dying in its export
            # teardown (~PortExportChannel), which happens with any plug-in.
            if 0 < result.returncode < 10:
                return None
            self.crashes += 1
            if phase_env.get("CHECK_PHASE") == "create":
                shutil.rmtree(phase_env["CHECK_SESSION"], ignore_errors=True)
        return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    if not os.path.exists(LUASESSION):
        return host_missing("Ardour 7 is not installed (apt-get install ardour)")
    bundle = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "ardour-check")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    status = 0

    # The whole bundle travels, so the module still finds its resources beside it.
    plugins = os.path.join(out, "vst")
    shutil.copytree(bundle, os.path.join(plugins, "Calvane.vst"))
    module = os.path.join(plugins, "Calvane.vst", "Contents", "x86_64-linux", "Calvane.so")
    # Ardour trusts its cache only when it is newer than the module.
    past = time.time() - 120
    os.utime(module, (past, past))

    ardour = Ardour(out)
    info = ardour.scan(module)
    if info is None:
        log(out, "FAIL: Ardour's scanner rejected the module (see log.txt)")
        return 1
    log(out, "scan: " + info)
    plugin_id = info.split(' id="')[1].split('"')[0]

    session = os.path.join(out, "session")
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN=plugin_id,
                              CHECK_RATE=str(RATE)), "create")
    if created is None:
        log(out, "FAIL: could not create the session with the plug-in (see log.txt)")
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            log(out, line)
    superclock = int(next(l for l in created.splitlines() if l.startswith("SUPERCLOCK")).split()[1])

    # Input: a short click at 3 s, once the delay has glided to the tempo the export starts with.
    click_at = 3.0
    frames = RATE * 4
    left = [0.0] * frames
    for i in range(48):
        left[int(click_at * RATE) + i] = 0.5 * math.sin(math.pi * i / 48)
    input_wav = os.path.join(out, "input.wav")
    write_wav(input_wav, [left, left[:]], RATE)
    inject_input(session, input_wav, frames, RATE * 2, superclock)

    params = ",".join("%d=%.9g" % (i, v) for i, v in sorted(ECHO_PARAMS.items()))
    base = dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out)
    first = ardour.run(dict(base, CHECK_NAME="render1", CHECK_TEMPO="120", CHECK_MIDI="C0 00",
                            CHECK_PARAMS=params, CHECK_SAVE="1"), "render1")
    if first is None:
        log(out, "FAIL: first render (see log.txt)")
        return 1
    second = ardour.run(dict(base, CHECK_NAME="render2"), "render2 after reload")
    slower = ardour.run(dict(base, CHECK_NAME="render90", CHECK_TEMPO="90"), "render at 90 bpm")
    if second is None or slower is None:
        log(out, "FAIL: render after reload or at 90 bpm (see log.txt)")
        return 1

    for line in first.splitlines():
        if line.startswith(("MIDI", "TEMPO", "EXPORT")):
            log(out, line)
    params1 = [l for l in first.splitlines() if l.startswith("PARAM")]
    params2 = [l for l in second.splitlines() if l.startswith("PARAM")]
    log(out, "parameters: %d reported" % len(params1))
    if len(params1) != 39:
        log(out, "FAIL: expected 39 parameters")
        status = 1
    # The state is the preset document, which keeps six significant digits.
    def values(lines):
        return [float(line.split()[-1]) for line in lines]

    drift = max((abs(a - b) for a, b in zip(values(params1), values(params2))), default=1.0)
    if len(params1) != len(params2) or drift > 5e-7:
        log(out, "FAIL: parameters differ after reload (largest difference %g)" % drift)
        status = 1
    else:
        log(out, "parameters after reload: identical to six significant digits (largest difference %g)" % drift)
    for index, value in ECHO_PARAMS.items():
        reported = float(params1[index].split()[-1])
        if abs(reported - value) > 1e-6:
            log(out, "FAIL: parameter %d reads %g, set %g" % (index, reported, value))
            status = 1
    session_text = open(os.path.join(session, "check.ardour")).read()
    log(out, "session state: " + ("VST2 chunk stored" if "<chunk" in session_text else "NO chunk stored"))
    if "<chunk" not in session_text:
        status = 1

    if not renders_hold(out, click_at):
        status = 1
    if ardour.crashes:
        log(out, "note: %d crash(es) of Ardour's Lua session tool were retried" % ardour.crashes)
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
