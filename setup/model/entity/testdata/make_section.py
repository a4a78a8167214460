#!/usr/bin/env python3
"""Writes section_v102.bin: a project file's entity section (new layout, file version 1.02)
built field by field from the record tables, independently of the C++ writer.

Entity 1: plain entity (class kind 0), a CAST OVERFLOW with a material and one triangle.
Entity 2: induction-heated ingot (class kind 3), MOLD, display mode 2 stored without the
0x800000 marker, no material, no shapes, and its block of four inputs.
The file is a plain (uncompressed) container stream: its bytes are the stream."""
import struct
import sys

def i32(v): return struct.pack('<i', v)
def f32(v): return struct.pack('<f', v)
def vec(*v): return b''.join(f32(x) for x in v)
def name(s):
    b = s.encode('utf-8')[:255]
    return b + b'\0' * (256 - len(b))

def base(stamp, eid, nm, color, flags, visible, opacity, typ, part, meshgen, bmax, bmin, material):
    return (i32(stamp) + i32(eid) + name(nm) + struct.pack('<I', color) + i32(flags) + i32(visible) +
            f32(opacity) + i32(typ) + i32(part) + i32(meshgen) + vec(*bmax) + vec(*bmin) +
            vec(5, 6, 7) + vec(1, 0, 0) + vec(0, 1, 0) + vec(0, 0, 1) + material)

def material():
    out = i32(1) + i32(195) + name('AC4CH') + name('Aluminium') + name('A356')
    for c in range(11):
        pts = [(20.0, 2680.0)] if c == 0 else ([(20.0, 150.0), (600.0, 110.0)] if c == 2 else [])
        out += i32(len(pts)) + b''.join(f32(x) + f32(y) for x, y in pts)
    out += b''.join(i32(c) for c in range(11))          # property flags
    out += b''.join(i32(100 + c) for c in range(11))    # property kinds
    return out + name('/opt/tarnovalis/general.tdb')

def trimesh():
    verts = [(0, 0, 0), (4, 0, 0), (0, 3, 0)]
    out = i32(0) + vec(4, 3, 0) + vec(0, 0, 0) + i32(len(verts))
    out += b''.join(vec(*v) + i32(k) for k, v in enumerate(verts))
    # one triangle: normal, vertex indices, edge indices (0,1) (1,2) (0,2), own index
    out += i32(1) + vec(0, 0, 1) + i32(0) + i32(1) + i32(2) + i32(0) + i32(1) + i32(2) + i32(0)
    return out

def cinput(dep, qty, pts):
    return (i32(dep) + i32(qty) + i32(len(pts)) + b''.join(f32(x) + f32(y) for x, y in pts) +
            i32(0) + i32(0) + i32(0) + i32(2))

section = i32(2) + i32(2)
section += i32(0) + base(5, 1, 'Riser \u00fc', 0x00A5BED6, 0x800003, 1, 100.0, 1, 5, 0,
                         (4, 3, 0), (0, 0, 0), material())
section += i32(1) + i32(0) + trimesh() + i32(0)
section += i32(3) + base(9, 2, 'Billet', 0x00AAAAAA, 2, 0, 50.0, 2, -1, 1,
                         (10, 10, 10), (-10, -10, 0), i32(0))
section += i32(0) + i32(1)
section += (i32(4) + cinput(-1, 13, [(1e10, 2.5)]) + cinput(-1, -1, [(1e10, 3.5)]) +
            cinput(0, 25, [(0, 600), (10, 650)]) + cinput(-1, -1, [(1e10, 1.5)]))

with open(sys.argv[1] if len(sys.argv) > 1 else 'section_v102.bin', 'wb') as f:
    f.write(section)
