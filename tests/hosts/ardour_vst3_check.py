#!/usr/bin/env python3
"""Real-host check: Calvane's VST 3 bundle in Ardour 7, headless.

Ardour's own scanner (ardour-vst3-scanner) accepts the bundle; Ardour instantiates it on a stereo track,
renders a click through it with a tempo map (the echo must follow 120 and 90 bpm), sets parameters,
saves the session, reloads it and renders again: every parameter value and the rendered audio must come
back identical (null test). Ardour lists the factory presets in the toolbar's order, a preset chosen from
that list plays (Ardour's values and the plug-in's state then hold the preset's values). What Ardour
makes of a MIDI program change is logged (it selects a preset of the list by the message's absent third
byte, so always the first).

usage: ardour_vst3_check.py BUNDLE_DIR [OUT_DIR]
  BUNDLE_DIR  the built bundle, e.g. build/Calvane.vst3
Exit status 0 when every check holds, 1 when one fails, 77 when Ardour is not installed
(1 with CALVANE_REQUIRE_REAL_HOSTS=1, as the test command sets it).
"""
import base64
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ardour_vst2_check import LUASESSION, RATE, Ardour, inject_input, log, renders_hold, write_wav  # noqa: E402
from host_requirement import host_missing  # noqa: E402

SCANNER = "/usr/lib/ardour7/ardour-vst3-scanner"
# Ardour holds a VST 3 plug-in's parameters in their plain units (normalizedParamToPlain): pitch and
# bend in semitones and distance from no bend; the other parameters of the echo setting read as they
# are (times, levels and feeds are their own plain values, switches 0 or 1, modes their number).
ECHO_PARAMS = {2: 10 / 96, 3: 1.0, 4: 1.0, 17: 0.0, 1: 1.0, 37: 0.0, 6: 0.0, 34: 0.0, 35: 0.0, 11: 0.0,
               8: 0.3, 13: 0.8, 32: 0.8}


# Parameters whose plain value is their normalised value: mix, times, feeds, levels, pans, crossfeed, dry.
IDENTITY_PLAIN = (1, 2, 8, 13, 14, 15, 21, 26, 27, 31, 32)


def scan(ardour, bundle):
    """Runs Ardour's VST 3 scanner on the bundle; its cache entry, or None when it refused."""
    with open(os.path.join(ardour.out, "log.txt"), "a") as logfile:
        rc = subprocess.call([SCANNER, "-f", "-v", bundle], env=ardour.env, stdout=logfile, stderr=logfile,
                             timeout=120)
    cache_dir = os.path.join(ardour.env["XDG_CACHE_HOME"], "ardour7", "vst")
    infos = [f for f in os.listdir(cache_dir) if f.endswith(".v3i")]
    if rc != 0 or not infos:
        return None
    text = open(os.path.join(cache_dir, infos[0])).read()
    start = text.index("<VST3Info")
    return text[start:text.index(">", start)]


def factory_presets(bundle):
    """The factory presets in the toolbar's order, as "Category: Name", and each one's 39 values."""
    presets = os.path.join(bundle, "Contents", "Resources", "Presets")
    names, values = [], {}
    for folder in sorted((f for f in os.listdir(presets) if os.path.isdir(os.path.join(presets, f))), key=str.lower):
        found = []
        for file in os.listdir(os.path.join(presets, folder)):
            text = open(os.path.join(presets, folder, file), encoding="utf-8").read()
            name = re.search(r"^  name: (.*)$", text, re.M).group(1)
            params = text.split("\nParams:\n", 1)[1]
            found.append((name, [float(line.split(":")[-1]) for line in params.splitlines() if line.startswith("  ")]))
        for name, preset in sorted(found, key=lambda entry: entry[0].lower()):
            names.append(folder + ": " + name)
            values[folder + ": " + name] = preset
    return names, values


