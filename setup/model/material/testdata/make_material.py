#!/usr/bin/env python3
"""Writes material_v1002.bin, material_v1003.bin and material_v1005.bin: one project-file
material record each, in the layout of its file version, built field by field from the
record table independently of the C++ writer, followed by the int32 sentinel 0x7777.

The record: assigned 1, id 195, name "AC4CH \u00fc", alloy system "Al-Si", naming standard
"Commercial Name"; curve 0 (20, 2700) (600, 2500), curve 3 the single point (25, 615), the
other curves empty; from 1.003 the user-set flags (1 for curve 3); from 1.005 the
dependencies (0 for curve 6, else 3) and the database path "/elsewhere/tqmat2.tdb".
Plain container streams: the file's bytes are the stream."""
import struct
import sys
import os

def i32(v): return struct.pack('<i', v)
def f32(v): return struct.pack('<f', v)
def name(s):
    b = s.encode('utf-8')[:255]
    return b + b'\0' * (256 - len(b))

def record(version):
    out = i32(1) + i32(195) + name('AC4CH \u00fc') + name('Al-Si') + name('Commercial Name')
    for c in range(11):
        pts = [(20.0, 2700.0), (600.0, 2500.0)] if c == 0 else ([(25.0, 615.0)] if c == 3 else [])
        out += i32(len(pts)) + b''.join(f32(x) + f32(y) for x, y in pts)
    if version >= 1.003:
        out += b''.join(i32(1 if c == 3 else 0) for c in range(11))
    if version >= 1.005:
        out += b''.join(i32(0 if c == 6 else 3) for c in range(11))
        out += name('/elsewhere/tqmat2.tdb')
    return out + i32(0x7777)

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for tag, v in (('1002', 1.002), ('1003', 1.003), ('1005', 1.005)):
    with open(os.path.join(folder, 'material_v%s.bin' % tag), 'wb') as f:
        f.write(record(v))
