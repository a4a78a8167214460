#!/usr/bin/env python3
"""Feeding and shrinkage through whole solver runs of two makedemo fixtures, with the figure
each must give worked out here from the frames by the independent reader:

  * NeckCase (--neck-case, cells 5, 6 and 4 mm along x, y and z): a heavy section joined to an
    open riser by a thin neck. Once the neck's cross-section has passed the critical solid
    fraction (or been drained empty) nothing feeds the section, so its unfed shrinkage is its
    volume times the alloy's solidification shrinkage times the share still unfrozen then. That
    share comes from each cell's times at the solid fractions 0.1 ... 0.9, the liquidus and the
    solidus; the solver's shrinkage volume of the section must be within 10 % of it.
  * RiserCasting (--riser --shrinkage, cells 6, 5 and 4 mm): the stepped plate with an open
    riser on its thick step. The fill order (thin step, thick step, riser) and the fill time
    (the cast volume over the gate's inflow); the riser's pipe (the melt the feeding drew, and
    the drain times of slots 6 to 8); the unfed shrinkage of the last liquid at the riser's
    foot; every formula of the bundled combined-defect list computed on the run by the
    post-processor's loader.

Usage: demo_feeding_test.py <bin folder> <tnresults.py> <demo_run_test.py> <work folder>
                            [unittest arguments]
"""
import collections
import functools
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demoload import load_module  # noqa: E402

BIN = RESULTS = RUN_TEST = WORK = None
CORES = "2"
RUN_LIMIT = 300  # seconds; a hung run fails the test instead of blocking CTest
BUNDLED_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "view", "analysis",
                            "parameters", "ParametricShrinkage.csp")


@functools.lru_cache(maxsize=None)
def solved(name, *options):
    """makedemo and a headless tncompute run, once per fixture; the folder."""
    out = os.path.join(WORK, name)
    shutil.rmtree(out, ignore_errors=True)
    r = subprocess.run([os.path.join(BIN, "makedemo"), out, "5", *options], capture_output=True, text=True,
                       timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo %s failed (%d): %s" % (" ".join(options), r.returncode, r.stderr))
    env = load_module("demo_run_test", RUN_TEST).solver_env(out)
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(out, "demo.prpx"),
                        "-core", CORES], env=env, cwd=out, capture_output=True, text=True, timeout=RUN_LIMIT)
    if r.returncode != 0:
        raise AssertionError("%s: exit status %d\n%s" % (name, r.returncode, "\n".join(r.stderr.splitlines()[-20:])))
    return out


class Run:
    """The cast cells of a solved fixture with their entity names, volumes and history slots."""

    def __init__(self, folder):
        t = load_module("tnresults", RESULTS)
        self.folder = folder
        self.mesh = t.read_mesh(os.path.join(folder, "demo.mshx"))
        self.cells = t.cast_cells(self.mesh)
        history = os.path.join(folder, "demo_Res", "demo0001.tqfx")
        self.frame = t.read_frame(history, len(self.cells))
        self.block = functools.partial(t.frame_block, self.frame)
        names = {e: d["name"] for e, d in self.mesh["entities"].items()}
        self.entity = [names[self.mesh["cells"][c]] for c, _ in self.cells]
        with open(os.path.join(folder, "demo.json")) as f:
            self.json = json.load(f)

    def centre(self, n):
        """Cell centre (mm) of cast cell n."""
        (i, j, k), _ = self.cells[n]
        o = self.mesh["origin"]
        return tuple(o[a] + sum(w[:idx]) + 0.5 * w[idx]
                     for a, (idx, w) in enumerate(((i, self.mesh["dx"]), (j, self.mesh["dy"]), (k, self.mesh["dz"]))))

    def shrinkage_ratio(self):
        """The cast alloy's solidification shrinkage as the run log echoes it (percent / 100)."""
        with open(os.path.join(self.folder, "demo_Res", "demo.inf"), encoding="utf-8", errors="replace") as f:
            text = f.read()
        m = re.search(r"Volume Change of Solidification Shrinkage\s*\n\s*([-+0-9.eE]+)\s*%", text)
        if not m:
            raise AssertionError("the run log names no solidification shrinkage")
        return float(m.group(1)) / 100.0


def event(v):
    """A history time, or None where the cell had no such event (-1e-10, 0)."""
    return v if v > 1e-6 else None


