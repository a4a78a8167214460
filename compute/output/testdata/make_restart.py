#!/usr/bin/env python3
"""Writes a restart file of an older tag, block by block from the layout tables, for a small
fixed set-up: a 5x5x5 padded grid (NGRID 125) with 27 flow cells, run mode 3, not cyclic,
one gate, one pouring cup, entity 1 the cast alloy with 27 cells, the gravity history marked
and embedded, nothing else. Files before "010016" carry the legacy words A (= 1, with a list of
two skipped words) and B (= 0); files from "010011" to "010015" carry C (= 1, with 4 + 4 x
FillOutputIndex skipped bytes).

Values (the reading test checks them): field arrays hold value(slot) per the formulas below.

usage: make_restart.py <tag> <output file>
"""
import struct
import sys

NGRID, NCELL = 125, 27


def main(tag, path):
    out = bytearray()

    def i32(*v):
        out.extend(struct.pack("<%di" % len(v), *v))

    def f32(*v):
        out.extend(struct.pack("<%df" % len(v), *v))

    def i16(*v):
        out.extend(struct.pack("<%dh" % len(v), *v))

    def u8(*v):
        out.extend(bytes(v))

    def since(v):
        return tag.encode() >= v.encode()

    legacy = not since("010016")
    out.extend(tag.encode("ascii"))                                   # B1
    # B3: computing time and 25 values
    f32(12.5); i32(42); f32(3.25, 0.01, 0.3, 0.1, 1.5); i32(100, 200, 0, 0, 0, 0, 3, 0, 0, 0, 7)
    f32(0.0, 0.0, 0.0, 0.25, 0.75, 700.0, 5.0, 0.0)
    if legacy:
        i32(1)                                                        # A
    if since("010004"):
        i32(1, 0)                                                     # B4
    if since("010005"):
        f32(-273.0, 10.0, 20.0, 0.5, 0.6)                             # B5
    if legacy:
        i32(99, 2, 98, 97)                                            # A's list: skipped
        i32(0)                                                        # B
    if since("010003"):
        i32(0, 0, 0, 0)                                               # B6
    if since("010004"):
        f32(11.0); i32(0, 0)                                          # B7
    if since("010011") and legacy:
        i32(1); i32(*([77] * (1 + 3)))                                # C and its 16 bytes
    # B8, pouring cup
    if since("010012"):
        i32(1, 2); f32(3.0); i32(1); f32(5.0); i32(6, 7, 8, 9, 10, 11)
    elif since("010011"):
        i32(1, 2); f32(3.0); i32(1); f32(5.0)
    else:
        i32(2); f32(30.0, 1.0, 1.0); i32(1); i32(0, 0, 0)
        if since("010010"):
            i32(1); f32(5.0, 3.0)
    # B9
    eon = [0] * NGRID
    for k in range(2, 5):
        for j in range(2, 5):
            for i in range(2, 5):
                n = i + 5 * (j - 1) + 25 * (k - 1)
                if n < NGRID:
                    eon[n] = 1
    i32(*eon)
    f32(*[c / 100.0 for c in range(NCELL)])                           # FluidFraction
    f32(*[300.0 + n for n in range(NGRID)])                           # Temperature
    f32(*[2.5] * NGRID)                                               # Density
    f32(*[0.01] * NCELL)                                              # Viscosity
    i16(*[1] * NCELL); i16(*[1] * NCELL)                              # CellState, WetFlag
    if since("010003"):
        f32(*[c / 100.0 for c in range(NCELL)])
    if since("010006"):
        f32(*[c / 200.0 for c in range(NCELL)])
    # B10
    if since("010010"):
        i32(1)
    i32(*range(1000, 1015))
    # B11
    f32(*[0.5 * c for c in range(NCELL)]); f32(*[0.0] * NCELL); f32(*[-1.0] * NCELL)
    f32(*[100.0 + c for c in range(NCELL)]); u8(*[1] * NCELL)
    # B13
    f32(*[0.2] * NGRID); f32(*[60.0] * NGRID); f32(*[c / 27.0 for c in range(NCELL)])
    f32(*[0.21] * NGRID); f32(*[0.3] * NGRID)
    if since("010006"):
        f32(*[c / 54.0 for c in range(NCELL)])
    # B18
    if since("010008"):
        f32(2.0, 1e10)
    # B20 (no stoppers; four node lists in run mode 3)
    if since("010010"):
        for count in (27, 20, 5, 4):
            i32(count)
            for _ in range(3):
                i16(*[(c % 3) + 2 for c in range(NCELL)])
    # B21
    if since("010011"):
        i16(1); f32(0.5, 27.0, 13.5); u8(*[1] * 27)
        u8(1)
    # B30: no exothermic records. B31
    L = 101 if since("010011") else 12
    table = [0] * L
    table[1] = 1
    i32(L); u8(*table)
    # B32: the gravity history, then the sensor flag
    tlt = struct.pack("<6f", 3.25, 0.01, 0.0, 0.0, 0.0, -1.0)
    i32(len(tlt)); out.extend(tlt)
    i32(0)
    i32(0)                                                            # B33
    # B34: no stage files. B36
    i32(2); f32(0.1, 600.0); i32(1)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
