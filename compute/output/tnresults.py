#!/usr/bin/env python3
"""Independent reader of the solver's result files (standard library only).

Reads the compressed container itself with zlib, and from it or from plain files:
  .rlt / .rltx   result information file (text, one "$KEY= value" per line)
  .tqr / .tqrx   progress frames; .tqf / .tqfx history frames
  .mshx / .msh   binary mesh: grid widths, cell entities, entity table, cell volumes
  .tvf .tcs .ttl .tts .tmp .tms .tme .tgr .tlt .ctf .plg .sen event and history records

Frame layout: "010002", int32 100, 100 selection bytes, 100-byte title, int32 run mode,
float32 total time, time step, filling ratio, solidified ratio, int32 IBAR, JBAR, KBAR (242
bytes); then one float32 block per selected slot: NCAST values for selection 2, IBAR*JBAR*KBAR
interior nodes (i fastest) for selection 1. Module slots from 51 on follow the fixed slots. A
frame holds exactly the blocks its header marks: one that ends early or has bytes after them is
refused.

Command line:  tnresults.py summary <file> [--mesh <mshx>]
"""

import json
import struct
import sys
import zlib

TAG = b"_zifile_"
HEAD = b"_z_head_"
TAIL = b"_z_tail_"


def read_container(path):
    """The stream bytes of a container file, or the file itself when it is plain."""
    with open(path, "rb") as f:
        data = f.read()
    return unpack_container(data)


def unpack_container(data):
    if len(data) < 24 or data[0:8] != TAG or data[16:24] != TAG:
        return data
    out = bytearray()
    pos = 24
    while pos + 24 <= len(data):
        frame = data[pos:pos + 24]
        if frame[0:8] != HEAD:
            raise ValueError("container: block head expected at %d" % pos)
        usize, csize, offset = struct.unpack_from("<IIq", frame, 8)
        pos += 24
        if pos + csize + 24 > len(data):
            raise ValueError("container: block at %d ends early" % pos)
        block = zlib.decompress(data[pos:pos + csize])
        if len(block) != usize:
            raise ValueError("container: block size %d, head says %d" % (len(block), usize))
        if offset != len(out):
            raise ValueError("container: block offset %d, expected %d" % (offset, len(out)))
        out += block
        pos += csize
        tail = data[pos:pos + 24]
        if tail[0:8] != TAIL or struct.unpack_from("<IIq", tail, 8) != (usize, csize, offset):
            raise ValueError("container: bad tail frame at %d" % pos)
        pos += 24
    if pos != len(data):
        raise ValueError("container: %d stray bytes at the end" % (len(data) - pos))
    # The header names the last tail frame (0 without blocks): the program takes the length there.
    last_tail = struct.unpack_from("<q", data, 8)[0]
    if last_tail != (pos - 24 if pos > 24 else 0):
        raise ValueError("container: the header names %d as the last tail frame" % last_tail)
    return bytes(out)


# ---------------------------------------------------------------- result information file

def read_rlt(path):
    """Lines and "$KEY" values of the result information file (a key seen twice keeps the
    last value; every value stays text)."""
    text = read_container(path).decode("utf-8", "replace")
    keys = {}
    lines = text.split("\n")
    for line in lines:
        if line.startswith("$") and "=" in line:
            key, value = line.split("=", 1)
            keys[key.rstrip()] = value.strip()
    return {"lines": lines, "keys": keys}


# ---------------------------------------------------------------- mesh

