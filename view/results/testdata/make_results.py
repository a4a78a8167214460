#!/usr/bin/env python3
"""Writes result folders for the post-processor's readers, byte by byte from the file
layouts (standard library only): result project files of the three versions, meshes with and
without the advanced-mesh block, cut-cell side files, frame files with and without header, a
three-cycle project with its side files, direction series and particle files.

Usage: make_results.py <output folder>

Values are chosen so a reader can check where each one came from: a slot value is
    value(file, slot, i, j, k) = file * 100000 + slot * 1000 + i * 100 + j * 10 + k
unless a scenario below sets a slot otherwise (named there). Cast-cell slots hold the values of
the cast cells in the order z outer, y, x inner.
"""

import os
import struct
import sys
import zlib

OUT = None

# ---------------------------------------------------------------- compressed container


def container(data, block=4 * 1024 * 1024):
    """The compressed-container form of `data`: a 24-byte header, then framed zlib blocks."""
    body = bytearray()
    last_tail = 0
    offset = 0
    while offset < len(data):
        chunk = data[offset:offset + block]
        packed = zlib.compress(chunk)
        frame = struct.pack("<IIq", len(chunk), len(packed), offset)
        body += b"_z_head_" + frame + packed
        last_tail = 24 + len(body)
        body += b"_z_tail_" + frame
        offset += len(chunk)
    return b"_zifile_" + struct.pack("<q", last_tail) + b"_zifile_" + bytes(body)


def write(rel, data, packed=False):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(path, "wb") as f:
        f.write(container(data) if packed else data)
    return path


def value(file, slot, i, j, k):
    return float(file * 100000 + slot * 1000 + i * 100 + j * 10 + k)


# ---------------------------------------------------------------- mesh


def mesh_bytes(version, sizes, entity, entities, adv=False, origin=None, mould_flag=0, end_after_cells=False):
    """Mesh file: version, int32 0, entity count, unit, nx ny nz, sizes, one byte per cell
    (x outer, z fastest; 0 for numbers of 256 and up), entity list (count twice, 528-byte
    records), for "010003" the mould record and the origin, and the "_ADVMSH_" block."""
    nx, ny, nz = len(sizes[0]), len(sizes[1]), len(sizes[2])
    b = bytearray(version.encode("ascii"))
    b += struct.pack("<iii", 0, len(entities), 1)
    b += struct.pack("<iii", nx, ny, nz)
    for axis in sizes:
        b += struct.pack("<%df" % len(axis), *axis)
    for i in range(nx):
        for j in range(ny):
            for k in range(nz):
                e = entity(i, j, k)
                b.append(e if e < 256 else 0)
    if end_after_cells:
        return bytes(b)
    b += struct.pack("<ii", len(entities), len(entities))
    for number, etype, kind, name, colour in entities:
        b += struct.pack("<iii", number, etype, kind)
        b += b"CAST".ljust(256, b"\0")
        b += name.encode("utf-8").ljust(256, b"\0")
        b += struct.pack("<i", colour)
    if version == "010003":
        b += struct.pack("<i", mould_flag)
        if mould_flag == 1:
            b += struct.pack("<i", 7)
        b += struct.pack("<3f", *(origin or (0.0, 0.0, 0.0)))
    if adv:
        b += b"_ADVMSH_"
        for i in range(nx):
            for j in range(ny):
                for k in range(nz):
                    b += struct.pack("<i", entity(i, j, k))
    return bytes(b)


def cast_cells(sizes, entity, cast_entities):
    nx, ny, nz = len(sizes[0]), len(sizes[1]), len(sizes[2])
    return [(i, j, k) for k in range(nz) for j in range(ny) for i in range(nx) if entity(i, j, k) in cast_entities]


# ---------------------------------------------------------------- frames


