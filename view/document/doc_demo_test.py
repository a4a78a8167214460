#!/usr/bin/env python3
"""The result document over the demo's result (the whole-demo run's folder), checked with
numpy against the independent reader compute/output/tnresults.py: every available result
loads through SetCurrentResult, the per-entity value ranges, the display fractions at the
critical value, the animation controllers' walk and the data points.

Usage: doc_demo_test.py <tn_view_doc_dump> <tnresults.py> <demo run folder> <work folder>
"""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import unittest

import numpy as np

DUMP = RESULTS = RUN = WORK = None
F = np.float32
# Final results the analysis layer computes; the dump does not install it.
LATER = {7, 8, 41, 42, 44}


def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class DemoDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tn = load_module("tnresults", RESULTS)
        res = os.path.join(RUN, "demo_Res")
        project = next(os.path.join(res, "demo" + e) for e in (".rltx", ".rlt")
                       if os.path.exists(os.path.join(res, "demo" + e)))
        out = os.path.join(WORK, "arrays")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        env = dict(os.environ, OMP_WAIT_POLICY="passive")
        r = subprocess.run([DUMP, project, out], capture_output=True, text=True, env=env, timeout=600)
        if r.returncode != 0:
            raise AssertionError("dump failed (%d): %s" % (r.returncode, r.stderr))
        cls.data = json.loads(r.stdout)
        cls.out = out
        mesh_path = next(os.path.join(RUN, "demo" + e) for e in (".mshx", ".msh")
                         if os.path.exists(os.path.join(RUN, "demo" + e)))
        m = cls.tn.read_mesh(mesh_path)
        cls.mesh = m
        cls.nx, cls.ny, cls.nz = m["ibar"], m["jbar"], m["kbar"]
        # Entity of every cell (x fastest), and the cast flag per entity number.
        ent = np.zeros(cls.nx * cls.ny * cls.nz, dtype=np.int64)
        for (i, j, k), e in m["cells"].items():
            ent[i + cls.nx * (j + cls.ny * k)] = e
        cls.entity = ent
        cls.count = max(m["entities"]) if m["entities"] else 0
        cls.cast_entity = np.zeros(cls.count + 1, dtype=bool)
        for e, rec in m["entities"].items():
            cls.cast_entity[e] = rec["material"] == 1
        cast = cls.tn.cast_cells(m)
        cls.cast_index = np.array([i + cls.nx * (j + cls.ny * k) for (i, j, k), _ in cast], dtype=np.int64)
        cls.cast_ijk = [c for c, _ in cast]
        cls.results = {(r["kind"], r["type"], r["frame"]): r for r in cls.data["results"]}
        ext = os.path.splitext(project)[1]
        cls.final = cls.tn.read_frame(os.path.join(res, "demo%04d%s" % (1, ext.replace("rlt", "tqf"))), len(cast))
        frames = sorted((f for f in os.listdir(res) if f.endswith(ext.replace("rlt", "tqr"))))
        cls.frames = sorted((cls.tn.read_frame(os.path.join(res, f), len(cast)) for f in frames),
                            key=lambda fr: fr["total_time"])

    def array(self, kind, type_, frame, what):
        return np.fromfile(os.path.join(self.out, "%d_%d_%d_%s.f32" % (kind, type_, frame, what)), dtype=F)

    def cast_field(self, values):
        """A per-cast-cell block as a full grid (0 outside the cast)."""
        g = np.zeros(self.nx * self.ny * self.nz, dtype=F)
        g[self.cast_index] = np.asarray(values, dtype=F)
        return g

    def test_every_available_result_loads_through_the_document(self):
        for (kind, type_, frame), r in self.results.items():
            if kind == 0 and type_ in LATER:
                self.assertEqual(r["ok"], 0, "final %d needs the analysis layer" % type_)
            else:
                self.assertEqual(r["ok"], 1, "kind %d type %d" % (kind, type_))
        self.assertEqual(self.results[(0, 0, -1)]["ok"], 1)
        self.assertEqual(self.results[(1, 0, 0)]["ok"], 1)

    def test_sequences_replay_the_cycles_events(self):
        res = os.path.join(RUN, "demo_Res")
        n = self.nx * self.ny * self.nz
        for type_, ext, time_type in ((29, ".tvf", 0), (36, ".tvf", 0), (30, ".tcs", 1)):
            r = self.results[(0, type_, -1)]
            self.assertEqual(r["ok"], 1, type_)
            records = self.tn.read_records(os.path.join(res, "demo0001" + ext))
            # Solver numbering: the first interior cell is 2.
            events = [(F(t), i - 2, j - 2, k - 2, flag) for t, i, j, k, flag in records
                      if 0 <= i - 2 < self.nx and 0 <= j - 2 < self.ny and 0 <= k - 2 < self.nz]
            self.assertGreater(len(events), 0, type_)
            self.assertEqual(r["events"], len(events))
            times = np.array([e[0] for e in events], dtype=F)
            self.assertTrue(np.all(np.diff(times) >= 0), "events in time order")

            def replay(until):
                state = np.zeros(n, dtype=F)
                for t, i, j, k, flag in events:
                    if t > until:
                        break
                    state[i + self.nx * (j + self.ny * k)] = F(1) if flag else F(0)
                return state

            # Loaded, the sequence stands at its end: every event applied, the filled cells
            # coloured by the filling or solidification time.
            self.assertEqual(F(r["critical"]), times.max())
            self.assertEqual([F(r["legend"][0]), F(r["legend"][1])], [times.max(), times.min()])
            np.testing.assert_array_equal(self.array(0, type_, -1, "frac"), replay(times.max()))
            np.testing.assert_array_equal(self.array(0, type_, -1, "value"), self.array(0, time_type, -1, "value"))
            # Moved back to the middle of its range, the later events are undone.
            mid = F(r["mid"])
            self.assertTrue(times.min() < mid < times.max())
            np.testing.assert_array_equal(self.array(0, type_, -1, "midfrac"), replay(mid))

    def test_filling_time_ranges_and_display_fractions(self):
        r = self.results[(0, 0, -1)]
        g = self.cast_field(self.tn.frame_block(self.final, 1))
        np.testing.assert_array_equal(self.array(0, 0, -1, "value"), g)
        # Per entity over its cast cells with a value of at least 0.
        mx = np.full(self.count + 1, F(-3.4028235e38), dtype=F)
        mn = np.full(self.count + 1, F(3.4028235e38), dtype=F)
        for e in range(1, self.count + 1):
            if not self.cast_entity[e]:
                continue
            cells = g[(self.entity == e) & (g >= 0)]
            if cells.size:
                mx[e], mn[e] = cells.max(), cells.min()
        np.testing.assert_array_equal(np.array(r["max"], dtype=F)[1:], mx[1:])
        np.testing.assert_array_equal(np.array(r["min"], dtype=F)[1:], mn[1:])
        cast_values = g[self.cast_index]
        self.assertEqual(F(r["legend"][0]), cast_values.max())
        self.assertEqual(F(r["legend"][1]), cast_values.min())
        # The display fraction is 0.5 at the critical value with one slope on both sides.
        L, U, c = F(r["legend"][1]), F(r["legend"][0]), F(r["critical"])
        d1, d2 = c - L, U - c
        if d1 > d2 and c >= U:
            h = np.ones_like(g)
        elif d1 <= d2 and L >= c:
            h = np.zeros_like(g)
        else:
            slope = F(0.5) / (d1 if d1 > d2 else d2)
            h = F(0.5) - (np.clip(g, L, U) - c) * slope
        np.testing.assert_array_equal(self.array(0, 0, -1, "frac"), h)
        at_critical = self.array(0, 0, -1, "frac")[g == c]
        self.assertTrue(np.all(at_critical == F(0.5)) or (d1 > d2 and c >= U))

    def test_progress_temperature_ranges_follow_the_display_fraction(self):
        r = self.results[(1, 0, 0)]
        frame = self.frames[0]
        fill = self.cast_field(self.tn.frame_block(frame, 1))
        temperature = np.asarray(self.tn.frame_block(frame, 6), dtype=F)
        if temperature.size != fill.size:
            temperature = self.cast_field(temperature)
        c = F(r["critical"])
        mx = np.full(self.count + 1, F(-3.4028235e38), dtype=F)
        mn = np.full(self.count + 1, F(3.4028235e38), dtype=F)
        tmx = np.full(self.count + 1, F(-1e20), dtype=F)
        tmn = np.full(self.count + 1, F(1e20), dtype=F)
        reached = False
        for e in range(0, self.count + 1):
            cells = self.entity == e
            cast = e < len(self.cast_entity) and self.cast_entity[e]
            take = cells & (fill >= c) if cast else cells
            rest = cells & (fill < c) if cast else np.zeros_like(cells)
            if take.any():
                mx[e], mn[e] = temperature[take].max(), temperature[take].min()
                reached = reached or cast
            if rest.any():
                tmx[e], tmn[e] = temperature[rest].max(), temperature[rest].min()
        if not reached:
            mx, mn = tmx, tmn
        np.testing.assert_array_equal(np.array(r["max"], dtype=F), mx)
        np.testing.assert_array_equal(np.array(r["min"], dtype=F), mn)
        # A progress result shows its fill state (nothing trimmed).
        np.testing.assert_array_equal(self.array(1, 0, 0, "frac"), fill)
        np.testing.assert_array_equal(self.array(1, 0, 0, "value"), temperature)

    def test_controllers_walk_the_frames_and_the_steps(self):
        walk = self.data["walk"]
        self.assertEqual(walk["frames"], list(range(len(self.frames))))
        self.assertEqual([F(t) for t in walk["times"]], [F(f["total_time"]) for f in self.frames])
        n = walk["count"]
        self.assertEqual(n, self.data["steps"] + 1)
        top, bottom = F(walk["legend"][0]), F(walk["legend"][1])
        values = [F(v) for v in walk["values"]]
        self.assertEqual(values[0], bottom)
        self.assertEqual(values[-1], top)
        for i in range(1, n - 1):
            self.assertEqual(values[i], bottom + F(i) / F(n - 1) * (top - bottom), "step %d" % i)

    def test_data_point_at_a_cast_cell_and_outside(self):
        point, outside = self.data["point"], self.data["outside"]
        self.assertEqual(tuple(point["ijk"]), self.cast_ijk[0])
        self.assertEqual(F(point["value"]), F(self.tn.frame_block(self.final, 1)[0]))
        self.assertEqual(outside["ijk"], [-1, -1, -1])
        self.assertEqual(outside["value"], 0)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    DUMP, RESULTS, RUN, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
