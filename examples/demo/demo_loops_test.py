#!/usr/bin/env python3
"""Every run loop to its end through the solver: one coarse makedemo fixture per loop kind
(filling only, with heat, transient, solidification with and without flow, additional pours,
casting cycles, heat-only cycles), each ending with exit status 0 and a result folder the
independent reader decodes; and runs stopped by SIGTERM with -save_restart and resumed with
-restart (the 10 mm demo twice, a two-cycle casting in its second cycle), ending with the result
folder of an uninterrupted run.

Usage: demo_loops_test.py <bin folder> <tnresults.py> <tncompute_process_test.py>
                          <demo_run_test.py> <work folder> [unittest arguments]
"""
import json
import math
import os
import re
import shutil
import signal
import struct
import zlib
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demoload import load_module  # noqa: E402

BIN = RESULTS = PEER_MODULE = RUN_TEST = WORK = None
CELL = "15"  # mm: a few hundred cast cells, enough for every loop's path
CORES = "2"
RUN_LIMIT = 300  # seconds; a hung run fails the test instead of blocking CTest


def make(name, *options, cell=None):
    out = os.path.join(WORK, name)
    shutil.rmtree(out, ignore_errors=True)
    r = subprocess.run([os.path.join(BIN, "makedemo"), out, cell or CELL, *options], capture_output=True, text=True,
                       timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo %s failed (%d): %s" % (" ".join(options), r.returncode, r.stderr))
    return out


def solver_env(folder, extra=None):
    """The solver's environment of the whole-demo test: no display, settings in the folder."""
    return load_module("demo_run_test", RUN_TEST).solver_env(folder, extra)


def tail(text, lines=25):
    return "\n".join(text.splitlines()[-lines:])


def run_headless(folder, **extra_env):
    env = dict(solver_env(folder), **extra_env)
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, "demo.prpx"),
                        "-core", CORES], env=env, cwd=folder, capture_output=True, text=True,
                       timeout=RUN_LIMIT)
    return r.returncode, r.stderr


class LauncherRun:
    """tncompute driven by the launcher peer; a thread answers the reports until the end report."""

    def __init__(self, folder, *switches, stop_at_step=None, stop_at_report=None, pause_and_stop_restore=False):
        peers = load_module("tncompute_process_test", PEER_MODULE)
        self.peers = peers
        self.END = peers.END
        self.stop_at_step = stop_at_step
        self.stop_at_report = stop_at_report
        self.pause_and_stop_restore = pause_and_stop_restore
        self.stopped_at = None
        self.restore_step = None  # the step of the restore's status report
        self.reported_while_paused = None
        self.peer = peers.Peer(folder)
        self.peer.listener.settimeout(60)
        args = [os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, "demo.prpx"),
                "-core", CORES, "-handle", self.peer.path, *switches]
        self.proc = subprocess.Popen(args, env=solver_env(folder), cwd=folder, stderr=subprocess.PIPE)
        self.err = []
        self.end = None
        self.drain = threading.Thread(target=lambda: self.err.append(self.proc.stderr.read()), daemon=True)
        self.drain.start()
        self.peer.accept()
        self.peer.conn.settimeout(RUN_LIMIT)
        self.server = threading.Thread(target=self._serve, daemon=True)
        self.server.start()

    def _serve(self):
        try:
            if self.pause_and_stop_restore:
                self._pause_and_stop_restore()
            if self.stop_at_step is not None or self.stop_at_report is not None:
                self._stop_at(self.stop_at_step, self.stop_at_report)
            if self.end is None:
                self.end = self.peer.serve_until(self.END)
        except (EOFError, OSError, AssertionError):
            pass

    def _stop_at(self, step, count=None):
        """SIGTERM while the answer to the progress report of the given step (or the count-th
        progress report, for runs whose step count starts again each cycle) is held. The solver
        thread waits for that answer, and for the front end at every later report, which takes
        the signal before it serves the next one: the stop lands at the end of that step or the
        next, however loaded the machine, and never after the run has ended."""
        p = self.peers
        seen = 0
        while True:
            report = self.peer.take_report(self.peer.read_frame())
            seen += report[1] == p.INFO
            if report[1] == p.INFO and (seen >= count if count else struct.unpack_from("<i", report[4], 4)[0] >= step):
                self.stopped_at = struct.unpack_from("<i", report[4], 4)[0]
                self.proc.send_signal(signal.SIGTERM)
                self.peer.write_frame(p.REPLY, 1, 0)
                return
            self.peer.write_frame(p.REPLY, 1, 0)
            if report[1] == self.END:
                self.end = report
                return

    def _pause_and_stop_restore(self):
        """A resumed run reports the restored state before it reads the bulk of its restart file.
        While that report is held, a pause is asked (the front end serves a command while the
        solver waits on its report); the restore's check pauses the run at once, before any
        step reports. A stop asked of the paused run then ends it there, without a save."""
        p = self.peers
        while True:
            report = self.peer.take_report(self.peer.read_frame())
            if report[1] == p.INFO:
                break
            self.peer.write_frame(p.REPLY, 1, 0)
        self.restore_step = struct.unpack_from("<i", report[4], 4)[0]
        self.peer.command(52)  # pause
        seen = len(self.peer.reports)
        self.peer.write_frame(p.REPLY, 1, 0)  # the held report
        self.peer.serve_until(p.ACTION_END, 12)
        self.reported_while_paused = [r for r in self.peer.reports[seen:] if r[1] == p.INFO]
        self.peer.command(51)  # stop
        self.end = self.peer.serve_until(self.END)

    def wait(self):
        try:
            status = self.proc.wait(timeout=RUN_LIMIT)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.server.join(timeout=30)
            self.peer.close()
            self.drain.join(timeout=10)
            self.proc.stderr.close()
        return status, (self.err[0] if self.err else b"").decode("utf-8", "replace")


def result_folder(folder):
    res = os.path.join(folder, "demo_Res")
    if not os.path.isdir(res):
        raise AssertionError("no result folder in %s: %s" % (folder, sorted(os.listdir(folder))))
    return res


def frame_names(folder):
    return sorted(f for f in os.listdir(result_folder(folder)) if f.endswith((".tqr", ".tqrx", ".tqf", ".tqfx")))


def result_names(folder):
    """The result files but the run log, whose clock columns and resume notes differ, and the
    solver's lock, which names the process that held it."""
    return sorted(f for f in os.listdir(result_folder(folder)) if f not in ("demo.inf", "demo.lock"))


def read_results(folder):
    """Decodes the result folder with the independent reader; returns what it read."""
    results = load_module("tnresults", RESULTS)
    res = result_folder(folder)
    rlt = [os.path.join(res, "demo" + e) for e in (".rltx", ".rlt") if os.path.exists(os.path.join(res, "demo" + e))]
    if not rlt:
        raise AssertionError("no result information file in %s: %s" % (res, sorted(os.listdir(res))))
    info = results.read_rlt(rlt[0])
    mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
    ncast = len(results.cast_cells(mesh))
    frames = frame_names(folder)
    if not frames:
        raise AssertionError("no frames in %s" % res)
    decoded = []
    for name in frames:
        decoded.append((name, results.read_frame(os.path.join(res, name), ncast)))
    if os.path.exists(os.path.join(res, "demo.sen")):
        results.read_sensor(os.path.join(res, "demo.sen"))
    return info, decoded


class RunLoops(unittest.TestCase):
    CASES = [
        ("filling_only", ["--run-mode", "1"]),
        # Filling only with the secondary modules: the air entrapment carries the temperature
        # into newly wet cells of a run that has no heat fields.
        ("filling_only_modules", ["--run-mode", "1", "--modules"]),
        ("filling_heat", ["--run-mode", "2"]),
        ("transient", ["--run-mode", "3"]),
        ("solidification", ["--run-mode", "4"]),
        ("solidification_flow", ["--run-mode", "4", "--feeding-flow"]),
        ("filling_solidification", ["--run-mode", "5"]),
        ("pours", ["--pours", "3,6"]),
        ("pours_transient", ["--run-mode", "3", "--pours", "3"]),
        ("cycles", ["--cycles", "2"]),
        ("heat_only_cycles", ["--heat-only-cycles", "1", "--cycles", "1"]),
        ("volume_gate", ["--volume-gate"]),  # filling and solidification fed by a gate entity
    ]

    def test_each_loop_runs_to_its_end(self):
        only = os.environ.get("TN_DEMO_LOOPS")  # a comma list of case names, for runs by hand
        for name, options in self.CASES:
            if only and name not in only.split(","):
                continue
            with self.subTest(name):
                folder = make("loop_" + name, *options)
                status, err = run_headless(folder)
                self.assertEqual(status, 0, "%s: exit status %d\n%s" % (name, status, tail(err)))
                info, frames = read_results(folder)
                self.assertTrue(info["keys"], name)
                last = frames[-1][1]
                self.assertGreaterEqual(last["total_time"], 0.0)


