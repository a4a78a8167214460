#!/usr/bin/env python3
"""Results a casting engineer relies on, each through a whole solver run of a small makedemo
fixture, with the figure it must give worked out here by hand:

  * PouringBasin: a basin of 20 x 20 x 60 mm on the sprue under each of its four controls
    (level kept, filled once, filled from a ladle to its target, switched by its level);
  * GateThatCannotPour: a pressure gate typed as a gauge pressure, and one a little above the
    atmosphere;
  * HeatStepControl: a sand-cast cube's heat step grows past solves that end at the precision
    floor, a tighter criterion costs steps within bounds, cooling without phase change and the
    centre's solidification time agree with small steps;
  * HeatStepTable: cubes of modulus 2.5 to 20 mm, two contacts, automatic against 0.1 s steps;
  * ModulePairs: every pair of makedemo's module options on the 10 mm demo;
  * ReadmeFigures: the README's figures of the 5 mm demo against a run;
  * EndOfSolidification: a run told to end at 100 % solid ends with every cast cell below the
    solidus;
  * EndConditionReported: a run ending on time, on full solidification and on its hottest
    cell's temperature is read back as completed through tnstream from its run log;
  * AirResult: the air the melt meets, sealed and with makedemo's vent;
  * FixedTemperatureFace: the run log names the coefficient a "Constant Temp." face acts
    through;
  * GrainModel: the deterministic grain model through filling and solidification leaves a grain
    density in every cast cell, none in the history without it;
  * VariableAirTemperature: a run with an air temperature per cast entity, whose end of filling
    empties the volume gate's cells, completes and holds the empty cells at that temperature.

Usage: demo_physics_test.py <bin folder> <tnresults.py> <demo_run_test.py> <work folder>
                            [unittest arguments]
"""
import functools
import json
import math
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


def make(name, cell, *options):
    out = os.path.join(WORK, name)
    shutil.rmtree(out, ignore_errors=True)
    r = subprocess.run([os.path.join(BIN, "makedemo"), out, cell, *options], capture_output=True, text=True,
                       timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo %s failed (%d): %s" % (" ".join(options), r.returncode, r.stderr))
    return out


@functools.lru_cache(maxsize=None)
def run(name, cell, *options, setup="demo.prpx"):
    """makedemo and a headless run, once per fixture; the folder, exit status and stderr."""
    folder = make(name, cell, *options)
    env = load_module("demo_run_test", RUN_TEST).solver_env(folder)
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, setup),
                        "-core", CORES], env=env, cwd=folder, capture_output=True, text=True, timeout=RUN_LIMIT)
    return folder, r.returncode, r.stderr


def run_ok(test, name, cell, *options, setup="demo.prpx"):
    folder, status, err = run(name, cell, *options, setup=setup)
    test.assertEqual(status, 0, "%s: exit status %d\n%s" % (name, status, "\n".join(err.splitlines()[-20:])))
    return folder


def run_log(folder):
    with open(os.path.join(folder, "demo_Res", "demo.inf"), "rb") as f:
        return f.read().decode("utf-8", "replace")


def progress(folder):
    """The progress table's lines as lists of numbers: step, step length, time, flow iterations,
    their total, filling %, heat iterations, their total, solid %, the computing time (h, m, s),
    inflow, then the optional columns in the header's order."""
    rows = []
    started = False
    for line in run_log(folder).splitlines():
        if "iter(F)  all(F)" in line:
            started = True
            continue
        if not started:
            continue
        parts = line.split()
        if not parts or not parts[0].isdigit():
            continue
        rows.append([float(p.rstrip("hms")) for p in parts])
    return rows


def mesh_and_frames(folder):
    results = load_module("tnresults", RESULTS)
    mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
    cells = results.cast_cells(mesh)
    res = os.path.join(folder, "demo_Res")
    frames = sorted((f for f in os.listdir(res) if f.endswith((".tqr", ".tqrx"))))
    decoded = [results.read_frame(os.path.join(res, f), len(cells)) for f in frames]
    history = [f for f in os.listdir(res) if f.endswith((".tqf", ".tqfx"))]
    hist = results.read_frame(os.path.join(res, history[0]), len(cells)) if history else None
    return results, mesh, cells, decoded, hist