def frame_bytes(dims, slots, cast, time, step=0.01, fill=0.5, solid=0.25, header=True, version="010002",
                count=100, flags=None):
    """Frame file: version, int32 slot count, 100 flag bytes, 100-byte title, int32, four floats,
    nx ny nz (242 bytes), then the present slots in slot order. `slots` maps a slot to
    (flag, function of (i, j, k)). Without header the file starts with the title."""
    nx, ny, nz = dims
    if flags is None:
        flags = [0] * 100
        for s, (flag, _) in slots.items():
            flags[s] = flag
    b = bytearray()
    if header:
        b += version.encode("ascii") + struct.pack("<i", count) + bytes(flags)
    b += b"fixture".ljust(100, b"\0")
    b += struct.pack("<i", 5) + struct.pack("<4f", time, step, fill, solid) + struct.pack("<3i", nx, ny, nz)
    for s in sorted(slots):
        flag, f = slots[s]
        if flag == 2:
            b += struct.pack("<%df" % len(cast), *[f(i, j, k) for (i, j, k) in cast])
        else:
            b += struct.pack("<%df" % (nx * ny * nz), *[f(i, j, k) for k in range(nz) for j in range(ny)
                                                        for i in range(nx)])
    return bytes(b)


# ---------------------------------------------------------------- result project file


def rlt_text(version, title, entities, body, geometry=1):
    lines = ["// Tarnovalis operating File for tnview", "// including file version, project name",
             "// and other variables", "// File Version", version, "", "// Project Title", title, "",
             "// Geometry_Type", str(geometry), "//Unit", "1", "", "// Entity Information",
             "%d %d" % (len(entities), len(entities))]
    for number, etype, kind, name, colour in entities:
        lines += ["%d %d %d" % (number, etype, kind), name, "%d" % colour]
    lines.append("")
    return "\n".join(lines + body) + "\n"


# ---------------------------------------------------------------- side files


def mif6_bytes(dims, record, tail=3):
    """Cut-cell side file: "MESH_PARAM_INFO" in 256 bytes, "0001000\\0", nx ny nz, per cell (x outer,
    z inner) seven float32, the tail value."""
    nx, ny, nz = dims
    b = bytearray(b"MESH_PARAM_INFO".ljust(256, b"\0") + b"0001000\0" + struct.pack("<3i", nx, ny, nz))
    for i in range(nx):
        for j in range(ny):
            for k in range(nz):
                b += struct.pack("<7f", *record(i, j, k))
    b += struct.pack("<i", tail)
    return bytes(b)


def events(records, size):
    """Sequence or cell-event file: the tag "010002", then records (time, i, j, k, flag) padded
    with zero bytes to `size`."""
    b = bytearray(b"010002")
    for t, i, j, k, flag in records:
        b += struct.pack("<f4i", t, i, j, k, flag).ljust(size, b"\0")
    return bytes(b)


def bulk_bytes(records):
    """Bulk data file: "_TQBULKDATAFILE_", int32 4096, then per record the identifier text and the
    name in 256 bytes each, the trait text length (with its NUL), the text and NUL, the data size
    and the data."""
    b = bytearray(b"_TQBULKDATAFILE_" + struct.pack("<i", 4096))
    for n, (traits, data) in enumerate(records):
        guid = "7F000180-5AA5-0110-DEAD-BEEF%08X" % n
        b += guid.encode("ascii").ljust(256, b"\0") + b"PARTICLE_TRACE".ljust(256, b"\0")
        text = traits.encode("ascii") + b"\0"
        b += struct.pack("<I", len(text)) + text + struct.pack("<I", len(data)) + data
    return bytes(b)


def directions(records):
    b = bytearray(b"010002")
    for r in records:
        b += struct.pack("<6f", *r)
    return bytes(b)


# ---------------------------------------------------------------- scenarios

# Grid A: 2 x 3 x 4 cells graded differently along each axis. Entity 1 (cast) where j >= 1 and
# k <= 2, entity 3 (cast, ingate) at (1, 0, 3), air at (0, 0, 0), mould (2) elsewhere.
SIZES_A = ([10.0, 20.0], [5.0, 5.0, 15.0], [2.0, 4.0, 6.0, 8.0])


