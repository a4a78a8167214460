#!/usr/bin/env python3
"""Exit status 0 means "these results belong to this set-up": tncompute started as a process
on coarse makedemo projects, one table of cases per behaviour.

  CommandLine      a plain run starts from the beginning; -restart resumes only a restart
                   file of this set-up and mesh; a run without a display honours -save_restart;
                   a stop while the program starts ends with status 2
  OneSolver        a second solver on a project ends at once, names the holder, touches nothing;
                   a lock link planted by another user is refused, never written through
  Companion        a damaged .pxm ends the run naming file, line and column; a missing one
                   runs on with a note in the run log
  BelongTogether   set-up file, companion and mesh from different saves are refused; the air
                   tool refuses a condition file of another save
  Launcher         a resume sent while the pause is reported is not lost; a launcher that
                   goes while the run is paused stops it (with a restart file on -save_restart)
  DiskFaults       an automatic restart save that fails is a warning; a requested one fails
                   the run; temporaries of killed writers go; the result project is written
                   beside; a text set-up names the mesh the project has
  RunLogAfterResume  a run killed and resumed lists every step once, with the inflow it had
  SaveSet          a save killed anywhere is one save (old or new) at the next open, with no
                   temporary left; a file of another save is named by its reader

Usage: demo_trust_test.py <bin folder> <tncompute_process_test.py> <tnresults.py> <work folder>
                          [unittest arguments]
"""
import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demoload import load_module  # noqa: E402

BIN = PEER_MODULE = RESULTS = WORK = None
CELL = "15"  # mm: a run of about a second
RUN_LIMIT = 300


def env_for(folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["HOME"] = folder
    # The solver chooses how its threads wait; the caller's choice would hide that.
    env.pop("OMP_WAIT_POLICY", None)
    env.pop("GOMP_SPINCOUNT", None)
    env.setdefault("LC_ALL", "C")
    return env


_templates = {}


def project(name, *options):
    """A fresh copy of a makedemo project (each distinct option set is made once)."""
    key = tuple(options)
    if key not in _templates:
        out = os.path.join(WORK, "template_%d" % len(_templates))
        shutil.rmtree(out, ignore_errors=True)
        r = subprocess.run([os.path.join(BIN, "makedemo"), out, CELL, *options], capture_output=True, text=True,
                           timeout=600)
        if r.returncode != 0:
            raise AssertionError("makedemo failed: %s" % r.stderr)
        _templates[key] = out
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(_templates[key], folder)
    return folder


def resave(folder, *options):
    """The project saved again into its own folder (a new save stamp), results left alone."""
    r = subprocess.run([os.path.join(BIN, "makedemo"), folder, CELL, *options], capture_output=True, text=True,
                       timeout=600)
    if r.returncode != 0:
        raise AssertionError("makedemo failed: %s" % r.stderr)


def solver(folder, *switches, setup="demo.prpx"):
    return [os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, setup), "-core", "2",
            *switches]


def run(folder, *switches, setup="demo.prpx", limit=RUN_LIMIT):
    r = subprocess.run(solver(folder, *switches, setup=setup), env=env_for(folder), cwd=folder,
                       capture_output=True, text=True, timeout=limit)
    return r.returncode, r.stderr


def run_until_step(folder, step, sig, *switches):
    """Starts a headless run, and when its status line of `step` appears freezes it, sends
    `sig` and lets it go on: the signal lands a few steps later however loaded the machine."""
    proc = subprocess.Popen(solver(folder, *switches), env=env_for(folder), cwd=folder, stderr=subprocess.PIPE,
                            text=True)
    # A pipe of one page holds about a dozen status lines: a solver that runs ahead of a
    # starved reader blocks there, so the signal cannot land after the run's end.
    fcntl.fcntl(proc.stderr.fileno(), fcntl.F_SETPIPE_SZ, 4096)
    seen = []
    pattern = re.compile(r"^Iteration : (\d+),")
    for line in proc.stderr:
        seen.append(line)
        m = pattern.match(line)
        if m and int(m.group(1)) >= step:
            os.kill(proc.pid, signal.SIGSTOP)
            os.kill(proc.pid, sig)
            os.kill(proc.pid, signal.SIGCONT)
            break
    rest = proc.stderr.read()
    proc.stderr.close()
    proc.wait(timeout=RUN_LIMIT)
    return proc.returncode, "".join(seen) + rest