class CycleHeatCriterion(unittest.TestCase):
    """Two die-casting cycles at the default heat criterion and at a tight one: the mushy cast
    of the cycle solve moves by the slope of its heat content, so where the iteration stops
    short the second cycle's solidification times stay within a second of the tight run's.
    (Dividing by the step-start capacity instead left them 1.3 s apart.)"""

    def test_the_second_cycles_solidification_hardly_depends_on_the_criterion(self):
        solid = {}
        for name, options in (("default", []), ("tight", ["--heat-criterion", "1e-6"])):
            folder = make("cycle_criterion_" + name, "--cycles", "2", *options)
            status, err = run_headless(folder)
            self.assertEqual(status, 0, "%s: exit status %d\n%s" % (name, status, tail(err)))
            results = load_module("tnresults", RESULTS)
            ncast = len(results.cast_cells(results.read_mesh(os.path.join(folder, "demo.mshx"))))
            res = os.path.join(folder, "demo_Res")
            final = [f for f in os.listdir(res) if f.lower().startswith("demo0002.tqf")]
            self.assertEqual(len(final), 1, sorted(os.listdir(res)))
            frame = results.read_frame(os.path.join(res, final[0]), ncast)
            solid[name] = dict((slot, values) for slot, _, values in frame["blocks"])[3]
        spread = max(solid["tight"]) - min(solid["tight"])
        self.assertGreater(spread, 1.0)
        worst = max(abs(a - b) for a, b in zip(solid["default"], solid["tight"]))
        self.assertLess(worst, 1.0)


class DivergedRun(unittest.TestCase):
    """A run that diverges: the demo's X- face held at 1e30 C, a boundary the input takes, so
    the heat turns to NaN a few steps in. Before, max and min dropped a NaN from the time-step
    limits and the run wrote NaN frames to its end with exit status 0. Now it ends with exit
    status 1 and a run-log line naming the quantity, the step, the time and the first cell; the
    frames written before read back whole, every value in them a number. The result folder is
    tidied as at any end of a run: before, the error path skipped the clean-up, leaving the
    cell-event files and tag-only files (a solidification sequence without a record, which the
    post-processor offered as a result).

    A material whose viscosity table holds no number below 698 C made the flow diverge once the
    melt cooled below it; the solver now refuses it before the first step, naming the file, the
    entity, the material, the curve and the point, and writes no frame."""

    FACE_TEMPERATURE = "1e30"
    DIVERGE_BELOW = "698"
    LINE = re.compile(r"Error: The run diverged at step (\d+), time (\S+) s: the (.+) is not a finite number, "
                      r"first in cell \((\d+), (\d+), (\d+)\)(, in the [a-z ']+)?\.")
    REFUSED = ('Error: demo.prpx: [MATERIAL]: entity 1: Material "AlSi7Mg0.3 (A356)": Dynamic Viscosity, '
               'point 1 (598 C): the value is not a finite number')

    def test_a_material_without_numbers_is_refused_before_the_run(self):
        folder = make("nan_viscosity", "--run-mode", "2", "--alloy", "viscosity-nan-below=" + self.DIVERGE_BELOW)
        status, err = run_headless(folder)
        self.assertEqual(status, 1, "exit status %d\n%s" % (status, tail(err)))
        self.assertIn(self.REFUSED, err)
        with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
            self.assertIn(self.REFUSED, f.read())
        names = os.listdir(result_folder(folder))
        self.assertEqual([n for n in names if n.endswith(".tqrx")], [], names)

    def test_a_heat_curve_stops_only_a_run_that_solves_heat(self):
        # A specific heat of 0: a filling-only run never reads it and runs to its end.
        refused = 'Error: demo.prpx: [MATERIAL]: entity 1: Material "AlSi7Mg0.3 (A356)": Specific Heat, point 1'
        for mode, status in (("1", 0), ("2", 1)):
            with self.subTest(run_mode=mode):
                folder = make("zero_cp_" + mode, "--run-mode", mode, "--alloy", "specific-heat=0")
                code, err = run_headless(folder)
                self.assertEqual(code, status, "exit status %d\n%s" % (code, tail(err)))
                self.assertEqual(refused in err, status == 1, tail(err))

    def test_a_diverged_run_stops_and_keeps_its_earlier_frames(self):
        folder = make("diverged", "--run-mode", "2", "--fixed-face-temperature", self.FACE_TEMPERATURE)
        status, err = run_headless(folder)
        self.assertEqual(status, 1, "exit status %d\n%s" % (status, tail(err)))
        with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        found = self.LINE.search(log)
        self.assertIsNotNone(found, tail(log))
        self.assertIn(found.group(0), err)
        step, time, quantity = int(found.group(1)), float(found.group(2)), found.group(3)
        self.assertGreater(step, 1)
        self.assertIn(quantity, ("x-momentum solve residual", "y-momentum solve residual", "z-momentum solve residual",
                                 "pressure solve residual", "viscosity of the time-step limit",
                                 "velocity of the time-step limit", "temperature"))
        # The cell lies inside the grid (interior nodes run from 2 to the count + 1).
        mesh = load_module("tnresults", RESULTS).read_mesh(os.path.join(folder, "demo.mshx"))
        cell = tuple(int(found.group(g)) for g in (4, 5, 6))
        for index, size in zip(cell, (mesh["ibar"], mesh["jbar"], mesh["kbar"])):
            self.assertTrue(2 <= index <= size + 1, cell)
        info, frames = read_results(folder)
        self.assertTrue(info["keys"])
        self.assertGreaterEqual(len(frames), 1)
        for name, frame in frames:
            self.assertLess(frame["total_time"], time, name)
            for slot, _, values in frame["blocks"]:
                self.assertTrue(all(math.isfinite(v) for v in values), "%s: slot %s holds a non-number" % (name, slot))
        res = result_folder(folder)
        names = sorted(os.listdir(res))
        self.assertEqual([n for n in names if n.endswith((".ttl", ".tts", ".tmp", ".tms", ".tme", ".tgr"))], [], names)
        for n in names:
            if n.endswith((".tvf", ".tcs", ".sen", ".tlt", ".ctf")):
                self.assertGreater(os.path.getsize(os.path.join(res, n)), 6, n)
        # The post-processor opens the folder and loads every frame on disk.
        dump = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), os.path.join(res, "demo.rltx")],
                              capture_output=True, text=True, timeout=RUN_LIMIT, env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(dump.returncode, 0, dump.stderr)
        data = json.loads(dump.stdout)
        self.assertEqual(sorted(f["name"] for f in data["frames"]), [n for n in names if n.endswith(".tqrx")])
        for f in data["frames"]:
            self.assertEqual(f["failed"], [], f["name"])
            self.assertIn(0, f["loaded"], f["name"])


class MaterialGuards(unittest.TestCase):
    """Material tables that make a division of the heat model zero: an alloy without latent heat
    over no freezing range (Hl = Hs, the solid fraction 0/0) and, with feeding flow, a critical
    solid fraction of 0 (the feeding viscosity's fs / fc). Each run says so in its run log at
    set-up, ends with exit status 0, and writes frames of numbers only."""

    CASES = [
        ("no_freezing_heat", ["--run-mode", "4", "--alloy", "latent-heat=0,liquidus=600,solidus=600"],
         "holds no heat between solidus and liquidus"),
        ("feeding_fc0", ["--run-mode", "4", "--feeding-flow", "--alloy", "critical-solid-fraction=0"],
         "the critical solid fraction is 0"),
    ]

    def test_the_run_log_names_the_guard_and_the_results_stay_numbers(self):
        for name, options, note in self.CASES:
            with self.subTest(name):
                folder = make("guard_" + name, *options)
                status, err = run_headless(folder)
                self.assertEqual(status, 0, "exit status %d\n%s" % (status, tail(err)))
                with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
                    log = f.read()
                self.assertIn(note, log)
                _, frames = read_results(folder)
                for frame_name, frame in frames:
                    for slot, _, values in frame["blocks"]:
                        self.assertTrue(all(math.isfinite(v) for v in values), "%s: slot %s" % (frame_name, slot))
                # Solid to the end test's hundredth of one cell's share, as the cell pass computed it.
                self.assertGreater(frames[-1][1]["solidified_ratio"], 0.999)