def melt_by_part(mesh, cells, fractions):
    """Melt (cm3) per entity name from per-cast-cell fluid fractions."""
    out = {}
    for ((i, j, k), volume), f in zip(cells, fractions):
        name = mesh["entities"][mesh["cells"][(i, j, k)]]["name"]
        out[name] = out.get(name, 0.0) + f * volume
    return out


# The 10 mm demo: plate 300 cm3, ingate 4, runner 16 and sprue 32 make the 352 cm3 cavity; the
# top gate pours 50 cm/s over the 20 x 20 mm face it sits on: 200 cm3/s.
CAVITY = 352.0
INFLOW = 200.0
# The basin on the sprue: 2 x 2 x 6 cells of 1 cm3.
BASIN = 24.0
COL_INFLOW, COL_CUP = 12, 13


class PouringBasin(unittest.TestCase):
    """Each control through a whole run (10 mm cells): the basin fills or is filled, the melt
    reaches the cavity and the poured melt follows the basin's schedule."""

    def fixture(self, control, *extra):
        folder = run_ok(self, "basin_%d" % control, "10", "--basin", str(control), *extra)
        rows = progress(folder)
        self.assertTrue(rows, "no progress table")
        return folder, rows

    def test_level_kept_refills_the_basin_until_the_cavity_is_full(self):
        folder, rows = self.fixture(1)
        # Filled at the start to all but its top layer, 20 of 24 cm3, its own gate shut: the
        # basin is back at that level after every step and the gate pours nothing.
        self.assertAlmostEqual(rows[0][COL_CUP], 100.0 * 20.0 / BASIN, places=3)
        filling = [r for r in rows if r[5] < 100.0]
        self.assertTrue(all(r[COL_INFLOW] == 0.0 for r in rows))
        self.assertTrue(all(abs(r[COL_CUP] - rows[0][COL_CUP]) < 1e-3 for r in filling))
        results, mesh, cells, frames, hist = mesh_and_frames(folder)
        self.assertEqual(max(fr["filling_ratio"] for fr in frames), 1.0)
        self.assertIn("$FILL_END_TIME", results.read_rlt(os.path.join(folder, "demo_Res", "demo.rltx"))["keys"])

    def test_status_line_shows_the_rate_into_the_cavity_and_the_run_log_the_melt_through_the_basin(self):
        folder, _ = self.fixture(1)
        err = run("basin_1", "10", "--basin", "1")[2]
        log = run_log(folder)
        m = re.search(r"End of filling at ([0-9.]+) s: ([0-9.]+) cm3 of melt went through the pouring basin into "
                      r"the cavity, and ([0-9.]+) cm3 are left in the basin", log)
        self.assertIsNotNone(m, "no basin line at the end of filling")
        end, through, left = (float(g) for g in m.groups())
        added = float(re.search(r"filled up from the melt around them with ([0-9.]+) cm3", log).group(1))
        # All the cavity's melt came through the basin but what the fill-up added; the basin
        # keeps its level, 20 of its 24 cm3.
        self.assertAlmostEqual(through, CAVITY - added, delta=0.01 * CAVITY)
        self.assertAlmostEqual(left, 20.0, delta=0.05)
        # The gate is shut all along; while the cavity fills the status line shows what the
        # basin lets in, on average what went through over the time it took.
        rates = [float(r) for t, r in re.findall(r"Time : ([0-9.e+-]+) sec, .*?Flow Rate : ([0-9.e+-]+) cm\^3/s", err)
                 if 0.2 * end < float(t) < 0.8 * end]
        self.assertTrue(rates, "no status line while the cavity filled")
        mean = through / end
        self.assertTrue(all(0.5 * mean < r < 2.0 * mean for r in rates), (mean, rates))

    def test_basin_filled_once_drains_its_content_into_the_cavity(self):
        folder, rows = self.fixture(2)
        # Filled as for a kept level; the first step already lets a little through.
        self.assertAlmostEqual(rows[0][COL_CUP], 100.0 * 20.0 / BASIN, delta=0.05)
        self.assertTrue(all(r[COL_INFLOW] == 0.0 for r in rows))
        _, mesh, cells, _, hist = mesh_and_frames(folder)
        melt = melt_by_part(mesh, cells, results_block(hist, 2))
        # The 20 cm3 it started with, all in the casting at the end; the cavity is 5.7 % full.
        self.assertAlmostEqual(melt.get("Basin", 0.0), 0.0, delta=0.05)
        self.assertAlmostEqual(sum(melt.values()), 20.0, delta=0.2)
        self.assertAlmostEqual(rows[-1][5], 100.0 * 20.0 / CAVITY, delta=0.1)

    def test_ladle_fills_the_basin_to_its_target_and_the_gate_stays_shut(self):
        folder, rows = self.fixture(3)
        # Empty at the start; the gate pours 200 cm3/s until the poured melt passes 80 % of
        # the basin, 19.2 cm3, and is shut for good in the step after.
        self.assertAlmostEqual(rows[0][COL_CUP], 100.0 * INFLOW * rows[0][1] / BASIN, places=3)
        on = [i for i, r in enumerate(rows) if r[COL_INFLOW] > 0.0]
        self.assertEqual(on, list(range(len(on))), "the gate opened again after it was shut")
        poured = sum(rows[i][COL_INFLOW] * rows[i][1] for i in on)
        self.assertGreater(poured, 0.8 * BASIN)
        self.assertLessEqual(poured - rows[on[-1]][COL_INFLOW] * rows[on[-1]][1], 0.8 * BASIN)
        # What it poured is in the casting, and part of it reached the cavity.
        _, mesh, cells, _, hist = mesh_and_frames(folder)
        melt = melt_by_part(mesh, cells, results_block(hist, 2))
        self.assertAlmostEqual(sum(melt.values()), poured, delta=0.01 * poured)
        self.assertGreater(sum(v for k, v in melt.items() if k != "Basin"), 1.0)

    def test_level_switches_the_gate_off_above_its_target_and_on_below_nine_tenths(self):
        folder, rows = self.fixture(4)
        # The basin's level after each step decides the gate of the next: off once it passes
        # 80 %, on again once it falls below 72 %.
        filling = [r for r in rows if r[5] < 100.0]
        shut, offs = False, 0
        for before, after in zip(filling, filling[1:]):
            if not shut and before[COL_CUP] > 80.0:
                shut, offs = True, offs + 1
            elif shut and 72.0 > before[COL_CUP]:
                shut = False
            self.assertEqual(after[COL_INFLOW], 0.0 if shut else INFLOW, "step %d" % after[0])
        self.assertGreaterEqual(offs, 3)
        results, mesh, cells, frames, hist = mesh_and_frames(folder)
        self.assertEqual(max(fr["filling_ratio"] for fr in frames), 1.0)

    def test_run_without_filling_starts_with_the_casting_full_and_the_basin_at_its_level(self):
        folder = run_ok(self, "basin_heat_only", "10", "--run-mode", "4", "--basin", "2", "--basin-fill", "50")
        _, mesh, cells, frames, _ = mesh_and_frames(folder)
        first = min(frames, key=lambda fr: fr["total_time"])
        melt = melt_by_part(mesh, cells, results_block(first, 1))
        # Half of the 24 cm3 basin; the 352 cm3 below it full.
        self.assertAlmostEqual(melt["Basin"], 12.0, delta=0.05)
        self.assertAlmostEqual(sum(v for k, v in melt.items() if k != "Basin"), CAVITY, delta=1e-3)


