#!/usr/bin/env python3
"""The projects makedemo writes: their set-up files decode with the independent reader, and the
solver's input step (demo_inputcheck, the same step tncompute runs first) reads back what each
variant asked for: run mode, run loop classification, materials, gate, frames, pours, cycles.

Usage: demo_project_test.py <bin folder> <decode_setup.py> <work folder>
"""
import json
import os
import shutil
import subprocess
import sys
import unittest

BIN = DECODE = WORK = None


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=600, **kw)


def make(name, *options, cell="10"):
    """makedemo into WORK/name (fresh); returns the folder."""
    out = os.path.join(WORK, name)
    shutil.rmtree(out, ignore_errors=True)
    r = run([os.path.join(BIN, "makedemo"), out, cell, "--text-setup", *options])
    if r.returncode != 0:
        raise AssertionError("makedemo %s failed (%d):\n%s%s" % (" ".join(options), r.returncode, r.stdout, r.stderr))
    return out


def input_facts(folder):
    r = run([os.path.join(BIN, "demo_inputcheck"), os.path.join(folder, "demo.prpx")])
    if r.returncode != 0:
        raise AssertionError("the input step refused %s:\n%s%s" % (folder, r.stdout, r.stderr))
    facts = {}
    for line in r.stdout.splitlines():
        key, _, value = line.partition(" ")
        facts.setdefault(key, []).append(value)
    return facts


def one(facts, key):
    return facts[key][0]


class DemoProject(unittest.TestCase):
    """The demo itself at 10 mm cells: every value the main job relies on."""

    @classmethod
    def setUpClass(cls):
        cls.folder = make("demo")
        cls.facts = input_facts(cls.folder)
        with open(os.path.join(cls.folder, "demo.json")) as f:
            cls.demo = json.load(f)

    def test_companions_written_and_decoded(self):
        for ext in (".gscx", ".prpx", ".pxm", ".prp", ".mshx", ".xml"):
            self.assertTrue(os.path.exists(os.path.join(self.folder, "demo" + ext)), ext)
        r = run([sys.executable, DECODE, self.folder])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_run_conditions(self):
        f = self.facts
        self.assertEqual(one(f, "run_mode"), "5")
        self.assertEqual(one(f, "process_type"), "0")
        self.assertEqual(one(f, "solidification_with_flow"), "0")
        self.assertEqual(one(f, "end"), "2 100")  # solidified fraction 100 % (the solver's numbering)
        self.assertEqual(one(f, "additional_pours"), "0")
        self.assertEqual(one(f, "cycles"), "0")
        self.assertEqual(one(f, "frames_filling").split(), ["%g" % (k / 10) for k in range(1, 11)])
        self.assertEqual(one(f, "frames_solid").split(), ["%g" % (k / 5) for k in range(1, 6)])

    def test_materials_and_temperatures(self):
        names = {}
        for line in self.facts["material"]:
            number, temperature, name = line.split(" ", 2)
            names.setdefault(name, []).append(float(temperature))
        self.assertEqual(names.get("AlSi7Mg0.3 (A356)"), [700.0] * 4)  # plate, ingate, runner, sprue
        self.assertEqual(names.get("Silica sand, resin-bonded"), [25.0])
        self.assertEqual(names.get("Air"), [25.0])
        self.assertEqual(one(self.facts, "cast_entities"), "4")

    def test_gate_pours_downwards_at_the_demo_speed(self):
        self.assertEqual(one(self.facts, "gates"), "1")
        g = one(self.facts, "gate").split()
        self.assertEqual(g[:3], ["1", "kind", "0"])  # velocity gate
        vx, vy, vz = (float(v) for v in g[4:7])
        self.assertEqual((vx, vy), (0.0, 0.0))
        self.assertAlmostEqual(vz, -self.demo["gate_speed_cm_s"], places=3)
        self.assertAlmostEqual(float(g[8]), self.demo["pouring_temperature_c"], places=3)
        self.assertAlmostEqual(self.demo["gate_area_mm2"], 20.0 * 20.0, places=3)

    def test_reopened_and_saved_again_gives_the_solver_the_same_input(self):
        again = os.path.join(WORK, "demo_reopened")
        shutil.rmtree(again, ignore_errors=True)
        r = run([os.path.join(BIN, "demo_reopen"), os.path.join(self.folder, "demo.gscx"),
                 os.path.join(again, "demo.gscx")])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(input_facts(again), self.facts)

    def test_grid_covers_mould_box(self):
        # 150 + 60 + 2 x 30 by 100 + 2 x 30 by 100 + 30 mm at 10 mm cells, a border cell each side.
        self.assertEqual(one(self.facts, "grid"), "29 18 15")  # with the border cells


class RunModeFixtures(unittest.TestCase):
    """One small project per run loop, from the same generator."""

    CASES = [
        # name, options, run mode, process type, solidification with flow, cycles line
        ("filling", ["--run-mode", "1"], "1", "0", "0", "0"),
        ("filling_heat", ["--run-mode", "2"], "2", "0", "0", "0"),
        ("transient", ["--run-mode", "3"], "3", "0", "0", "0"),
        ("solidification", ["--run-mode", "4"], "4", "0", "0", "0"),
        ("solidification_flow", ["--run-mode", "4", "--feeding-flow"], "3", "0", "1", "0"),
        ("pours", ["--pours", "3,6"], "5", "2", "0", "0"),
        ("pours_transient", ["--run-mode", "3", "--pours", "3"], "3", "2", "0", "0"),
        ("cycles", ["--cycles", "2"], "5", "1", "0", "2 5 5"),
        ("heat_only_cycles", ["--heat-only-cycles", "1", "--cycles", "1"], "5", "1", "0", "2 4 5"),
    ]

    def test_each_run_loop_has_its_fixture(self):
        for name, options, mode, ptype, raised, cycles in self.CASES:
            with self.subTest(name):
                folder = make(name, *options, cell="15")
                r = run([sys.executable, DECODE, folder])
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                f = input_facts(folder)
                self.assertEqual(one(f, "run_mode"), mode)
                self.assertEqual(one(f, "process_type"), ptype)
                self.assertEqual(one(f, "solidification_with_flow"), raised)
                self.assertEqual(one(f, "cycles"), cycles)
                self.assertEqual(one(f, "additional_pours"), "1" if "--pours" in options else "0")


class BadArguments(unittest.TestCase):
    CASES = [
        ("cell size out of range", ["0.5"]),
        ("cell size not a number", ["5mm"]),
        ("run mode out of range", ["--run-mode", "6"]),
        ("feeding flow without run mode 4", ["--feeding-flow"]),
        ("pours not ascending", ["--pours", "5,2"]),
        ("cycles without a casting cycle", ["--heat-only-cycles", "2"]),
        ("unknown option", ["--fast"]),
    ]

    def test_refused_with_status_1_and_nothing_written(self):
        for what, args in self.CASES:
            with self.subTest(what):
                out = os.path.join(WORK, "refused")
                shutil.rmtree(out, ignore_errors=True)
                r = run([os.path.join(BIN, "makedemo"), out, *args])
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertTrue(r.stderr.startswith("makedemo:") or r.stderr.startswith("usage:"), r.stderr)
                self.assertFalse(os.path.exists(out))

    def test_source_tree_refused(self):
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        r = run([os.path.join(BIN, "makedemo"), os.path.join(source, "examples", "demo", "out")])
        self.assertEqual(r.returncode, 1)
        self.assertIn("source tree", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(source, "examples", "demo", "out")))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    BIN, DECODE, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
