#!/usr/bin/env python3
"""Writes sensors_block.bin: a sensor list's project block written from the record layout
alone (int32 count; per sensor 256-byte parent text, int32 type, int32 part, 256-byte name,
int32 visible, 2 x int32 kept words, int32 ID, 3 x float32 position, 3 x float32 second
point, 3 x int32 cell, int32 current), little-endian, as a plain (uncompressed) file."""
import os
import struct


def name(text):
    raw = text.encode("utf-8")[:255]
    return raw + b"\0" * (256 - len(raw))


sensors = [
    # parent, type, part, name, visible, words, id, position, second, cell, current
    ("CAST(RUNNER)", 1, 2, "Sensor01", 1, (0, 0), 0, (12.5, 5.0, 5.0), (0, 0, 0), (1, 0, 0), 0),
    ("MOLD", 2, -1, "Mold probe \u00e9", 0, (7, -3), 4, (20.0, 5.0, 5.0), (1.5, 2.5, 3.5), (2, 0, 0), 0),
    ("None", -1, -1, "Sensor03", 1, (0, 0), 2, (12.0, 15.0, 15.0), (0, 0, 0), (1, 1, 1), 1),
]

out = struct.pack("<i", len(sensors))
for parent, typ, part, nm, visible, words, sid, pos, second, cell, current in sensors:
    out += name(parent) + struct.pack("<ii", typ, part) + name(nm)
    out += struct.pack("<iiii", visible, words[0], words[1], sid)
    out += struct.pack("<3f", *pos) + struct.pack("<3f", *second)
    out += struct.pack("<3i", *cell) + struct.pack("<i", current)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sensors_block.bin"), "wb") as f:
    f.write(out)