class IterationLimit(unittest.TestCase):
    """The run log warns at the first flow solve, and at the first heat solve, that stopped at its
    iteration limit and, as the warning says, gives their count at the end of the run, split by
    phase. The 9 mm demo is the coarsest that reaches the default limit (once, while filling, as
    the 2.5 mm demo does more often); the held limits put the hits in filling and in the feeding
    flow after it, and the heat solves' in the filling steps and in the solidification."""

    WARNING = re.compile(r"Warning: (\w+) stopped at its iteration limit before converging \(time (\S+) s\)")
    COUNT = re.compile(r"(Pressure|Heat) solves stopped at their iteration limit before converging: (\d+) "
                       r"\((\d+) while filling, (\d+) after filling\)\.")

    CASES = (
        # name, cell, options, the solves, the phase the hits fall in
        ("demo_default_limit", "9", (), "Pressure", "filling"),
        ("filling_held", "15", ("--run-mode", "2", "--filling-iterations", "10"), "Pressure", "filling"),
        ("feeding_held", "15", ("--run-mode", "4", "--feeding-flow", "--filling-iterations", "3"), "Pressure",
         "after"),
        ("heat_filling_held", "15", ("--run-mode", "2", "--heat-iterations", "1"), "Heat", "filling"),
        ("heat_solidification_held", "15", ("--run-mode", "4", "--end-time", "20", "--heat-iterations", "1"),
         "Heat", "after"),
    )

    def test_the_run_log_counts_the_solves_that_hit_the_limit_per_phase(self):
        for name, cell, options, kind, phase in self.CASES:
            with self.subTest(name):
                folder = make("iteration_limit_" + name, *options, cell=cell)
                # The pressure cases through the sweeps alone: the multigrid cycles converge those
                # solves within their limits (both end in the same count and warning).
                extra = {"TARNOVALIS_PRESSURE_MULTIGRID": "0"} if kind == "Pressure" else {}
                status, err = run_headless(folder, **extra)
                self.assertEqual(status, 0, "exit status %d\n%s" % (status, tail(err)))
                with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8",
                          errors="replace") as f:
                    log = f.read()
                warned = [w for w in self.WARNING.findall(log) if w[0].startswith("CalHeat") == (kind == "Heat")]
                self.assertEqual(len(warned), 1, tail(log))
                counts = [c for c in self.COUNT.findall(log) if c[0] == kind]
                self.assertEqual(len(counts), 1, tail(log))
                total, filling, after = (int(c) for c in counts[0][1:])
                self.assertGreaterEqual(total, 1)
                self.assertEqual((filling, after), (total, 0) if phase == "filling" else (0, total))
                # The count is the run's, written once at its end, after the warning.
                self.assertGreater(log.rfind(kind + " solves stopped"), log.rfind("Warning: " + warned[0][0]))


class ModuleSetUps(unittest.TestCase):
    """The set-ups the program installs run in a real run: the initial distribution starts a
    solidification from a progress result of an earlier run; the flow-tracing, misrun and core-gas
    set-ups run and their modules' steps follow them to the end of the run."""

    def test_initial_distribution_starts_from_the_progress_result(self):
        source = make("setup_source")
        status, err = run_headless(source)
        self.assertEqual(status, 0, tail(err))
        results = load_module("tnresults", RESULTS)
        mesh = results.read_mesh(os.path.join(source, "demo.mshx"))
        ncast = len(results.cast_cells(mesh))
        res = result_folder(source)
        # The first frame past the end of filling: full, partly solid.
        frame = next(f for f in frame_names(source) if f.endswith(".tqrx") and
                     results.read_frame(os.path.join(res, f), ncast)["solidified_ratio"] > 0)
        start = results.read_frame(os.path.join(res, frame), ncast)

        folder = make("setup_distribution", "--run-mode", "4", "--initial-distribution", os.path.join(res, frame))
        # The first save of a new project puts the result's copy beside it, where the run reads it.
        self.assertTrue(os.path.isfile(os.path.join(folder, "demo.tqrx")), sorted(os.listdir(folder)))
        status, err = run_headless(folder)
        self.assertEqual(status, 0, tail(err))
        frames = [results.read_frame(os.path.join(result_folder(folder), f), ncast)
                  for f in frame_names(folder) if f.endswith(".tqrx")]
        # The first frame stores the fields the distribution laid down: the earlier run's fill
        # and temperatures, everywhere, with its ratios.
        blocks = dict((slot, values) for slot, _, values in frames[0]["blocks"])
        expected = dict((slot, values) for slot, _, values in start["blocks"])
        self.assertEqual(blocks[1], expected[1])
        self.assertEqual(blocks[6], expected[6])
        self.assertEqual(frames[0]["filling_ratio"], 1.0)
        self.assertEqual(frames[0]["solidified_ratio"], start["solidified_ratio"])
        # It solidifies on from there, not from the pouring temperature.
        self.assertGreaterEqual(frames[1]["solidified_ratio"], start["solidified_ratio"])
        self.assertGreater(frames[-1]["solidified_ratio"], 0.999)  # the end test's, as computed

        # Its copy gone, the run says so and solidifies the casting full from the pouring
        # temperature to its end, as a run without a distribution does.
        os.remove(os.path.join(folder, "demo.tqrx"))
        shutil.rmtree(result_folder(folder))
        status, err = run_headless(folder)
        self.assertEqual(status, 0, tail(err))
        with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
            self.assertIn("initial distribution file demo.tqrx cannot be opened", f.read())
        frames = [results.read_frame(os.path.join(result_folder(folder), f), ncast)
                  for f in frame_names(folder) if f.endswith(".tqrx")]
        self.assertEqual(frames[0]["filling_ratio"], 1.0)
        self.assertGreater(frames[-1]["solidified_ratio"], 0.999)

    def test_secondary_module_set_ups_and_steps_run_to_the_end(self):
        cases = [  # option, the file its set-up writes, its header
            ("--flow-tracing", "FlowTracing.dat", "        Time\t     GATE-01"),
            ("--misrun", "Misrun.dat", "Cycle\t Type\t        Time"),
            ("--core-gas", None, None),
        ]
        for option, name, header in cases:
            with self.subTest(option):
                folder = make("setup" + option.replace("-", "_"), option)
                status, err = run_headless(folder)
                self.assertEqual(status, 0, tail(err))
                if name:
                    with open(os.path.join(result_folder(folder), name)) as f:
                        self.assertTrue(f.readline().startswith(header))


# ---- Tracer files: the bulk data layout -------------------------------------------------------

def read_bulk(path):
    """The records of a tracer file: (sequence, time, filling rate, count, positions) in file order,
    read from the layout itself (magic, int32 4096; identifier and name fields of 256 bytes, the
    attribute text with its length, the data size, count x (x, y, z) float32 in mm)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:16] != b"_TQBULKDATAFILE_" or struct.unpack_from("<i", data, 16)[0] != 4096:
        raise AssertionError("%s: no bulk data header" % path)
    records, pos = [], 20
    while pos < len(data):
        name = data[pos + 256:pos + 512].split(b"\0")[0].decode("ascii")
        length = struct.unpack_from("<i", data, pos + 512)[0]
        text = data[pos + 516:pos + 516 + length].split(b"\0")[0].decode("ascii")
        size = struct.unpack_from("<i", data, pos + 516 + length)[0]
        values = struct.unpack_from("<%df" % (size // 4), data, pos + 520 + length)
        traits = dict(item.split("=", 1) for item in text.split(";") if item)
        traits = dict((k, v.strip('"')) for k, v in traits.items())
        count = int(traits["PARTICLE_COUNT"])
        if name != "PARTICLE_TRACE" or size != 12 * count:
            raise AssertionError("%s: record at %d: %s, %d bytes for %d tracers" % (path, pos, name, size, count))
        records.append((int(traits["SEQUENCE"]), float(traits["TIME"]), float(traits["FILLING_RATE"]), count,
                        list(values)))
        pos += 520 + length + size
    return records


def masked_bulk(path):
    """A tracer file's bytes with every record's identifier cleared: the identifiers are new on
    every run, everything else must repeat."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    pos = 20
    while pos + 520 <= len(data):
        data[pos:pos + 256] = bytes(256)
        length = struct.unpack_from("<i", data, pos + 512)[0]
        size = struct.unpack_from("<i", data, pos + 516 + length)[0]
        pos += 520 + length + size
    return bytes(data)


def same_result_file(a, b, name):
    """Whether two result files agree: tracer files apart from their record identifiers."""
    if name.endswith((".ptc", ".clp", ".sdp")):
        return masked_bulk(a) == masked_bulk(b)
    with open(a, "rb") as f:
        x = f.read()
    with open(b, "rb") as f:
        return x == f.read()