def entity_a(i, j, k):
    if (i, j, k) == (0, 0, 0):
        return 0
    if (i, j, k) == (1, 0, 3):
        return 3
    return 1 if j >= 1 and k <= 2 else 2


ENTITIES_A = [(1, 1, 1, "casting", 0x0000FF), (2, 2, 0, "mould", 0x808080), (3, 1, 2, "ingate", 0x00FF00)]

# Grid B: 3 x 3 x 3 cells, one cast cell in the middle of mould.
SIZES_B = ([1.0, 2.0, 3.0], [4.0, 5.0, 6.0], [7.0, 8.0, 9.0])
ENTITIES_B = [(1, 1, 1, "casting", 255), (2, 2, 0, "mould", 128)]


def entity_b(i, j, k):
    return 1 if (i, j, k) == (1, 1, 1) else 2


def meshes():
    write("mesh/a.msh", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A, origin=(-5.0, 2.5, 100.0), mould_flag=1))
    write("mesh/a_adv.mshx", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A, adv=True, origin=(-5.0, 2.5, 100.0)),
          packed=True)
    write("mesh/a_v0.msh", mesh_bytes("010000", SIZES_A, entity_a, ENTITIES_A))
    write("mesh/a_v2adv.msh", mesh_bytes("010002", SIZES_A, entity_a, ENTITIES_A, adv=True))
    write("mesh/a_v1.msh", mesh_bytes("010001", SIZES_A, entity_a, ENTITIES_A))
    write("mesh/a_letter.msh", b"01a003" + mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A)[6:])
    write("mesh/a_short.msh", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A, end_after_cells=True))
    write("mesh/a_cut.msh", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A)[:30 + 4 * 9 + 10])
    huge = bytearray(mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A))
    struct.pack_into("<3i", huge, 18, 70000, 70000, 70000)
    write("mesh/a_huge.msh", bytes(huge))

    # Entity 300 at (1, 2, 2) survives only through the advanced-mesh block.
    def entity_300(i, j, k):
        return 300 if (i, j, k) == (1, 2, 2) else entity_a(i, j, k)

    write("mesh/a300.msh", mesh_bytes("010003", SIZES_A, entity_300, ENTITIES_A))
    write("mesh/a300_adv.msh", mesh_bytes("010003", SIZES_A, entity_300, ENTITIES_A, adv=True))

    write("mesh/b.msh", mesh_bytes("010003", SIZES_B, entity_b, ENTITIES_B))
    write("mesh/b_adv.msh", mesh_bytes("010003", SIZES_B, entity_b, ENTITIES_B, adv=True))

    # A 2 x 1 x 1 block of entity 1 and an L of entity 1 in mould (4 x 3 x 3, 3 x 3 x 1).
    write("mesh/block2.msh", mesh_bytes("010003", ([1.0] * 4, [1.0] * 3, [1.0] * 3),
                                        lambda i, j, k: 1 if j == 1 and k == 1 and i in (1, 2) else 2, ENTITIES_B))
    write("mesh/lshape.msh", mesh_bytes("010003", ([1.0] * 3, [1.0] * 3, [1.0]),
                                        lambda i, j, k: 1 if (i, j) in ((0, 0), (1, 0), (0, 1)) else 2, ENTITIES_B))

    # Cut cells for grid A: volume fraction 0.5 at (1, 1, 1), 0.25 at (0, 2, 0), empty at
    # (0, 1, 2), full elsewhere.
    def record(i, j, k):
        if (i, j, k) == (1, 1, 1):
            return (0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.5)
        if (i, j, k) == (0, 2, 0):
            return (0.25,) * 7
        if (i, j, k) == (0, 1, 2):
            return (0.0,) * 7
        return (1.0,) * 7

    write("mesh/a.mif6", mif6_bytes((2, 3, 4), record, tail=3))
    write("mesh/other.mif6", mif6_bytes((2, 2, 2), lambda i, j, k: (0.5,) * 7, tail=3))