def results_block(frame, slot):
    for s, _, values in frame["blocks"]:
        if s == slot:
            return values
    raise AssertionError("no slot %s in the frame" % slot)


class GateThatCannotPour(unittest.TestCase):
    """A pressure gate pours sqrt(2 (p - 101325 Pa) / rho) into the domain (rho of A356 at
    700 C: 2.40 g/cm3)."""

    def test_gauge_pressure_is_named_at_set_up_and_the_run_ends_with_an_error(self):
        folder, status, err = run("gauge_gate", "15", "--run-mode", "1", "--pressure-gate", "5000")
        self.assertNotEqual(status, 0)
        self.assertIn("No gate can pour melt into the cavity", err)
        log = run_log(folder)
        self.assertIn("Warning: gate 1 is a pressure gate whose pressure never exceeds 5000 Pa (absolute)", log)
        # The pressure reaches the solver as written, in dyn/cm2 and unsigned on the top face.
        self.assertIn("   5.00000e+04", log)
        self.assertEqual(log.count("Warning: gate 1 is a pressure gate"), 1)

    def test_gate_above_the_atmosphere_pours_at_its_bernoulli_speed(self):
        folder = run_ok(self, "pressure_gate", "15", "--run-mode", "1", "--pressure-gate", "102000")
        self.assertNotIn("is a pressure gate whose pressure never exceeds", run_log(folder))
        with open(os.path.join(folder, "demo.json")) as f:
            area = json.load(f)["gate_area_mm2"] / 100.0
        speed = math.sqrt(2.0 * (1020000.0 - 1013250.0) / 2.40)  # 75.0 cm/s
        first = progress(folder)[0]
        self.assertAlmostEqual(first[COL_INFLOW], speed * area, delta=0.01 * speed * area)