class SecondaryPhysics(unittest.TestCase):
    """makedemo --modules: a sand core through the plate and every secondary-physics module on
    (core and blow gas, air entrapment, mould erosion with sand tracing, the misrun check,
    thermal stress, particle tracing, oxide tracking, flow tracing), and with --plunger the
    shot's sleeve traced for chill flakes. The run ends with exit
    status 0; its frames carry the modules' items (the von Mises stress grows once the melt has
    stopped); its tracer files read back through the
    post-processor's particle handler as the layout says; the flow-tracing volumes add up to
    the melt the run log reports; and 1 and 8 threads give the same bits."""

    PROGRESS_ITEMS = [15, 16, 17, 18, 19]  # flow tracking, oxide, folded oxide, core gas in, out

    def run_fixture(self, name, cores=CORES):
        folder = make(name, "--modules")
        r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, "demo.prpx"),
                            "-core", cores], env=solver_env(folder, {"OMP_NUM_THREADS": cores}), cwd=folder,
                           capture_output=True, text=True, timeout=RUN_LIMIT)
        self.assertEqual(r.returncode, 0, tail(r.stderr))
        return folder

    def test_the_modules_run_to_the_end_and_their_results_read_back(self):
        folder = self.run_fixture("modules")
        res = result_folder(folder)
        results = load_module("tnresults", RESULTS)
        mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
        ncast = len(results.cast_cells(mesh))
        frames = [(f, results.read_frame(os.path.join(res, f), ncast)) for f in frame_names(folder)
                  if f.endswith(".tqrx")]
        self.assertGreater(len(frames), 3)
        # Every progress frame carries the modules' fixed items; filling frames the two air fields,
        # solidification frames the seven stress fields after them.
        seen = {}
        for name, frame in frames:
            blocks = dict((slot, values) for slot, _, values in frame["blocks"])
            for item in self.PROGRESS_ITEMS:
                self.assertIn(item, blocks, name)
                seen[item] = max(seen.get(item, 0.0), max(blocks[item]))
            # While the melt flows: the two air fields (slots 51, 52), then the seven stress fields
            # (53 to 59); once it has stopped, the stress fields alone.
            modules = [slot for slot in blocks if str(slot).startswith("module")]
            self.assertIn(len(modules), (9, 7), name)
            seen["stress"] = max(seen.get("stress", 0.0), max(blocks["module9"]))
            if len(modules) == 9:
                seen["air"] = max(seen.get("air", 0.0), max(blocks["module1"]))
        for item in [15, 16, 18, 19, "air", "stress"]:
            self.assertGreater(seen.get(item, 0.0), 0.0, "item %s stays 0 in every frame" % item)
        history = results.read_frame(os.path.join(res, "demo0001.tqfx"), ncast)
        erosion = dict((slot, values) for slot, _, values in history["blocks"]).get(17)
        self.assertIsNotNone(erosion, "the history frame has no mould erosion")
        self.assertGreater(max(erosion), 0.0)

        # Tracer files: the particle and sand streams, their sequences shared and increasing.
        particles = read_bulk(os.path.join(res, "demo0001.ptc"))
        sand = read_bulk(os.path.join(res, "demo0001.sdp"))
        self.assertGreater(len(particles), 5)
        self.assertGreater(len(sand), 1)
        self.assertFalse(os.path.exists(os.path.join(res, "demo0001.clp")), "no chill without a shot sleeve")
        sequences = sorted(r[0] for r in particles + sand)
        self.assertEqual(len(set(sequences)), len(sequences), "a sequence number used twice")
        for records in (particles, sand):
            self.assertEqual([r[0] for r in records], sorted(r[0] for r in records))
            counts = [r[3] for r in records]
            self.assertEqual(counts, sorted(counts), "tracers are never removed")
        # Through the post-processor's particle handler (libs/tnparts underneath): the same
        # records, and each particle born at the first record that holds it.
        dump = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), "--particles",
                               os.path.join(res, "demo0001.ptc")], capture_output=True, text=True, timeout=120)
        self.assertEqual(dump.returncode, 0, dump.stderr)
        handled = json.loads(dump.stdout)
        self.assertEqual(len(handled["records"]), len(particles))
        for mine, theirs in zip(particles, handled["records"]):
            self.assertEqual(theirs["count"], mine[3])
            self.assertAlmostEqual(theirs["time"], mine[1], places=5)
            self.assertEqual(len(theirs["positions"]), 3 * mine[3])
            for a, b in zip(theirs["positions"], mine[4]):
                self.assertAlmostEqual(a, b, delta=1e-3 * max(1.0, abs(b)))
        self.assertEqual(handled["max_count"], particles[-1][3])
        born = {}
        for record in particles:
            for p in range(record[3]):
                born.setdefault(p, record[1])
        self.assertEqual(len(handled["births"]), len(born))
        for index, time in handled["births"]:
            self.assertAlmostEqual(time, born[index], places=5)

        # FlowTracing.dat: per filling step the groups' melt volumes, adding up to the melt of
        # the run log's step table (filled percent of the cavity's empty volume).
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        cavity = float(re.search(r"Volume of Emp Cell\s*=\s*(\S+) cm\^3", log).group(1))
        filled = {}
        table = log[log.index("   cycle     t_step"):]
        for line in table.splitlines()[1:]:
            parts = line.split()
            if len(parts) > 6 and re.fullmatch(r"\d+", parts[0]):
                filled[float(parts[2])] = float(parts[5])
        with open(os.path.join(res, "FlowTracing.dat")) as f:
            lines = f.read().splitlines()
        self.assertTrue(lines[0].lstrip().startswith("Time"))
        checked = 0
        for line in lines[1:]:
            values = [float(v) for v in line.split("\t")]
            time, volumes = values[0], values[1:]
            near = [t for t in filled if abs(t - time) <= 1e-5 * max(1.0, time)]
            if not near:
                continue
            melt = filled[near[0]] / 100.0 * cavity
            self.assertAlmostEqual(sum(volumes), melt, delta=2e-3 * melt + 0.02, msg="at %g s" % time)
            checked += 1
        self.assertGreater(checked, len(lines) // 2)

    def test_the_shot_sleeve_sheds_chill_flakes_that_read_back(self):
        """makedemo --plunger --modules: the sleeve's chilled skin is traced; the run ends with
        exit status 0 and its flakes, once the piston has broken them off, are records of the
        .clp file that the post-processor's particle handler reads as written."""
        folder = make("chill", "--plunger", "--modules", cell="5")
        status, err = run_headless(folder)
        self.assertEqual(status, 0, tail(err))
        path = os.path.join(result_folder(folder), "demo0001.clp")
        flakes = read_bulk(path)
        self.assertGreater(len(flakes), 2)
        self.assertGreater(flakes[-1][3], 0)
        self.assertEqual([r[0] for r in flakes], sorted(r[0] for r in flakes))
        self.assertEqual([r[3] for r in flakes], sorted(r[3] for r in flakes), "flakes are never removed")
        dump = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), "--particles", path], capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(dump.returncode, 0, dump.stderr)
        handled = json.loads(dump.stdout)
        self.assertEqual([r["count"] for r in handled["records"]], [r[3] for r in flakes])
        for mine, theirs in zip(flakes, handled["records"]):
            for a, b in zip(theirs["positions"], mine[4]):
                self.assertAlmostEqual(a, b, delta=1e-3 * max(1.0, abs(b)))

    def test_the_modules_state_rides_in_the_restart_file_under_its_checksum(self):
        """The modules' own state is the segment "MODULES" after the blocks, listed last in the
        restart file's trailer, with no second file beside it: a byte changed in it refuses the
        resume naming the segment, the file as written resumes."""
        folder = make("modules_restart", "--modules")
        run = LauncherRun(folder, "-save_restart", stop_at_step=60)
        status, err = run.wait()
        self.assertEqual(status, 2, tail(err))
        res = result_folder(folder)
        mid = os.path.join(res, "demo.mid")
        with open(mid, "rb") as f:
            data = f.read()
        self.assertEqual(data[-4:], b"TNRE")
        start = len(data) - struct.unpack_from("<I", data, len(data) - 8)[0]
        self.assertEqual(data[start:start + 8], b"TNRSTRL1")
        count = struct.unpack_from("<I", data, start + 8)[0]
        segments = [(data[start + 12 + 32 * q:start + 24 + 32 * q].split(b"\0")[0].decode("ascii"),
                     *struct.unpack_from("<QQI", data, start + 24 + 32 * q)) for q in range(count)]
        self.assertEqual(segments[-1][0], "MODULES", segments[-3:])
        # Every segment's checksum is zlib's CRC-32 of its bytes, however the writer summed them.
        for name, offset, length, crc in segments:
            self.assertEqual(zlib.crc32(data[offset:offset + length]), crc, name)
        self.assertEqual(segments[-1][1] + segments[-1][2], start)
        self.assertFalse([n for n in os.listdir(res) if n.endswith(".mds")], "a module-state file beside the restart file")

        def resume():
            r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, "demo.prpx"),
                                "-core", CORES, "-restart"], env=solver_env(folder), cwd=folder, capture_output=True,
                               text=True, timeout=RUN_LIMIT)
            return r.returncode, r.stderr

        damaged = bytearray(data)
        damaged[segments[-1][1] + segments[-1][2] // 2] ^= 0x10
        with open(mid, "wb") as f:
            f.write(damaged)
        status, err = resume()
        self.assertEqual(status, 1, tail(err))
        self.assertIn("MODULES", err)
        with open(mid, "wb") as f:
            f.write(data)
        status, err = resume()
        self.assertEqual(status, 0, tail(err))

    def test_one_and_eight_threads_give_the_same_bits(self):
        one = self.run_fixture("modules_1", "1")
        eight = self.run_fixture("modules_8", "8")
        names = result_names(one)
        self.assertEqual(names, result_names(eight))
        compare = load_module("demo_run_test", RUN_TEST)
        compare.RESULTS = RESULTS
        differing = [n for n in names if n != "demo.inf" and
                     not same_result_file(os.path.join(one, "demo_Res", n), os.path.join(eight, "demo_Res", n), n)]
        frames = [n for n in differing if n.endswith((".tqr", ".tqrx", ".tqf", ".tqfx"))]
        if frames:
            self.fail("%s (differing: %s)" % (compare.first_difference(one, eight, frames[0]), ", ".join(differing)))
        self.assertEqual(differing, [])


def step_table(log):
    """The run log's step lines (every column split) after the table's header."""
    rows = []
    for line in log[log.index("   cycle     t_step"):].splitlines()[1:]:
        parts = line.split()
        if len(parts) > 10 and re.fullmatch(r"\d+", parts[0]):
            rows.append(parts)
    return rows


class ModuleLaws(unittest.TestCase):
    """The laws the secondary-physics modules keep on whole runs of the modules demo, on a grid
    of about 10 mm and one of about 5 mm, each graded differently along x, y and z: no misrun
    when the cavity fills; the core gas given off equals the gas in the cores, in the melt and
    vented at every step; the core gas leaves the heat solution as it is; the pressure keeps the ambient reference with
    air entrapment on; every frame holds what its header marks; the gas-pocket field holds the
    air the end of filling swallowed and nothing in dry cells; the flow-tracing groups hold all
    the melt; particles stay in the mesh; a text set-up run gets its air result."""

    # name, cell sizes x,y,z (mm)
    GRIDS = [("laws10", "10,8,9"), ("laws5", "5,6,5.5")]
    AIR_MOLAR_MASS, GAS_CONSTANT, ATMOSPHERE = 29.0, 8.314e7, 1013250.0

    @classmethod
    def setUpClass(cls):
        cls.runs = {}

    def run_grid(self, name, sizes, *extra, setup="demo.prpx"):
        key = (name, extra, setup)
        if key not in self.runs:
            folder = make(name, "--modules", "--cell-sizes", sizes, *extra, cell=sizes.split(",")[0])
            r = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, setup),
                                "-core", CORES], env=solver_env(folder), cwd=folder, capture_output=True, text=True,
                               timeout=RUN_LIMIT)
            self.assertEqual(r.returncode, 0, "%s: %s" % (name, tail(r.stderr)))
            self.runs[key] = folder
        return self.runs[key]

    @staticmethod
    def log_of(folder):
        with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def frames(self, folder):
        """Every progress frame, read by its header (the reader refuses one whose body differs),
        with its blocks by slot; the mesh's cast cells."""
        results = load_module("tnresults", RESULTS)
        mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
        cells = results.cast_cells(mesh)
        out = []
        for name in frame_names(folder):
            if name.endswith(".tqrx"):
                frame = results.read_frame(os.path.join(result_folder(folder), name), len(cells))
                out.append((name, frame, dict((slot, values) for slot, _, values in frame["blocks"])))
        return out, cells

    def test_laws_on_both_grids(self):
        for name, sizes in self.GRIDS:
            with self.subTest(name):
                folder = self.run_grid(name, sizes)
                log = self.log_of(folder)
                res = result_folder(folder)
                self.assertIn("constrained-thermal-strain index", log[log.index("[Thermal Stress Module]"):])
                # Air entrapment runs the back pressure of the air regions: the log says so.
                self.assertIn("back pressure switched on for the air regions", log[log.index("[Air Entrapment Module]"):])
                # No misrun: the cavity filled and nothing froze before.
                with open(os.path.join(res, "Misrun.dat")) as f:
                    self.assertEqual([l for l in f.read().splitlines()[1:] if l.strip()], [], "a misrun at a normal fill")
                # The core gas's balance at every step: given off = in cores + in melt + vented.
                rows = step_table(log)
                given = [float(r[-4]) for r in rows]
                self.assertGreater(given[-1], 0.1, "the cores give off no gas")
                for r in rows:
                    g, cores, melt, vented = (float(v) for v in r[-4:])
                    self.assertAlmostEqual(g, cores + melt + vented, delta=1e-4 * given[-1], msg="step " + r[0])
                    self.assertGreaterEqual(min(cores, melt), 0.0)
                    self.assertGreaterEqual(vented, -1e-5 * given[-1])
                self.assertEqual(given, sorted(given), "the gas given off shrinks")
                # The flow-tracing groups hold all the melt once the end of filling has filled
                # the cells left, one line a step.
                cavity = float(re.search(r"Volume of Emp Cell\s*=\s*(\S+) cm\^3", log).group(1))
                with open(os.path.join(res, "FlowTracing.dat")) as f:
                    lines = [[float(v) for v in l.split("\t")] for l in f.read().splitlines()[1:]]
                times = [l[0] for l in lines]
                self.assertEqual(times, sorted(set(times)), "a step with two lines")
                self.assertAlmostEqual(sum(lines[-1][1:]), cavity, delta=1e-3 * cavity)
                # Every particle position lies in the mesh, those seeded on the gate included.
                results = load_module("tnresults", RESULTS)
                mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
                low = mesh["origin"]
                high = [low[0] + sum(mesh["dx"]), low[1] + sum(mesh["dy"]), low[2] + sum(mesh["dz"])]
                outside = [(r[1], xyz) for r in read_bulk(os.path.join(res, "demo0001.ptc"))
                           for xyz in zip(r[4][0::3], r[4][1::3], r[4][2::3])
                           if any(not (lo - 1e-3 <= v <= hi + 1e-3) for v, lo, hi in zip(xyz, low, high))]
                self.assertEqual(outside[:3], [], "%d particle positions outside the mesh" % len(outside))

                frames, cells = self.frames(folder)
                filling = [(n, fr, b) for n, fr, b in frames if "module1" in b]
                self.assertGreater(len(filling), 3)
                for n, fr, b in frames:
                    # While the melt flows the two air fields and the seven stress fields, after
                    # it the stress fields alone; the header marks what the body holds.
                    modules = sorted(k for k in b if str(k).startswith("module"))
                    self.assertEqual(len(modules), 9 if (n, fr, b) in filling else 7, n)
                    # The pressure is gauge, with the cavity's air at the ambient reference.
                    self.assertLess(max(abs(p) for p in b[5]), 0.2 * self.ATMOSPHERE, n)
                # The air entrapped in the melt (the field is per melt: weighted by the fill)
                # only grows, the end of filling's fill-up included.
                entrapped = [sum(v * f * vol for v, f, (_, vol) in zip(b["module1"], b[1], cells))
                             for _, _, b in filling]
                for (n, _, _), x, y in zip(filling[1:], entrapped, entrapped[1:]):
                    self.assertGreaterEqual(y, x * (1.0 - 1e-5), "%s: the entrapped air falls" % n)
                for n, fr, b in filling:
                    fill = b[1]
                    for slot in ("module1", "module2"):
                        field = b[slot]
                        self.assertTrue(all(0.0 <= v <= 100.0 for v in field), "%s %s outside 0..100 %%" % (n, slot))
                        dry = [q for q, (v, f) in enumerate(zip(field, fill)) if v != 0.0 and f < 1e-4]
                        self.assertEqual(dry, [], "%s: %s held in dry cells" % (n, slot))
                # The pockets hold the air the melt swallowed: never more than the cavity's air
                # (1.3 atm at 800 K at most), and the end of filling adds the air it filled over,
                # at the regions' pressure (about 1 atm) and the melt's temperature.
                density = 2.4  # g/cm3 of the melt, within 10 %
                hot, cold = 1100.0, 800.0  # K: the melt's temperatures while it fills

                def air(volume, pressure, temperature):
                    return volume * pressure * self.AIR_MOLAR_MASS / (self.GAS_CONSTANT * temperature)

                def pockets(blocks):
                    return sum(v / 100.0 * density * vol for v, (_, vol) in zip(blocks["module2"], cells))

                last, before = filling[-1], filling[-2]
                self.assertAlmostEqual(last[1]["filling_ratio"], 1.0, places=3)
                self.assertLess(pockets(last[2]), air(cavity, 1.3 * self.ATMOSPHERE, cold))
                # Both graded grids leave cells for the end of filling to fill up (about 20 and
                # 10 cm3): the check runs on each, and a run whose log no longer says so fails
                # instead of passing unchecked.
                added = re.search(r"filled up from the melt around them with (\S+) cm3", log)
                self.assertIsNotNone(added, "%s: no end-of-filling line in the run log" % name)
                added = float(added.group(1))
                self.assertGreater(added, 1.0, "%s: the end of filling closed in no air" % name)
                gained = pockets(last[2]) - pockets(before[2])
                swallowed = air(added, self.ATMOSPHERE, hot)
                self.assertGreater(gained, 0.7 * swallowed, "%s: pockets grew by %.3g g, the end of filling "
                                   "swallowed %.3g g of air" % (last[0], gained, swallowed))

    def test_core_gas_leaves_the_heat_solution_as_it_is(self):
        name, sizes = self.GRIDS[0]
        on = self.run_grid(name, sizes)
        off = self.run_grid(name + "_nogas", sizes, "--without", "core-gas")
        a, b = step_table(self.log_of(on)), step_table(self.log_of(off))
        # Step, step length, time, heat iterations and solid fraction of every step.
        self.assertEqual([(r[0], r[1], r[2], r[6], r[8]) for r in a], [(r[0], r[1], r[2], r[6], r[8]) for r in b])
        frames_on, _ = self.frames(on)
        frames_off, _ = self.frames(off)
        self.assertEqual(len(frames_on), len(frames_off))
        for (n, _, x), (_, _, y) in zip(frames_on, frames_off):
            self.assertEqual(x[6], y[6], "%s: temperatures differ with the core gas on" % n)

    def test_a_text_set_up_run_gets_its_air_result(self):
        name, sizes = self.GRIDS[0]
        folder = self.run_grid(name + "_text", sizes, "--text-setup", setup="demo.prp")
        self.assertIn("The back-pressure tool ended with exit code 0.", self.log_of(folder))
        res = result_folder(folder)
        self.assertTrue([f for f in os.listdir(res) if f.lower().startswith("demo0001.aem")], sorted(os.listdir(res)))