def project_v0():
    """Version "010000", plain: headerless frames take the default slot lists of the project
    file (final slots 0..2 per cast cell, progress slots 0..5 per mesh cell)."""
    cast = cast_cells(SIZES_A, entity_a, (1, 3))
    body = ["700 560 720 200", "skipped line", "3 2 2 2", "6 1 1 1 1 1 1"]
    write("v0/cast_Res/cast.rlt", rlt_text("010000", "cast", ENTITIES_A, body))
    write("v0/cast_Res/cast.msh", mesh_bytes("010000", SIZES_A, entity_a, ENTITIES_A))
    slots = {s: (2, lambda i, j, k, s=s: value(1, s, i, j, k)) for s in range(3)}
    write("v0/cast_Res/cast.tqf", frame_bytes((2, 3, 4), slots, cast, 9.0, header=False))
    for n, t in ((1, 1.0), (2, 2.0)):
        slots = {s: (1, lambda i, j, k, s=s, n=n: value(10 + n, s, i, j, k)) for s in range(6)}
        write("v0/cast_Res/cast%04d.tqr" % n, frame_bytes((2, 3, 4), slots, cast, t, header=False))


def project_v1():
    """Version "010001", packed, its mesh only as "cast.msh" in the parent folder; frames with
    headers, velocities per mesh cell (the older layout)."""
    cast = cast_cells(SIZES_A, entity_a, (1, 3))
    numbers = "6.15e2 5.55e2 7.0e2 2.5e2 1e-5 2.0 7.0 0.01 300.0 -6.5 0.13 7.0 3e-8 0.4"
    body = [numbers, "skipped line", "2 2 2", "4 1 1 1 1"]
    write("v1/cast_Res/cast.rltx", rlt_text("010001", "cast", ENTITIES_A, body), packed=True)
    write("v1/cast.msh", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A))
    slots = {0: (2, lambda i, j, k: value(1, 0, i, j, k)), 2: (2, lambda i, j, k: value(1, 2, i, j, k)),
             10: (2, lambda i, j, k: value(1, 10, i, j, k))}
    write("v1/cast_Res/cast.tqfx", frame_bytes((2, 3, 4), slots, cast, 9.0, version="010001", count=11), packed=True)
    vel = {0: (1, lambda i, j, k: 1.0), 1: (1, lambda i, j, k: 3.0 * (i + 1)), 2: (1, lambda i, j, k: 4.0 * (j + 1)),
           3: (1, lambda i, j, k: 12.0 * (k + 1)), 5: (1, lambda i, j, k: value(2, 5, i, j, k))}
    write("v1/cast_Res/cast0001.tqrx", frame_bytes((2, 3, 4), vel, cast, 1.0, version="010001"), packed=True)


CYCLE_TIME = 20.0