def results(folder):
    """Result files but the run log and the lock: name -> bytes."""
    res = os.path.join(folder, "demo_Res")
    out = {}
    for n in sorted(os.listdir(res)):
        if n in ("demo.inf", "demo.lock"):
            continue
        with open(os.path.join(res, n), "rb") as f:
            out[n] = f.read()
    return out


def snapshot(folder):
    res = os.path.join(folder, "demo_Res")
    if not os.path.isdir(res):
        return None
    out = {}
    for n in sorted(os.listdir(res)):
        if n == "demo.lock":
            continue  # the lock, not a result: a refused run may open it
        p = os.path.join(res, n)
        with open(p, "rb") as f:
            out[n] = (f.read(), os.stat(p).st_mtime_ns)
    return out


def run_log(folder):
    with open(os.path.join(folder, "demo_Res", "demo.inf"), encoding="utf-8", errors="replace") as f:
        return f.read()


def progress_rows(folder):
    """(step, inflow column) of every progress row of the run log."""
    rows = []
    for line in run_log(folder).splitlines():
        m = re.match(r"^\s+(\d+)\s+\S+\s+\S+\s+\d+\s+\d+\s+\S+\s+\d+\s+\d+\s+\S+\s+\d+h\s+\d+m\s+\d+s\s+(\S+)", line)
        if m:
            rows.append((int(m.group(1)), m.group(2)))
    return rows


def plant_link(to, at):
    """A symbolic link made by another user (uid 65534) where the test can become one."""
    if os.geteuid() == 0:
        subprocess.run(["ln", "-s", to, at], user=65534, group=65534, extra_groups=[], check=True)
    else:
        os.symlink(to, at)


_reference = {}


def reference(*options):
    """The results of an uninterrupted run of the fixture."""
    key = tuple(options)
    if key not in _reference:
        folder = project("reference_%d" % len(_reference), *options)
        code, err = run(folder)
        if code != 0:
            raise AssertionError("reference run failed (%d): %s" % (code, err[-2000:]))
        _reference[key] = (results(folder), progress_rows(folder))
    return _reference[key]


class Base(unittest.TestCase):
    def assertSameResults(self, folder, *options):
        want, _ = reference(*options)
        got = results(folder)
        self.assertEqual(sorted(got), sorted(want))
        differing = [n for n in want if got[n] != want[n]]
        self.assertEqual(differing, [], "files differ from the uninterrupted run")

    def assertRefused(self, code, err, *words):
        self.assertNotEqual(code, 0, err[-2000:])
        for w in words:
            self.assertIn(w, err)