class MisrunRun(unittest.TestCase):
    """A real misrun through a whole run: a slow, cold pour (616 C, 1 K above the liquidus, at
    1 cm/s through the sprue, an alloy with a tenth of its latent heat) into the demo's sand
    mould, cells of 10, 8 and 9 mm. Its front freezes before the cavity is a fifth full. With the
    misrun check on, the run records one misrun of type 2 (the front froze) once the cavity is past
    the check's minimum filling rate (20 %), says so in the run log, ends its filling there (the
    gate pours no more, the end-of-filling rule fills nothing up) and solidifies what it holds to
    its end, exit status 0. Without the check the gate goes on pouring onto the frozen front.
    The run is the README's misrun command, word for word."""

    @staticmethod
    def readme_command():
        """The cell size and options of the README's "A misrun to look at: `makedemo ...`"."""
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md"),
                  encoding="utf-8") as f:
            text = " ".join(f.read().split())
        m = re.search(r"A misrun to look at: `makedemo build/misrun ([^`]*)`", text)
        if m is None:
            raise AssertionError("the README gives no misrun command")
        words = m.group(1).split()
        return words[0], tuple(words[1:])

    def test_a_front_that_freezes_ends_the_filling_as_a_misrun(self):
        cell, options = self.readme_command()
        self.assertIn("--misrun", options)
        unchecked = tuple(o for o in options if o != "--misrun")
        folder = make("misrun", *options, cell=cell)
        status, err = run_headless(folder)
        self.assertEqual(status, 0, tail(err))
        res = result_folder(folder)
        with open(os.path.join(res, "Misrun.dat")) as f:
            records = [l.split() for l in f.read().splitlines()[1:] if l.strip()]
        self.assertEqual(len(records), 1, records)
        cycle, kind, when, fill, solid = records[0]
        when, fill = float(when), float(fill)
        self.assertEqual((cycle, kind), ("1", "2"), records)
        self.assertTrue(20.0 < fill < 100.0, fill)
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        m = re.search(r"Misrun at ([0-9.]+) s: the melt's front froze, with the cavity ([0-9.]+) % full and "
                      r"([0-9.]+) % solid; the filling ends here and the cells the melt did not reach stay empty\.", log)
        self.assertIsNotNone(m, "the run log does not tell the misrun")
        self.assertAlmostEqual(float(m.group(1)), when, delta=1e-4 * when)
        self.assertAlmostEqual(float(m.group(2)), fill, delta=1e-3)
        self.assertNotIn("End of filling at", log, "the end-of-filling rule filled the misrun's cavity up")
        # Step, time, fill and inflow of every step: after the misrun nothing is poured and the
        # fill stays where the front froze, to the run's end.
        rows = [(int(r[0]), float(r[2]), float(r[5]), float(r[12])) for r in step_table(log)]
        after = [r for r in rows if r[1] > when * (1.0 + 1e-6)]
        self.assertGreater(len(after), 10, "the run ended at the misrun")
        self.assertGreaterEqual(after[-1][1], 60.0)
        self.assertEqual([r for r in after if r[3] != 0.0 or abs(r[2] - fill) > 1e-3], [])
        # The frames written after the misrun hold the cavity as it froze.
        results = load_module("tnresults", RESULTS)
        ncast = len(results.cast_cells(results.read_mesh(os.path.join(folder, "demo.mshx"))))
        late = [fr for fr in (results.read_frame(os.path.join(res, n), ncast) for n in frame_names(folder))
                if fr["total_time"] > when * (1.0 + 1e-6)]
        self.assertTrue(late, "no frame after the misrun")
        self.assertEqual([fr["filling_ratio"] for fr in late if abs(fr["filling_ratio"] - fill / 100.0) > 1e-4], [])

        plain = make("misrun_unchecked", *unchecked, cell=cell)
        status, err = run_headless(plain)
        self.assertEqual(status, 0, tail(err))
        with open(os.path.join(result_folder(plain), "demo.inf"), encoding="utf-8", errors="replace") as f:
            rows = [(float(r[2]), float(r[12])) for r in step_table(f.read())]
        self.assertTrue([r for r in rows if r[0] > when and r[1] > 0.0], "without the check the gate stops too")