def state_document(session_file):
    """The plug-in's state in a saved session: the component's chunk ("Comp") of the VST 3 preset Ardour
    stores, which is the preset document."""
    text = open(session_file).read()
    chunk = re.search(r"<chunk>([^<]*)</chunk>", text)
    if chunk is None:
        return None
    blob = base64.b64decode(chunk.group(1))
    if blob[:4] != b"VST3":
        return None
    (list_at,) = struct.unpack_from("<q", blob, 40)
    if blob[list_at:list_at + 4] != b"List":
        return None
    (count,) = struct.unpack_from("<i", blob, list_at + 4)
    for entry in range(count):
        at = list_at + 8 + entry * 20
        offset, size = struct.unpack_from("<qq", blob, at + 4)
        if blob[at:at + 4] == b"Comp":
            return blob[offset:offset + size].decode("utf-8", "replace")
    return None


def state_values(document):
    params = document.split("\nParams:\n", 1)[1]
    return [float(line.split(":")[-1]) for line in params.splitlines() if line.startswith("  ")]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    if not os.path.exists(LUASESSION) or not os.path.exists(SCANNER):
        return host_missing("Ardour 7 is not installed (apt-get install ardour)")
    bundle = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "ardour-vst3-check")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.time()
    status = 0

    # The whole bundle travels, so the module finds its resources beside it; Ardour trusts its cache only
    # when it is newer than the module.
    plugins = os.path.join(out, "vst3")
    copy = os.path.join(plugins, "Calvane.vst3")
    shutil.copytree(bundle, copy)
    module = os.path.join(copy, "Contents", "x86_64-linux", "Calvane.so")
    past = time.time() - 120
    os.utime(module, (past, past))

    ardour = Ardour(out)
    ardour.env["VST3_PATH"] = plugins
    info = scan(ardour, copy)
    if info is None:
        log(out, "FAIL: Ardour's VST 3 scanner rejected the bundle (see log.txt)")
        return 1
    log(out, "scan: " + info)
    uid = info.split(' uid="')[1].split('"')[0]
    for needed in ('category="Fx|Delay"', 'n_inputs="2"', 'n_outputs="2"', 'n_midi_inputs="1"'):
        if needed not in info:
            log(out, "FAIL: the scanner's record lacks " + needed)
            status = 1

    session = os.path.join(out, "session")
    session_file = os.path.join(session, "check.ardour")
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=session, CHECK_PLUGIN=uid, CHECK_PLUGIN_TYPE="VST3",
                              CHECK_RATE=str(RATE)), "create")
    if created is None:
        log(out, "FAIL: could not create the session with the plug-in (see log.txt)")
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            log(out, line)
    superclock = int(next(l for l in created.splitlines() if l.startswith("SUPERCLOCK")).split()[1])

    # Ardour's list of presets: the factory presets in the toolbar's order.
    names, preset_values = factory_presets(bundle)
    listed = ardour.run(dict(CHECK_PHASE="presets", CHECK_SESSION=session,
                             CHECK_PRESET_URI="VST3-P:%s:%%04d" % uid), "presets")
    labels = [l.split(" ", 2)[2] for l in (listed or "").splitlines() if l.startswith("PRESET ")]
    log(out, "presets Ardour lists: %d (%s ... %s)" % (len(labels), labels[0] if labels else "",
                                                      labels[-1] if labels else ""))
    if labels != names:
        log(out, "FAIL: Ardour's preset list is not the factory presets in the toolbar's order")
        status = 1

    # Input: a short click at 3 s, once the delay has glided to the tempo the export starts with.
    click_at = 3.0
    frames = RATE * 4
    left = [0.0] * frames
    for i in range(48):
        left[int(click_at * RATE) + i] = 0.5 * math.sin(math.pi * i / 48)
    input_wav = os.path.join(out, "input.wav")
    write_wav(input_wav, [left, left[:]], RATE)
    inject_input(session, input_wav, frames, RATE * 2, superclock)

    # A preset from Ardour's list plays: Ardour's values and the plug-in's state are the preset's.
    chosen = names[min(7, len(names) - 1)]
    picked = ardour.run(dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out, CHECK_PRESET=chosen,
                             CHECK_SAVE="1", CHECK_EXPORT="0"), "preset")
    if picked is None or "PRESET %s loaded" % chosen not in picked:
        log(out, "FAIL: Ardour could not apply the preset %s (see log.txt)" % chosen)
        return 1
    document = state_document(session_file)
    held = [float(l.split()[-1]) for l in picked.splitlines() if l.startswith("PARAM")]
    expected = preset_values[chosen]
    state_ok = document is not None and "  name: " + chosen.split(": ", 1)[1] + "\n" in document and \
        max(abs(a - b) for a, b in zip(state_values(document), expected)) < 1e-6
    # Ardour's own values follow (those whose plain value is the normalised one).
    follow = [i for i in IDENTITY_PLAIN if len(held) == 39 and abs(held[i] - expected[i]) > 1e-6]
    log(out, "preset %s from Ardour's list: the plug-in's state %s; Ardour's parameters %s" % (
        chosen, "holds it" if state_ok else "does NOT hold it",
        "hold its values" if len(held) == 39 and not follow else "do NOT hold its values %s" % follow))
    if not state_ok or len(held) != 39 or follow:
        status = 1

    # A MIDI program change: logged, whatever Ardour makes of it.
    midi = ardour.run(dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out, CHECK_MIDI="C0 05",
                           CHECK_EXPORT="0", CHECK_SAVE="1"), "MIDI program change")
    document = state_document(session_file) if midi else None
    if document:
        name = re.search(r"^  name: (.*)$", document, re.M).group(1)
        entry = next((n for n in names if n.endswith(": " + name)), name)
        log(out, "MIDI program change 5 sent on the track's MIDI input: the plug-in now plays %s (list entry %d)"
            % (entry, names.index(entry) if entry in names else -1))

    params = ",".join("%d=%.9g" % (i, v) for i, v in sorted(ECHO_PARAMS.items()))
    base = dict(CHECK_PHASE="render", CHECK_SESSION=session, CHECK_OUT=out)
    first = ardour.run(dict(base, CHECK_NAME="render1", CHECK_TEMPO="120", CHECK_PARAMS=params, CHECK_SAVE="1"),
                       "render1")
    if first is None:
        log(out, "FAIL: first render (see log.txt)")
        return 1
    second = ardour.run(dict(base, CHECK_NAME="render2"), "render2 after reload")
    slower = ardour.run(dict(base, CHECK_NAME="render90", CHECK_TEMPO="90"), "render at 90 bpm")
    if second is None or slower is None:
        log(out, "FAIL: render after reload or at 90 bpm (see log.txt)")
        return 1

    for line in first.splitlines():
        if line.startswith(("TEMPO", "EXPORT")):
            log(out, line)
    params1 = [l for l in first.splitlines() if l.startswith("PARAM")]
    params2 = [l for l in second.splitlines() if l.startswith("PARAM")]
    log(out, "parameters: %d reported" % len(params1))
    if len(params1) != 39:
        log(out, "FAIL: expected 39 parameters (the program-change parameter is Ardour's preset list)")
        status = 1

    def values(lines):
        return [float(line.split()[-1]) for line in lines]

    # Plain units (20000 Hz at most): six significant digits of the state document.
    drift = max((abs(a - b) / max(1.0, abs(a)) for a, b in zip(values(params1), values(params2))), default=1.0)
    if len(params1) != len(params2) or drift > 5e-6:
        log(out, "FAIL: parameters differ after reload (largest relative difference %g)" % drift)
        status = 1
    else:
        log(out, "parameters after reload: identical to six significant digits (largest difference %g)" % drift)
    for index, value in ECHO_PARAMS.items():
        reported = float(params1[index].split()[-1])
        if abs(reported - value) > 1e-6:
            log(out, "FAIL: parameter %d reads %g, set %g" % (index, reported, value))
            status = 1
    document = state_document(session_file)
    log(out, "session state: " + ("the preset document stored" if document else "NO state stored"))
    if document is None:
        status = 1
    else:
        # The state the plug-in saved holds the values Ardour set (feedback 1 and level 1 as normalised).
        state = state_values(document)
        if abs(state[8] - 0.3) > 1e-6 or abs(state[13] - 0.8) > 1e-6:
            log(out, "FAIL: the plug-in's state does not hold the values set from Ardour")
            status = 1

    if not renders_hold(out, click_at):
        status = 1
    if ardour.crashes:
        log(out, "note: %d crash(es) of Ardour's Lua session tool were retried" % ardour.crashes)
    log(out, "total %.1f s, status %d" % (time.time() - started, status))
    return status


if __name__ == "__main__":
    sys.exit(main())
