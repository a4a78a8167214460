#!/usr/bin/env python3
"""The air a free surface takes in, through whole tncompute runs of the modules demo (makedemo
--modules --vent, to the end of filling) on grids graded differently along x, y and z, each pair
at two cell sizes, read back with tnresults.py.

The vented cavity keeps its air near 1 atm, so the free surface takes in air at one rate per
cm2 and second (C0 times 298 K over the melt's temperature) and grows oxide film at the
generation rate per cm2 and second: the two totals at the end of filling integrate the same
open surface over the same time, so their ratio holds whatever surface the flow resolves on a
grid, as long as the air over it is pressed alike. Between 10 x 8 x 9 and 5 x 4 x 4.5 mm it
agrees within 8 % (3.0 %). (While a part-filled surface cell stood for a whole layer of its own
width under the surface, the air per film followed the cell size: 26 % apart.)

Not all of the vented plate's air is at 1 atm: the melt cuts the plate's top layer off from the
vent where it climbs the far wall, and that air is pressed (the intake follows its pressure).
How much of it, and for how long, follows the cells' height: over the surface that takes in
air, the intake per cm2 and second averages 0.61 C0 with cells 12 mm high and 0.81 C0 with
cells 4 mm high (8 x 9 mm across), so the air per film lies 37 % apart there (11.4 and 18.1;
as far apart with the pressure converged) and is not held. Both totals are carried with the melt and kept: at the end of
filling the fields hold what the surface took in to within 1 %. (The transport before, which
made and lost air and film where the melt filled and drained, put those two grids within 7 %.)

Usage: moduleintake_test.py <bin folder> <tnresults.py> <work folder>
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import unittest

BIN = RESULTS = WORK = None


def results():
    spec = importlib.util.spec_from_file_location("tnresults", RESULTS)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def air_per_film(cells_mm):
    """The air entrapped (the field summed over the cells' volumes, % cm3) over the oxide film
    (summed likewise) in the last frame of filling of the vented modules demo at `cells_mm`."""
    folder = os.path.join(WORK, "cells" + cells_mm.replace(",", "_"))
    shutil.rmtree(folder, ignore_errors=True)
    made = subprocess.run([os.path.join(BIN, "makedemo"), folder, "10", "--cell-sizes", cells_mm, "--modules", "--vent",
                           "--end-filling", "100"], capture_output=True, text=True, timeout=300)
    if made.returncode != 0:
        raise AssertionError("makedemo %s: %s" % (cells_mm, made.stderr))
    env = dict(os.environ, OMP_WAIT_POLICY="passive", HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"))
    env.pop("DISPLAY", None)
    solved = subprocess.run([os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core", "2"],
                            capture_output=True, text=True, timeout=600, env=env, cwd=folder)
    if solved.returncode != 0:
        raise AssertionError("tncompute %s: %s" % (cells_mm, solved.stderr[-2000:]))
    r = results()
    cells = r.cast_cells(r.read_mesh(os.path.join(folder, "demo.mshx")))
    res = os.path.join(folder, "demo_Res")
    last = None
    for name in sorted(n for n in os.listdir(res) if n.endswith(".tqrx")):
        blocks = dict((s, v) for s, _, v in r.read_frame(os.path.join(res, name), len(cells))["blocks"])
        if "module1" in blocks:
            last = blocks
    if last is None:
        raise AssertionError("%s: no frame while the melt flows" % cells_mm)

    def total(values):
        return sum(v * vol for v, (_, vol) in zip(values, cells))

    air, film = total(last["module1"]), total(last[16])
    if not (air > 0.0 and film > 0.0):
        raise AssertionError("%s: air %g, film %g" % (cells_mm, air, film))
    return air / film


class AirIntake(unittest.TestCase):
    PAIRS = [("10,8,9", "5,4,4.5")]

    def test_the_air_per_film_holds_on_two_cell_sizes(self):
        for coarse, fine in self.PAIRS:
            with self.subTest(cells=(coarse, fine)):
                a, b = air_per_film(coarse), air_per_film(fine)
                self.assertLess(abs(a - b), 0.08 * max(a, b),
                                "air per film %.4g at %s mm, %.4g at %s mm" % (a, coarse, b, fine))


if __name__ == "__main__":
    BIN, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