class CommandLine(Base):
    def stopped(self, name):
        folder = project(name)
        code, err = run_until_step(folder, 10, signal.SIGTERM, "-save_restart")
        self.assertEqual(code, 2, err[-2000:])
        self.assertTrue(os.path.exists(os.path.join(folder, "demo_Res", "demo.mid")), "no restart file after the stop")
        return folder

    def test_switches_without_a_display(self):
        cases = [
            # name, how the folder is made, switches, exit status, words of the message
            ("plain run after a stop starts from the beginning", "stopped", (), 0, ()),
            ("-restart resumes the stopped run", "stopped", ("-restart",), 0, ()),
            ("-restart without a restart file", "fresh", ("-restart",), 1, ("-restart", "demo.mid")),
            ("-restart after the set-up was saved again", "resaved", ("-restart",), 1,
             ("demo.mid", "another set-up or mesh")),
            ("-restart of a restart file without a checksum", "unchecked", ("-restart",), 1,
             ("demo.mid", "no checksum")),
        ]
        for name, kind, switches, status, words in cases:
            with self.subTest(name):
                folder = project(name.replace(" ", "_")) if kind == "fresh" else self.stopped(name.replace(" ", "_"))
                mid = os.path.join(folder, "demo_Res", "demo.mid")
                if kind == "resaved":
                    resave(folder, "--run-mode", "3")
                if kind == "unchecked":
                    with open(mid, "rb") as f:
                        data = f.read()
                    length = struct.unpack_from("<I", data, len(data) - 8)[0]
                    with open(mid, "wb") as f:
                        f.write(data[:-length])  # the blocks as an older solver wrote them
                before = snapshot(folder)
                code, err = run(folder, *switches)
                self.assertEqual(code, status, err[-2000:])
                for w in words:
                    self.assertIn(w, err)
                if status != 0:
                    self.assertEqual(snapshot(folder), before, "a refused run changed the result folder")
                    continue
                log = run_log(folder)
                if "-restart" in switches:
                    self.assertIn("// Simulation is restarted.", log)
                else:
                    self.assertNotIn("// Simulation is restarted.", log)
                self.assertFalse(os.path.exists(mid), "a finished run leaves no restart file")
                self.assertSameResults(folder)


    def test_a_stop_while_the_program_starts_ends_with_status_2(self):
        # From the moment the program's stop handler is in place (its first line of main; it
        # then re-executes itself for its wait policy and reads its inputs), a SIGTERM ends the
        # run with status 2: at once, before the first step, with a line saying so; a little
        # later after a step or a few.
        def handler_in_place(pid):
            try:
                with open("/proc/%d/status" % pid) as f:
                    for line in f:
                        if line.startswith("SigCgt:"):
                            return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1))
            except OSError:
                pass
            return 0

        for delay in (0.0, 0.002, 0.02, 0.1, 0.3):
            with self.subTest(delay=delay):
                folder = project("early_stop")
                proc = subprocess.Popen(solver(folder), env=env_for(folder), cwd=folder, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
                deadline = time.monotonic() + 30
                while not handler_in_place(proc.pid) and time.monotonic() < deadline:
                    time.sleep(0.0005)
                time.sleep(delay)
                proc.send_signal(signal.SIGTERM)
                out, err = proc.communicate(timeout=RUN_LIMIT)
                if delay > 0.0 and proc.returncode == 0 and "Calculation Finished." in out + err:
                    # A fast machine may finish the coarse run before a late signal arrives.
                    continue
                self.assertEqual(proc.returncode, 2, err[-2000:])
                if delay == 0.0:
                    self.assertIn("demo.prpx: the run was stopped before its first step.", err)
                else:
                    self.assertTrue("the run was stopped before its first step." in err or "Iteration : " in err,
                                    err[-2000:])


class OneSolver(Base):
    def test_second_solver_on_a_project(self):
        peers = load_module("tncompute_process_test", PEER_MODULE)
        for name, switches in [("headless", ()), ("resuming", ("-restart", "-save_restart"))]:
            with self.subTest(name):
                folder = project("second_" + name)
                peer = peers.Peer(folder)
                first = subprocess.Popen(solver(folder, "-handle", peer.path), env=env_for(folder), cwd=folder,
                                         stderr=subprocess.DEVNULL)
                try:
                    peer.accept()
                    peer.serve_until(peers.ACTION_END, 4)
                    reply, _ = peer.command(52)  # paused: the folder holds still
                    peer.serve_until(peers.ACTION_END, 12)
                    before = snapshot(folder)
                    t0 = time.monotonic()
                    code, err = run(folder, *switches, limit=30)
                    self.assertLess(time.monotonic() - t0, 10, "the second solver did not end at once")
                    self.assertEqual(code, 1, err)
                    self.assertIn(os.path.join(folder, "demo.prpx"), err)
                    self.assertIn("process %d" % first.pid, err)
                    self.assertEqual(snapshot(folder), before, "the second solver touched the results")
                    peer.command(51)
                    peer.serve_until(peers.END)
                    self.assertEqual(first.wait(timeout=60), 2)
                finally:
                    if first.poll() is None:
                        first.kill()
                        first.wait()
                    peer.close()


    def test_the_lock_file_goes_with_every_clean_end(self):
        # The lock is the kernel's: the file is the holder's to remove while it still holds it.
        lock = lambda folder: os.path.exists(os.path.join(folder, "demo_Res", "demo.lock"))
        folder = project("lock_file")
        code, err = run(folder)
        self.assertEqual(code, 0, err[-2000:])
        self.assertFalse(lock(folder), "a finished run left its lock file")
        code, err = run_until_step(folder, 5, signal.SIGTERM)
        self.assertEqual(code, 2, err[-2000:])
        self.assertFalse(lock(folder), "a stopped run left its lock file")
        # The frames' automatic restart save may stand if the signal landed after the first frame
        # on a loaded machine; without it the resume is refused after the lock was taken.
        mid = os.path.join(folder, "demo_Res", "demo.mid")
        if os.path.exists(mid):
            os.remove(mid)
        code, err = run(folder, "-restart")
        self.assertEqual(code, 1, err[-2000:])
        self.assertIn("there is no restart file", err)
        self.assertFalse(lock(folder), "a refused run left its lock file")
        code, err = run_until_step(folder, 5, signal.SIGKILL)
        self.assertEqual(code, -signal.SIGKILL)
        self.assertTrue(lock(folder), "a killed run cannot remove its lock file")
        code, err = run(folder)
        self.assertEqual(code, 0, err[-2000:])
        self.assertFalse(lock(folder), "the run after a killed one left the lock file")
        self.assertSameResults(folder)


    def test_a_lock_link_planted_by_another_user_is_never_written_through(self):
        # In a shared project folder another user links the lock's name to a private file of
        # the user's (or to a name where a file would be made): the run is refused naming the
        # link, before anything of the run is written, and nothing is written through it.
        for name, exists in [("a private file", True), ("a file not yet there", False)]:
            with self.subTest(name):
                folder = project("planted_lock_" + name.split()[1])
                res = os.path.join(folder, "demo_Res")
                os.makedirs(res)
                os.chmod(res, 0o1777)  # others may make names there, as in /tmp
                victim = os.path.join(folder, "private.txt")
                if exists:
                    with open(victim, "w") as f:
                        f.write("private")
                    os.chmod(victim, 0o600)
                lock = os.path.join(res, "demo.lock")
                plant_link(victim, lock)
                code, err = run(folder)
                self.assertEqual(code, 1, err[-2000:])
                self.assertIn(lock + " is a symbolic link", err)
                self.assertTrue(os.path.islink(lock))
                if exists:
                    with open(victim) as f:
                        self.assertEqual(f.read(), "private")
                else:
                    self.assertFalse(os.path.exists(victim), "the run made a file through the link")
                self.assertEqual(sorted(n for n in os.listdir(res) if n != "demo.inf"), ["demo.lock"])


class Companion(Base):
    def test_companion_damage(self):
        cases = [
            ("cut in an attribute", lambda x: x[:len(x) // 2], True),
            ("an element never closed", lambda x: x.replace(b"</TARNOVALIS>", b""), True),
            ("an element left open", lambda x: x.replace(b"/>", b">", 1), True),
            ("a stray character in a name", lambda x: x.replace(b"<PROPERTY", b"<PROP\x01ERTY", 1), True),
            ("empty file", lambda x: b"", True),
            ("missing", None, False),
        ]
        for name, damage, refused in cases:
            with self.subTest(name):
                folder = project("pxm_" + name.replace(" ", "_"))
                pxm = os.path.join(folder, "demo.pxm")
                if damage is None:
                    os.remove(pxm)
                else:
                    with open(pxm, "rb") as f:
                        data = f.read()
                    with open(pxm, "wb") as f:
                        f.write(damage(data))
                code, err = run(folder)
                if refused:
                    self.assertRefused(code, err, "demo.pxm")
                    self.assertRegex(err, r"demo\.pxm: (line \d+, column \d+: |it holds no element)")
                else:
                    self.assertEqual(code, 0, err[-2000:])
                    self.assertIn("the XML companion demo.pxm is missing", run_log(folder))


class BelongTogether(Base):
    def test_files_of_different_saves(self):
        other = project("other_save", "--run-mode", "3")
        cases = [("mesh", "demo.mshx"), ("companion", "demo.pxm"), ("set-up file", "demo.prpx")]
        for name, file in cases:
            with self.subTest(name):
                folder = project("mixed_" + name.replace(" ", "_"))
                shutil.copy(os.path.join(other, file), os.path.join(folder, file))
                code, err = run(folder)
                self.assertRefused(code, err, "another save", "save the project again")
        with self.subTest("condition file"):
            # The air tool reads the condition file beside the mesh: one of another save is
            # refused, named in the run log, and no air result is written.
            folder = project("mixed_condition")
            shutil.copy(os.path.join(other, "demo.xml"), os.path.join(folder, "demo.xml"))
            code, err = run(folder)
            self.assertEqual(code, 0, err[-2000:])
            self.assertIn("The back-pressure tool ended with exit code 7.", run_log(folder))
            self.assertFalse(any(n.startswith("demo0001.aem") for n in os.listdir(os.path.join(folder, "demo_Res"))))
            r = subprocess.run([os.path.join(BIN, "tnbackpress"), os.path.join(folder, "demo.mshx"),
                                os.path.join(folder, "demo_Res", "demo0001.tvf"), os.path.join(folder, "demo.xml"),
                                os.path.join(folder, "air.aem")], capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 7)
            self.assertIn("is of another save", r.stderr)
        with self.subTest("one save whole"):
            folder = project("one_save")
            code, err = run(folder)
            self.assertEqual(code, 0, err[-2000:])
            self.assertSameResults(folder)


def save_stamps(folder):
    """The save stamp each file of the project's save carries, by file name."""
    tnresults = load_module("tnresults", RESULTS)
    import json
    import xml.etree.ElementTree as ET

    def stream_end(name):
        m = re.search(rb"SAVE_STAMP=([\x21-\x7e]{1,28})$", tnresults.read_container(os.path.join(folder, name))[-48:])
        return m.group(1).decode() if m else ""

    with open(os.path.join(folder, "demo.prpx"), "rb") as f:
        field = f.read(264)[8 + 216:]
    with open(os.path.join(folder, "demo.txt")) as f:
        summary = re.search(r"Save Stamp : (\S+)", f.read())
    with open(os.path.join(folder, "demo.json")) as f:
        described = json.load(f).get("save_stamp", "")
    return {"demo.gscx": stream_end("demo.gscx"), "demo.mshx": stream_end("demo.mshx"),
            "demo.prpx": field.split(b"\0")[0].decode()[len("SAVE_STAMP="):],
            "demo.pxm": ET.parse(os.path.join(folder, "demo.pxm")).getroot().get("SAVE_STAMP", ""),
            "demo.xml": ET.parse(os.path.join(folder, "demo.xml")).getroot().get("SAVE_STAMP", ""),
            "demo.txt": summary.group(1) if summary else "", "demo.json": described}


def reopen(folder):
    """The pre-processor's open of the project: its exit status and messages."""
    r = subprocess.run([os.path.join(BIN, "demo_reopen"), os.path.join(folder, "demo.gscx")], capture_output=True,
                       text=True, timeout=60)
    return r.returncode, r.stderr


class SaveSet(Base):
    def test_a_save_killed_anywhere_is_one_save_when_the_project_is_next_opened(self):
        # A run-mode-5 project saved again as run mode 3 and killed (SIGKILL) at every rename
        # and flush of that save and at a few of its writes: the next open finds the files of
        # one save, the old one or (when the kill came after the save's commit marker) the new
        # one, and leaves no temporary and no marker behind.
        points = [("rename", n) for n in range(1, 41)] + [("flush", n) for n in range(1, 21)] + \
                 [("write", n) for n in (1, 10, 100, 1000)]
        seen, done = {"old": 0, "new": 0}, set()
        for op, n in points:
            if op in done:
                continue
            with self.subTest(op=op, n=n):
                folder = project("killed_save")
                old = set(save_stamps(folder).values())
                self.assertEqual(len(old), 1)
                r = subprocess.run([os.path.join(BIN, "makedemo"), folder, CELL, "--run-mode", "3", "--kill-at",
                                    "%s:%d" % (op, n)], capture_output=True, text=True, timeout=600)
                if r.returncode == 0:
                    done.add(op)  # the save has fewer such calls: no later point kills it
                    continue
                self.assertEqual(r.returncode, -signal.SIGKILL, r.stderr)
                code, notes = reopen(folder)
                self.assertEqual(code, 0, notes)
                self.assertNotIn("another save", notes)
                left = [x for x in os.listdir(folder) if ".tmp" in x or x.endswith(".saving")]
                self.assertEqual(left, [])
                stamps = save_stamps(folder)
                self.assertEqual(len(set(stamps.values())), 1, stamps)
                which = "old" if set(stamps.values()) == old else "new"
                seen[which] += 1
                with open(os.path.join(folder, "demo.json")) as f:
                    self.assertIn('"run_mode": %d' % (5 if which == "old" else 3), f.read())
        self.assertEqual(done, {"rename", "flush"}, "a save with more renames or flushes than the points tried")
        self.assertGreater(seen["old"], 0)
        self.assertGreater(seen["new"], 0)

    def test_a_file_of_another_save_is_named_by_its_reader(self):
        other = project("other_save_set", "--run-mode", "3")
        for name in ("demo.xml", "demo.txt", "demo.mshx", "demo.prpx", "demo.pxm", "demo.json"):
            with self.subTest(name):
                folder = project("odd_" + name.replace(".", "_"))
                shutil.copy(os.path.join(other, name), os.path.join(folder, name))
                if name == "demo.json":
                    r = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                     "check_demo.py"), folder],
                                       capture_output=True, text=True, timeout=60)
                    self.assertNotEqual(r.returncode, 0)
                    self.assertIn("demo.json is of another save than demo.mshx", r.stdout)
                    continue
                code, notes = reopen(folder)
                self.assertEqual(code, 0, notes)
                self.assertIn("of another save than the project file: %s." % name, notes)


