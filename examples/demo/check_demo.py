#!/usr/bin/env python3
"""Checks the results of the demo casting (scripts/demo) from the files alone.

Reads, with the Python standard library only (the compressed container is decoded here with
zlib): demo.json (what makedemo built), the mesh file demo.mshx (cast cells, their volumes and
entities), the result project demo_Res/demo.rlt(x) ($FILL_END_TIME), the run log
demo_Res/demo.inf (the end-of-filling line), every progress frame demo_Res/demo####_###.tqr(x),
the history frame demo_Res/demo0001.tqf(x) and the solidification records demo_Res/demo0001.tcs.

Asserts:
  * demo.json and the mesh are of one save (one save stamp);
  * each frame is exactly 242 + 4·(Q·NCAST + P·IBAR·JBAR·KBAR) bytes;
  * the filling ratio never falls, and from the first frame at or after $FILL_END_TIME it is 1,
    with every cast cell at F >= 0.9999;
  * during filling the melt volume Σ F·V equals the poured volume (gate speed × gate area × t)
    within 2 %; the gate area is counted in the mesh (the cast cells of the top layer);
  * filling ends when the gate has poured the cavity less what the end-of-filling fill-up
    added (the run log's line): $FILL_END_TIME = (cavity − added + removed) / (speed × gate
    area) within 1 %;
  * after filling the melt volume equals the cavity's within 0.1 %;
  * temperatures stay within 25..700 °C ± 1;
  * every cast cell has a filling time, and every recorded solidification time is later;
  * every cast cell has a solidification time (slot 3, the critical solid fraction), they are
    spread over the run (the last at least 1.2 times the first), the last cell to solidify lies
    in the plate, and the plate solidifies later on average than the ingate, runner and sprue
    that feed it;
  * the solidification records hold one rise per cast cell.

Prints the run's figures the README quotes (figures()): when filling ended, how full the cavity
was then, what the fill-up added, the last step and when the casting was fully solid.

Usage: check_demo.py <demo folder>     exit status 0 when every check holds, else 1.
"""
import glob
import json
import os
import re
import struct
import sys
import zlib

ZIF_TAG = b"_zifile_"


