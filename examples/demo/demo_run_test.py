#!/usr/bin/env python3
"""The whole demo through the solver: makedemo at 10 mm cells, tncompute without a display,
then the checker over the results. Further runs of the same project: one under a
decimal-comma locale (the result project file must come out byte for byte the same), one on
1 and one on 8 threads (every frame byte for byte the same; a difference is named by its
field), and one driven by a launcher peer (the socket protocol's end report must carry 7, a
completed run).

Usage: demo_run_test.py <bin folder> <check_demo.py> <tncompute_process_test.py> <tnresults.py> <work folder>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demoload import load_module  # noqa: E402

BIN = CHECK = PEER_MODULE = RESULTS = WORK = None
CORES = "2"
RUN_LIMIT = 3600  # seconds; a hung run fails the test instead of blocking CTest


def read_result_project(folder):
    """The result project file's stream, unpacked when it is the packed form."""
    check = load_module("check_demo", CHECK)
    res = os.path.join(folder, "demo_Res")
    for ext in (".rltx", ".rlt"):
        path = os.path.join(res, "demo" + ext)
        if os.path.exists(path):
            return check.read_container(path)
    raise AssertionError("no result project file in %s" % res)


# The run log's wall-clock columns: the progress table's computing time ("%2dh %3dm %3ds") and
# any clock time or date a line carries.
WALL_CLOCK = re.compile(r"\d+h\s+\d+m\s+\d+s|\d{1,2}:\d{2}:\d{2}|\d{4}[-/.]\d{1,2}[-/.]\d{1,2}"
                        r"|(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[ 0-9:]+")


def run_log(folder):
    """The run log (.inf) as lines with the wall-clock columns and the run's own folder masked
    (each run has a folder of its own)."""
    path = os.path.join(folder, "demo_Res", "demo.inf")
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace").replace(os.path.abspath(folder), "<folder>")
    return [WALL_CLOCK.sub("<clock>", line) for line in text.split("\n")]


def frames(folder):
    res = os.path.join(folder, "demo_Res")
    return sorted(f for f in os.listdir(res) if f.endswith((".tqr", ".tqrx", ".tqf", ".tqfx")))


def first_difference(folder_a, folder_b, name):
    """Where two frames of the same name first differ: the result field (slot) and value index
    as the independent reader decodes them, else the byte offset."""
    results = load_module("tnresults", RESULTS)
    a_path = os.path.join(folder_a, "demo_Res", name)
    b_path = os.path.join(folder_b, "demo_Res", name)
    try:
        mesh = results.read_mesh(os.path.join(folder_a, "demo.mshx"))
        ncast = len(results.cast_cells(mesh))
        fa, fb = results.read_frame(a_path, ncast), results.read_frame(b_path, ncast)
        for key in ("total_time", "time_step", "filling_ratio", "solidified_ratio"):
            if fa[key] != fb[key]:
                return "%s: header %s %r != %r" % (name, key, fa[key], fb[key])
        for (slot, _, va), (_, _, vb) in zip(fa["blocks"], fb["blocks"]):
            for i, (x, y) in enumerate(zip(va, vb)):
                if struct.pack("<f", x) != struct.pack("<f", y):
                    return "%s: field slot %s, value %d: %r != %r" % (name, slot, i, x, y)
    except (ValueError, OSError, struct.error):
        pass  # the bytes below still say where
    with open(a_path, "rb") as f:
        a = f.read()
    with open(b_path, "rb") as f:
        b = f.read()
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return "%s: bytes differ from offset %d" % (name, at)


def make(name):
    out = os.path.join(WORK, name)
    shutil.rmtree(out, ignore_errors=True)
    r = subprocess.run([os.path.join(BIN, "makedemo"), out, "10"], capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo failed (%d): %s" % (r.returncode, r.stderr))
    return out


def solver_env(folder, extra=None):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    # The solver chooses how its threads wait; the caller's choice would hide that.
    env.pop("OMP_WAIT_POLICY", None)
    env.pop("GOMP_SPINCOUNT", None)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["HOME"] = folder
    env.setdefault("LC_ALL", "C")
    env.update(extra or {})
    return env


def run_headless(folder, extra_env=None, cores=CORES):
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core", cores],
                       env=solver_env(folder, extra_env), cwd=folder, capture_output=True, text=True,
                       timeout=RUN_LIMIT)
    tail = "\n".join(r.stderr.splitlines()[-20:])
    if r.returncode != 0:
        raise AssertionError("tncompute ended with %d:\n%s" % (r.returncode, tail))
    return r


