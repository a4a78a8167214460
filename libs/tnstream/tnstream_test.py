#!/usr/bin/env python3
"""tnstream over real files: every golden set-up file of the pre-processor's tests walked to the
byte where the independent decoder (decode_setup.py) puts the filter section, with a mesh made
here whose cast shell is checked against scipy.ndimage.binary_dilation; the text twins refused.
With a demo folder, the demo's set-up file and its estimated number of result files.

Usage: tnstream_test.py <tnstream_probe> <setup/persist folder> <work folder> [<demo run folder>]
"""
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import unittest

import numpy as np
from scipy import ndimage

PROBE = PERSIST = WORK = DEMO = None


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def probe(kind, path):
    r = subprocess.run([PROBE, kind, path], capture_output=True, text=True, timeout=120)
    out = {"stderr": r.stderr, "properties": {}}
    for line in r.stdout.splitlines():
        key, _, rest = line.partition(" ")
        if key == "property":
            name, value = rest.split(" ")
            out["properties"][name] = float(value)
        elif key in ("mesh", "run_modes", "outputs"):
            out[key] = rest
        else:
            out[key] = int(rest)
    return out


def write_mesh(path, cells, types):
    """cells[i, j, k]: entity byte per cell; types: entity type by number 1..n."""
    nx, ny, nz = cells.shape
    b = bytearray(b"010003") + struct.pack("<3i", 0, len(types), 1) + struct.pack("<3i", nx, ny, nz)
    b += np.full(nx + ny + nz, 5.0, "<f4").tobytes()
    b += cells.astype(np.uint8).tobytes(order="C")
    b += struct.pack("<2i", len(types), len(types))
    for n, t in enumerate(types, 1):
        b += struct.pack("<3i", n, t, 1) + bytes(512) + struct.pack("<i", 0)
    b += struct.pack("<i", 0) + bytes(12)
    with open(path, "wb") as f:
        f.write(b)


def filter_offset(decode, folder, name):
    """The byte offset of [FILTER] in NAME.prpx as the independent decoder lays the file out."""
    with open(os.path.join(folder, name + ".prp"), "rb") as f:
        text = f.read().decode("utf-8").replace("\r\n", "\n")
    _, sections = decode.text_sections(text)
    values = decode.check_pair(folder, name)
    pos = 264
    for (label, tokens), (_, vals) in zip(sections, values):
        if label.startswith("FILTER"):
            return pos, values
        for v in vals:
            pos += (260 if label == "IC_DISTRIBUTION" else 256) if isinstance(v, str) else 4
    raise AssertionError("no [FILTER] in " + name)