class HeatStepControl(unittest.TestCase):
    """The heat-only step follows the step's measured error: a solve that stops at the floor
    single precision sets is converged, the step grows while the time-discretisation error of
    the cast's heat loss stays below its target and shrinks when it passes it, and a tighter
    criterion costs steps in proportion to its fourth root (a cube of 40 mm at 8 mm cells)."""

    def steps(self, folder):
        return len(progress(folder))

    def test_a_criterion_below_the_precision_floor_still_lets_the_step_grow(self):
        # 1e-5 of the first estimate is below what float sums resolve: every solve ends at the
        # floor, converged, and the step grows past ten times the explicit limit.
        folder = run_ok(self, "cube_tight", "8", "--cube", "40", "--heat-criterion", "1e-5")
        factors = [r[-2] for r in progress(folder)]
        self.assertGreater(max(factors), 5.0, factors[:20])

    def test_a_ten_fold_tighter_criterion_costs_at_most_three_times_the_steps(self):
        counts = []
        for criterion in ("1e-2", "1e-3", "1e-4", "1e-6"):
            counts.append(self.steps(run_ok(self, "cube_criterion_" + criterion, "8", "--cube", "40",
                                             "--heat-criterion", criterion)))
        print("\nsteps of a 40 mm cube at criteria 1e-2, 1e-3, 1e-4, 1e-6: %s" % counts, file=sys.stderr)
        # Three ten-fold steps, then a hundred-fold one (two ten-folds: at most 9 times).
        for fewer, more, most in zip(counts, counts[1:], (3.0, 3.0, 9.0)):
            self.assertLessEqual(more, most * fewer, counts)

    def test_cooling_without_phase_change_takes_the_time_of_small_steps(self):
        """A 20 mm cube at 500 C (below the solidus) until its hottest cell is below 200 C."""
        options = ("--cube", "20", "--cube-temperature", "500", "--end-temperature", "200")
        auto = run_ok(self, "cube_no_phase", "4", *options)
        fixed = run_ok(self, "cube_no_phase_fixed", "4", *options, "--max-heat-step", "0.05")
        # The step that ends the run ends it near the end temperature; what is left is backward
        # Euler's lag in the cooling: within 2 %.
        a, b = progress(auto)[-1][2], progress(fixed)[-1][2]
        self.assertLess(abs(a / b - 1.0), 0.02, "%.4g s against %.4g s" % (a, b))
        n, earlier = self.steps(auto), EARLIER_STEPS["cooling"]
        print("\ncooling without phase change: %d steps (earlier control %d, x%.2f), %.2f s against %.2f s in "
              "%d steps of 0.05 s" % (n, earlier, n / earlier, a, b, self.steps(fixed)), file=sys.stderr)
        self.assertLessEqual(n, STEP_BOUND * earlier)

    def test_centre_solidification_time_does_not_depend_on_the_step(self):
        """With the default criterion (0.01) the step grows to tens of times the explicit
        limit; the centre still passes 558 C (3 K above the solidus), and the cube is solid,
        within 1 % of the times a converged run (criterion 1e-5, step at most 0.25 s) gives."""
        for size, cell in (("20", "4"), ("40", "8")):
            default = run_ok(self, "cube%s_default" % size, cell, "--cube", size)
            converged = run_ok(self, "cube%s_converged" % size, cell, "--cube", size, "--heat-criterion", "1e-5",
                               "--max-heat-step", "0.25")
            a, b = centre_crossing(default, 558.0), centre_crossing(converged, 558.0)
            self.assertLess(abs(a / b - 1.0), 0.01, "%s mm cube: %.4g s against %.4g s" % (size, a, b))
            a, b = progress(default)[-1][2], progress(converged)[-1][2]
            self.assertLess(abs(a / b - 1.0), 0.01, "%s mm cube solid: %.4g s against %.4g s" % (size, a, b))
            n, earlier = self.steps(default), EARLIER_STEPS["cube" + size]
            print("\n%s mm cube: %d steps (earlier control %d, x%.2f)" % (size, n, earlier, n / earlier),
                  file=sys.stderr)
            self.assertLessEqual(n, STEP_BOUND * earlier)