class ModuleGrids(unittest.TestCase):
    """The modules demo on uniform grids of 10, 7.5 and 5 mm, which all hold the sand core
    (30 x 30 x 20 mm) whole: the grams of core gas that reach the melt agree within 12 %
    between 10 and 5 mm, every particle source releases its 20 particles on every
    grid, and the table of the quantities that stay indices of the grid (air entrapment, gas
    pockets, oxide inclusions, sand grains) is printed as the README quotes it, and the README's
    table must be the one this run prints."""

    SIZES = ["10", "7.5", "5"]

    @staticmethod
    def grains_asked(results, folder, mesh, cells):
        res = result_folder(folder)
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            critical = float(re.search(r"Critical IMPACT: (\S+)", f.read()).group(1))
        history = next(n for n in frame_names(folder) if n.endswith((".tqf", ".tqfx")))
        impact = results.frame_block(results.read_frame(os.path.join(res, history), len(cells)), 17)
        n = (mesh["ibar"], mesh["jbar"], mesh["kbar"])
        size = (mesh["dx"], mesh["dy"], mesh["dz"])

        def material(ijk):
            if any(not 0 <= ijk[a] < n[a] for a in range(3)):
                return 0  # beyond the mesh: the void, but for the gate on the sprue's top (cast)
            ent = mesh["entities"].get(mesh["cells"][ijk])
            return ent["material"] if ent else 0

        owed = 0.0
        for value, (ijk, _) in zip(impact, cells):
            walls, area, mould = 0, 0.0, False
            for a in range(3):
                for d in (-1, 1):
                    nb = list(ijk)
                    nb[a] += d
                    nb = tuple(nb)
                    m = material(nb)
                    if m == 0 and a == 2 and d == 1 and nb[2] == n[2]:
                        m = 1
                    if m == 1:
                        continue
                    mould = mould or m >= 2
                    walls += 1
                    area += size[(a + 1) % 3][ijk[(a + 1) % 3]] * size[(a + 2) % 3][ijk[(a + 2) % 3]] / 100.0
            if mould and value > 0:
                owed += value / (critical * walls / area)
        return int(math.floor(owed + 1e-6))

    def test_core_gas_share_and_the_table(self):
        results = load_module("tnresults", RESULTS)
        table, shares, melts, closed_in, stress80 = [], {}, {}, {}, {}
        for size in self.SIZES:
            folder = make("grid" + size, "--modules", cell=size)
            status, err = run_headless(folder)
            self.assertEqual(status, 0, "%s mm: %s" % (size, tail(err)))
            with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
                rows = step_table(f.read())
            given, melt = float(rows[-1][-4]), float(rows[-1][-2])
            shares[size] = melt / given
            melts[size] = melt
            with open(os.path.join(result_folder(folder), "demo.inf"), encoding="utf-8", errors="replace") as f:
                closed = re.search(r"filled up from the melt around them with (\S+) cm3", f.read())
            self.assertIsNotNone(closed, "%s mm: no end-of-filling line" % size)
            closed_in[size] = float(closed.group(1))
            mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
            cells = results.cast_cells(mesh)
            res = result_folder(folder)
            last_filling = last = None
            air_max = 0.0
            near80 = (1.0, 0.0)  # distance of the frame's solid fraction from 80 %, its largest stress
            for name in frame_names(folder):
                if not name.endswith(".tqrx"):
                    continue
                frame = results.read_frame(os.path.join(res, name), len(cells))
                blocks = dict((s, v) for s, _, v in frame["blocks"])
                if "module1" in blocks:
                    last_filling = blocks
                    air_max = max(air_max, max(blocks["module1"]))
                elif frame["solidified_ratio"] > 0.0:
                    # After filling the seven stress fields (dyn/cm2).
                    stress = max(abs(v) for k, b in blocks.items() if str(k).startswith("module") for v in b)
                    near80 = min(near80, (abs(frame["solidified_ratio"] - 0.8), stress))
                last = blocks
            stress80[size] = near80[1]

            def total(values):
                return sum(v * vol for v, (_, vol) in zip(values, cells))

            particles = read_bulk(os.path.join(res, "demo0001.ptc"))
            sand = read_bulk(os.path.join(res, "demo0001.sdp"))
            self.assertEqual(particles[-1][3], 180, "%s mm: 9 sources x 20 releases" % size)
            # The grains the wear asks for are released: the erosion impact of each cast cell by
            # the mould (the history's field), a wear per unit of its wall, times its wall's
            # mean face area, over the critical impact, summed over the cells, whole grains
            # (within 1 %: cells the end of filling fills up count no more).
            asked = self.grains_asked(results, folder, mesh, cells)
            self.assertTrue(0.99 * asked <= sand[-1][3] <= asked, "%s mm: %d grains, the wear asks for %d"
                            % (size, sand[-1][3], asked))
            table.append((size, melt, shares[size], air_max, total(last_filling["module1"]), total(last_filling["module2"]),
                          total(last[16]), total(last[17]), sand[-1][3]))
        # The README's precision: three figures of the inclusions, whose total spans decades.
        printed = ["| %s mm | %.3f | %.3f | %.1f | %.0f | %.3f | %.1f | %.3g | %d |" % row for row in table]
        sys.stderr.write("\n| cell | core gas in the melt (g) | its share of the gas given off | air max % | air % cm3 | "
                         "pockets % cm3 | oxide film | "
                         "inclusions | sand grains |\n" + "\n".join(printed) + "\n")
        # The grams of core gas in the melt: with the Darcy path at a core's outer face the core
        # node's half width, 10 and 5 mm agree within 12 % (16 % apart while the path crossed
        # half the melt's cell too), 5 and 2.5 mm within 10 % (modulegrids_bench.py).
        a, b = melts["10"], melts["5"]
        self.assertLess(abs(a - b), 0.12 * max(a, b), melts)
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md"),
                  encoding="utf-8") as f:
            readme = [" ".join(l.split()) for l in f.read().splitlines()]
        quoted = [l for l in readme if re.match(r"\| (%s) mm \|" % "|".join(re.escape(x) for x in self.SIZES), l)]
        self.assertEqual(quoted, printed, "the README's table of the modules demo is not this run's")
        # The air the end of filling closes in, as the README quotes it.
        m = re.search(r"\(([0-9.]+) cm3 at 10 mm, ([0-9.]+) cm3 at 5 mm, next to none at 2.5 mm\)", " ".join(readme))
        self.assertIsNotNone(m, "the README's end-of-filling volumes")
        self.assertEqual((m.group(1), m.group(2)), ("%.1f" % closed_in["10"], "%.1f" % closed_in["5"]))
        # "Between 7.5 and 5 mm the ... oxide film grows by about half", and the stresses are
        # "about 1 GPa at 80 % solid" (1e10 dyn/cm2) on every grid.
        text = " ".join(readme)
        self.assertIn("(and with it the oxide film) grows by about half", text)
        film = {row[0]: row[6] for row in table}
        self.assertTrue(1.35 < film["5"] / film["7.5"] < 1.65, film)
        self.assertIn("about 1 GPa at 80 % solid in the demo", text)
        for size, value in stress80.items():
            self.assertTrue(0.7e10 < value < 1.4e10, "%s mm: %.3g dyn/cm2 at 80 %% solid" % (size, value))


