#!/usr/bin/env python3
"""The whole demo through the solver: makedemo at 10 mm cells, tncompute without a display,
then the checker over the results. Two further runs of the same project: one under a
decimal-comma locale (the result project file must come out byte for byte the same), and one
driven by a launcher peer (the socket protocol's end report must carry 7, a completed run).

Usage: demo_run_test.py <bin folder> <check_demo.py> <tncompute_process_test.py> <work folder>
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import threading
import unittest

BIN = CHECK = PEER_MODULE = WORK = None
CORES = "2"
RUN_LIMIT = 3600  # seconds; a hung run fails the test instead of blocking CTest


def read_result_project(folder):
    """The result project file's stream, unpacked when it is the packed form."""
    spec = importlib.util.spec_from_file_location("check_demo", CHECK)
    check = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(check)
    res = os.path.join(folder, "demo_Res")
    for ext in (".rltx", ".rlt"):
        path = os.path.join(res, "demo" + ext)
        if os.path.exists(path):
            return check.read_container(path)
    raise AssertionError("no result project file in %s" % res)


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
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["HOME"] = folder
    env.setdefault("LC_ALL", "C")
    env.update(extra or {})
    return env


def run_headless(folder, extra_env=None):
    r = subprocess.run([os.path.join(BIN, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core", CORES],
                       env=solver_env(folder, extra_env), cwd=folder, capture_output=True, text=True,
                       timeout=RUN_LIMIT)
    tail = "\n".join(r.stderr.splitlines()[-20:])
    if r.returncode != 0:
        raise AssertionError("tncompute ended with %d:\n%s" % (r.returncode, tail))
    return r


class DemoRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = make("run")
        run_headless(cls.folder)

    def test_checker_passes(self):
        r = subprocess.run([sys.executable, CHECK, self.folder], capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_decimal_comma_locale_writes_the_same_result_project(self):
        other = make("run_de")
        run_headless(other, {"LC_ALL": "de_DE.UTF-8"})
        self.assertEqual(read_result_project(other), read_result_project(self.folder))


class DemoRunWithLauncher(unittest.TestCase):
    def test_launcher_peer_sees_a_completed_run(self):
        spec = importlib.util.spec_from_file_location("tncompute_process_test", PEER_MODULE)
        peer_module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(peer_module)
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
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    BIN, CHECK, PEER_MODULE, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