def read_container(path):
    """The stream of a suite data file: the blocks of a packed container, or the plain bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 24 or data[:8] != ZIF_TAG or data[16:24] != ZIF_TAG:
        return data
    out, pos = bytearray(), 24
    while pos + 24 <= len(data):
        tag, usize, csize, offset = struct.unpack_from("<8sIIq", data, pos)
        if tag != b"_z_head_":
            raise ValueError("%s: damaged block at %d" % (path, pos))
        if offset != len(out):
            raise ValueError("%s: block offset %d, expected %d" % (path, offset, len(out)))
        if pos + 48 + csize > len(data):
            raise ValueError("%s: block at %d ends early" % (path, pos))
        block = zlib.decompress(data[pos + 24:pos + 24 + csize])
        if len(block) != usize:
            raise ValueError("%s: block of %d bytes, header says %d" % (path, len(block), usize))
        tail = data[pos + 24 + csize:pos + 48 + csize]
        if tail[:8] != b"_z_tail_" or struct.unpack_from("<IIq", tail, 8) != (usize, csize, offset):
            raise ValueError("%s: damaged tail frame at %d" % (path, pos + 24 + csize))
        out += block
        pos += 24 + csize + 24
    # The program's reader takes a packed file only as its writer lays it out: no stray bytes,
    # and the header naming the last tail frame.
    if pos != len(data):
        raise ValueError("%s: %d stray bytes at the end" % (path, len(data) - pos))
    if struct.unpack_from("<q", data, 8)[0] != (pos - 24 if pos > 24 else 0):
        raise ValueError("%s: the header does not name the last tail frame" % path)
    return bytes(out)


def find(folder, stem, exts):
    for ext in exts:
        p = os.path.join(folder, stem + ext)
        if os.path.exists(p):
            return p
    return None


class Mesh:
    """The binary mesh file: grid widths (cm) and the entity of every interior node."""

    def __init__(self, path):
        b = read_container(path)
        pos = 6 + 12
        self.ibar, self.jbar, self.kbar = struct.unpack_from("<3i", b, pos)
        pos += 12
        widths = []
        for n in (self.ibar, self.jbar, self.kbar):
            widths.append([w / 10.0 for w in struct.unpack_from("<%df" % n, b, pos)])
            pos += 4 * n
        self.dx, self.dy, self.dz = widths
        cells = b[pos:pos + self.ibar * self.jbar * self.kbar]
        pos += len(cells)
        # Groups of KBAR bytes, i outermost, then j.
        self.entity = {}
        for i in range(self.ibar):
            for j in range(self.jbar):
                base = (i * self.jbar + j) * self.kbar
                for k in range(self.kbar):
                    self.entity[(i, j, k)] = cells[base + k]
        count, _materials = struct.unpack_from("<2i", b, pos)
        pos += 8
        self.material, self.name = {}, {}
        for _ in range(count):
            e, m, _t = struct.unpack_from("<3i", b, pos)
            self.name[e] = b[pos + 12 + 256:pos + 12 + 512].split(b"\0")[0].decode("utf-8", "replace")
            pos += 12 + 512 + 4
            self.material[e] = m
        # The cast list: cast nodes, k outermost, i fastest.
        self.cast = [(i, j, k) for k in range(self.kbar) for j in range(self.jbar) for i in range(self.ibar)
                     if self.material.get(self.entity[(i, j, k)]) == 1]
        self.volume = [self.dx[i] * self.dy[j] * self.dz[k] for (i, j, k) in self.cast]
        self.part = [self.name.get(self.entity[c], "") for c in self.cast]
        top = self.kbar - 1
        self.gate_area = sum(self.dx[i] * self.dy[j] for (i, j, k) in self.cast if k == top)
        # The stamp of the save that wrote the mesh ends the stream ("SAVE_STAMP=<stamp>").
        m = re.search(rb"SAVE_STAMP=([\x21-\x7e]{1,28})$", b[-48:])
        self.save_stamp = m.group(1).decode("ascii") if m else ""


class Frame:
    HEADER = 242

    def __init__(self, path, ncast, nodes):
        b = read_container(path)
        self.path = path
        if b[:6] != b"010002":
            raise ValueError("%s: format tag %r" % (path, b[:6]))
        (count,) = struct.unpack_from("<i", b, 6)
        sel = b[10:10 + 100]
        self.run_mode, self.time, self.step, self.filling, self.solid = struct.unpack_from("<i4f", b, 210)
        self.grid = struct.unpack_from("<3i", b, 230)
        self.blocks = []
        for slot in range(1, 101):
            v = sel[slot - 1]
            if v == 0:
                continue
            per_cell = v == 2 or (v == 1 and slot <= 5)
            self.blocks.append((slot, ncast if per_cell else nodes))
        self.expected = self.HEADER + 4 * sum(n for _, n in self.blocks)
        self.size = len(b)
        self.data = b
        self.count = count

    def block(self, slot):
        pos = self.HEADER
        for s, n in self.blocks:
            if s == slot:
                if pos + 4 * n > len(self.data):
                    return None
                return struct.unpack_from("<%df" % n, self.data, pos)
            pos += 4 * n
        return None


END_OF_FILLING = re.compile(r"End of filling at [-+0-9.e]+ s .*? with ([-+0-9.e]+) cm3 of melt .*? and "
                            r"([-+0-9.e]+) cm3 were taken")


def fill_up(folder, project):
    """Melt (cm3) the end-of-filling fill-up added and took, from the run log's line (0, 0
    without one)."""
    path = os.path.join(folder, project + "_Res", project + ".inf")
    if not os.path.exists(path):
        return 0.0, 0.0
    with open(path, "rb") as f:
        m = END_OF_FILLING.search(f.read().decode("utf-8", "replace"))
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def figures(folder, project="demo"):
    """The figures of a run the README quotes: fill_end (s), full (% of the cavity filled by
    the gate then), filled_up (cm3), solid_end (s) and last_step, from the result project and
    the run log; None for one the files do not give."""
    out = dict.fromkeys(("fill_end", "full", "filled_up", "solid_end", "last_step"))
    res = os.path.join(folder, project + "_Res")
    rlt = find(res, project, (".rltx", ".rlt"))
    if rlt is not None:
        for line in read_container(rlt).decode("utf-8", "replace").splitlines():
            key, _, value = line.replace(" ", "").partition("=")
            if key in ("$FILL_END_TIME", "$SOLD_END_TIME"):
                out["fill_end" if key == "$FILL_END_TIME" else "solid_end"] = float(value)
    path = os.path.join(res, project + ".inf")
    if os.path.exists(path):
        with open(path, "rb") as f:
            log = f.read().decode("utf-8", "replace")
        m = re.search(r"with the cavity ([0-9.]+) % full", log)
        if m:
            out["full"] = float(m.group(1))
        m = END_OF_FILLING.search(log)
        if m:
            out["filled_up"] = float(m.group(1))
        steps = [int(l.split()[0]) for l in log.splitlines() if re.match(r"^ +\d+ +\d\.\d+e[-+]\d+ ", l)]
        if steps:
            out["last_step"] = steps[-1]
    return out


def frame_number(path):
    m = re.search(r"(\d{4})_(\d{3})\.tqrx?$", path)
    return (int(m.group(2)), int(m.group(1))) if m else (0, 0)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 1
    folder = argv[1]
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)
        return ok

    with open(os.path.join(folder, "demo.json")) as f:
        demo = json.load(f)
    project = demo.get("project", "demo")
    res = os.path.join(folder, project + "_Res")
    mesh_path = find(folder, project, (".mshx", ".msh"))
    if not check(mesh_path is not None, "no mesh file"):
        return report(failures)
    mesh = Mesh(mesh_path)
    # demo.json is a file of the project's save: one of another save describes another casting.
    check(demo.get("save_stamp", "") == mesh.save_stamp,
          "demo.json is of another save than %s (save stamps %r and %r): make the demo again"
          % (os.path.basename(mesh_path), demo.get("save_stamp", ""), mesh.save_stamp))
    ncast, nodes = len(mesh.cast), mesh.ibar * mesh.jbar * mesh.kbar
    cavity = sum(mesh.volume)

    rlt = find(res, project, (".rltx", ".rlt"))
    fill_end = None
    if check(rlt is not None, "no result project file"):
        for line in read_container(rlt).decode("utf-8", "replace").splitlines():
            if line.replace(" ", "").startswith("$FILL_END_TIME="):
                fill_end = float(line.split("=", 1)[1])
    check(fill_end is not None, "no $FILL_END_TIME in the result project")

    speed = float(demo["gate_speed_cm_s"])
    if fill_end is not None and mesh.gate_area > 0:
        added, removed = fill_up(folder, project)
        expected = (cavity - added + removed) / (speed * mesh.gate_area)
        check(abs(fill_end - expected) <= 0.01 * expected,
              "filling ended at %.5g s; the gate pours the cavity %.6g cm3 less the %.6g cm3 the fill-up added "
              "(and %.6g taken) in %.5g s" % (fill_end, cavity, added, removed, expected))

    paths = sorted(glob.glob(os.path.join(res, project + "[0-9][0-9][0-9][0-9]_[0-9][0-9][0-9].tqr*")),
                   key=frame_number)
    check(len(paths) >= 2, "fewer than two progress frames")
    previous = -1.0
    for p in paths:
        fr = Frame(p, ncast, nodes)
        name = os.path.basename(p)
        check(fr.size == fr.expected, "%s: %d bytes, expected %d" % (name, fr.size, fr.expected))
        check(tuple(fr.grid) == (mesh.ibar, mesh.jbar, mesh.kbar), "%s: grid %s" % (name, fr.grid))
        check(fr.filling >= previous, "%s: filling ratio fell from %g to %g" % (name, previous, fr.filling))
        previous = fr.filling
        F = fr.block(1)
        melt = sum(f * v for f, v in zip(F, mesh.volume)) if F else 0.0
        # $FILL_END_TIME carries six significant digits: the frame written at the end of
        # filling may lie just below the printed value.
        if fill_end is not None and fr.time >= fill_end * (1.0 - 1e-5):
            check(fr.filling == 1.0, "%s: filling ratio %g after the end of filling" % (name, fr.filling))
            check(F is not None and min(F) >= 0.9999, "%s: a cast cell below F 0.9999 after filling" % name)
            check(abs(melt - cavity) <= 0.001 * cavity,
                  "%s: melt volume %.6g cm3, cavity %.6g cm3" % (name, melt, cavity))
        elif fr.time > 0:
            poured = min(speed * mesh.gate_area * fr.time, cavity)
            check(abs(melt - poured) <= 0.02 * poured,
                  "%s: melt volume %.6g cm3, poured %.6g cm3" % (name, melt, poured))
        T = fr.block(6)
        if T:
            lo, hi = min(T), max(T)
            check(lo >= demo["ambient_temperature_c"] - 1 and hi <= demo["pouring_temperature_c"] + 1,
                  "%s: temperatures %.3f..%.3f" % (name, lo, hi))

    history = find(res, project + "0001", (".tqfx", ".tqf"))
    if check(history is not None, "no history frame"):
        fr = Frame(history, ncast, nodes)
        check(fr.size == fr.expected, "history: %d bytes, expected %d" % (fr.size, fr.expected))
        fill, solid = fr.block(1), fr.block(3) or fr.block(5)
        if check(fill is not None, "history: no filling times"):
            check(all(t > 0 for t in fill), "history: a cast cell without a filling time")
            if solid is not None:
                late = [(f, s) for f, s in zip(fill, solid) if s > 0 and s <= f]
                check(not late, "history: %d solidification times not after filling" % len(late))
        if solid is not None:
            check_solidification(solid, mesh, check)

    tcs = find(res, project + "0001", (".tcs",))
    if tcs is not None:
        records = read_container(tcs)[6:]
        rises = {}
        for pos in range(0, len(records) - len(records) % 20, 20):
            _t, i, j, k, flag = struct.unpack_from("<f4i", records, pos)
            if flag == 1:
                rises[(i, j, k)] = rises.get((i, j, k), 0) + 1
        check(len(rises) == ncast and all(n == 1 for n in rises.values()),
              "solidification records: %d rises for %d cells of %d cast cells" % (sum(rises.values()), len(rises), ncast))

    f = figures(folder, project)
    if f["fill_end"] is not None and f["solid_end"] is not None:
        print("check_demo: filling ended at %.5g s with the cavity %s %% full (%s cm3 filled up); fully solid "
              "after %.5g s at step %s" % (f["fill_end"], f["full"], f["filled_up"], f["solid_end"], f["last_step"]))
    return report(failures)


def check_solidification(solid, mesh, check):
    """Solidification times per cast cell (history slot 3): all present, spread over the run,
    the plate (when the mesh names one) solidifying last."""
    if not check(all(t > 0 for t in solid), "history: a cast cell without a solidification time"):
        return
    first, last = min(solid), max(solid)
    check(last >= 1.2 * first, "history: solidification times %.5g..%.5g s, not spread over the run" % (first, last))
    parts = {}
    for name, t in zip(mesh.part, solid):
        parts.setdefault(name, []).append(t)
    if "Plate" not in parts:
        return
    latest = mesh.part[solid.index(last)]
    check(latest == "Plate", "history: the last cell to solidify lies in %s, not in the plate" % latest)
    plate = sum(parts["Plate"]) / len(parts["Plate"])
    for name, times in parts.items():
        if name != "Plate":
            mean = sum(times) / len(times)
            check(mean < plate, "history: %s solidifies at %.5g s on average, the plate at %.5g s" % (name, mean, plate))


def report(failures):
    for f in failures:
        print("check_demo: " + f)
    print("check_demo: %s" % ("all checks hold" if not failures else "%d checks failed" % len(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