class Launcher(Base):
    def test_conversation(self):
        peers = load_module("tncompute_process_test", PEER_MODULE)
        cases = [
            # name, switches, what the peer does once the run is paused or pausing, end, status
            ("resume while the pause is reported", (), "resume_nested", 7, 0),
            ("launcher gone while paused", (), "close", None, 2),
            ("launcher gone while paused, -save_restart", ("-save_restart",), "close", None, 2),
        ]
        for name, switches, act, end, status in cases:
            with self.subTest(name):
                folder = project("launcher_" + re.sub(r"\W+", "_", name))
                peer = peers.Peer(folder)
                proc = subprocess.Popen(solver(folder, "-handle", peer.path, *switches), env=env_for(folder),
                                        cwd=folder, stderr=subprocess.PIPE)
                drained = []
                drain = threading.Thread(target=lambda: drained.append(proc.stderr.read()), daemon=True)
                drain.start()
                try:
                    peer.accept()
                    peer.conn.settimeout(60)
                    peer.serve_until(peers.ACTION_END, 4)
                    for _ in range(5):
                        peer.serve_one()  # a few steps
                    if act == "resume_nested":
                        # Pause, and send the resume while the pause's announcement waits for its
                        # answer: the solver must carry out both, in order.
                        peer.write_frame(peers.MESSAGE, 52, 1075)
                        while True:
                            frame = peer.read_frame()
                            if frame[0] == peers.REPLY:
                                break
                            report = peer.take_report(frame)
                            if report[1:3] == (peers.ACTION_START, 12):
                                reply, _ = peer.command(54)
                                self.assertEqual(reply, 0)
                            peer.write_frame(peers.REPLY, 1, 0)
                        peer.serve_until(peers.ACTION_END, 12)
                        peer.serve_until(peers.ACTION_END, 5)
                        last = peer.serve_until(peers.END)
                        self.assertEqual(last[2], end)
                    else:
                        reply, _ = peer.command(52)
                        peer.serve_until(peers.ACTION_END, 12)
                        peer.conn.close()
                        peer.conn = None
                    code = proc.wait(timeout=60)
                    self.assertEqual(code, status)
                    mid = os.path.exists(os.path.join(folder, "demo_Res", "demo.mid"))
                    self.assertEqual(mid, "-save_restart" in switches)
                    if act == "resume_nested":
                        self.assertSameResults(folder)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()
                    drain.join(timeout=10)
                    proc.stderr.close()
                    peer.close()