class StopAndResume(unittest.TestCase):
    """A run stopped by SIGTERM with -save_restart and resumed with -restart (and -save_restart,
    to be stopped again) leaves the result folder of a run that was never stopped: every file
    byte for byte but the run log (a differing frame is named by its first differing field).
    The 10 mm demo is stopped while it fills and again while it solidifies (and its first resume
    is paused and stopped while it reads its restart file); a two-cycle casting
    fixture is stopped in its second cycle; the volume-gate, die-casting and pouring-basin fixtures
    while they fill; one fixture per module with state of its own, where that state is not its
    start state."""

    # name, makedemo options, cell size, stops: ("step", n) at the progress report of step n,
    # ("report", n) at the n-th progress report of the run.
    CASES = [
        # filling ends near step 190 of 246; the resume after the first stop is paused and
        # stopped while it reads its restart file
        ("demo", [], "10", [("step", 60), ("restore", None), ("step", 200)]),
        ("cycles", ["--cycles", "2"], CELL, [("report", 200)]),
        ("volume_gate", ["--volume-gate"], CELL, [("report", 40)]),
        ("plunger", ["--plunger"], "10", [("report", 30)]),  # stopped during the shot
        # The module fixtures fill by step 92 of about 135 (2.3 s), step 98 is near 10 s.
        ("exotherm", ["--exotherm"], CELL, [("step", 110)]),  # sleeve burning (ignited, 60 s burn)
        ("shrinkage", ["--shrinkage"], CELL, [("step", 130)]),  # the pocket has shrinkage of its own
        ("back_pressure", ["--back-pressure"], CELL, [("step", 50)]),  # air regions compressed
        ("stopper", ["--stopper"], CELL, [("step", 40)]),  # opened at 0.3 s, near step 18
        ("stalk", ["--stalk"], CELL, [("step", 60)]),  # drained back at 1 s, refilled by the pour
        ("centrifugal", ["--centrifugal"], CELL, [("step", 50)]),  # gravity turned with the mould
        ("thermostat", ["--thermostat-channel"], CELL, [("step", 125)]),  # on, its sensor warming to off
        # Every secondary-physics module: stopped while it fills (tracers, core gas, erosion,
        # air) and again while it solidifies (thermal stress, core gas giving off); filling ends
        # at step 85, step 100 is near 39 s.
        ("modules", ["--modules"], CELL, [("step", 60), ("step", 100)]),
        # The shot's sleeve with chill tracing, stopped between two of its flake records.
        ("chill", ["--plunger", "--modules"], "5", [("step", 107)]),
        # A basin whose gate its level switches off and on: stopped while it pours, once with
        # the gate on and once with it off, and resumed.
        ("basin", ["--basin", "4"], "10", [("step", 150), ("step", 157)]),
    ]

    def test_resumed_run_ends_with_the_results_of_an_uninterrupted_run(self):
        for name, options, cell, stops in self.CASES:
            with self.subTest(name):
                self.check(name, options, cell, stops)

    def stop_while_restoring(self, folder, whole):
        """Paused and stopped while its restart file is read: the run ends at once, the restart
        file and the frames stay as the earlier stop left them."""
        res = os.path.join(folder, "demo_Res")
        with open(os.path.join(res, "demo.mid"), "rb") as f:
            before = f.read()
        frames = frame_names(folder)
        run = LauncherRun(folder, "-restart", "-save_restart", pause_and_stop_restore=True)
        status, err = run.wait()
        self.assertEqual(status, 2, "stopped while restoring: exit status %d\n%s" % (status, tail(err)))
        self.assertIsNotNone(run.end, tail(err))
        self.assertEqual(run.end[2], 8, tail(err))
        self.assertGreater(run.restore_step, 0)
        self.assertEqual(run.reported_while_paused, [], "a step ran before the pause")
        with open(os.path.join(res, "demo.mid"), "rb") as f:
            self.assertEqual(f.read(), before, "the restart file was written while it was read")
        self.assertEqual(frame_names(folder), frames)

    def check(self, name, options, cell, stops):
        whole = make("resume_%s_whole" % name, *options, cell=cell)
        status, err = run_headless(whole)
        self.assertEqual(status, 0, tail(err))
        reference = result_names(whole)

        folder = make("resume_%s_stopped" % name, *options, cell=cell)
        res = os.path.join(folder, "demo_Res")
        switches = ("-save_restart",)
        for kind, at in stops:
            if kind == "restore":
                self.stop_while_restoring(folder, whole)
                continue
            run = LauncherRun(folder, *switches, stop_at_step=at if kind == "step" else None,
                              stop_at_report=at if kind == "report" else None)
            status, err = run.wait()
            self.assertIsNotNone(run.stopped_at, "no progress report %s %d\n%s" % (kind, at, tail(err)))
            self.assertEqual(status, 2, "stopped run: exit status %d\n%s" % (status, tail(err)))
            self.assertEqual(run.end[2], 8, tail(err))
            self.assertLess(len(frame_names(folder)), len(frame_names(whole)), "the stop came after the last frame")
            self.assertIn("demo.mid", os.listdir(res), "no restart file after the stop")
            switches = ("-restart", "-save_restart")

        run = LauncherRun(folder, "-restart")
        status, err = run.wait()
        self.assertEqual(status, 0, "resumed run: exit status %d\n%s" % (status, tail(err)))
        self.assertIsNotNone(run.end, "no end report")
        self.assertEqual(run.end[2], 7, tail(err))

        self.assertEqual(result_names(folder), reference)
        compare = load_module("demo_run_test", RUN_TEST)
        compare.RESULTS = RESULTS
        # Progress frames in time order first, the history frame (the end state) last.
        differing = []
        for file in sorted(reference, key=lambda n: (n.endswith((".tqf", ".tqfx")), n)):
            if not same_result_file(os.path.join(whole, "demo_Res", file), os.path.join(res, file), file):
                differing.append(file)
        frames = [n for n in differing if n.endswith((".tqr", ".tqrx", ".tqf", ".tqfx"))]
        if frames:
            self.fail("%s (differing: %s)" % (compare.first_difference(whole, folder, frames[0]), ", ".join(differing)))
        self.assertEqual(differing, [])

