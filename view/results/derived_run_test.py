#!/usr/bin/env python3
"""The derived final results from solver output to the post-processor's numbers: makedemo with
the microstructure and MT-SK models on, at cells graded differently along x, y and z, run
through tncompute; the post-processor's loader (tn_view_results_dump) against values computed
here with numpy from the raw final frame read by the independent reader.

Usage: derived_run_test.py <bin folder> <tnresults.py> <work folder>
"""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import unittest

import numpy as np

BIN = RESULTS = WORK = None


def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The whole-demo test's solver run (its environment: no display, settings in the folder).
DEMO_RUN_TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "demo",
                             "demo_run_test.py")


def solve(folder, *makedemo_options):
    """makedemo at 10 mm cells graded differently along x, y and z, run through tncompute."""
    return load_module("demo_run_test", DEMO_RUN_TEST).make_and_run(BIN, folder, "10", "--cell-sizes", "10,8,6",
                                                                    *makedemo_options)


class DerivedFinals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = os.path.join(WORK, "run")
        project = solve(folder, "--microstructure", "--mtsk")
        r = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), project], capture_output=True, text=True,
                           timeout=600, env=dict(os.environ, LC_ALL="C"))
        if r.returncode != 0:
            raise AssertionError("dump failed (%d): %s" % (r.returncode, r.stderr))
        cls.data = json.loads(r.stdout)
        tn = load_module("tnresults", RESULTS)
        mesh = tn.read_mesh(os.path.join(folder, "demo.mshx"))
        final = tn.read_frame(os.path.join(folder, "demo_Res", "demo0001.tqfx"), len(tn.cast_cells(mesh)))
        # The independent reader counts the slots from 1, the post-processor from 0.
        cls.liquidus_time = np.array(tn.frame_block(final, 4), dtype=np.float32)
        cls.solidus_time = np.array(tn.frame_block(final, 5), dtype=np.float32)

    def derived(self, result_type):
        values = self.data["derived"].get(str(result_type))
        self.assertIsNotNone(values, "final type %d was not loaded: %s" % (result_type, self.data["final_loaded"]))
        return np.array(values, dtype=np.float32)

    def test_local_solidification_time_and_cooling_rate_over_it(self):
        lst = self.derived(18)
        valid = lst != -1
        self.assertGreater(valid.sum(), 100)
        np.testing.assert_allclose(lst[valid], (self.solidus_time - self.liquidus_time)[valid], rtol=1e-6)
        # Cells whose liquidus time lies far from 0 (seconds after the start, a tenth of their
        # solidus time) show the difference to a rate over the solidus time alone.
        late = valid & (self.liquidus_time > 0.08 * self.solidus_time) & (self.liquidus_time > 5)
        self.assertGreater(late.sum(), 10, "no cell reaches its liquidus late")
        p = self.data["properties"]
        freezing = np.float32(p["LIQUIDUS_TEMPERATURE"]) - np.float32(p["SOLIDUS_TEMPERATURE"])
        self.assertGreater(freezing, 0)
        rate = self.derived(5)
        expected = freezing / (self.solidus_time - self.liquidus_time)
        np.testing.assert_allclose(rate[valid], expected[valid], rtol=1e-5)
        self.assertTrue(np.all(rate[late] > 1.08 * (freezing / self.solidus_time[late])))


if __name__ == "__main__":
    BIN, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