class DiskFaults(Base):
    def test_restart_file_that_cannot_be_written(self):
        cases = [
            # name, switches, stop it, exit status
            ("automatic save after each frame", (), False, 0),
            ("restart file asked for at the stop", ("-save_restart",), True, 1),
        ]
        for name, switches, stop, status in cases:
            with self.subTest(name):
                folder = project("nomid_" + name.split()[0])
                blocker = os.path.join(folder, "demo_Res", "demo.mid")
                os.makedirs(os.path.join(blocker, "in_the_way"))  # the restart file cannot take its name
                if stop:
                    code, err = run_until_step(folder, 10, signal.SIGTERM, *switches)
                else:
                    code, err = run(folder, *switches)
                self.assertEqual(code, status, err[-2000:])
                self.assertIn("demo.mid", err)
                if status == 0:
                    self.assertIn("warning", err)
                    shutil.rmtree(blocker)
                    self.assertSameResults(folder)
                    lines = [l for l in run_log(folder).splitlines() if "demo.mid" in l]
                    self.assertTrue(lines, "the failed save is not in the run log")

    def test_temporaries_of_killed_writers_go(self):
        folder = project("stale")
        res = os.path.join(folder, "demo_Res")
        os.makedirs(res)
        stale = ["demo.rltx.tmp1a2b3c", "demo.mid.tmpabcdef", "demo0003_001.tqrx.tmp00ff00", "FlowTracing.dat.tmp"]
        kept = ["notes.tmp", "demo.tmpl", "mine.rltx.tmpxyz"]
        for n in stale + kept:
            with open(os.path.join(res, n), "w") as f:
                f.write("left behind")
        code, err = run(folder)
        self.assertEqual(code, 0, err[-2000:])
        names = os.listdir(res)
        for n in stale:
            self.assertNotIn(n, names)
        for n in kept:
            self.assertIn(n, names)

    def test_result_project_written_beside(self):
        folder = project("rltx_beside")
        code, err = run(folder)
        self.assertEqual(code, 0, err[-2000:])
        rltx = os.path.join(folder, "demo_Res", "demo.rltx")
        with open(rltx, "rb") as f:
            before = f.read()
        # A mesh the reader refuses after the result project's head was begun.
        sys.path.insert(0, os.path.dirname(RESULTS))
        tnresults = load_module("tnresults", RESULTS)
        mesh = bytearray(tnresults.read_container(os.path.join(folder, "demo.mshx")))
        struct.pack_into("<f", mesh, 30 + 4 * 2, float("nan"))  # a width along x
        with open(os.path.join(folder, "demo.mshx"), "wb") as f:
            f.write(mesh)
        code, err = run(folder)
        self.assertRefused(code, err, "demo.mshx", "along x")
        with open(rltx, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual([n for n in os.listdir(os.path.dirname(rltx)) if ".tmp" in n], [])

    def test_text_setup_names_the_mesh_the_project_has(self):
        cases = [("the packed mesh it names", False, 0), ("its mesh missing", True, 1)]
        for name, remove, status in cases:
            with self.subTest(name):
                folder = project("text_" + name.split()[1], "--text-setup")
                if remove:
                    os.remove(os.path.join(folder, "demo.mshx"))
                t0 = time.monotonic()
                code, err = run(folder, setup="demo.prp")
                self.assertEqual(code, status, err[-2000:])
                if remove:
                    self.assertLess(time.monotonic() - t0, 10)
                    self.assertIn("demo.mshx", err)
                    self.assertFalse(os.path.exists(os.path.join(folder, "demo_Res")), "a refused run wrote")
                else:
                    self.assertTrue(os.path.getsize(os.path.join(folder, "demo_Res", "demo.rlt")) > 0)


class RunLogAfterResume(Base):
    def test_killed_and_resumed(self):
        want = reference()[1]
        for name, step in [("killed while filling", 50), ("killed while solidifying", 115)]:
            with self.subTest(name):
                folder = project("killed_%d" % step)
                code, err = run_until_step(folder, step, signal.SIGKILL)
                self.assertEqual(code, -signal.SIGKILL, err[-2000:])
                code, err = run(folder, "-restart")
                self.assertEqual(code, 0, err[-2000:])
                rows = progress_rows(folder)
                steps = [s for s, _ in rows]
                self.assertEqual(len(steps), len(set(steps)), "a progress row is listed twice")
                self.assertEqual(rows, want)  # every row once, with the run's own inflow
                self.assertSameResults(folder)

    def test_frame_left_plain_by_a_kill_is_packed_when_the_run_resumes(self):
        folder = project("plain_frame")
        code, err = run_until_step(folder, 50, signal.SIGKILL)
        self.assertEqual(code, -signal.SIGKILL, err[-2000:])
        # A frame is written plain under its packed name and packed in place afterwards: as a
        # kill between the two leaves it.
        res = os.path.join(folder, "demo_Res")
        name = sorted(n for n in os.listdir(res) if n.endswith(".tqrx"))[-1]
        sys.path.insert(0, os.path.dirname(RESULTS))
        tnresults = load_module("tnresults", RESULTS)
        plain = tnresults.read_container(os.path.join(res, name))
        with open(os.path.join(res, name), "wb") as f:
            f.write(plain)
        code, err = run(folder, "-restart")
        self.assertEqual(code, 0, err[-2000:])
        self.assertSameResults(folder)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    BIN, PEER_MODULE, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
