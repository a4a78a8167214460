#!/usr/bin/env python3
"""The far mould of the filling steps through whole tncompute runs: a makedemo fixture graded
differently along x, y and z, run to full solidification with the far mould held (the default)
and with every node solved every step (tolerance 0). Held, the run says so in its log, and its
fill time, solidification time and sensor curves stay within 0.5 % of the reference's.

Usage: farmould_run_test.py <makedemo> <tncompute> <tnresults.py> <work folder>"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import unittest

MAKEDEMO = TNCOMPUTE = RESULTS = WORK = None
SHARE = 0.5  # per cent


def load_results():
    spec = importlib.util.spec_from_file_location("tnresults", RESULTS)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run(name, tolerance):
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([MAKEDEMO, folder, "5", "--cell-sizes", "4,5,6", "--sensors"], check=True, capture_output=True)
    env = dict(os.environ)
    env.pop("TARNOVALIS_FAR_MOULD_TOLERANCE", None)
    if tolerance is not None:
        env["TARNOVALIS_FAR_MOULD_TOLERANCE"] = tolerance
    r = subprocess.run([TNCOMPUTE, "-core", "2", "-file", "demo.prpx"], cwd=folder, env=env, capture_output=True,
                       text=True, timeout=600)
    if r.returncode != 0:
        raise AssertionError("tncompute ended with %d: %s" % (r.returncode, r.stderr[-2000:]))
    return os.path.join(folder, "demo_Res")


def crossing(records, s, q, level):
    """When sensor s's quantity q falls through `level`, interpolated in time (None: never)."""
    previous = None
    for r in records:
        v = r["values"][s][q]
        if previous and previous[1] >= level > v:
            return previous[0] + (r["time"] - previous[0]) * (previous[1] - level) / (previous[1] - v)
        previous = (r["time"], v)
    return None


def at(records, s, q, t):
    """Sensor s's quantity q at time t, linear between records."""
    previous = records[0]
    for r in records:
        if r["time"] >= t:
            span = r["time"] - previous["time"]
            a = (t - previous["time"]) / span if span > 0 else 1.0
            return previous["values"][s][q] + a * (r["values"][s][q] - previous["values"][s][q])
        previous = r
    return previous["values"][s][q]


class FarMouldRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tr = load_results()
        cls.held = run("held", None)
        cls.every = run("every", "0")

    def log(self, res):
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def close(self, before, after, what):
        self.assertLessEqual(abs(after - before), SHARE / 100.0 * abs(before), "%s: %g against %g" % (what, after, before))

    def test_the_log_reports_the_held_share_and_the_reference_holds_nothing(self):
        line = re.search(r"Far mould while filling: ([0-9.]+) % of the node-steps held", self.log(self.held))
        self.assertIsNotNone(line, "no far-mould line in the run log")
        self.assertGreater(float(line.group(1)), 20.0)
        self.assertNotIn("Far mould while filling", self.log(self.every))

    def test_fill_and_solidification_times_and_sensor_curves_within_half_a_per_cent(self):
        keys = [self.tr.read_rlt(os.path.join(r, "demo.rltx"))["keys"] for r in (self.every, self.held)]
        for key in ("$FILL_END_TIME", "$SOLD_END_TIME"):
            self.close(float(keys[0][key]), float(keys[1][key]), key)
        every, held = (self.tr.read_sensor(os.path.join(r, "demo.sen")) for r in (self.every, self.held))
        self.assertEqual(len(every["sensors"]), len(held["sensors"]))
        rec0, rec1 = every["records"], held["records"]
        checked = 0
        for s, sensor in enumerate(every["sensors"]):
            for q in range(len(sensor["quantities"])):
                for r in rec0:
                    v = r["values"][s][q]
                    if abs(v) > 1e-6:
                        self.close(v, at(rec1, s, q, r["time"]), "sensor %d, quantity %d at %g s" %
                                   (sensor["number"], sensor["quantities"][q], r["time"]))
                for level in (615.0, 555.0):  # the alloy's liquidus and solidus
                    t0, t1 = crossing(rec0, s, q, level), crossing(rec1, s, q, level)
                    self.assertEqual(t0 is None, t1 is None)
                    if t0 is not None:
                        self.close(t0, t1, "sensor %d below %g C" % (sensor["number"], level))
                        checked += 1
        self.assertGreater(checked, 0, "no sensor crossed the liquidus or solidus")


if __name__ == "__main__":
    MAKEDEMO, TNCOMPUTE, RESULTS, WORK = sys.argv[1:5]
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1])