class GoldenSetupFiles(unittest.TestCase):
    def test_every_golden_file_walks_to_the_filters(self):
        decode = load("decode_setup", os.path.join(PERSIST, "decode_setup.py"))
        golden = os.path.join(PERSIST, "testdata", "golden")
        names = sorted(f[:-5] for f in os.listdir(golden) if f.endswith(".prpx"))
        self.assertGreaterEqual(len(names), 4)
        rng = np.random.default_rng(8)
        for name in names:
            work = os.path.join(WORK, name)
            shutil.rmtree(work, ignore_errors=True)
            os.makedirs(work)
            for ext in (".prpx", ".prp", ".pxm"):
                shutil.copy(os.path.join(golden, name + ext), work)
            offset, values = filter_offset(decode, work, name)
            with open(os.path.join(work, name + ".prpx"), "rb") as f:
                stored = f.read()[8:264].split(b"\0", 1)[0].decode("utf-8")
            mesh_name = stored.replace("\\", "/").rsplit("/", 1)[-1]
            # A mesh whose cast cells are scattered, a few 255 bytes among them.
            shape = (9, 7, 6)
            cells = np.where(rng.random(shape) < 0.15, 1, 2)
            cells[rng.random(shape) < 0.02] = 255
            write_mesh(os.path.join(work, mesh_name), cells, [1, 2])
            r = probe("setup", os.path.join(work, name + ".prpx"))
            self.assertEqual(r["result"], 0, r["stderr"])
            self.assertEqual(r["walk_short"], 0, name)
            self.assertEqual(r["walk_end"], offset, name)
            # What the walk kept, against the decoder's values.
            sec = dict((label.split("]")[0].split("(")[0], v) for label, v in values)
            self.assertEqual(r["properties"]["ENDING_TYPE"], sec["END_CONDITION"][0])
            self.assertAlmostEqual(r["properties"]["ENDING_VALUE"], sec["END_CONDITION"][1], places=4)
            cyc = sec["CYCLIC_CASTING"]
            modes = cyc[2:2 + cyc[1]] if cyc[0] == 1 and cyc[1] > 0 else [sec["RUN_MODE"][0]]
            self.assertEqual([int(m) for m in r["run_modes"].split()], modes, name)
            counts = [sec[s][0] for s in ("OUTPUT_FILLING", "OUTPUT_SOLID", "OUTPUT_TIME")]
            self.assertEqual([int(x) for x in r["outputs"].split()], counts, name)
            # The shell: non-cast cells within one cell (27-neighbourhood) of a cast cell, on
            # the grid with its one-cell margin; a 255 byte counts as shell.
            padded = np.zeros(tuple(n + 2 for n in shape), np.uint8)
            padded[1:-1, 1:-1, 1:-1] = cells
            cast = padded == 1
            shell = (ndimage.binary_dilation(cast, structure=np.ones((3, 3, 3), bool)) | (padded == 255)) & ~cast
            self.assertEqual(r["cavity"], int(cast.sum()))
            self.assertEqual(r["pseudo_cavity"], int(cast.sum() + shell.sum()), name)
            self.assertEqual(r["total"], 9 * 7 * 6)
            self.assertEqual(r["pseudo_total"], 11 * 9 * 8)
            # The text twin is refused, its run-log properties all the same.
            os.makedirs(os.path.join(work, name + "_Res"), exist_ok=True)
            with open(os.path.join(work, name + "_Res", name + ".inf"), "w") as f:
                f.write("   cycle     t_step            Time       iter(F)  all(F)\n 1 1e-3 0.5 1 1 12.5\n")
            r = probe("setup", os.path.join(work, name + ".prp"))
            self.assertEqual(r["result"], 5)
            self.assertIn("ascii mesh file is not used anymore", r["stderr"])
            self.assertEqual(r["properties"]["FILLING_RATIO"], 12.5)


class DemoSetup(unittest.TestCase):
    def test_the_demo_set_up_reads_and_estimates_its_result_files(self):
        r = probe("setup", os.path.join(DEMO, "demo.prpx"))
        self.assertEqual(r["result"], 0, r["stderr"])
        self.assertEqual(r["walk_short"], 0)
        # One progress frame per output point of the run mode (10 by filling, 5 by solidification)
        # and three files of the run's own (history frame, fill-front file, result project). The
        # last point, 100 % solid, is the run's end: its state is in the history frame, so the
        # run writes one frame fewer than the points it names.
        self.assertEqual(r["outputs"], "10 5 0")
        self.assertEqual(r["files"], 10 + 5 + 3)
        res = os.path.join(DEMO, "demo_Res")
        frames = [f for f in os.listdir(res) if f.endswith((".tqr", ".tqrx"))]
        self.assertIn(len(frames), (r["files"] - 3, r["files"] - 4), sorted(os.listdir(res)))
        self.assertTrue(any(f.endswith((".tqf", ".tqfx")) for f in os.listdir(res)))
        self.assertGreater(r["cavity"], 0)
        self.assertGreater(r["pseudo_cavity"], r["cavity"])
        self.assertGreater(r["memory"], 7452)


if __name__ == "__main__":
    PROBE, PERSIST, WORK = sys.argv[1:4]
    DEMO = sys.argv[4] if len(sys.argv) > 4 else None
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + (["DemoSetup"] if DEMO else ["GoldenSetupFiles"]))