def project_v2():
    """Version "010002", packed, three casting cycles with CYCLE_TIME 20. Mesh grid A with its
    origin, advanced-mesh block and cut cells; set-up XML with critical solid fractions.

    Final file of cycle c (cast000c.tqfx), cast-cell slots unless named:
      0 filling time (c - 1) * 20 + 7.5 + 0.25 q (q: cast-cell index)
      1 fill state 0.49 in cast cell 0, 0.5 in cast cell 1, 1.0 elsewhere
      2 solidification time 100 + i + 2 j + 3 k;  3: 50 + q;  4: 60 + 2 q
      5 emptying time, 8 temperature gradient (full grid), 10 nuclei density (0 in cast cell 2,
      1e6 elsewhere), 16 mould erosion (q), 80 the first critical solid fraction's time;
      slot 28 of cycle 1 only.
    Progress frames (times out of name order): cast0001_001 at 5 s, cast0002_001 at 2 s,
    cast0003_002 at 25 s, cast0004_003 at 41 s, cast.tqrx at 45 s (no cycle in its name);
    slots 0 (fill, cast cells), 1..3 velocity 3 (i + 1), 4 (j + 1), 12 (k + 1) (cast cells; the
    same field as the version "010001" project stores per mesh cell), 4 pressure, 5 temperature
    (full grid), 50 and 51 (the two named solute fields); cast0002_001 also slots 12 and 13
    (full grid).
    """
    cast = cast_cells(SIZES_A, entity_a, (1, 3))
    index = {c: q for q, c in enumerate(cast)}
    res = "v2/cast_Res/"
    body = ["// Variables",
            "$LIQUIDUS_TEMP= 6.15000e+02", "$SOLIDUS__TEMP= 5.55000e+02", "$CAST_TEMP_INI= 7.00000e+02",
            "$MOLD_TEMP_INI= 2.00000e+02", "$SHRINKAGE_RAT= 4.00000e-02", "$CRI_SOL_FRAC2= 7.50000e-01",
            "$X_ORIGIN_PNT = -5.00000e+00", "$Y_ORIGIN_PNT = 2.50000e+00", "$Z_ORIGIN_PNT = 1.00000e+02",
            "$DIFFUS_COEFFI= 1.00000e-05", "$CAST_CHR_TEMP= 2.00000e+00", "$G_T_COEEFICIE= 1.00000e-05",
            "$FIN_TIME_STEP= 1.00000e-02", "$FIN_SOLD_TIME= 3.00000e+02", "$LIQUIDUS_SLOP= -6.50000e+00",
            "$INI_CONCENTRA= 7.00000e+00", "$ATOMIC_LENGTH= 3.00000e-08", "$THERMAL_DIFFU= 4.00000e-01",
            "$SOLUTES_COUNT= 2", "$SOLUTE_NAME01= \"Gas Entrapment\" ", "$SOLUTE_NAME02= \"Si content\" ",
            "$SENSOR_COUNT = 2", "$SENSOR_001= 1 2 3 1.500000 2.500000 3.500000 Probe",
            "$SENSOR_002= 2 2 2 4.000000 5.000000 6.000000 Riser",
            "$MATERIAL= 1 AlSi7Mg0.3 (A356) CATEGORY", "$MATERIAL= 2 Silica CATEGORY",
            "$CYCLE_COUNT= 3", "$CYCLE_TIME= 2.00000e+01",
            "$CENTRIFUGAL_ORIGIN= 1.00000e+00 2.00000e+00 3.00000e+00",
            "$FILL_END_TIME= 1.70000e+00", "$SOLD_END_TIME= 3.32000e+02"]
    write(res + "cast.rltx", rlt_text("010002", "cast", ENTITIES_A, body), packed=True)
    write("v2/cast.mshx", mesh_bytes("010003", SIZES_A, entity_a, ENTITIES_A, adv=True, origin=(-5.0, 2.5, 100.0)),
          packed=True)

    def record(i, j, k):
        return (0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.5) if (i, j, k) == (1, 1, 1) else (1.0,) * 7

    write("v2/cast.mif6x", mif6_bytes((2, 3, 4), record), packed=True)
    write("v2/cast.pxm", "<?xml version=\"1.0\"?>\n<TARNOVALIS><MULTI_CRITICAL_SOLID_FRACTION>"
                         "<CRITICAL_SOLID_FRACTION><TABLE TYPE=\"XY_PAIR\">0.3\n0.5\n\n0.7\n</TABLE>"
                         "</CRITICAL_SOLID_FRACTION></MULTI_CRITICAL_SOLID_FRACTION></TARNOVALIS>\n")

    for c in (1, 2, 3):
        def fill(i, j, k):
            q = index[(i, j, k)]
            return 0.49 if q == 0 else 0.5 if q == 1 else 1.0

        slots = {
            0: (2, lambda i, j, k, c=c: (c - 1) * CYCLE_TIME + 7.5 + 0.25 * index[(i, j, k)]),
            1: (2, fill),
            2: (2, lambda i, j, k: 100.0 + i + 2 * j + 3 * k),
            3: (2, lambda i, j, k: 50.0 + index[(i, j, k)]),
            4: (2, lambda i, j, k: 60.0 + 2 * index[(i, j, k)]),
            5: (2, lambda i, j, k, c=c: value(c, 5, i, j, k)),
            8: (1, lambda i, j, k: 10.0 + i),
            10: (2, lambda i, j, k: 0.0 if index[(i, j, k)] == 2 else 1.0e6),
            16: (2, lambda i, j, k: float(index[(i, j, k)])),
            80: (2, lambda i, j, k, c=c: (c - 1) * CYCLE_TIME + 3.0),
        }
        if c == 1:
            slots[28] = (2, lambda i, j, k: value(1, 28, i, j, k))
        write(res + "cast%04d.tqfx" % c, frame_bytes((2, 3, 4), slots, cast, c * CYCLE_TIME), packed=True)
        write(res + "cast%04d.tcs" % c, events([(c * CYCLE_TIME - 1.0, 2, 3, 2, 1)], 20))

    def progress(file, t):
        slots = {0: (2, lambda i, j, k: 1.0), 1: (2, lambda i, j, k: 3.0 * (i + 1)),
                 2: (2, lambda i, j, k: 4.0 * (j + 1)), 3: (2, lambda i, j, k: 12.0 * (k + 1)),
                 4: (2, lambda i, j, k, f=file: value(f, 4, i, j, k)),
                 5: (1, lambda i, j, k, f=file: value(f, 5, i, j, k)),
                 50: (2, lambda i, j, k, f=file: value(f, 50, i, j, k)),
                 51: (2, lambda i, j, k, f=file: value(f, 51, i, j, k))}
        if file == 12:
            slots[12] = (1, lambda i, j, k: value(12, 12, i, j, k))
            slots[13] = (1, lambda i, j, k: value(12, 13, i, j, k))
        return slots

    for name, file, t in (("cast0001_001", 11, 5.0), ("cast0002_001", 12, 2.0), ("cast0003_002", 13, 25.0),
                          ("cast0004_003", 14, 41.0), ("cast", 15, 45.0)):
        write(res + name + ".tqrx", frame_bytes((2, 3, 4), progress(file, t), cast, t), packed=True)

    # Fill-front sequence of cycle 1: three cells in the grid, one in the ghost layer, one past
    # the grid; 10 stray bytes at the end.
    seq = events([(0.5, 2, 3, 2, 1), (0.75, 3, 4, 5, 1), (1.0, 1, 3, 2, 1), (1.25, 4, 3, 2, 1), (1.5, 2, 2, 2, 0)], 36)
    write(res + "cast0001.tvf", seq + b"\x01" * 10)
    # Plunger log: two records of cycle 1 and 8 stray bytes.
    write(res + "cast.plg", struct.pack("<ifff", 1, 0.0, 0.0, 1.0) + struct.pack("<ifff", 1, 1.0, 1.0, 3.0) + b"\0" * 8)
    write(res + "cast.tlt", directions([(0.0, 0.0, 0.0, 0.0, 0.0, -1.0), (1.0, 1.0, 0.5, 0.0, 0.479426, -0.877583)]))
    write(res + "cast.ctf", "0.0 0.0 0.0 0 0 1\n2.5e+00 2.5 1.0 0 1 0\n")
    pts = [(0.1, 3), (0.2, 5), (0.3, 5), (0.4, 8)]
    recs = []
    for n, (t, count) in enumerate(pts):
        data = struct.pack("<%df" % (3 * count), *[float(100 * n + v) for v in range(3 * count)])
        recs.append(('SEQUENCE="%d";TIME="%f";FILLING_RATE="0.5";PARTICLE_COUNT="%d";' % (n, t, count), data))
    write(res + "cast0001.ptc", bulk_bytes(recs))
    # Records whose data block is longer (5 triples for 2) and shorter (1 triple for 4) than
    # their count, and one record without attributes.
    odd = [('TIME="1.5";PARTICLE_COUNT="2";', struct.pack("<15f", *[float(v) for v in range(15)])),
           ('TIME="2.5";PARTICLE_COUNT="4";', struct.pack("<3f", 7.0, 8.0, 9.0)),
           ('SEQUENCE="2";', b"")]
    write("particles/odd.ptc", bulk_bytes(odd))
    write("particles/single.ptc", bulk_bytes([('TIME="0.75";PARTICLE_COUNT="1";', struct.pack("<3f", 1, 2, 3))]))


