#!/usr/bin/env python3
"""Writes the factory presets into resources/Presets/<category>/<name>.yaml.

Sections: parameter table and musical helpers · the collection · writer.

Each preset is the parameter defaults plus the changes listed here, written in exactly the layout the
plug-in's own preset writer uses (values with at most 6 significant digits, in parameter order), so a
factory file and a file saved from the editor look the same. Edit a preset here, run

    python3 resources/tools/make_presets.py

and audition it with the content_audition program (see resources/tools/README.md).
"""

import math
import os
import sys

# Index order is the preset key order; defaults are the plug-in's.
PARAMETERS = [
    ("input", 0.786), ("mix", 0.5), ("time 1", 0.104166664), ("sync 1", 1.0), ("Line 1 On", 1.0),
    ("rate 1", 0.5), ("depth 1", 0.0), ("div 1", 0.0), ("feed 1", 0.46), ("LP1", 1.0), ("HP1", 0.1),
    ("pitch 1", 0.5), ("phase 1", 0.0), ("level 1", 0.5), ("pan 1", 0.5),
    ("time 2", 0.104166664), ("sync 2", 1.0), ("Line 2 On", 1.0), ("rate 2", 0.5), ("depth 2", 0.0),
    ("div 2", 0.0), ("feed 2", 0.46), ("LP2", 1.0), ("HP2", 0.1), ("pitch 2", 0.5), ("phase 2", 0.0),
    ("level 2", 0.5), ("pan 2", 0.5), ("link LPHPs", 0.0), ("link Feeds", 0.0), ("link levels", 0.0),
    ("crossfeed", 0.0), ("dry", 0.8), ("tape comp", 0.5), ("ana drift", 0.0), ("env time 1", 0.5),
    ("env time 2", 0.5), ("triplets 1", 0.0), ("triplets 2", 0.0),
]
KEYS = [key for key, _ in PARAMETERS]

# Three-way switches: the middle of each band.
OFF, GENTLE, STRONG = 0.0, 0.5, 1.0  # "tape comp"
DRIFT_OFF, DRIFT_1, DRIFT_2 = 0.0, 0.5, 1.0  # "ana drift"


