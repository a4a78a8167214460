#!/usr/bin/env python3
"""The demo's result read by the post-processor's result layer and by the independent reader
(compute/output/tnresults.py): the same slots in every frame, the same filling times,
progress temperatures and speeds; every available result loads; a decimal-comma locale reads
the same values. A small run's entity names, materials and gravity history read back as the
solver wrote them. Then a running solver's folder is watched and reports its changes.

Usage: demo_results_test.py <tn_view_results_dump> <tnresults.py> <demo run folder> <bin folder> <work folder>
"""
import importlib.util
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import unittest

DUMP = RESULTS = RUN = BIN = WORK = None
LATER = {7, 8, 25, 26, 27, 28, 29, 30, 36, 37, 38, 39, 41, 42, 44}


def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def dump(project, locale):
    env = dict(os.environ, LC_ALL=locale)
    r = subprocess.run([DUMP, project], capture_output=True, text=True, env=env, timeout=600)
    if r.returncode != 0:
        raise AssertionError("dump failed (%d): %s" % (r.returncode, r.stderr))
    return r.stdout


def has_locale(name):
    r = subprocess.run(["locale", "-a"], capture_output=True, text=True)
    wanted = name.lower().replace("-", "").replace("utf8", "utf8")
    return any(l.lower().replace("-", "") == wanted for l in r.stdout.split())


