#!/usr/bin/env python3
"""The collapse of a column of melt (makedemo --dambreak) through whole solver runs at 2, 1 and
0.5 mm cells (graded 1 : 1.5 : 1.25 along x, y and z), released from a pouring basin filled at
set-up and by a stopper in front of the same basin:

  * the front converges with the cell size: the change from 1 to 0.5 mm is smaller than the one
    from 2 to 1 mm, and the finest two grids lie within 2 % of each other;
  * the column released by the basin and the one released by the stopper move alike, within 3 %
    on each grid.

The front is the length of floor the melt covers, from the back wall, over the column's width
a (Z = x / a), at T = t sqrt(2 g / a) after the release; the column's height is the melt at the
back wall over its height at the start. The runs keep the flow solver's default criterion
(0.001) and its default pressure solve, the multigrid cycles: they leave an error well below
it, so what the runs show is the transport, the surface and the time step
(TN_DAMBREAK_CRITERION sets another criterion, TARNOVALIS_PRESSURE_MULTIGRID=0 the sweeps
alone, for studies). The tables are printed beside the surge front Martin
and Moyce measured (J.C. Martin, W.J. Moyce, Phil. Trans. R. Soc. Lond. A 244 (1952) 312-324,
the column of n^2 = 2 and a = 2.25 in).

Usage: dambreak_test.py <bin folder> <tnresults.py> <work folder> [unittest arguments]
"""
import concurrent.futures
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import unittest

BIN = RESULTS = WORK = None
RUN_LIMIT = 600  # seconds a run
CRITERION = os.environ.get("TN_DAMBREAK_CRITERION", "")  # the flow solver's; "" for its default
GRIDS = ("2", "1", "0.5")
RELEASES = ("basin", "stopper")
TIMES = [0.5 + 0.25 * k for k in range(12)]  # T = 0.5 .. 3.25
# Martin & Moyce (1952), surge front of the column n^2 = 2, a = 2.25 in: T, Z (the front passed
# marks half an inch apart).
MARTIN_MOYCE = [(0.41, 1.11), (0.84, 1.22), (1.19, 1.44), (1.43, 1.67), (1.63, 1.89), (1.83, 2.11), (1.98, 2.33),
                (2.20, 2.56), (2.32, 2.78), (2.51, 3.00), (2.65, 3.22), (2.83, 3.44), (2.98, 3.67), (3.11, 3.89),
                (3.33, 4.11)]


def load_results():
    spec = importlib.util.spec_from_file_location("tnresults", RESULTS)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def interpolate(points, x):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    raise AssertionError("T = %g lies outside the frames (%g to %g)" % (x, points[0][0], points[-1][0]))


def run(release, cell):
    """makedemo --dambreak and a headless run on one thread; the front and the column's height
    against T from the frames, read back independently."""
    folder = os.path.join(WORK, "%s_%s" % (release, cell))
    shutil.rmtree(folder, ignore_errors=True)
    criterion = ["--filling-criterion", CRITERION] if CRITERION else []
    r = subprocess.run([os.path.join(BIN, "makedemo"), folder, cell, "--dambreak", release] + criterion,
                       capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise AssertionError("makedemo --dambreak %s %s failed (%d): %s" % (release, cell, r.returncode, r.stderr))
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"), HOME=folder, LC_ALL="C")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "OMP_WAIT_POLICY", "GOMP_SPINCOUNT"):
        env.pop(name, None)
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, "demo.prpx"),
                        "-core", "1"], env=env, cwd=folder, capture_output=True, text=True, timeout=RUN_LIMIT)
    if r.returncode != 0:
        raise AssertionError("tncompute on %s ended with %d:\n%s" % (folder, r.returncode, r.stderr[-2000:]))
    results = load_results()
    with open(os.path.join(folder, "demo.json")) as f:
        setup = json.load(f)
    mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
    cells = results.cast_cells(mesh)
    floor = min(k for (i, j, k), _ in cells)
    back = min(i for (i, j, k), _ in cells)
    a, height = setup["column_mm"]
    res = os.path.join(folder, "demo_Res")
    front, column = [], []
    for name in sorted(f for f in os.listdir(res) if f.endswith((".tqr", ".tqrx"))):
        frame = results.read_frame(os.path.join(res, name), len(cells))
        fraction = results.frame_block(frame, 1)
        covered = sum(f * mesh["dx"][i] for ((i, j, k), _), f in zip(cells, fraction) if k == floor)
        held = sum(f * mesh["dz"][k] for ((i, j, k), _), f in zip(cells, fraction) if i == back)
        T = (frame["total_time"] - setup["release_s"]) * setup["time_scale_1_s"]
        front.append((T, covered / a))
        column.append((T, held / height))
    return [interpolate(front, T) for T in TIMES], [interpolate(column, T) for T in TIMES]


class DamBreak(unittest.TestCase):
    fronts = heights = None

    @classmethod
    def setUpClass(cls):
        jobs = [(release, cell) for release in RELEASES for cell in GRIDS]
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            done = dict(zip(jobs, pool.map(lambda job: run(*job), jobs)))
        cls.fronts = {job: z for job, (z, h) in done.items()}
        cls.heights = {job: h for job, (z, h) in done.items()}
        print("\nfront Z = x/a and column height H = h/2a against T = t sqrt(2g/a)")
        print("   T  " + "".join("  Z %-7s" % ("%s %s" % (r[0], c)) for r, c in jobs) + "  M&M  " +
              "".join("  H %-7s" % ("%s %s" % (r[0], c)) for r, c in jobs))
        for n, T in enumerate(TIMES):
            measured = "%6.2f " % interpolate(MARTIN_MOYCE, T) if T <= MARTIN_MOYCE[-1][0] else " " * 7
            print("%5.2f " % T + "".join("%11.3f" % cls.fronts[job][n] for job in jobs) + measured +
                  "".join("%11.3f" % cls.heights[job][n] for job in jobs))
        sys.stdout.flush()

    def test_front_converges_with_the_cell_size(self):
        for release in RELEASES:
            z2, z1, z05 = (self.fronts[(release, cell)] for cell in GRIDS)
            for n, T in enumerate(TIMES):
                with self.subTest(release=release, T=T):
                    self.assertLess(abs(z05[n] - z1[n]), abs(z1[n] - z2[n]) + 1e-3,
                                    "2, 1, 0.5 mm: %.3f %.3f %.3f" % (z2[n], z1[n], z05[n]))
                    self.assertLessEqual(abs(z05[n] - z1[n]), 0.02 * z05[n],
                                         "1 and 0.5 mm: %.3f %.3f" % (z1[n], z05[n]))

    def test_basin_and_stopper_release_the_column_alike(self):
        for cell in GRIDS:
            basin, stopper = self.fronts[("basin", cell)], self.fronts[("stopper", cell)]
            for n, T in enumerate(TIMES):
                with self.subTest(cell=cell, T=T):
                    self.assertLessEqual(abs(stopper[n] - basin[n]), 0.03 * basin[n],
                                         "basin %.3f, stopper %.3f" % (basin[n], stopper[n]))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    BIN, RESULTS, WORK = sys.argv[1:4]
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