def read_mesh(path):
    """Grid, cell entities and entity table of a binary mesh file."""
    b = read_container(path)
    p = [0]

    def take(n):
        if p[0] + n > len(b):
            raise ValueError("mesh: ends early at %d" % p[0])
        s = b[p[0]:p[0] + n]
        p[0] += n
        return s

    def i32():
        return struct.unpack("<i", take(4))[0]

    tag = take(6).decode("ascii")
    geometry = i32()
    materials = i32()
    unit = i32()
    ibar, jbar, kbar = i32(), i32(), i32()
    dx = list(struct.unpack("<%df" % ibar, take(4 * ibar)))
    dy = list(struct.unpack("<%df" % jbar, take(4 * jbar)))
    dz = list(struct.unpack("<%df" % kbar, take(4 * kbar)))
    n = ibar * jbar * kbar
    cells = {}
    raw = take(n)
    q = 0
    for i in range(ibar):
        for j in range(jbar):
            for k in range(kbar):
                cells[(i, j, k)] = raw[q]
                q += 1
    count = i32()
    i32()  # material count
    entities = {}
    for _ in range(count):
        e, m, t = i32(), i32(), i32()
        type_name = take(256).split(b"\0")[0].decode("utf-8", "replace")
        name = take(256).split(b"\0")[0].decode("utf-8", "replace")
        colour = i32()
        entities[e] = {"material": m, "type": t, "type_name": type_name, "name": name, "colour": colour}
    origin = (0.0, 0.0, 0.0)
    if tag >= "010003":
        if i32() == 1:
            i32()
        origin = struct.unpack("<3f", take(12))
    if len(b) - p[0] >= 8 and b[p[0]:p[0] + 8] == b"_ADVMSH_":
        p[0] += 8
        for i in range(ibar):
            for j in range(jbar):
                for k in range(kbar):
                    cells[(i, j, k)] = i32()
    return {"tag": tag, "geometry": geometry, "unit": unit, "ibar": ibar, "jbar": jbar, "kbar": kbar,
            "dx": dx, "dy": dy, "dz": dz, "cells": cells, "entities": entities, "origin": origin}


def cast_cells(mesh, materials=(1,)):
    """Interior cells of cast entities in cast-list order (k outer, j, i inner), as 0-based
    (i, j, k), and their volumes in cm3 (widths are mm)."""
    out = []
    for k in range(mesh["kbar"]):
        for j in range(mesh["jbar"]):
            for i in range(mesh["ibar"]):
                e = mesh["cells"][(i, j, k)]
                ent = mesh["entities"].get(e)
                if ent is not None and ent["material"] in materials:
                    v = mesh["dx"][i] * mesh["dy"][j] * mesh["dz"][k] / 1000.0
                    out.append(((i, j, k), v))
    return out


# ---------------------------------------------------------------- frames

def read_frame(path, ncast):
    """Header and blocks of a progress or history frame. `ncast` is the cast cell count (the
    frame does not hold it). Returns blocks as (slot, space, values) in file order; the module
    blocks (slots 51 on) are named "module<n>" after their slot (slot 50 + n). Raises
    ValueError when the body is not the blocks the header marks."""
    b = read_container(path)
    if len(b) < 242:
        raise ValueError("frame: %d bytes, the header needs 242" % len(b))
    if not all(48 <= c <= 57 for c in b[0:6]):
        raise ValueError("frame: version tag %r is not six digits" % b[0:6])
    tag = b[0:6].decode("ascii")
    count = struct.unpack_from("<i", b, 6)[0]
    if count != 100:
        raise ValueError("frame: selection count %d" % count)
    sel = [0] + list(b[10:110])
    if any(f not in (0, 1, 2) for f in sel):
        raise ValueError("frame: a slot's selection is neither 0, 1 nor 2")
    title = b[110:210].split(b"\0")[0].decode("utf-8", "replace")
    run_mode = struct.unpack_from("<i", b, 210)[0]
    total, step, fill, solid = struct.unpack_from("<4f", b, 214)
    ibar, jbar, kbar = struct.unpack_from("<3i", b, 230)
    nodes = ibar * jbar * kbar
    body = b[242:]
    values = len(body) // 4
    if len(body) % 4:
        raise ValueError("frame: body not a whole number of floats")
    blocks = []
    pos = 0

    def block(slot, space):
        nonlocal pos
        n = ncast if space == 2 else nodes
        if pos + n > values:
            raise ValueError("frame: block %s ends early" % slot)
        vals = struct.unpack_from("<%df" % n, body, 4 * pos)
        pos += n
        blocks.append((slot, space, vals))

    for slot in range(1, 51):
        if sel[slot]:
            block(slot, sel[slot])
    for slot in range(51, 101):
        if sel[slot]:
            block("module%d" % (slot - 50), sel[slot])
    if pos != values:
        raise ValueError("frame: %d values after the blocks its header marks" % (values - pos))
    return {"tag": tag, "selection": sel, "title": title, "run_mode": run_mode, "total_time": total,
            "time_step": step, "filling_ratio": fill, "solidified_ratio": solid,
            "ibar": ibar, "jbar": jbar, "kbar": kbar, "blocks": blocks, "size": len(b)}


