#!/usr/bin/env python3
"""Writes setupblock_v1005.bin and setupblock_v1009.bin: the set-up block of a project file of
an empty model (no simulation entities, contacts, sensors or gates) in the layout of its file
version, built item by item from the record tables independently of the C++ writer, followed
by the int32 sentinel 0x7777.

Values that the test checks:
  analysis type 3, group 1, process type 4; end type 2, end value 87.5; output times 1, 2.5;
  gravity on, (0, 0, -9.81) in the 1.005 form (enable and vector), or code 4, magnitude 9.81,
  vector (0, 0, -1) in the 1.009 form; viscosity model 2 with the Bingham tau 4; shrinkage
  mode 1, fraction 0.4; the 16-byte group 0 (criterion 0 loads 0.995), 0 (oxide values stay
  at their defaults), 0.75, 0; castVolume 16000; channel model 1; no cycles.
  1.009 adds: segregation with no species and back flow of type 2 (up 1.5, down 2.5, delay 3.5).
Plain container streams: the file's bytes are the stream."""
import os
import struct
import sys

def i32(*v): return b''.join(struct.pack('<i', x) for x in v)
def f32(*v): return b''.join(struct.pack('<f', x) for x in v)

def block(version):
    out = b''
    # 1-2 analysis type (analysis, transient, from 1.004 group and process type)
    out += i32(3, 1) + (i32(1, 4) if version >= 1.004 else b'')
    # solver configuration: slip, initial step, four method codes, VOF ratio, three
    # weightings, two iteration counts, four relaxations, two convergences, two hybrid
    # factors, convection scheme; from 1.005 obstacle, max-step switch, max step
    out += f32(0.4, 1e10) + i32(2, 2, 1, 1) + f32(0.9, 0.5, 0.5, 30.0) + i32(100, 100)
    out += f32(0.8, 1.8, 0.8, 1.6, 0.001, 0.01, 0.5, 0.5) + i32(1)
    if version >= 1.005:
        out += i32(0, 0) + f32(1e10)
    # 3-4 end type and value
    out += i32(2) + f32(87.5)
    # 5 output lists: 16 zero bytes, then filling, solid fraction and time lists
    out += i32(0, 0, 0, 0) + i32(0) + i32(0) + i32(2) + f32(1.0, 2.5)
    # 6 gravity
    if version >= 1.009:
        out += i32(1, 4) + f32(9.81, 0.0, 0.0, -1.0)
    else:
        out += i32(1) + f32(0.0, 0.0, -9.81)
    # 7-8 gravity tilting, constant (no table): enable, origin, axis, angles, data type,
    # angle velocity, two reserved words
    out += i32(0) + f32(0, 0, 0, 0, 0, 1, 0, 0) + i32(0) + f32(0) + i32(0, 0)
    # 9-10 microstructure: deterministic (enable, defaults, eutectic, alloy, model,
    # nucleation, nMax, undercooling, deviation, growth, k, n), parametric
    out += i32(0, 1) + f32(0) + i32(1, 0) + i32(0) + f32(0, 0, 0) + i32(0) + f32(0, 0)
    out += i32(0, 1, 1, 0) + f32(0, 0, 0, 0, 0, 0, 0)
    # 11 surface particles
    out += i32(0, 0, 0, 0, 0)
    # 12-15 entity, contact and sensor counts
    out += i32(0) + i32(0) + i32(0)
    # 16 six domain faces: flags (temperature, velocity, flux constant), symmetry, heat
    # flux, temperature, velocity (x; from 1.004 y and z), reserved, fluid and thermal kinds
    for _ in range(6):
        out += i32(1, 1, 1, 0) + f32(0.0, 25.0, 0.0)
        if version >= 1.004:
            out += f32(0.0, 0.0)
        out += i32(0, 7, 0)
    # 17 gate count
    out += i32(0)
    # 18 viscosity: reserved, non-Newtonian, model, table flag; from 1.002 21 parameters
    out += i32(0, 1, 2, 0)
    if version >= 1.002:
        params = [0.0] * 21
        params[3] = 4.0   # Bingham tau
        out += f32(*params)
    # 19 turbulence: enable, decay, liquidus, solidus, constant type, model type
    out += i32(0, 0) + f32(0, 0) + i32(0, 0)
    # 20 surface tension: enable, wall adhesion, stored, contact angle, word, type, table flag
    out += i32(0, 0) + f32(0, 0) + i32(0, 0, 0)
    # 21-22 back pressure, only from 1.01 (not in these files)
    # 23 shrinkage: mode, word, fraction, three words
    out += i32(1, 0) + f32(0.4) + i32(0, 0, 0)
    # 24-27 the 16-byte group, 28 reserved, 29 castVolume, 30 channel model
    out += f32(0.0, 0.0, 0.75, 0.0) + f32(0.0) + f32(16000.0) + i32(1)
    # 31 cyclic casting: no cycles
    out += i32(0)
    if version >= 1.007:
        # 32 segregation without species (its switch joins in 1.02); 33-34 back flow
        out += i32(0)
        out += i32(2) + f32(1.5, 2.5, 3.5)
    return out + i32(0x7777)

here = os.path.dirname(os.path.abspath(sys.argv[0]))
for version, suffix in ((1.005, '1005'), (1.009, '1009')):
    with open(os.path.join(here, 'setupblock_v%s.bin' % suffix), 'wb') as f:
        f.write(block(version))