# The steps the heat step control before the error control (growth x1.1 after every solve below
# 50 iterations, whatever its error) took for the same automatic runs (2026-12-17): the control
# may take at most 1.5 times as many.
EARLIER_STEPS = {(15, None): 59, (15, "1e5"): 54, (30, None): 56, (30, "1e5"): 54, (60, None): 55, (60, "1e5"): 54,
                 (120, None): 55, (120, "1e5"): 54, "cube20": 54, "cube40": 52, "cooling": 62}
STEP_BOUND = 1.5


class HeatStepTable(unittest.TestCase):
    """Sand cubes of modulus 2.5 to 20 mm (edges 15 to 120 mm, six cells along each), with the
    default contact and a near-perfect one (1e5 W/m2K), at the automatic step and at fixed
    steps of 0.1 s: the automatic step's solidification time (the run's end, every cell below
    the solidus) and its centre's passage through 558 C stay within 1 % of the fixed step's, in
    at most 1.5 times the steps the earlier control took. The table with its step counts and the
    earlier control's goes to stderr."""

    def test_solidification_time_at_the_automatic_step(self):
        rows, failures = [], []
        for edge in (15, 30, 60, 120):
            for contact in (None, "1e5"):
                extra = ("--contact-htc", contact) if contact else ()
                found = {}
                for step in (None, "0.1"):
                    name = "table_%d_%s_%s" % (edge, contact or "default", step or "auto")
                    folder = run_ok(self, name, "%g" % (edge / 6.0), "--cube", str(edge), *extra,
                                    *(("--max-heat-step", step) if step else ()))
                    found[step] = (len(progress(folder)), progress(folder)[-1][2], centre_crossing(folder, 558.0))
                (n, end, centre), (nf, endf, centref) = found[None], found["0.1"]
                earlier = EARLIER_STEPS[(edge, contact)]
                rows.append("%4d mm  M %4.1f mm  contact %-7s  auto %4d steps (earlier control %3d, x%.2f) %8.2f s "
                            "(centre %8.2f s)   0.1 s %6d steps %8.2f s (centre %8.2f s)   %+.2f %%"
                            % (edge, edge / 6.0, contact or "default", n, earlier, n / earlier, end, centre, nf, endf,
                               centref, 100.0 * (end / endf - 1.0)))
                for what, x, y in (("solid", end, endf), ("centre", centre, centref)):
                    if abs(x / y - 1.0) >= 0.01:
                        failures.append("%d mm, contact %s, %s: %.4g s against %.4g s" % (edge, contact, what, x, y))
                if n > STEP_BOUND * earlier:
                    failures.append("%d mm, contact %s: %d steps, the earlier control's %d" % (edge, contact, n, earlier))
        print("\n" + "\n".join(rows), file=sys.stderr)
        self.assertFalse(failures, "\n".join(failures))