def run_log_lines(folder):
    with open(os.path.join(folder, "demo_Res", "demo.inf"), "rb") as f:
        return f.read().decode("utf-8", "replace").splitlines()


class Subdivision(unittest.TestCase):
    """The mesh dialog's default sub-division (3) against 1, through filling runs of the demo at
    cells of 7, 6 and 9 mm, where no box face lies on a node plane. With 3 every cell the surface
    touches is a cast cell, and the cut-cell file beside the mesh holds the share of each that the
    boxes fill; the solver takes the melt from those shares (the cavity it reports, the melt it
    pours and the filling time follow the cut-cell volume, near the boxes' 352 cm3), not from the
    cast cells whole. With 1 the cells whose centre lies inside are cast, whole."""

    EXACT = (150 * 100 * 20 + 20 * 20 * 10 + 40 * 20 * 20 + 20 * 20 * 80) / 1000.0  # cm3

    @classmethod
    def setUpClass(cls):
        cls.runs = {}
        for sub in (1, 3):
            folder = make("subdivision%d" % sub, "--cell-sizes", "7,6,9", "--run-mode", "1", "--subdivision", str(sub),
                          cell="5")
            status, err = run_headless(folder)
            if status != 0:
                raise AssertionError("sub-division %d: exit status %d\n%s" % (sub, status, tail(err)))
            cls.runs[sub] = cls.measure(folder)

    @staticmethod
    def measure(folder):
        """What the run log says of the cavity and the melt, and the cast as the files hold it."""
        tn = load_module("tnresults", RESULTS)
        lines = run_log_lines(folder)
        text = "\n".join(lines)
        out = {
            "cells": int(re.search(r"Number of Emp Cell\s*=\s*(\d+)", text).group(1)),
            "cavity": float(re.search(r"Volume of Emp Cell\s*=\s*([0-9.e+-]+) cm\^3", text).group(1)),
        }
        end = re.search(r"End of filling at ([0-9.]+) s .* the melt balance counts the difference, ([0-9.]+) cm3", text)
        out["fill_time"], out["filled_up"] = float(end.group(1)), float(end.group(2))
        # Melt poured through the gate: the progress table's inflow rate over each step.
        header = next(i for i, l in enumerate(lines) if "t_step" in l and "Flowin" in l)
        poured, rates = 0.0, set()
        for line in lines[header + 1:]:
            if line.startswith("End of filling"):
                break
            w = line.split()
            if len(w) > 12 and w[0].isdigit():
                poured += float(w[1]) * float(w[12])
                rates.add(float(w[12]))
        out["poured"], out["rate"] = poured, max(rates)
        mesh = tn.read_mesh(os.path.join(folder, "demo.mshx"))
        cast = tn.cast_cells(mesh)
        out["mesh_cells"] = len(cast)
        out["whole"] = sum(v for _, v in cast)
        side = os.path.join(folder, "demo.mif6x")
        out["cut"] = None
        if os.path.exists(side):
            b = tn.read_container(side)
            n = struct.unpack_from("<3i", b, 264)
            share = {}
            rec = 276
            for i in range(n[0]):
                for j in range(n[1]):
                    for k in range(n[2]):
                        share[(i, j, k)] = struct.unpack_from("<7f", b, rec)[6]
                        rec += 28
            # A cast cell the file leaves closed counts whole, as the solver takes it.
            out["cut"] = sum(v * (share[c] if share[c] >= 1e-6 else 1.0) for c, v in cast)
        return out

    def test_the_cast_cells_and_the_volume_each_run_counts(self):
        one, three = self.runs[1], self.runs[3]
        for r in (one, three):
            self.assertEqual(r["cells"], r["mesh_cells"])
        self.assertIsNone(one["cut"], "sub-division 1 writes no cut-cell file")
        self.assertAlmostEqual(one["cavity"], one["whole"], delta=1e-4 * one["whole"])
        # Every touched cell is cast: more cells, whole far beyond the boxes ...
        self.assertGreater(three["cells"], one["cells"])
        self.assertGreater(three["whole"], 1.3 * self.EXACT)
        # ... but the cavity is their cut-cell volume, near the boxes'.
        self.assertAlmostEqual(three["cavity"], three["cut"], delta=1e-4 * three["cut"])
        self.assertAlmostEqual(three["cavity"], self.EXACT, delta=0.03 * self.EXACT)
        # The README quotes these runs: the cavity, and the cells and their whole volume, with 3.
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md"),
                  encoding="utf-8") as f:
            text = " ".join(f.read().split())
        m = re.search(r"the demo at 7, 6 and 9 mm cells, (\d+) cm3 of cavity for the boxes' 352 cm3 where its "
                      r"([0-9,]+) cells hold (\d+) cm3 whole", text)
        self.assertIsNotNone(m, "the README's sentence on these runs")
        self.assertEqual((int(m.group(1)), int(m.group(2).replace(",", "")), int(m.group(3))),
                         (round(three["cavity"]), three["cells"], round(three["whole"])))

    def test_melt_balance_and_filling_time_follow_the_cavity(self):
        for sub, r in self.runs.items():
            with self.subTest(subdivision=sub):
                # What poured through the gate and what the end of filling added is the cavity.
                self.assertAlmostEqual(r["poured"] + r["filled_up"], r["cavity"], delta=0.01 * r["cavity"])
                self.assertAlmostEqual(r["fill_time"] * r["rate"] + r["filled_up"], r["cavity"],
                                       delta=0.01 * r["cavity"])
        three = self.runs[3]
        # Filling the cast cells whole would have taken a third longer.
        self.assertLess(three["fill_time"], 0.8 * (three["whole"] - three["filled_up"]) / three["rate"])


if __name__ == "__main__":
    if len(sys.argv) < 6:
        print(__doc__)
        sys.exit(2)
    BIN, RESULTS, PEER_MODULE, RUN_TEST, WORK = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