def make_and_run(bin_folder, folder, *makedemo_args):
    """A fixture of another test: makedemo into `folder` with its arguments, run to its end;
    the result project's path."""
    global BIN
    BIN = bin_folder
    shutil.rmtree(folder, ignore_errors=True)
    r = subprocess.run([os.path.join(BIN, "makedemo"), folder] + list(makedemo_args), capture_output=True,
                       text=True, timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo failed (%d): %s" % (r.returncode, r.stderr))
    run_headless(folder)
    return os.path.join(folder, "demo_Res", "demo.rltx")


class DemoRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = make("run")
        run_headless(cls.folder)

    def test_checker_passes(self):
        r = subprocess.run([sys.executable, CHECK, self.folder], capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    decimal_comma_run = None

    @classmethod
    def decimal_comma_folder(cls):
        """One run under the decimal-comma locale, shared by the tests that compare with it."""
        if cls.decimal_comma_run is None:
            folder = make("run_de")
            run_headless(folder, {"LC_ALL": "de_DE.UTF-8"})
            cls.decimal_comma_run = folder
        return cls.decimal_comma_run

    def test_decimal_comma_locale_writes_the_same_result_project(self):
        other = self.decimal_comma_folder()
        self.assertEqual(read_result_project(other), read_result_project(self.folder))

    def test_decimal_comma_locale_writes_the_same_run_log_but_its_clock(self):
        other = self.decimal_comma_folder()
        ours, theirs = run_log(self.folder), run_log(other)
        self.assertEqual(len(theirs), len(ours))
        for number, (a, b) in enumerate(zip(ours, theirs), 1):
            # The two runs live in folders of their own; the log names them.
            b = b.replace(other, self.folder)
            self.assertEqual(b, a, "run log line %d differs beyond its wall-clock columns" % number)

    def test_one_and_eight_threads_write_identical_frames(self):
        runs = {}
        for threads in ("1", "8"):
            folder = make("run_threads%s" % threads)
            run_headless(folder, {"OMP_NUM_THREADS": threads}, cores=threads)
            runs[threads] = folder
        names = frames(runs["1"])
        self.assertTrue(names, "no frames written")
        self.assertEqual(frames(runs["8"]), names)
        for name in names:
            with open(os.path.join(runs["1"], "demo_Res", name), "rb") as f:
                one = f.read()
            with open(os.path.join(runs["8"], "demo_Res", name), "rb") as f:
                eight = f.read()
            if one != eight:
                self.fail(first_difference(runs["1"], runs["8"], name))


class DemoRunWithLauncher(unittest.TestCase):
    def test_launcher_peer_sees_a_completed_run(self):
        peer_module = load_module("tncompute_process_test", PEER_MODULE)
        folder = make("run_peer")
        peer = peer_module.Peer(folder)
        peer.listener.settimeout(60)
        args = [os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core", CORES,
                "-handle", peer.path]
        proc = subprocess.Popen(args, env=solver_env(folder), cwd=folder, stderr=subprocess.PIPE)
        # The solver's status lines must not fill the pipe while the peer serves the socket.
        err = []
        drain = threading.Thread(target=lambda: err.append(proc.stderr.read()), daemon=True)
        drain.start()
        try:
            self.assertEqual(peer.accept(), proc.pid)
            peer.conn.settimeout(RUN_LIMIT)
            end = peer.serve_until(peer_module.END)
            status = proc.wait(timeout=RUN_LIMIT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            peer.close()
            drain.join(timeout=10)
            proc.stderr.close()
        tail = (err[0] if err else b"")[-2000:].decode("utf-8", "replace")
        self.assertEqual(end[1:3], (peer_module.END, 7), tail)
        self.assertEqual(status, 0, tail)


if __name__ == "__main__":
    if len(sys.argv) < 6:
        print(__doc__)
        sys.exit(2)
    BIN, CHECK, PEER_MODULE, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