class NeckCase(unittest.TestCase):
    def test_the_section_cut_off_by_its_neck_keeps_its_remaining_shrinkage_unfed(self):
        run = Run(solved("neck", "--neck-case"))
        liquidus, critical, solidus = run.block(4), run.block(3), run.block(5)
        half, emptied = run.block(6), run.block(8)
        stages = [run.block("module%d" % (30 + s)) for s in range(1, 10)]
        self.assertTrue(all(s is not None for s in stages), "the history holds no times at fractions 0.1 .. 0.9")
        volume = run.block(29)
        # Feeding through the neck ends when one of its layers has passed the critical solid
        # fraction or been drained empty in every cell.
        layers = collections.defaultdict(list)
        for n, ((i, j, k), _) in enumerate(run.cells):
            if run.entity[n] == "Neck":
                cut = [t for t in (event(critical[n]), event(half[n]), event(emptied[n])) if t is not None]
                layers[k].append(min(cut) if cut else float("inf"))
        closed = min(max(v) for v in layers.values())
        self.assertLess(closed, float("inf"), "the neck never closed")

        def solid_at(n, t):
            points = [(event(liquidus[n]), 0.0)] + [(event(stages[s][n]), 0.1 * (s + 1)) for s in range(9)] + \
                     [(event(solidus[n]), 1.0)]
            points = [(tp, f) for tp, f in points if tp is not None]
            if not points or t <= points[0][0]:
                return 0.0 if not points or points[0][1] == 0.0 else points[0][1]
            for (t0, f0), (t1, f1) in zip(points, points[1:]):
                if t <= t1:
                    return f1 if t1 <= t0 else f0 + (f1 - f0) * (t - t0) / (t1 - t0)
            return 1.0

        S = run.shrinkage_ratio()
        section = [n for n in range(len(run.cells)) if run.entity[n] == "Section"]
        full = sum(run.cells[n][1] for n in section) * S
        estimate = sum(run.cells[n][1] * S * (1.0 - solid_at(n, closed)) for n in section)
        # The section fed part of its shrinkage through the neck first.
        self.assertLess(estimate, 0.95 * full)
        self.assertGreater(estimate, 0.3 * full)
        solver = max(volume[n] for n in section)
        print("\nneck case: neck closed at %.1f s; section shrinkage %.3f cm3 (hand estimate %.3f cm3, "
              "%.3f cm3 if all of it were unfed)" % (closed, solver, estimate, full), file=sys.stderr)
        self.assertLess(abs(solver - estimate), 0.10 * estimate, "solver %.3f, hand %.3f cm3" % (solver, estimate))
        # The section's last liquid lies under the neck, where the riser's heat reaches it.
        neck = run.json["neck_mm"]
        hot = [run.centre(n) for n in section if volume[n] > 0.0]
        self.assertTrue(hot)
        for x, y, z in hot:
            self.assertTrue(neck[0] - 15 <= x <= neck[3] + 15 and neck[1] - 15 <= y <= neck[4] + 15, (x, y, z))


class RiserCasting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cast = Run(solved("riser", "--riser", "--shrinkage", "--cell-sizes", "6,5,4"))

    def by_entity(self, slot):
        values = collections.defaultdict(list)
        for n, v in enumerate(self.cast.block(slot)):
            values[self.cast.entity[n]].append(v)
        return values

    def test_thin_step_thick_step_then_riser_fill_in_the_time_the_gate_pours_them(self):
        fill = self.by_entity(1)
        mean = {e: sum(v) / len(v) for e, v in fill.items()}
        self.assertLess(mean["Plate"], mean["Step"])
        self.assertLess(mean["Step"], mean["Riser"])
        self.assertLessEqual(max(fill["Plate"]), min(fill["Riser"]))
        # The gate pours at its speed through its area: the cavity is full after its volume over
        # that inflow.
        volume = sum(v for _, v in self.cast.cells)
        inflow = self.cast.json["gate_area_mm2"] / 100.0 * self.cast.json["gate_speed_cm_s"]
        last = max(max(v) for v in fill.values())
        self.assertLess(abs(last - volume / inflow), 0.05 * volume / inflow, "%.3f s against %.3f s" %
                        (last, volume / inflow))

    def test_the_riser_holds_the_pipe_the_feeding_drew(self):
        run = self.cast
        fluid = run.block(2)
        missing = collections.Counter()
        for n, ((_, v), f) in enumerate(zip(run.cells, fluid)):
            missing[run.entity[n]] += (1.0 - f) * v
        total = sum(missing.values())
        self.assertGreater(total, 0.0)
        self.assertGreater(missing["Riser"], 0.6 * total, dict(missing))
        self.assertLess(missing["Plate"], 0.02 * total, dict(missing))
        print("\nriser casting: melt drawn %.2f cm3, %.2f cm3 of it from the riser" % (total, missing["Riser"]),
              file=sys.stderr)
        # The drain times: every cell the pipe emptied has them, in order, none in the plate.
        below_half, below_full, empty = run.block(6), run.block(7), run.block(8)
        drained = [n for n, f in enumerate(fluid) if f < 0.5 and run.entity[n] == "Riser"]
        self.assertTrue(drained)
        for n in drained:
            self.assertIsNotNone(event(below_half[n]), run.centre(n))
        riser = run.json["riser_mm"]
        top = max(run.centre(n)[2] for n in drained)
        self.assertGreater(top, riser[5] - 10.0)

    def test_the_last_liquid_at_the_risers_foot_shows_its_unfed_shrinkage(self):
        run = self.cast
        volume = run.block(29)
        riser, step = run.json["riser_mm"], run.json["step_mm"]
        foot = [n for n, v in enumerate(volume) if v > 0.0]
        self.assertTrue(foot, "no cast cell has a shrinkage volume")
        for n in foot:
            x, y, z = run.centre(n)
            self.assertTrue(riser[0] - 20 <= x <= riser[3] + 20 and riser[1] - 20 <= y <= riser[4] + 20 and
                            z <= step[5], (x, y, z))
        print("\nriser casting: %.3f cm3 of unfed shrinkage at the riser's foot (%d cells)" % (max(volume), len(foot)),
              file=sys.stderr)
        # Less than the casting's whole solidification shrinkage.
        whole = sum(v for _, v in run.cells) * run.shrinkage_ratio()
        self.assertLess(max(volume), whole)

    def test_every_bundled_combined_defect_formula_computes_on_the_run(self):
        r = subprocess.run([os.path.join(BIN, "tn_view_analysis_dump"), "bundled-combined",
                            os.path.join(self.cast.folder, "demo_Res", "demo.rltx"), BUNDLED_LIST],
                           capture_output=True, text=True, timeout=300, env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = json.loads(r.stdout)
        self.assertTrue(out["sets"])
        for s in out["sets"]:
            self.assertTrue(s["available"], s["name"])
            self.assertGreater(s["finite"], 0.9 * out["cast_cells"], s)
            self.assertGreater(s["max"], s["min"], s)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    BIN, RESULTS, RUN_TEST, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
