#!/usr/bin/env python3
"""The saved filter result (".frx") against an independent reader and writer: the program's
file is unpacked with the container reader of compute/output/tnresults.py and its header
fields read at offsets 0, 12, 524, 528, 532 and 536; a file written here (plain stream) is
read back by the program; a file of another grid is refused in reuse mode.

Usage: frx_test.py <tn_view_doc_dump> <tnresults.py> <work folder>
"""
import importlib.util
import json
import os
import shutil
import struct
import subprocess
import sys
import unittest

import numpy as np

DUMP = RESULTS = WORK = None


def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def frx_bytes(nx, ny, nz, name, threshold, upper, lower, arrays):
    flags = (1 if arrays[0] is not None else 0) | (16 if arrays[1] is not None else 0)
    b = struct.pack("<3i", nx, ny, nz)
    b += name.encode("utf-16-le").ljust(512, b"\0")[:510] + b"\0\0"
    b += struct.pack("<3fi", threshold, upper, lower, flags)
    for a in arrays:
        if a is not None:
            b += np.asarray(a, dtype="<f4").reshape(nx, ny, nz).tobytes(order="C")  # k fastest
    return b


class SavedResultFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tn = load_module("tnresults", RESULTS)
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)

    def read(self, path, mode, grid):
        r = subprocess.run([DUMP, "--frx-read", path, str(mode)] + [str(n) for n in grid], capture_output=True,
                           text=True, timeout=60)
        return r.returncode, (json.loads(r.stdout) if r.returncode == 0 else None)

    def test_program_file_read_by_an_independent_reader(self):
        path = os.path.join(WORK, "written.frx")
        self.assertEqual(subprocess.run([DUMP, "--frx-write", path]).returncode, 0)
        with open(path, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:8], b"_zifile_", "written through the compressed container")
        data = self.tn.unpack_container(raw)
        nx, ny, nz = struct.unpack_from("<3i", data, 0)
        self.assertEqual((nx, ny, nz), (3, 4, 5))
        name = data[12:524].decode("utf-16-le").split("\0")[0]
        self.assertEqual(name, "Filling Time")
        threshold, upper, lower = struct.unpack_from("<3f", data, 524)
        flags = struct.unpack_from("<i", data, 536)[0]
        self.assertEqual((threshold, upper, lower, flags), (0.5, 234.0, 0.0, 17))
        n = nx * ny * nz
        self.assertEqual(len(data), 540 + 2 * 4 * n)
        state = np.frombuffer(data, dtype="<f4", count=n, offset=540).reshape(nx, ny, nz)
        value = np.frombuffer(data, dtype="<f4", count=n, offset=540 + 4 * n).reshape(nx, ny, nz)
        i, j, k = np.meshgrid(np.arange(nx), np.arange(ny), np.arange(nz), indexing="ij")
        np.testing.assert_array_equal(value, (100 * i + 10 * j + k).astype(np.float32))
        np.testing.assert_array_equal(state, ((i + j + k) % 2).astype(np.float32))
        code, got = self.read(path, 1, (0, 0, 0))
        self.assertEqual(code, 0)
        self.assertEqual(got["grid"], [3, 4, 5])

    def test_file_written_here_is_read_by_the_program(self):
        nx, ny, nz = 4, 2, 3
        i, j, k = np.meshgrid(np.arange(nx), np.arange(ny), np.arange(nz), indexing="ij")
        value = (7 * i - 3 * j + 0.5 * k).astype(np.float32)
        path = os.path.join(WORK, "here.frx")
        with open(path, "wb") as f:
            f.write(frx_bytes(nx, ny, nz, "Temperature", 0.25, 9.5, -3.0, (None, value)))
        # Array 2 without array 1: read whole, nothing to filter with.
        code, got = self.read(path, 1, (0, 0, 0))
        self.assertEqual(code, 0)
        self.assertEqual(got["grid"], [nx, ny, nz])
        self.assertEqual(got["name"], "Temperature")
        self.assertEqual((got["threshold"], got["upper"], got["lower"], got["flags"]), (0.25, 9.5, -3.0, 16))
        weights = (1 + i + 2 * j + 3 * k).astype(np.float64)
        self.assertAlmostEqual(got["weighted2"], float((value.astype(np.float64) * weights).sum()), places=6)
        # Reuse mode takes the same grid and refuses another.
        self.assertEqual(self.read(path, 0, (nx, ny, nz))[0], 0)
        self.assertEqual(self.read(path, 0, (nx, ny + 1, nz))[0], 1)
        self.assertEqual(self.read(path, 0, (nz, ny, nx))[0], 1)
        # A file cut inside its array is refused.
        with open(path, "rb") as f:
            whole = f.read()
        with open(path, "wb") as f:
            f.write(whole[:-3])
        self.assertEqual(self.read(path, 1, (0, 0, 0))[0], 1)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    DUMP, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