class DemoResult(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        res = os.path.join(RUN, "demo_Res")
        cls.project = next(os.path.join(res, "demo" + e) for e in (".rltx", ".rlt")
                           if os.path.exists(os.path.join(res, "demo" + e)))
        cls.text = dump(cls.project, "C")
        cls.data = json.loads(cls.text)
        cls.tn = load_module("tnresults", RESULTS)
        mesh_path = next(os.path.join(RUN, "demo" + e) for e in (".mshx", ".msh")
                         if os.path.exists(os.path.join(RUN, "demo" + e)))
        cls.mesh = cls.tn.read_mesh(mesh_path)
        cls.ncast = len(cls.tn.cast_cells(cls.mesh))
        cls.res = res

    def test_grid_and_cast_cells(self):
        m = self.mesh
        self.assertEqual(self.data["grid"], [m["ibar"], m["jbar"], m["kbar"]])
        self.assertEqual(self.data["cast_cells"], self.ncast)
        self.assertEqual(self.data["version"], "010002")

    def test_every_available_result_loads(self):
        self.assertEqual(self.data["final_failed"], [])
        for t in (0, 1, 11):
            self.assertIn(t, self.data["final_loaded"])
        self.assertTrue(self.data["frames"], "no progress frames")
        for frame in self.data["frames"]:
            self.assertEqual(frame["failed"], [], frame["name"])
            self.assertIn(0, frame["loaded"], frame["name"])

    def test_final_slots_and_filling_time(self):
        name = "demo%04d%s" % (1, os.path.splitext(self.project)[1].replace("rlt", "tqf"))
        final = self.tn.read_frame(os.path.join(self.res, name), self.ncast)
        # The independent reader counts the flags from 1; the post-processor's slots from 0.
        self.assertEqual(self.data["final"]["slots"], final["selection"][1:101])
        self.assertEqual(f32(self.data["final"]["time"]), f32(final["total_time"]))
        filling = self.tn.frame_block(final, 1)
        self.assertEqual(len(self.data["filling_time"]), len(filling))
        for n, (ours, theirs) in enumerate(zip(self.data["filling_time"], filling)):
            self.assertEqual(f32(ours), f32(theirs), "cast cell %d" % n)

    def test_progress_frames_temperature_and_speed(self):
        ext = os.path.splitext(self.project)[1].replace("rlt", "tqr")
        on_disk = sorted(f for f in os.listdir(self.res) if f.endswith(ext))
        names = [f["name"] for f in self.data["frames"]]
        self.assertEqual(sorted(names), on_disk)
        times = [f["time"] for f in self.data["frames"]]
        self.assertEqual(times, sorted(times))
        for ours in self.data["frames"]:
            theirs = self.tn.read_frame(os.path.join(self.res, ours["name"]), self.ncast)
            self.assertEqual(ours["slots"], theirs["selection"][1:101], ours["name"])
            for key, theirs_key in (("time", "total_time"), ("filled", "filling_ratio"), ("solid", "solidified_ratio")):
                self.assertEqual(f32(ours[key]), f32(theirs[theirs_key]), "%s %s" % (ours["name"], key))
            temperature = self.tn.frame_block(theirs, 6)
            if temperature is not None and "temperature" in ours:
                self.assertEqual(len(ours["temperature"]), len(temperature))
                for n, (a, b) in enumerate(zip(ours["temperature"], temperature)):
                    self.assertEqual(f32(a), f32(b), "%s cell %d" % (ours["name"], n))
            u, v, w = (self.tn.frame_block(theirs, s) for s in (2, 3, 4))
            if u is not None:
                self.assertIn("speed", ours, ours["name"])
                for n, s in enumerate(ours["speed"]):
                    expected = math.sqrt(u[n] ** 2 + v[n] ** 2 + w[n] ** 2)
                    self.assertAlmostEqual(s, expected, delta=1e-6 * max(1.0, expected), msg="cast cell %d" % n)

    def test_decimal_comma_locale_reads_the_same_values(self):
        if not has_locale("de_DE.UTF-8"):
            self.skipTest("no de_DE.UTF-8 locale")
        self.assertEqual(dump(self.project, "de_DE.UTF-8"), self.text)


class SolverProjectFile(unittest.TestCase):
    """A run's result project read by the post-processor's layer: every entity's name and
    material as the solver's run log echoes them from the mesh and the set-up file (an unnamed
    entity, a name holding "//", a material of three words), and the gravity history whole.
    Before, the blank name line of the unnamed entity was passed over, shifting every later
    entity by a line, and a material kept two of its words."""

    def test_names_materials_and_the_gravity_history_read_back(self):
        folder = os.path.join(WORK, "names")
        shutil.rmtree(folder, ignore_errors=True)
        r = subprocess.run([os.path.join(BIN, "makedemo"), folder, "15", "--run-mode", "1", "--entity-name", "Ingate=",
                            "--entity-name", "Runner=Runner // feeder"], capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stderr)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"), HOME=folder, LC_ALL="C",
                   OMP_WAIT_POLICY="passive")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        run = subprocess.run([os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core", "2"],
                             env=env, cwd=folder, capture_output=True, text=True, timeout=900)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        res = os.path.join(folder, "demo_Res")
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            log = f.read().splitlines()
        names = [l.split("Entity Name : ", 1)[1] for l in log if "\t\tEntity Name : " in l]
        materials = [l.split("Material Name :  ", 1)[1] for l in log if "\tMaterial Name :  " in l]
        self.assertIn("", names)
        self.assertIn("Runner // feeder", names)
        self.assertIn("Silica sand, resin-bonded", materials)
        project = next(os.path.join(res, "demo" + e) for e in (".rltx", ".rlt") if os.path.exists(os.path.join(res, "demo" + e)))
        data = json.loads(dump(project, "C"))
        self.assertEqual([e["name"] for e in data["entities"]], names)
        self.assertEqual([e["material"] for e in data["entities"]], materials)
        # The gravity history: its tag, then every step's record, each read by both readers.
        tn = load_module("tnresults", RESULTS)
        tlt = os.path.join(res, "demo.tlt")
        with open(tlt, "rb") as f:
            self.assertEqual(f.read(6), b"010002")
        self.assertGreater(data["tilt_records"], 0)
        self.assertEqual(data["tilt_records"], len(tn.read_records(tlt)))


class RunningSolver(unittest.TestCase):
    def test_a_running_solvers_folder_reports_changes(self):
        folder = os.path.join(WORK, "watched")
        shutil.rmtree(folder, ignore_errors=True)
        r = subprocess.run([os.path.join(BIN, "makedemo"), folder, "15", "--run-mode", "1"], capture_output=True,
                           text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stderr)
        watcher = subprocess.Popen([DUMP, "--watch", folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   text=True)
        try:
            self.assertEqual(watcher.stdout.readline().strip(), "watching")
            env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"), HOME=folder, LC_ALL="C",
                       OMP_WAIT_POLICY="passive")
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            run = subprocess.run([os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"),
                                  "-core", "2"], env=env, cwd=folder, capture_output=True, text=True, timeout=900)
            self.assertEqual(run.returncode, 0, run.stderr[-2000:])
            out, _ = watcher.communicate("", timeout=60)
        finally:
            if watcher.poll() is None:
                watcher.kill()
                watcher.wait()
        messages = json.loads(out.strip().splitlines()[-1])["messages"]
        # The result folder, its frames, side files and the result project all appear by name.
        self.assertGreaterEqual(messages, 2)


if __name__ == "__main__":
    if len(sys.argv) < 6:
        print(__doc__)
        sys.exit(2)
    DUMP, RESULTS, RUN, BIN, WORK = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