class ModulePairs(unittest.TestCase):
    """Every pair of makedemo's module options on the 10 mm demo, each run through filling and
    the first seconds after it (to 6 s): it ends with exit status 0, or makedemo refuses the
    pair with a message. The pouring basin with the grain model once stopped non-finite at the
    first step after filling."""

    OPTIONS = (("--exotherm",), ("--shrinkage",), ("--back-pressure",), ("--stopper",), ("--stalk",),
               ("--centrifugal",), ("--flow-tracing",), ("--misrun",), ("--core-gas",), ("--thermostat-channel",),
               ("--modules",), ("--basin", "1"), ("--mtsk",), ("--microstructure",))

    def test_every_pair_of_module_options_runs(self):
        import concurrent.futures
        import itertools

        def one(pair):
            options = tuple(o for opt in pair for o in opt)
            name = "pair" + "".join(options).replace("--", "_")
            out = os.path.join(WORK, name)
            shutil.rmtree(out, ignore_errors=True)
            r = subprocess.run([os.path.join(BIN, "makedemo"), out, "10", *options, "--end-time", "6"],
                               capture_output=True, text=True, timeout=600)
            if r.returncode != 0:
                return options, "refused", r.stderr.strip()
            env = load_module("demo_run_test", RUN_TEST).solver_env(out)
            r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file",
                                os.path.join(out, "demo.prpx"), "-core", "1"], env=env, cwd=out,
                               capture_output=True, text=True, timeout=RUN_LIMIT)
            return options, r.returncode, "\n".join(r.stderr.splitlines()[-3:])

        pairs = list(itertools.combinations(self.OPTIONS, 2))
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            outcomes = list(pool.map(one, pairs))
        refused = [(o, e) for o, status, e in outcomes if status == "refused"]
        failed = [(o, status, e) for o, status, e in outcomes if status not in ("refused", 0)]
        for options, message in refused:
            print("makedemo refuses %s: %s" % (" ".join(options), message), file=sys.stderr)
            self.assertTrue(message.startswith("makedemo: "), message)
        self.assertFalse(failed, "\n".join("%s: exit %s\n%s" % (" ".join(o), s, e) for o, s, e in failed))
        self.assertNotIn(("--basin", "1", "--mtsk"), [o for o, _ in refused])


class ReadmeFigures(unittest.TestCase):
    """The README's paragraph on the 5 mm demo quotes a run: the end of filling, the fill-up,
    the last status line and when the casting is fully solid. The run gives them (check_demo
    prints them)."""

    def test_the_readme_quotes_the_5_mm_demo_as_it_runs(self):
        folder = run_ok(self, "demo5_readme", "5")
        here = os.path.dirname(RUN_TEST)
        f = load_module("check_demo", os.path.join(here, "check_demo.py")).figures(folder)
        with open(os.path.join(here, "..", "..", "README.md"), encoding="utf-8") as readme:
            text = " ".join(readme.read().split())
        m = re.search(r"ends filling at ([0-9.]+) s with the cavity (\d+) % full, when the end-of-filling rule "
                      r"fills the last (\d+) cm³ \((\d+) %\)", text)
        self.assertIsNotNone(m, "the README's end-of-filling sentence")
        self.assertEqual(float(m.group(1)), round(f["fill_end"], 2))
        self.assertEqual(int(m.group(2)), round(f["full"]))
        self.assertEqual(int(m.group(3)), round(f["filled_up"]))
        self.assertEqual(int(m.group(4)), round(100.0 - f["full"]))
        m = re.search(r"fully solid after about (\d+) s", text)
        self.assertIsNotNone(m, "the README's solidification time")
        self.assertEqual(int(m.group(1)), round(f["solid_end"]))
        m = re.search(r"Iteration : (\d+), \.\.\., Time : ([0-9.]+) sec, \.\.\., Filling Rate : 100", text)
        self.assertIsNotNone(m, "the README's last status line")
        self.assertEqual(int(m.group(1)), f["last_step"])
        self.assertAlmostEqual(float(m.group(2)), f["solid_end"], delta=0.01)
        # The earlier heat step control took 481 steps for this run.
        print("\n5 mm demo: %d steps (earlier control 481, x%.2f)" % (f["last_step"], f["last_step"] / 481.0),
              file=sys.stderr)
        self.assertLessEqual(f["last_step"], STEP_BOUND * 481)


def centre_crossing(folder, level):
    """When the centre sensor's temperature falls through `level`, interpolated in time."""
    sensor = load_module("tnresults", RESULTS).read_sensor(os.path.join(folder, "demo_Res", "demo.sen"))
    previous = None
    for r in sensor["records"]:
        t = r["values"][0][-1]
        if previous and previous[1] >= level > t:
            return previous[0] + (r["time"] - previous[0]) * (previous[1] - level) / (previous[1] - t)
        previous = (r["time"], t)
    raise AssertionError("the centre never fell below %g C" % level)


