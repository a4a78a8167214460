#!/usr/bin/env python3
"""The air back-pressure result of the whole demo run (the DemoRun fixture): the solver started
tnbackpress at the end of filling, logged exit code 0 and packed the result. The field, read
with numpy, has one float32 per mesh cell: 0 outside the cast, and in the cast the pressure the
melt met, between the tool's limits.

Usage: tnbackpress_demo_test.py <demo run folder> <check_demo.py>
"""
import importlib.util
import os
import sys
import unittest

import numpy as np

FOLDER = CHECK = None


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class DemoAirPressure(unittest.TestCase):
    def test_the_demo_run_ends_with_an_air_pressure_result(self):
        check = load("check_demo", CHECK)
        res = os.path.join(FOLDER, "demo_Res")
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        self.assertIn("The back-pressure tool ended with exit code 0.", log)
        path = next((os.path.join(res, "demo0001" + e) for e in (".aemx", ".aem")
                     if os.path.exists(os.path.join(res, "demo0001" + e))), None)
        self.assertIsNotNone(path, "no demo0001.aem or .aemx in " + res)
        mesh = check.Mesh(os.path.join(FOLDER, "demo.mshx"))
        data = check.read_container(path)
        if path.endswith(".aem"):
            field = np.fromfile(path, dtype="<f4")
        else:
            field = np.frombuffer(data, dtype="<f4")
        nx, ny, nz = mesh.ibar, mesh.jbar, mesh.kbar
        self.assertEqual(field.size, nx * ny * nz)
        p = field.reshape(nz, ny, nx).transpose(2, 1, 0)
        cast = np.zeros((nx, ny, nz), bool)
        for cell in mesh.cast:
            cast[cell] = True
        self.assertTrue(cast.any())
        np.testing.assert_array_equal(p[~cast], 0)
        self.assertTrue(np.all(p[cast] >= 10) and np.all(p[cast] <= 1.01325e8), (p[cast].min(), p[cast].max()))
        # The melt that came first met the air at one atmosphere; the air ahead of it was pressed.
        self.assertAlmostEqual(float(p[cast].min()), 1013250.0, delta=1013250.0 * 0.05)
        self.assertGreater(float(p[cast].max()), 1013250.0)


if __name__ == "__main__":
    FOLDER, CHECK = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