def frames():
    """Frame files for the frame reader: mixed slot layouts, a grid one cell off, more than
    100 slots, a truncated slot."""
    cast = cast_cells(SIZES_A, entity_a, (1, 3))
    mixed = {0: (2, lambda i, j, k: value(1, 0, i, j, k)), 1: (1, lambda i, j, k: value(1, 1, i, j, k))}
    write("frames/mixed.tqr", frame_bytes((2, 3, 4), mixed, cast, 1.5))
    write("frames/mixed.tqrx", frame_bytes((2, 3, 4), mixed, cast, 1.5), packed=True)
    write("frames/offbyone.tqr", frame_bytes((3, 3, 4), {0: (1, lambda i, j, k: 0.0)}, cast, 1.0))
    write("frames/count101.tqr", frame_bytes((2, 3, 4), mixed, cast, 1.0, count=101))
    whole = frame_bytes((2, 3, 4), mixed, cast, 1.0)
    write("frames/truncated.tqr", whole[:-4])
    write("frames/extra.tqr", whole + struct.pack("<13f", *[0.0] * 13))
    write("frames/headeronly.tqr", whole[:242])
    write("frames/short.tqr", whole[:200])


def scenarios():
    """Small projects for derived final results.

    row3: three cast cells along x (10 mm each), solidification times 10, 12 and 14 s,
    TIME_STEP 0.01; lone: one cast cell in mould (grid B)."""
    ents = [(1, 1, 1, "casting", 255), (2, 2, 0, "mould", 128)]
    body = ["$FIN_TIME_STEP= 1.00000e-02", "$LIQUIDUS_TEMP= 6.15000e+02", "$SOLIDUS__TEMP= 5.55000e+02"]
    sizes = ([10.0, 10.0, 10.0], [7.0], [9.0])
    write("row3/cast_Res/cast.rlt", rlt_text("010002", "cast", ents, body))
    write("row3/cast.msh", mesh_bytes("010003", sizes, lambda i, j, k: 1, ents))
    cast = cast_cells(sizes, lambda i, j, k: 1, (1,))
    slots = {1: (2, lambda i, j, k: 1.0), 2: (2, lambda i, j, k: 10.0 + 2 * i), 3: (2, lambda i, j, k: 1.0),
             4: (2, lambda i, j, k: 5.0), 16: (2, lambda i, j, k: 4.0)}
    write("row3/cast_Res/cast0001.tqf", frame_bytes((3, 1, 1), slots, cast, 20.0))

    write("lone/cast_Res/cast.rlt", rlt_text("010002", "cast", ents, body))
    write("lone/cast.msh", mesh_bytes("010003", SIZES_B, entity_b, ents))
    cast = cast_cells(SIZES_B, entity_b, (1,))
    slots = {1: (2, lambda i, j, k: 1.0), 2: (2, lambda i, j, k: 30.0)}
    write("lone/cast_Res/cast0001.tqf", frame_bytes((3, 3, 3), slots, cast, 20.0))


def main(argv):
    global OUT
    if len(argv) != 2:
        print(__doc__)
        return 2
    OUT = argv[1]
    os.makedirs(OUT, exist_ok=True)
    meshes()
    project_v0()
    project_v1()
    project_v2()
    frames()
    scenarios()
    with open(os.path.join(OUT, "stamp"), "w") as f:
        f.write("written\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