class EndOfSolidification(unittest.TestCase):
    def test_a_run_to_full_solidification_ends_with_every_cast_cell_below_the_solidus(self):
        # The 10 mm demo: 352 cast cells, so the end allows 0.01 / 352 of the melt short of
        # 100 %; the alloy's solidus is 555 C.
        folder = run_ok(self, "demo_end", "10")
        _, mesh, cells, frames, _ = mesh_and_frames(folder)
        last = max(frames, key=lambda fr: fr["total_time"])
        self.assertGreaterEqual(last["solidified_ratio"], 1.0 - 0.01 / len(cells))
        temperatures = results_block(last, 6)
        ibar, jbar = last["ibar"], last["jbar"]
        hottest = max(temperatures[i + ibar * (j + jbar * k)] for (i, j, k), _ in cells)
        # The melt the end allows leaves a cell at most a few hundredths of a degree above it.
        self.assertLess(hottest, 555.05)


class EndConditionReported(unittest.TestCase):
    """A batch runner reads a run's completion through tnstream from the run log's last line:
    the line must carry the values the run's end was decided on."""

    def completion(self, folder):
        r = subprocess.run([os.path.join(BIN, "tnstream_probe"), "setup", os.path.join(folder, "demo.prpx")],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        return dict(line.split(" ", 1) for line in r.stdout.splitlines())["completed"] == "1"

    def test_every_end_type_is_read_back_as_completed_from_the_last_line(self):
        # end type, fixture, the column of the progress table and the test it must pass on the
        # last line and fail on the line before (the run stops in the first step that meets it).
        cases = [
            ("time 3 s", ("10", "--end-time", "3"), 2, lambda v: v > 3.0),
            ("filling 50 %", ("10", "--end-filling", "50"), 5, lambda v: v >= 50.0),
            ("full solidification", ("5", "--cube", "20"), 8, lambda v: v >= 100.0),
            ("hottest cell below 550 C", ("5", "--cube", "20", "--end-temperature", "550"), 13, lambda v: v < 550.0),
        ]
        for name, options, column, met in cases:
            with self.subTest(name):
                folder = run_ok(self, "end_" + name.split()[0], *options)
                rows = progress(folder)
                self.assertTrue(met(rows[-1][column]), rows[-1])
                self.assertFalse(met(rows[-2][column]), rows[-2])
                self.assertTrue(self.completion(folder), rows[-1])


class AirResult(unittest.TestCase):
    """The air the melt meets, from tnbackpress at the end of a filling run: the sealed demo
    (its only opening is the gate the melt comes through) presses its air to several
    atmospheres; with makedemo's vent the air leaves through the outlet on top and about half of
    the casting meets it within a percent of one atmosphere."""

    def air(self, name, *options):
        folder = run_ok(self, name, "10", "--run-mode", "1", *options)
        self.assertIn("The back-pressure tool ended with exit code 0.", run_log(folder))
        check = load_module("tnresults", RESULTS)
        res = os.path.join(folder, "demo_Res")
        data = check.read_container(os.path.join(res, "demo0001.aemx"))
        import numpy as np
        p = np.frombuffer(data, "<f4")
        return p[p > 0] / 1013250.0

    def test_a_vented_plate_meets_air_at_one_atmosphere_a_sealed_one_pressed_air(self):
        import numpy as np
        sealed, vented = self.air("air_sealed"), self.air("air_vented", "--vent")
        self.assertGreater(float(np.median(sealed)), 2.0)
        # About half the plate meets air at the outlet's pressure (the floor layer and the vent:
        # 183 to 185 of 368 cells whichever the pressure solve, converged or not); the top layer,
        # which the melt cuts off from the vent where it climbs the far wall, is pressed as in a
        # sealed cavity (there 8 of 352 cells stay within 1 %). The median sits on the border of
        # the two, so the share is held, not the median.
        self.assertGreater(float((vented <= 1.01).mean()), 0.4)
        self.assertLess(float((sealed <= 1.01).mean()), 0.1)
        # The vented air reads its outlet's pressure, to the few millionths of an atmosphere by
        # which air comes in while the melt gives it room; only a pocket cut off from the vent
        # that the melt gives room expands further below it (Boyle's law: no air comes from
        # nowhere), a cell or two of the plate.
        self.assertLessEqual(float((vented < 1.0 - 1e-4).mean()), 0.01)


class FixedTemperatureFace(unittest.TestCase):
    def test_the_run_log_names_the_coefficient_the_face_acts_through(self):
        # The X- face of a cube's sand box at 260 C: the sand meets the air outside the face
        # through the default sand-air coefficient, 10 W/m2K.
        folder = run_ok(self, "fixed_face", "10", "--cube", "20", "--fixed-face-temperature", "260")
        lines = [l for l in run_log(folder).splitlines() if "holds a fixed temperature" in l]
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"the X- face .* entity 2 \(Silica sand, resin-bonded\) and entity 0 .*, 10 W/m2K")


