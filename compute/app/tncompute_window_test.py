#!/usr/bin/env python3
"""The solver's window on a real X display (Xvfb with openbox, platform/ui/xsession.py), run as
people and launchers run it: real key and mouse events through the server, pictures of the
screen, the window's texts read by its id script (TN_UI_SCRIPT) alongside, and a launcher peer
written from the protocol's tables (tncompute_process_test.Peer). The runs are whole runs of a
makedemo casting graded differently along x, y and z.

  tncompute_window_test.py <tncompute> <tncompute_scripted> <makedemo>
"""
import fcntl
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'platform', 'ui'))
sys.path.insert(0, HERE)
import xsession  # noqa: E402
from tncompute_process_test import END, ACTION_END, INFO, Peer  # noqa: E402

TNCOMPUTE = SCRIPTED = MAKEDEMO = None
IDC_STEP, IDC_ITER, IDC_TIME, IDC_EXIT = 1006, 1007, 1008, 1029


class SolverWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='tn_solverwin_')
        cls.fixture = os.path.join(cls.work, 'fixture')
        subprocess.run([MAKEDEMO, cls.fixture, '10', '--cell-sizes', '12,10,8'], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.x = xsession.XSession()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.peers = []

    def tearDown(self):
        self.end_all()
        for p in self.peers:
            p.close()

    def end_all(self):
        """Ends what an earlier case left running (a window or box a fault left open would be
        taken for the next case's)."""
        for program in self.x.programs:
            if program.running():
                program.kill()
        # The crash-dump mailers a crash started (in sessions of their own, to outlive it).
        for w in self.x.windows(name='^Error Report$'):
            out = subprocess.run(['xdotool', 'getwindowpid', str(w)], env=dict(os.environ, **self.x.env),
                                 capture_output=True, text=True).stdout.split()
            if out:
                try:
                    os.kill(int(out[0]), 15)
                except ProcessLookupError:
                    pass

    def project(self, name):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.fixture, folder)
        return folder

    @staticmethod
    def picture(path):
        """A PNG the solver's script saved, as a Picture."""
        return xsession.Picture.from_ppm(subprocess.run(['convert', path, '-depth', '8', 'ppm:-'], check=True,
                                                        capture_output=True).stdout)

    def peer(self):
        p = Peer()
        self.peers.append(p)
        return p

    def solver(self, folder, home, extra=(), peer=None, script=None, program=None, env=None):
        args = [program or TNCOMPUTE, '-ignore_update']
        if folder:
            args += ['-file', os.path.join(folder, 'demo.prpx'), '-core', '1']
        if peer:
            args += ['-handle', peer.path]
        return self.x.start(args + list(extra), home, script=script, cwd=folder or home, env=env)

    # ---- refusals ----

    def refusal(self, case):
        """A project the solver must refuse: (folder, extra arguments, the reason's words, what
        holds it)."""
        folder = self.project('refused_' + case)
        holder = None
        if case == 'lock':
            # Another solver computes the project: it holds the result folder's lock.
            os.makedirs(os.path.join(folder, 'demo_Res'))
            holder = open(os.path.join(folder, 'demo_Res', 'demo.lock'), 'w')
            holder.write('%d\n' % os.getpid())
            holder.flush()
            fcntl.lockf(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return folder, [], 'another solver (process %d)' % os.getpid(), holder
        if case == 'mesh':
            os.remove(os.path.join(folder, 'demo.mshx'))  # deleted after the run was queued
            return folder, [], 'demo.mshx', None
        if case == 'material':
            # An alloy whose viscosity table holds no number below 698 C: refused before the
            # first step, by the file, entity, material, curve and point.
            shutil.rmtree(folder)
            subprocess.run([MAKEDEMO, folder, '10', '--cell-sizes', '12,10,8', '--alloy', 'viscosity-nan-below=698'],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return folder, [], ('demo.prpx: [MATERIAL]: entity 1: Material "AlSi7Mg0.3 (A356)": Dynamic Viscosity, '
                                'point 1 (598 C): the value is not a finite number'), None
        if case == 'project':
            os.remove(os.path.join(folder, 'demo.prpx'))  # the project deleted after the run was queued
            return folder, [], 'demo.prpx', None
        return folder, ['-restart'], 'there is no restart file', None

    def test_refusals_under_a_display_end_with_status_1(self):
        for case in ('lock', 'mesh', 'restart', 'material', 'project'):
            with self.subTest(started_by='launcher', case=case):
                self.end_all()
                folder, extra, why, holder = self.refusal(case)
                peer = self.peer()
                app = self.solver(folder, self.x.home('launcher'), extra, peer=peer)
                peer.accept()
                end = peer.serve_until(END)
                self.assertEqual(end[2], 9, 'reported as an error')
                self.assertEqual(app.wait(30), 1, app.stderr()[-2000:])
                self.assertIn(why, app.stderr())
                if holder:
                    holder.close()
            with self.subTest(started_by='person', case=case):
                self.end_all()
                folder, extra, why, holder = self.refusal(case)
                app = self.solver(folder, self.x.home('person'), extra)
                if case == 'material':
                    # Found while the set-up is read, as any fault of it: a run of the command
                    # line ends at once with the reason on stderr.
                    self.assertEqual(app.wait(30), 1, app.stderr()[-2000:])
                    self.assertIn('tncompute: Error: ' + why, app.stderr())
                    continue
                # The reason in a box, the solver's window never shown; Return answers it.
                box = self.x.wait_window(pid=app.pid, program=app)
                self.assertEqual(self.x.title(box), 'tncompute')
                self.assertGreater(self.x.wait_still(box).ink(), 0.02, 'an empty box')
                self.x.key('Return', window=box)
                self.assertEqual(app.wait(30), 1, app.stderr()[-2000:])
                if holder:
                    holder.close()

    # ---- whole runs ----

    def test_a_run_from_a_terminal_closes_its_window_at_its_end(self):
        # Twice with one HOME: the second start finds what the first kept and runs as well.
        home = self.x.home('terminal')
        for start in ('first', 'second'):
            with self.subTest(start=start):
                self.end_all()
                folder = self.project('terminal_' + start)
                shot = os.path.join(self.work, 'terminal_%s.png' % start)
                app = self.solver(folder, home, script=['waitstate run', 'geometry %d' % IDC_STEP, 'grab ' + shot,
                                                        'echo drawn'])
                self.assertEqual(app.wait(120), 0, app.stderr()[-2000:])
                self.assertIn('tncompute: The Simulation is completed.', app.stderr())
                self.assertIn('drawn', app.log_lines(), 'no window was shown')
                # The window as it showed during the run: its controls drawn, not a blank frame.
                self.assertGreater(self.picture(shot).ink(), 0.02, 'the window is not drawn')
                self.assertEqual(self.x.windows(pid=app.pid), [], 'a window outlived the run')
                self.assertTrue(os.path.isfile(os.path.join(folder, 'demo_Res', 'demo.rltx')))

    def test_the_end_condition_shows_the_set_up_per_cent(self):
        # An end at 50 % filled: the window said 100 % (a per-cent value taken for a fraction),
        # an end at full solidification 10000 %.
        folder = os.path.join(self.work, 'half')
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([MAKEDEMO, folder, '5', '--cell-sizes', '6,5,4', '--end-filling', '50'], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The facts are filled in a moment after the run starts: read the field until the run ends.
        app = self.solver(folder, self.x.home('half'), script=['waitstate run'] + ['state 1012', 'sleep 20'] * 100)
        self.assertEqual(app.wait(120), 0, app.stderr()[-2000:])
        self.assertIn('state 1012 enabled=1 checked=0 text=Filling rate = 50 %', app.log_lines())

    def test_the_window_shows_the_runs_values_and_escape_stops_it(self):
        folder = self.project('values')
        peer = self.peer()
        shot = os.path.join(self.work, 'values.png')
        app = self.solver(folder, self.x.home('values'), peer=peer, script=[
            'waitstate pause', 'state %d' % IDC_STEP, 'state %d' % IDC_TIME, 'geometry %d' % IDC_STEP,
            'geometry %d' % IDC_TIME, 'echo ready'])
        peer.accept()
        peer.serve_until(ACTION_END, 4)
        infos = 0
        while infos < 3:
            infos += peer.serve_one()[1] == INFO
        reply, seen = peer.command(52)  # pause
        self.assertEqual(reply, 0)
        peer.serve_until(ACTION_END, 12)
        last = [r for r in peer.reports if r[1] == INFO][-1]
        fields = struct.unpack('<iiiffifffiiffffffffi', last[4])
        app.wait_log('^ready$')
        texts = {int(m.group(1)): m.group(2) for m in
                 (re.match(r'state (\d+) enabled=\d checked=\d text=(.*)$', l) for l in app.log_lines()) if m}
        self.assertEqual(texts[IDC_STEP], '%d' % fields[1])
        self.assertEqual(texts[IDC_TIME], '%g sec' % fields[4])
        win = self.x.wait_window(pid=app.pid, name='^tncompute v')
        picture = self.x.wait_still(win)
        picture.save(shot)
        for control in (IDC_STEP, IDC_TIME):
            g = [l for l in app.log_lines() if l.startswith('geometry %d ' % control)][0].split()[2:]
            x, y, w, h = (int(v) for v in g)
            self.assertGreater(picture.crop(x, y, w, h).ink(), 0.0, 'the value of %d is not drawn' % control)
        # Escape is the Exit button: the run stops, the window closes, a stop's status.
        self.x.key('Escape', window=win)
        end = peer.serve_until(END)
        self.assertEqual(end[2], 8)
        self.assertEqual(app.wait(30), 2, app.stderr()[-2000:])

    def test_a_launchers_run_in_a_window_takes_sigterm_as_its_exit_button(self):
        folder = self.project('sigterm')
        peer = self.peer()
        app = self.solver(folder, self.x.home('sigterm'), peer=peer)
        peer.accept()
        peer.serve_until(ACTION_END, 4)
        app.popen.send_signal(15)
        peer.serve_until(ACTION_END, 11)  # the stop, as the launcher's own would be
        self.assertEqual(peer.serve_until(END)[2], 8)
        self.assertEqual(app.wait(30), 2, app.stderr()[-2000:])

    def test_an_idle_window_shows_no_made_up_values_and_exit_escape_and_the_close_box_end_it(self):
        home = self.x.home('idle')
        blank = ['geometry %d' % i for i in (IDC_STEP, IDC_ITER, IDC_TIME, IDC_EXIT)] + ['echo ready']
        for way in ('Escape', 'Exit', 'close box'):
            with self.subTest(way=way):
                self.end_all()
                # The same HOME each time: the second and third starts read what the first kept.
                app = self.solver(None, home, script=blank)
                app.wait_log('^ready$')
                win = self.x.wait_window(pid=app.pid, name='^tncompute v', program=app)
                picture = self.x.wait_still(win)
                boxes = {}
                for line in app.log_lines():
                    m = re.match(r'geometry (\d+) (-?\d+) (-?\d+) (\d+) (\d+)$', line)
                    if m:
                        boxes[int(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
                for control in (IDC_STEP, IDC_ITER, IDC_TIME):
                    self.assertEqual(picture.crop(*boxes[control]).ink(), 0.0,
                                     'control %d shows text before any run' % control)
                # Return presses the default button alone (Start, disabled here), never Help.
                self.x.key('Return', window=win)
                time.sleep(0.5)
                self.assertEqual(self.x.windows(pid=app.pid), [win], 'Return opened a box')
                self.assertFalse([l for l in app.log_lines() if l.startswith('message ')], app.log_lines())
                self.assertTrue(app.running())
                if way == 'Escape':
                    self.x.key('Escape', window=win)
                elif way == 'Exit':
                    x, y, w, h = boxes[IDC_EXIT]
                    self.x.click(win, x + w // 2, y + h // 2)
                else:
                    self.x.close_box(win)
                self.assertEqual(app.wait(30), 2, app.stderr()[-2000:])

    # ---- a crash ----

    def test_a_crash_under_a_launcher_ends_and_a_persons_waits_in_its_box(self):
        env = {'TN_SCRIPT_STEPS': '100000', 'TN_SCRIPT_STEP_MS': '2', 'TN_SCRIPT_CRASH_STEP': '5'}
        for who in ('launcher', 'person'):
            with self.subTest(started_by=who):
                self.end_all()
                folder = self.project('crash_' + who)
                home = self.x.home('crash_' + who)
                peer = self.peer() if who == 'launcher' else None
                app = self.solver(folder, home, peer=peer, program=SCRIPTED, env=env)
                if peer:
                    peer.accept()
                    with self.assertRaises(EOFError):  # the connection ends with the process
                        while True:
                            peer.serve_one()
                    self.assertNotIn(END, [r[1] for r in peer.reports])
                else:
                    box = self.x.wait_window(name='^tncompute_scripted$', program=app)
                    self.assertGreater(self.x.wait_still(box).ink(), 0.02)
                    self.assertTrue(app.running(), 'a person is told before the process ends')
                    self.x.key('Return', window=box)
                self.assertEqual(app.wait(30), 128 + 11, app.stderr()[-2000:])
                self.assertIn('Something bad happened in your program.', app.stderr())
                dump = os.path.join(home, 'Documents', 'Tarnovalis', 'tncompute_scripted.dmp')
                with open(dump, errors='replace') as f:
                    text = f.read()
                crashed = text[text.index('[crashed]:'):]
                crashed = crashed[:crashed.index('\n\n')]
                self.assertRegex(crashed, r'^\[crashed\]:\n  \S+/tncompute_scripted\(\S*CrashInStep\S*\+0x[0-9a-f]+\)')
                self.assertIn('LoopEv+0x', crashed)


if __name__ == '__main__':
    TNCOMPUTE, SCRIPTED, MAKEDEMO = (os.path.abspath(p) for p in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main(verbosity=2)
