#!/usr/bin/env python3
"""The demo's packed result set converted to plain and back: every plain companion holds
exactly the stream of its packed form, the ".tcs" and other files stay, and the packed files
written by the conversion are read by the independent reader (compute/output/tnresults.py)
to the same streams, and their frames to the same values.

Usage: convert_demo_test.py <convert tool> <tnresults.py> <demo run folder> <work folder>
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import unittest

TOOL = RESULTS = RUN = WORK = None
PACKED = (".tqfx", ".tqrx", ".aemx", ".fsx")


def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ConvertDemo(unittest.TestCase):
    def test_round_trip(self):
        tn = load_module("tnresults", RESULTS)
        res = os.path.join(WORK, "demo_Res")
        shutil.rmtree(WORK, ignore_errors=True)
        shutil.copytree(os.path.join(RUN, "demo_Res"), res)
        names = sorted(os.listdir(res))
        packed = [n for n in names if n.startswith("demo") and n.endswith(PACKED)]
        self.assertTrue(any(n.endswith(".tqrx") for n in packed), names)
        streams = {n: tn.read_container(os.path.join(res, n)) for n in packed}
        others = {n: open(os.path.join(res, n), "rb").read() for n in names if n not in packed and n != "demo.rltx"}
        project = open(os.path.join(res, "demo.rltx"), "rb").read()

        r = subprocess.run([TOOL, os.path.join(res, "demo.rltx"), "plain"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        for n, stream in streams.items():
            self.assertFalse(os.path.exists(os.path.join(res, n)), n)
            with open(os.path.join(res, n[:-1]), "rb") as f:
                self.assertEqual(f.read(), stream, n)
        with open(os.path.join(res, "demo.rlt"), "rb") as f:
            self.assertEqual(f.read(), project)
        for n, data in others.items():
            with open(os.path.join(res, n), "rb") as f:
                self.assertEqual(f.read(), data, n)

        r = subprocess.run([TOOL, os.path.join(res, "demo.rlt"), "packed"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(res)), names)
        mesh = tn.read_mesh(os.path.join(RUN, "demo.mshx"))
        ncast = len(tn.cast_cells(mesh))
        for n, stream in streams.items():
            path = os.path.join(res, n)
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"_zifile_", n)
            self.assertEqual(tn.read_container(path), stream, n)
            if n.endswith((".tqrx", ".tqfx")):
                # The frame as the independent reader sees it: as in the solver's own file.
                self.assertEqual(tn.read_frame(path, ncast), tn.read_frame(os.path.join(RUN, "demo_Res", n), ncast), n)


def main():
    global TOOL, RESULTS, RUN, WORK
    TOOL, RESULTS, RUN, WORK = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1])


if __name__ == "__main__":
    main()