def sync32(n):
    """Normalised synced time giving n 32nds of a bar (1..32), triplets off.

    Synced times sit on a grid of k/96; the line then repeats after int(1.5 + 31·k/96) 32nds, so the
    middle k of the run giving n is chosen (robust to the 6-digit rounding of the file)."""
    ks = [k for k in range(1, 97) if int(1.5 + 31.0 * k / 96.0) == n]
    if not ks:
        raise ValueError(f"no synced time gives {n}/32")
    return ks[len(ks) // 2] / 96.0


def trip24(n):
    """Normalised synced time giving n 24ths of a bar (1..24) with the line's triplets switch on."""
    ks = [k for k in range(1, 97) if int(1.5 + 23.0 * k / 96.0) == n]
    if not ks:
        raise ValueError(f"no synced time gives {n}/24")
    return ks[len(ks) // 2] / 96.0


def ms(milliseconds):
    """Normalised unsynced time, 0..2000 ms, on the grid of 96 steps of 20.83 ms.

    A time that reaches the engine while its line's sync switch is still on (a program sends "time"
    before "sync") is snapped to that grid, so free times are chosen on it: the preset then sounds the
    same whichever program came before."""
    k = round(milliseconds * 96.0 / 2000.0)
    if k < 1 or abs(k * 2000.0 / 96.0 - milliseconds) > 0.5:
        raise ValueError(f"{milliseconds} ms is not on the 2000/96 ms grid")
    return k / 96.0


def lp(hz):
    """Feedback low-pass cut-off 500 Hz..20 kHz (500·40^v)."""
    return math.log(hz / 500.0) / math.log(40.0)


def hp(hz):
    """Feedback high-pass cut-off 20 Hz..6 kHz (20·300^v)."""
    return math.log(hz / 20.0) / math.log(300.0)


def semitones(s):
    """Pitch shift per repeat, -12..+12 semitones."""
    return (s + 12.0) / 24.0


def input_db(db):
    """Echo input gain, -44..+12 dB."""
    return (db + 44.0) / 56.0


def grain_hz(hz):
    """Pitch-shifter grain rate 2..100 Hz (2 + 98·v²)."""
    return math.sqrt((hz - 2.0) / 98.0)


def div(n):
    """Modulation cycles per delay period, 1..6."""
    return (n - 1) / 5.0


def bend(amount):
    """"env time" away from its centre: 0 is none, +1 the deepest "bend up", -1 the deepest "bend down"."""
    return 0.5 + 0.5 * amount


def both(**pairs):
    """Sets a line-1 and line-2 pair to one value: both(feed=0.4) gives "feed 1" and "feed 2"."""
    names = {"time": ("time 1", "time 2"), "sync": ("sync 1", "sync 2"), "rate": ("rate 1", "rate 2"),
             "depth": ("depth 1", "depth 2"), "div": ("div 1", "div 2"), "feed": ("feed 1", "feed 2"),
             "lp": ("LP1", "LP2"), "hp": ("HP1", "HP2"), "pitch": ("pitch 1", "pitch 2"),
             "phase": ("phase 1", "phase 2"), "level": ("level 1", "level 2"),
             "env": ("env time 1", "env time 2"), "triplets": ("triplets 1", "triplets 2")}
    out = {}
    for short, value in pairs.items():
        first, second = names[short]
        out[first] = value
        out[second] = value
    return out


def preset(category, name, **changes):
    return (category, name, changes)


def p(*dicts, **changes):
    """Merges helper dictionaries (both(...)) with keyword changes whose names use _ for spaces."""
    merged = {}
    for d in dicts:
        merged.update(d)
    for key, value in changes.items():
        merged[key] = value
    return merged


def k(**changes):
    """Keyword form of parameter names: time_1 → "time 1", Line_1_On → "Line 1 On", LP1 → "LP1"."""
    return {key.replace("_", " "): value for key, value in changes.items()}


BASIC = "Basic Echoes"
DOUBLING = "Doubling and Slapback"
DUB = "Dub"
MODULATED = "Modulated and Tape"
PITCH = "Pitch Cascades"
RHYTHMIC = "Rhythmic"
SPECIAL = "Special Effects"
STEREO = "Stereo Images"
WASHES = "Washes"

# ---------------------------------------------------------------------------------------------------
# The collection. The first category in menu order is "Basic Echoes" and its first program, the one a
# fresh instance selects, is "All-Round Echo".
# ---------------------------------------------------------------------------------------------------
COLLECTION = [
    # --- Basic Echoes: everyday synced and free echoes -------------------------------------------
    (BASIC, "All-Round Echo", p(
        k(time_1=sync32(6), time_2=sync32(8), pan_1=0.3, pan_2=0.7),
        both(feed=0.34, lp=lp(5200), hp=hp(140), level=0.16),
        k(link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0, dry=0.8, tape_comp=GENTLE))),
    (BASIC, "Eighth Note Echo", p(
        both(time=sync32(4), feed=0.4, lp=lp(7000), hp=hp(90), level=0.12),
        k(pan_1=0.42, pan_2=0.58, link_Feeds=1.0, link_LPHPs=1.0, link_levels=1.0))),
    (BASIC, "Quarter Note Echo", p(
        both(time=sync32(8), feed=0.42, lp=lp(5500), hp=hp(110), level=0.12),
        k(pan_1=0.35, pan_2=0.65, link_Feeds=1.0, link_LPHPs=1.0, link_levels=1.0))),
    (BASIC, "Dark Half Note Repeats", p(
        both(time=sync32(16), feed=0.5, lp=lp(1900), hp=hp(160), level=0.13),
        k(pan_1=0.4, pan_2=0.6, link_Feeds=1.0, link_LPHPs=1.0, link_levels=1.0))),
    (BASIC, "Free Time Echo", p(
        both(sync=0.0, feed=0.38, lp=lp(6000), hp=hp(100)),
        k(time_1=ms(416.67), time_2=ms(437.5), level_1=0.14, level_2=0.13, pan_1=0.38, pan_2=0.62))),
    (BASIC, "Send Echo (Wet Only)", p(
        both(feed=0.42, lp=lp(6500), hp=hp(150), level=0.36),
        k(time_1=sync32(6), time_2=sync32(8), pan_1=0.2, pan_2=0.8, dry=0.0,
          link_Feeds=1.0, link_LPHPs=1.0, link_levels=1.0))),

    # --- Doubling and Slapback: short single repeats -------------------------------------------
    (DOUBLING, "Tape Slapback", p(
        k(sync_1=0.0, time_1=ms(104.17), feed_1=0.12, LP1=lp(4200), HP1=hp(140), level_1=0.34,
          Line_2_On=0.0, tape_comp=GENTLE, ana_drift=DRIFT_1))),
    (DOUBLING, "Rockabilly Slap", p(
        k(sync_1=0.0, time_1=ms(83.33), feed_1=0.2, LP1=lp(3400), HP1=hp(180), level_1=0.3,
          Line_2_On=0.0, input=input_db(4.0), tape_comp=GENTLE))),
    (DOUBLING, "Vocal Doubler", p(
        k(Line_1_On=0.0, sync_2=0.0, time_2=ms(20.83), feed_2=0.0, LP2=lp(9000), HP2=hp(160),
          level_2=0.5, ana_drift=DRIFT_2, tape_comp=OFF))),
    (DOUBLING, "Wide Stereo Double", p(
        both(sync=0.0, feed=0.0, lp=lp(11000), hp=hp(200)),
        k(time_1=ms(20.83), time_2=ms(41.67), level_1=0.3, level_2=0.24, pan_1=0.0, pan_2=1.0,
          ana_drift=DRIFT_1, tape_comp=OFF, link_LPHPs=1.0, link_Feeds=1.0))),
    (DOUBLING, "Small Room Slap", p(
        both(sync=0.0, feed=0.28, lp=lp(5000), hp=hp(120), level=0.18),
        k(time_1=ms(41.67), time_2=ms(62.5), pan_1=0.25, pan_2=0.75, crossfeed=0.3,
          link_levels=1.0, link_LPHPs=1.0, link_Feeds=1.0))),

    # --- Dub: filtered, compressed, long-feedback repeats --------------------------------------
    (DUB, "Dub Delay", p(
        both(feed=0.66, lp=lp(1800), hp=hp(260), level=0.15),
        k(time_1=sync32(6), time_2=sync32(12), pan_1=0.3, pan_2=0.7, tape_comp=STRONG,
          ana_drift=DRIFT_1, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (DUB, "Skank Chop Echo", p(
        both(time=sync32(4), feed=0.58, lp=lp(3000), hp=hp(800), level=0.12),
        k(pan_1=0.25, pan_2=0.75, phase_2=1.0, tape_comp=STRONG,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (DUB, "Steppers Echo", p(
        both(feed=0.5, lp=lp(2400), hp=hp(300), level=0.13),
        k(time_1=sync32(8), time_2=sync32(6), pan_1=0.15, pan_2=0.85, crossfeed=0.45,
          tape_comp=STRONG, link_LPHPs=1.0, link_levels=1.0))),
    (DUB, "Melodica Space", p(
        both(time=sync32(16), feed=0.62, lp=lp(2200), hp=hp(220), level=0.1),
        k(pan_1=0.35, pan_2=0.65, tape_comp=STRONG, ana_drift=DRIFT_2, env_time_1=bend(0.25),
          env_time_2=bend(-0.25), link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (DUB, "Sound System Siren", p(
        k(time_1=sync32(3), feed_1=0.78, LP1=lp(2600), HP1=hp(420), pitch_1=semitones(1.0),
          rate_1=grain_hz(12.0), level_1=0.2, pan_1=0.5, Line_2_On=0.0, tape_comp=STRONG))),

    # --- Rhythmic: synced patterns, triplets, gated repeats -----------------------------------------
    (RHYTHMIC, "Dotted Eighth Lead", p(
        k(time_1=sync32(6), feed_1=0.45, LP1=lp(6000), HP1=hp(150), level_1=0.32, pan_1=0.5,
          Line_2_On=0.0))),
    (RHYTHMIC, "Dotted Eighth and Quarter", p(
        both(feed=0.38, lp=lp(5500), hp=hp(150), level=0.17),
        k(time_1=sync32(6), time_2=sync32(8), pan_1=0.0, pan_2=1.0,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (RHYTHMIC, "Sixteenth Stutter", p(
        both(time=sync32(2), feed=0.52, lp=lp(6500), hp=hp(180), level=0.15),
        k(pan_1=0.3, pan_2=0.7, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (RHYTHMIC, "Triplet Eighths", p(
        both(time=trip24(2), triplets=1.0, feed=0.45, lp=lp(6000), hp=hp(120), level=0.16),
        k(pan_1=0.35, pan_2=0.65, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (RHYTHMIC, "Quarter Triplet Bounce", p(
        both(lp=lp(5000), hp=hp(130), level=0.22),
        k(time_1=trip24(4), triplets_1=1.0, time_2=trip24(8), triplets_2=1.0, feed_1=0.42, feed_2=0.3,
          pan_1=0.2, pan_2=0.8, link_LPHPs=1.0, link_levels=1.0))),
    (RHYTHMIC, "Three Against Four", p(
        both(feed=0.4, lp=lp(6000), hp=hp(140), level=0.22),
        k(time_1=sync32(8), time_2=trip24(4), triplets_2=1.0, pan_1=0.2, pan_2=0.8,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (RHYTHMIC, "Chopped Quarter Repeats", p(
        both(time=sync32(8), feed=0.56, lp=lp(7000), hp=hp(150), level=0.4, depth=0.85, div=div(4)),
        k(pan_1=0.3, pan_2=0.7, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),

    # --- Stereo Images: ping-pong, cross-fed and wide two-line echoes -------------------------------
    (STEREO, "Ping-Pong Eighths", p(
        both(time=sync32(4), feed=0.0, lp=lp(6500), hp=hp(150), level=0.1),
        k(mix=1.0, pan_1=0.0, pan_2=1.0, crossfeed=1.0, phase_1=1.0, phase_2=1.0,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (STEREO, "Ping-Pong Quarters", p(
        both(time=sync32(8), feed=0.3, lp=lp(5000), hp=hp(150), level=0.12),
        k(mix=0.85, pan_1=0.05, pan_2=0.95, crossfeed=0.9, phase_1=1.0, phase_2=1.0,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (STEREO, "Dual Tempo Spread", p(
        both(feed=0.36, lp=lp(6000), hp=hp(130), level=0.17),
        k(time_1=sync32(6), time_2=sync32(10), pan_1=0.0, pan_2=1.0, crossfeed=0.35,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (STEREO, "Cross-Fed Cascade", p(
        both(feed=0.4, lp=lp(4500), hp=hp(160), level=0.2),
        k(time_1=sync32(5), time_2=sync32(7), pan_1=0.1, pan_2=0.9, crossfeed=0.75,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (STEREO, "Out of Phase Wide", p(
        both(sync=0.0, feed=0.36, lp=lp(5000), hp=hp(180), level=0.17),
        k(time_1=ms(291.67), time_2=ms(312.5), pan_1=0.0, pan_2=1.0, phase_2=1.0,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (STEREO, "Haas Wide Echo", p(
        both(sync=0.0, feed=0.42, lp=lp(7000), hp=hp(140), level=0.17),
        k(time_1=ms(333.33), time_2=ms(354.17), pan_1=0.0, pan_2=1.0,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),

    # --- Pitch Cascades: every repeat shifted again -------------------------------------------------
    (PITCH, "Octave Up Cascade", p(
        k(time_1=sync32(12), feed_1=0.5, pitch_1=semitones(12.0), rate_1=grain_hz(8.0), LP1=lp(9000),
          HP1=hp(200), level_1=0.45, Line_2_On=0.0))),
    (PITCH, "Octave Down Fall", p(
        k(time_1=sync32(12), feed_1=0.55, pitch_1=semitones(-12.0), rate_1=grain_hz(8.0),
          LP1=lp(8000), HP1=hp(60), level_1=0.32, Line_2_On=0.0))),
    (PITCH, "Rising Fifths", p(
        both(feed=0.5, lp=lp(9000), hp=hp(150), level=0.22, rate=grain_hz(10.0)),
        k(time_1=sync32(8), time_2=sync32(12), pitch_1=semitones(7.0), pitch_2=semitones(7.0),
          pan_1=0.25, pan_2=0.75, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (PITCH, "Falling Fourths", p(
        both(feed=0.52, lp=lp(8000), hp=hp(90), level=0.35, rate=grain_hz(10.0)),
        k(time_1=sync32(8), time_2=sync32(12), pitch_1=semitones(-5.0), pitch_2=semitones(-5.0),
          pan_1=0.25, pan_2=0.75, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (PITCH, "Up and Down Split", p(
        both(feed=0.5, lp=lp(8000), hp=hp(120), level=0.22, rate=grain_hz(9.0)),
        k(time_1=sync32(12), time_2=sync32(12), pitch_1=semitones(12.0), pitch_2=semitones(-12.0),
          pan_1=0.1, pan_2=0.9, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (PITCH, "Detuned Chorus Echo", p(
        both(sync=0.0, feed=0.45, lp=lp(6500), hp=hp(120), level=0.17, rate=grain_hz(30.0)),
        k(time_1=ms(416.67), time_2=ms(437.5), pitch_1=semitones(0.15), pitch_2=semitones(-0.15),
          pan_1=0.1, pan_2=0.9, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),

    # --- Modulated and Tape: drift, bends and amplitude modulation ---------------------------------
    (MODULATED, "Worn Tape Echo", p(
        k(sync_1=0.0, time_1=ms(333.33), feed_1=0.55, LP1=lp(3000), HP1=hp(120), level_1=0.18,
          env_time_1=bend(0.2), Line_2_On=0.0, tape_comp=STRONG, ana_drift=DRIFT_2,
          input=input_db(6.0)))),
    (MODULATED, "Wobbly Cassette", p(
        both(sync=0.0, feed=0.45, lp=lp(2600), hp=hp(150), level=0.22),
        k(time_1=ms(250), time_2=ms(270.83), pan_1=0.3, pan_2=0.7, env_time_1=bend(0.35),
          env_time_2=bend(-0.35), ana_drift=DRIFT_2, tape_comp=GENTLE,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (MODULATED, "Analog Drift Echo", p(
        both(time=sync32(8), feed=0.48, lp=lp(4000), hp=hp(110), level=0.16),
        k(pan_1=0.35, pan_2=0.65, ana_drift=DRIFT_1, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (MODULATED, "Bent Tape Warp", p(
        both(time=sync32(12), feed=0.45, lp=lp(4500), hp=hp(130), level=0.22, div=div(1)),
        k(env_time_1=bend(1.0), env_time_2=bend(-0.8), pan_1=0.2, pan_2=0.8, tape_comp=GENTLE,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (MODULATED, "Tremolo Repeats", p(
        both(time=sync32(8), feed=0.5, lp=lp(6000), hp=hp(130), level=0.35, depth=0.75, div=div(2)),
        k(pan_1=0.3, pan_2=0.7, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (MODULATED, "Swelling Repeats", p(
        both(time=sync32(8), feed=0.42, lp=lp(5000), hp=hp(120), level=0.3, depth=1.0, div=div(1)),
        k(time_2=sync32(12), pan_1=0.25, pan_2=0.75, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),

    # --- Washes: long, drifting ambient echoes -----------------------------------------------------
    (WASHES, "Drifting Wash", p(
        both(feed=0.62, lp=lp(3200), hp=hp(180), level=0.18, depth=0.3, div=div(2)),
        k(time_1=sync32(16), time_2=sync32(24), pan_1=0.15, pan_2=0.85, crossfeed=0.5,
          ana_drift=DRIFT_2, tape_comp=GENTLE, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (WASHES, "Slow Bloom", p(
        both(sync=0.0, feed=0.5, lp=lp(4000), hp=hp(160), level=0.26, depth=1.0, div=div(1)),
        k(time_1=ms(895.83), time_2=ms(1291.67), pan_1=0.2, pan_2=0.8, crossfeed=0.3, dry=0.75,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (WASHES, "Shimmer Haze", p(
        both(feed=0.45, lp=lp(7000), hp=hp(250), rate=grain_hz(6.0)),
        k(time_1=sync32(16), time_2=sync32(24), pitch_2=semitones(12.0), level_1=0.2, level_2=0.14,
          pan_1=0.2, pan_2=0.8, crossfeed=0.4, ana_drift=DRIFT_1, link_LPHPs=1.0, link_Feeds=1.0))),
    (WASHES, "Distant Canyon", p(
        both(sync=0.0, feed=0.5, lp=lp(2000), hp=hp(220), level=0.24),
        k(time_1=ms(2000), time_2=ms(1708.33), pan_1=0.1, pan_2=0.9, crossfeed=0.25, tape_comp=OFF,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (WASHES, "Night Drive Pad", p(
        both(feed=0.58, lp=lp(2800), hp=hp(140), level=0.2, depth=0.4, div=div(3)),
        k(time_1=trip24(8), triplets_1=1.0, time_2=sync32(12), env_time_1=bend(0.3),
          env_time_2=bend(0.3), pan_1=0.1, pan_2=0.9, crossfeed=0.35, ana_drift=DRIFT_1,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),

    # --- Special Effects ----------------------------------------------------------------------
    (SPECIAL, "Endless Loop (Sustains)", p(
        both(sync=0.0, feed=1.0, lp=lp(20000), hp=hp(30), level=0.24),
        k(time_1=ms(2000), time_2=ms(1500), pan_1=0.2, pan_2=0.8, tape_comp=OFF,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (SPECIAL, "Runaway Feedback (Sustains)", p(
        both(feed=1.0, lp=lp(2500), hp=hp(300), level=0.12, depth=0.5, div=div(1)),
        k(time_1=sync32(6), time_2=sync32(8), pan_1=0.3, pan_2=0.7, crossfeed=1.0, tape_comp=GENTLE,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (SPECIAL, "Flutter Echo", p(
        both(sync=0.0, feed=0.8, lp=lp(7000), hp=hp(250), level=0.16),
        k(time_1=ms(20.83), time_2=ms(41.67), pan_1=0.3, pan_2=0.7, crossfeed=0.3, tape_comp=OFF,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (SPECIAL, "Telephone Echo", p(
        both(time=sync32(4), feed=0.5, lp=lp(2600), hp=hp(1100), level=0.08),
        k(input=input_db(8.0), pan_1=0.4, pan_2=0.6, tape_comp=STRONG,
          link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (SPECIAL, "Underwater", p(
        both(sync=0.0, feed=0.55, lp=lp(650), hp=hp(60), level=0.34, div=div(1)),
        k(time_1=ms(187.5), time_2=ms(229.17), env_time_1=bend(0.7), env_time_2=bend(-0.7),
          pan_1=0.25, pan_2=0.75, ana_drift=DRIFT_2, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
    (SPECIAL, "Glitch Gate", p(
        both(time=sync32(1), feed=0.7, lp=lp(8000), hp=hp(300), level=0.2, depth=1.0, div=div(6)),
        k(time_2=sync32(2), pan_1=0.2, pan_2=0.8, link_LPHPs=1.0, link_Feeds=1.0, link_levels=1.0))),
]


def format_value(value):
    """General notation with at most 6 significant digits, no trailing zeros (0.5, 1, 0.123457, 1e-05)."""
    text = "%.6g" % value
    if text == "-0":
        text = "0"
    return text


def document(name, changes):
    values = dict(PARAMETERS)
    for key, value in changes.items():
        if key not in values:
            raise KeyError(f"{name}: unknown parameter {key!r}")
        if not 0.0 <= value <= 1.0:
            raise ValueError(f"{name}: {key} = {value} is outside 0..1")
        values[key] = value
    lines = ["---", "Preset:", "  product: Calvane", "  version: 1.0.0", "  format: 1", f"  name: {name}",
             "Params:"]
    lines += [f"  {key}: {format_value(values[key])}" for key in KEYS]
    return "\n".join(lines) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Presets")
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else root)
    names = set()
    for category, name, changes in COLLECTION:
        if name in names:
            raise ValueError(f"duplicate preset name {name!r}")
        names.add(name)
    # The folder is rewritten whole, so a preset removed here does not linger.
    if os.path.isdir(root):
        for folder, _, files in os.walk(root, topdown=False):
            for file in files:
                if file.endswith(".yaml"):
                    os.remove(os.path.join(folder, file))
            if folder != root and not os.listdir(folder):
                os.rmdir(folder)
    for category, name, changes in COLLECTION:
        folder = os.path.join(root, category)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".yaml"), "w", encoding="utf-8") as out:
            out.write(document(name, changes))
    print(f"{len(COLLECTION)} presets in {len({c for c, _, _ in COLLECTION})} categories written to {root}")


if __name__ == "__main__":
    main()
