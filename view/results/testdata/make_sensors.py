#!/usr/bin/env python3
"""Sensor files written from the file layout, independently of the reader.

Usage: make_sensors.py <folder>

Record r of sensor s holds component k as value(r, s, k) = 100 * s + 10 * k + r / 4, the time is
0.5 * r, the filling fraction r / 10 and the solidification fraction r / 20.
"""
import os
import struct
import sys


def value(r, s, k):
    return 100.0 * s + 10.0 * k + r / 4.0


def binary(path, flags_per_sensor, records, cut=0, version=b"010002"):
    out = bytearray(version + b"sensor title".ljust(100, b" "))
    out += struct.pack("<i", len(flags_per_sensor))
    for s, flags in enumerate(flags_per_sensor):
        out += struct.pack("<5i", s + 1, 3 + s, 4, 5, len(flags))
        out += bytes(flags).ljust(100, b"\0")
    for r in range(records):
        rec = struct.pack("<3f", 0.5 * r, r / 10.0, r / 20.0) + b"\x01\x00"
        for s, flags in enumerate(flags_per_sensor):
            for k, f in enumerate(flags):
                if f:
                    rec += struct.pack("<f", value(r, s, k))
        out += rec
    if cut:
        del out[-cut:]
    with open(path, "wb") as f:
        f.write(out)


def text(path, flags_per_sensor, records, solver_layout):
    lines = ["sensor title", "010001", str(len(flags_per_sensor))] if solver_layout else \
            ["title line", "second line", "010000 %d" % len(flags_per_sensor)]
    for s, flags in enumerate(flags_per_sensor):
        lines.append("%d %d 4 5 %d %s" % (s + 1, 3 + s, len(flags), " ".join(str(f) for f in flags)))
    for r in range(records):
        words = ["%e" % (0.5 * r), "%e" % (r / 10.0), "%e" % (r / 20.0)]
        for s, flags in enumerate(flags_per_sensor):
            words += ["%e" % value(r, s, k) for k, f in enumerate(flags) if f]
        lines.append(" ".join(words))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    six = [1] * 6
    binary(os.path.join(folder, "three.sen"), [six, six, six], 1000)
    # Larger than what the reader reads on the calling thread: read on its worker.
    binary(os.path.join(folder, "long.sen"), [six, six, six], 4000)
    binary(os.path.join(folder, "nofirst.sen"), [[0] * 6, six], 20)
    binary(os.path.join(folder, "cut.sen"), [six, six, six], 5, cut=8)
    binary(os.path.join(folder, "novw.sen"), [[1, 1, 1, 0, 1, 1]], 4)
    binary(os.path.join(folder, "unknown.sen"), [six], 4, version=b"010009")
    text(os.path.join(folder, "text.sen"), [six, [1, 0, 0, 0, 0, 1]], 7, solver_layout=False)
    text(os.path.join(folder, "solvertext.sen"), [six, six, six], 7, solver_layout=True)
    with open(os.path.join(folder, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
