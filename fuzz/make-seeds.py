#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<target>/ (run from anywhere; existing seeds of the same name are
replaced, others, such as inputs of past findings, are kept). The seeds are small, valid or nearly valid
inputs that reach deep into each reader; the fuzzer mutates from there. Written independently of the
C++ code: the byte layouts below follow the harnesses' documented input formats and the published
VST program and bank format."""

import glob
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")
UNIQUE_ID = 0x43767174  # 'Cvqt'
PARAMETER_COUNT = 39


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ------------------------------------------------------------------------------------------ documents

def header(root, name):
    return f"---\n{root}:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: {name}\n"


PRESET_FILES = sorted(glob.glob(os.path.join(ROOT, "resources", "Presets", "*", "*.yaml")))[::9]
PRESET_TEXTS = {
    "minimal": header("Preset", "Minimal") + "Params:\n  mix: 0.25\n",
    "flow": "--- {Preset: {product: Calvane, version: 1.0.0, format: 2, name: Flow}, Params: {dry: 0.1, feed 1: 1}}\n",
    "not-finite": header("Preset", "Odd") + "Params:\n  mix: .nan\n  dry: .inf\n  feed 1: -.inf\n  input: 1e308\n  pan 1: -3\n",
    "nested": header("Preset", "Nested") + "Params:\n  mix: {a: 1}\n  dry: [1, 2]\n  feed 2: 0.5\n  unknown: 0.5\n",
    "quoted-name": header("Preset", '"Tab\\tquote\\" \\u00e9 \\x41\\0end"') + "Params:\n  mix: 0.5\n",
    "anchors": "---\nPreset: &h\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: &n Anchor\nParams:\n  mix: &v 0.3\n  dry: *v\n",
    "two-documents": header("Preset", "First") + "Params:\n  mix: 0.1\n" + header("Preset", "Second") + "Params:\n  mix: 0.9\n",
    "empty-name": "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name:\nParams: {}\n",
    "block-name": "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: |\n    two\n    lines\nParams:\n  mix: 0.2\n",
    "params-sequence": header("Preset", "Seq") + "Params: []\n",
    "format-word": header("Preset", "Word").replace("format: 1", "format: one") + "Params:\n  mix: 0.2\n",
    "deep": header("Preset", "Deep") + "Params:\n  mix: " + "[" * 30 + "]" * 30 + "\n",
    "many": header("Preset", "Many") + "Params:\n" + "".join(f"  k{i}: {i / 1000}\n" for i in range(999)),
}


def preset_seeds():
    for path in PRESET_FILES:
        name = "factory-" + os.path.splitext(os.path.basename(path))[0].lower().replace(" ", "-")
        yield name, read(path)
    for name, text in PRESET_TEXTS.items():
        yield name, text.encode("utf-8")


THEME_FILES = sorted(glob.glob(os.path.join(ROOT, "resources", "Appearance", "*.yaml")))
THEME_TEXTS = {
    "alpha": header("Theme", "Alpha") + "Appearance:\n  decoRGBA: [82, 0, 0, 0.5]\n  mainBackgroundRGB: [300, -1, 0]\n",
    "alpha-extremes": header("Theme", "Extremes") + "Appearance:\n  decoRGBA: [1, 2, 3, 1e300]\n  knobRimRGB: [1, 2, 3, .nan]\n  labelFontRGB: [1, 2, 3, -1e300]\n",
    "block-sequence": header("Theme", "Block") + "Appearance:\n  knobRimRGB:\n    - 10\n    - 20\n    - 30\n  decoType: gradients\n",
    "unknown": header("Theme", "Unknown") + "Appearance:\n  foo: 3\n  bar: [1, 2, 3]\n  two: [1, 2]\n  decoType: sparkles\n",
    "bad-scalar": header("Theme", "Bad") + "Appearance:\n  knobRimRGB: [a, 2, 3]\n",
    "decoration-map": header("Theme", "Map") + "Appearance:\n  decoType: {a: b}\n",
    "name-escapes": header("Theme", '"\\0zero \\x7f \\u2603 \\"q\\""') + "Appearance: {}\n",
}


def theme_seeds():
    for path in THEME_FILES:
        yield "factory-" + os.path.splitext(os.path.basename(path))[0], read(path)
    for name, text in THEME_TEXTS.items():
        yield name, text.encode("utf-8")


# ------------------------------------------------------------------------------------------ FXP / FXB

def fx_header(fx_magic, byte_size, version=1, fx_id=UNIQUE_ID):
    return b"CcnK" + struct.pack(">i", byte_size) + fx_magic + struct.pack(">iii", version, fx_id, 1)


def fxck(values, name=b"Program", version=1, fx_id=UNIQUE_ID):
    body = struct.pack(">i", len(values)) + name.ljust(28, b"\0")[:28] + b"".join(struct.pack(">f", v) for v in values)
    return fx_header(b"FxCk", 16 + len(body), version, fx_id) + body


def fpch(chunk, name=b"Chunk"):
    body = struct.pack(">i", 0) + name.ljust(28, b"\0")[:28] + struct.pack(">i", len(chunk)) + chunk
    return fx_header(b"FPCh", 16 + len(body), 1) + body


def fxbk(programs):
    body = struct.pack(">i", len(programs)) + b"\0" * 128 + b"".join(programs)
    return fx_header(b"FxBk", 16 + len(body), 2) + body


def fbch(chunk):
    body = struct.pack(">i", 1) + b"\0" * 128 + struct.pack(">i", len(chunk)) + chunk
    return fx_header(b"FBCh", 16 + len(body), 2) + body


def fxp_seeds():
    rng = random.Random(7)
    values = [rng.random() for _ in range(PARAMETER_COUNT)]
    chunk = PRESET_TEXTS["minimal"].encode("utf-8")
    yield "program", fxck(values)
    yield "program-short", fxck(values[:30])
    yield "program-long", fxck(values + [0.5] * 5)
    yield "program-out-of-range", fxck([1.5, -0.5, float("nan"), float("inf")] + values[4:])
    yield "program-chunk", fpch(chunk)
    yield "bank", fxbk([fxck(values)])
    yield "bank-two", fxbk([fxck(values), fxck(values[::-1])])
    yield "bank-chunk", fbch(chunk)
    yield "foreign-id", fxck(values, fx_id=0x41424344)
    yield "truncated", fxck(values)[:100]


# ------------------------------------------------------------------------------------- AU class info
# Harness format: byte 0 < 0x80 selects a preset-like dictionary; then a shape byte (bit 3 set: version
# 1), one byte per code (below 200: the right code), then for version 2 a length byte and the name, and
# the rest as the "data" string; for version 1 a length byte and the name and the rest as "vstdata".

def au_seeds():
    chunk = PRESET_TEXTS["minimal"].encode("utf-8")
    name = b"Saved"
    yield "version2", bytes([0x00, 0x00, 0, 0, 0, len(name)]) + name + chunk
    yield "version2-factory", bytes([0x00, 0x00, 0, 0, 0, len(name)]) + name + read(PRESET_FILES[0])
    yield "version1-program", bytes([0x00, 0x08, 0, 0, 0, len(name)]) + name + fxck([0.25] * PARAMETER_COUNT)
    yield "version1-bank-chunk", bytes([0x00, 0x08, 0, 0, 0, len(name)]) + name + fbch(chunk)
    yield "version1-program-number", bytes([0x00, 0x48, 0, 0, 0, 3, 2, len(name)]) + name + fxck([0.75] * PARAMETER_COUNT)
    yield "wrong-manufacturer", bytes([0x00, 0x00, 0, 0, 250, 3, 0, 0, 0, 1]) + chunk
    yield "no-version", bytes([0x00, 0x10, 0, 0, 0, len(name)]) + name + chunk
    yield "free-form", bytes([0x80, 3, 5, 0, 1, 1, 0, 0, 0, 2, 0, 1, 4]) + b"data"


# ------------------------------------------------------------------------------------- host sequences
# engine_parameters: steps of (opcode byte % 9, operands); event_dispatcher: blocks of (size kind, size,
# time mode, event count, events). Both read missing bytes as zero.

def engine_seeds():
    rng = random.Random(11)
    ramp = bytearray()
    for index in range(PARAMETER_COUNT):
        ramp += bytes([0, index, 0, rng.randrange(256), rng.randrange(256)])  # host automation, in range
        ramp += bytes([3, index])  # value texts
    ramp += bytes([7, 255]) + bytes([1, 0])
    yield "automate-all", bytes(ramp)
    yield "texts-any-size", bytes([4, 2, 3, 4, 7, 0, 5, 15, 9, 5, 25, 1, 4, 11, 0, 5, 38, 39])
    yield "invalid-values", bytes([0, 8, 200, 0x7F, 0xC0, 0, 0, 0, 5, 200, 0xFF, 0xC0, 0, 0, 2, 250, 0x80, 0, 0, 0,
                                   0x7F, 0x80, 0, 0, 7, 40, 8, 8, 8])
    yield "one-sample-blocks", bytes([8] * 40 + [0, 2, 0, 255, 255] + [8] * 40)


def midi_event(kind, delta_byte, status, data1, data2):
    return bytes([kind, delta_byte, status, data1, data2])


def event_seeds():
    blocks = bytearray()
    for program in range(8):
        blocks += bytes([0, 200, 1, 0, 128, 2])  # size kind, frames, time mode (time on), tempo, count 2
        blocks += midi_event(0x80, 17, 0xC0, program, 0)
        blocks += midi_event(0x80, 99, 0xB0, 11, 64)
    yield "program-changes", bytes(blocks)
    unsorted = bytes([0, 128, 5]) + bytes([0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88]) * 2 + bytes([5])
    unsorted += bytes([0xB0, 0xFF, 0xFF, 0xFF, 0xF0]) + midi_event(0x80, 3, 0xC1, 2, 0)
    unsorted += bytes([0x0F, 0, 0x0E, 1, 0x4E, 2]) + midi_event(0x80, 200, 0x90, 60, 100)
    yield "unsorted-foreign-null", unsorted
    yield "no-time", bytes([1, 64, 0, 0] * 6)
    yield "big-blocks", bytes([255, 0x0F, 0xFF, 1, 0, 1, 0x00, 10, 5, 0, 0] * 3)


# ------------------------------------------------------------------------------------- command lines

def option_seeds():
    lines = {
        "render": ["--preset", "Dub: Dub Delay", "--tail", "4", "in.wav", "out.wav"],
        "all-options": ["--preset-file", "mine.yaml", "--set", "feed 1=0.7", "--tempo=96", "--preroll", "0",
                        "--block", "256", "--format", "flac", "--encoding", "pcm16", "--no-progress", "in.flac", "out"],
        "list": ["--set", "dry=0", "--list-params"],
        "presets": ["--list-presets", "--resources", "/tmp"],
        "help": ["-h"],
        "double-dash": ["--", "--help", "x.aiff"],
        "bad-number": ["--tempo", "1e400", "a", "b.wav"],
    }
    for name, words in lines.items():
        yield name, b"\0".join(w.encode("utf-8") for w in words)


def main():
    for name, data in preset_seeds():
        write("preset_reader", name, data)
        write("set_chunk", name, b"\0" + data)
    write("set_chunk", "not-yaml", b"\0abc")
    write("set_chunk", "negative-size", b"\x06" + PRESET_TEXTS["minimal"].encode("utf-8"))
    for name, data in theme_seeds():
        write("theme_reader", name, data)
    for name, data in fxp_seeds():
        write("fxp_fxb", name, data)
    for name, data in au_seeds():
        write("au_class_info", name, data)
    for name, data in engine_seeds():
        write("engine_parameters", name, data)
    for name, data in event_seeds():
        write("event_dispatcher", name, data)
    for name, data in option_seeds():
        write("option_parser", name, data)


if __name__ == "__main__":
    main()
