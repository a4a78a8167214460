#!/usr/bin/env python3
"""Writes prepentity_v1002.bin, prepentity_v1005.bin and prepentity_v1009.bin: one project-file
record of a simulation entity each, in the layout of its file version, built field by field
from the record tables independently of the C++ writer, followed by the int32 sentinel 0x7777.

Every record: keptValue1 7; the material (assigned, id 195, "AC4CH", "Al-Si", "Commercial
Name", curve 0 (20, 2700) (600, 2500), other curves empty; from 1.003 eleven user-set flags 0;
from 1.005 eleven dependencies 3 and the path "/elsewhere/tqmat2.tdb"); the initial condition
(all constants: heat flux 0, temperature 650, velocity 0); channel flag 0; keptValue3 3,
keptValue2 2. Then, by version:
  1.002  nothing more
  1.005  basin flag 0, stopper flag 1 with its block (reservedB 0, reservedA 1, mode 2,
         holding 1.5, fraction 80, targets 4 and 9)
  1.009  basin, stopper, feeder and gate flags 0, plunger flag 1, legacyEventId 5
Plain container streams: the file's bytes are the stream."""
import os
import struct
import sys

def i32(v): return struct.pack('<i', v)
def f32(v): return struct.pack('<f', v)
def name(s):
    b = s.encode('utf-8')[:255]
    return b + b'\0' * (256 - len(b))

def material(version):
    out = i32(1) + i32(195) + name('AC4CH') + name('Al-Si') + name('Commercial Name')
    for c in range(11):
        pts = [(20.0, 2700.0), (600.0, 2500.0)] if c == 0 else []
        out += i32(len(pts)) + b''.join(f32(x) + f32(y) for x, y in pts)
    if version >= 1.003:
        out += i32(0) * 11
    if version >= 1.005:
        out += i32(3) * 11 + name('/elsewhere/tqmat2.tdb')
    return out

def init():
    # reservedB, reservedA, temperature table flag, velocity table flag, heat flux constant,
    # temperature constant, velocity constant; then the three constants' values.
    return (i32(0) + i32(0) + i32(0) + i32(0) + i32(1) + i32(1) + i32(1) +
            f32(0.0) + f32(650.0) + f32(0.0) * 3)

def record(version):
    out = i32(7) + material(version) + init() + i32(0) + i32(3) + i32(2)
    if version >= 1.009:
        out += i32(0) * 4 + i32(1) + i32(5)
    elif version >= 1.005:
        out += i32(0) + i32(1) + i32(0) + i32(1) + i32(2) + f32(1.5) + f32(80.0) + i32(2) + i32(4) + i32(9)
    return out + i32(0x7777)

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for tag, v in (('1002', 1.002), ('1005', 1.005), ('1009', 1.009)):
    with open(os.path.join(folder, 'prepentity_v%s.bin' % tag), 'wb') as f:
        f.write(record(v))