class GrainModel(unittest.TestCase):
    """makedemo --mtsk (Al-Si defaults: at most 5e6 nuclei) beside the parametric model, which
    puts the grain density in the history result; cells graded differently along x, y and z."""

    def test_every_cast_cell_ends_with_a_grain_density_of_its_own(self):
        folder = run_ok(self, "grains", "10", "--cell-sizes", "12,10,8", "--microstructure", "--mtsk")
        _, _, cells, _, hist = mesh_and_frames(folder)
        self.assertIsNotNone(hist, "no history result")
        density = results_block(hist, 11)
        self.assertEqual(len(density), len(cells))
        self.assertTrue(all(0.0 < d <= 5.0e6 for d in density), (min(density), max(density)))
        # Each cell's own undercooling sets its count: cells chilled by the sand while the
        # cavity fills nucleate more grains than the slowly cooled plate's middle.
        self.assertGreater(max(density), 2.0 * min(density))

    def test_without_the_grain_model_the_history_holds_no_grain_density(self):
        folder = run_ok(self, "no_grains", "10", "--cell-sizes", "12,10,8", "--microstructure")
        hist = mesh_and_frames(folder)[4]
        slots = [s for s, _, _ in hist["blocks"]]
        self.assertIn(4, slots)
        self.assertNotIn(11, slots)


class VariableAirTemperature(unittest.TestCase):
    """makedemo --air-temperature puts a constant air temperature for each cast entity into the
    text set-up. With a volume gate the end of filling empties the gate's cells, and the cast cells
    found empty then return to their entity's initial temperature; cells graded 12/10/8 mm."""

    AIR = 300.0

    def test_run_with_emptied_cast_cells_completes_and_holds_empty_cells_at_the_air_temperature(self):
        folder = run_ok(self, "air_temperature", "10", "--cell-sizes", "12,10,8", "--volume-gate",
                        "--air-temperature", "%g" % self.AIR, setup="demo.prp")
        self.assertIn("Ent #005 Air Temperature", run_log(folder))
        _, mesh, cells, frames, _ = mesh_and_frames(folder)
        last = max(frames, key=lambda fr: fr["total_time"])
        self.assertGreaterEqual(last["solidified_ratio"], 1.0 - 0.01 / len(cells))
        # While the cavity fills, every empty cast cell sits at the air temperature (without the
        # table they start at the 25 C of the air and warm beside the melt).
        filling = [fr for fr in frames if 0.0 < fr["filling_ratio"] < 1.0]
        self.assertTrue(filling, "no frame during filling")
        for fr in filling:
            ibar, jbar = fr["ibar"], fr["jbar"]
            temperature, fraction = results_block(fr, 6), results_block(fr, 1)
            empty = [temperature[i + ibar * (j + jbar * k)] for ((i, j, k), _), f in zip(cells, fraction) if f <= 0.0]
            self.assertTrue(empty, "no empty cast cell at %g %% filled" % (100.0 * fr["filling_ratio"]))
            self.assertTrue(all(abs(t - self.AIR) < 0.01 for t in empty), (min(empty), max(empty)))
        # After filling the volume gate's cells are empty: the cells the fill stage found empty.
        solidifying = [fr for fr in frames if fr["solidified_ratio"] > 0.0]
        self.assertTrue(solidifying, "no frame after filling")
        gate = [n for n, ((i, j, k), _) in enumerate(cells)
                if mesh["entities"][mesh["cells"][(i, j, k)]]["name"] == "Volume gate"]
        self.assertTrue(gate)
        for fr in solidifying:
            fraction = results_block(fr, 1)
            self.assertEqual([fraction[n] for n in gate], [0.0] * len(gate))


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    BIN, RESULTS, RUN_TEST, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
