#!/usr/bin/env python3
"""Writes DefaultProgram.yaml: the preset document of the "Init" program (every parameter at its
default), built from the parameter table independently of the C++ writer.

Usage: make_default_program.py > DefaultProgram.yaml
"""
import struct
import sys

# (preset key, normalised default) in parameter-index order.
PARAMETERS = [
    ("input", 0.786), ("mix", 0.5), ("time 1", 10 / 96), ("sync 1", 1.0), ("Line 1 On", 1.0),
    ("rate 1", 0.5), ("depth 1", 0.0), ("div 1", 0.0), ("feed 1", 0.46), ("LP1", 1.0), ("HP1", 0.1),
    ("pitch 1", 0.5), ("phase 1", 0.0), ("level 1", 0.5), ("pan 1", 0.5), ("time 2", 10 / 96),
    ("sync 2", 1.0), ("Line 2 On", 1.0), ("rate 2", 0.5), ("depth 2", 0.0), ("div 2", 0.0),
    ("feed 2", 0.46), ("LP2", 1.0), ("HP2", 0.1), ("pitch 2", 0.5), ("phase 2", 0.0), ("level 2", 0.5),
    ("pan 2", 0.5), ("link LPHPs", 0.0), ("link Feeds", 0.0), ("link levels", 0.0), ("crossfeed", 0.0),
    ("dry", 0.8), ("tape comp", 0.5), ("ana drift", 0.0), ("env time 1", 0.5), ("env time 2", 0.5),
    ("triplets 1", 0.0), ("triplets 2", 0.0),
]


def as_single_precision(value):
    """Values are stored as 32-bit floats; the document shows what is stored."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def main():
    lines = ["---", "Preset:", "  product: Calvane", "  version: 1.0.0", "  format: 1", "  name: Init",
             "Params:"]
    for key, default in PARAMETERS:
        lines.append("  %s: %s" % (key, "%.6g" % as_single_precision(default)))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