def frame_block(frame, slot):
    for s, _, vals in frame["blocks"]:
        if s == slot:
            return vals
    return None


# ---------------------------------------------------------------- record files

RECORDS = {
    ".tvf": (6, "<f4i16x"), ".tcs": (6, "<f4i"), ".ttl": (0, "<f3i"), ".tts": (0, "<f3i"),
    ".tmp": (0, "<f3i"), ".tms": (0, "<f3i"), ".tme": (0, "<f3i"), ".tgr": (0, "<f3i"),
    ".tlt": (0, "<6f"), ".ctf": (0, "<6f"), ".plg": (0, "<i3f"),
}


def read_records(path):
    ext = "." + path.rsplit(".", 1)[-1].lower()
    if ext.startswith(".cs"):
        skip, fmt = 6, "<f4i"
    else:
        skip, fmt = RECORDS[ext]
    b = read_container(path)
    size = struct.calcsize(fmt)
    # The input step opens the gravity history with the six-digit gravity tag when gravity is
    # set; the step records follow it. A 24-byte record stream tells the two forms apart.
    if ext == ".tlt" and len(b) % size == 6 and b[:6].isdigit():
        skip = 6
    body = b[skip:]
    if len(body) % size:
        raise ValueError("%s: %d bytes after the tag, not whole %d-byte records" % (path, len(body), size))
    return [struct.unpack_from(fmt, body, o) for o in range(0, len(body), size)]


def read_sensor(path):
    b = read_container(path)
    tag = b[0:6].decode("ascii")
    count = struct.unpack_from("<i", b, 106)[0]
    pos = 110
    sensors = []
    for _ in range(count):
        number, i, j, k, nflags = struct.unpack_from("<5i", b, pos)
        pos += 20
        flags = list(b[pos:pos + nflags])
        pos += nflags
        sensors.append({"number": number, "ijk": (i, j, k), "quantities": [q for q in range(6) if flags[q]]})
    records = []
    while pos < len(b):
        t, fr, sr = struct.unpack_from("<3f", b, pos)
        cycle, stage = b[pos + 12], b[pos + 13]
        pos += 14
        per = []
        for s in sensors:
            n = len(s["quantities"])
            per.append(struct.unpack_from("<%df" % n, b, pos))
            pos += 4 * n
        if pos > len(b):
            raise ValueError("sensor file: last record ends early")
        records.append({"time": t, "filling": fr, "solid": sr, "cycle": cycle, "stage": stage, "values": per})
    return {"tag": tag, "sensors": sensors, "records": records}


def main(argv):
    if len(argv) >= 3 and argv[1] == "summary":
        path = argv[2]
        ext = path.rsplit(".", 1)[-1].lower()
        if ext in ("rlt", "rltx"):
            print(json.dumps(read_rlt(path)["keys"], indent=1, sort_keys=True))
        elif ext in ("tqr", "tqrx", "tqf", "tqfx"):
            if "--mesh" not in argv:
                print("frames need --mesh <mshx> for the cast cell count", file=sys.stderr)
                return 2
            mesh = read_mesh(argv[argv.index("--mesh") + 1])
            f = read_frame(path, len(cast_cells(mesh)))
            print(json.dumps({k: v for k, v in f.items() if k != "blocks"}))
        elif ext == "sen":
            print(json.dumps(read_sensor(path)))
        else:
            print(json.dumps(read_records(path)))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
