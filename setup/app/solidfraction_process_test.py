#!/usr/bin/env python3
"""A catalogue alloy's solid-fraction curve goes from tnsetup to the solver. The demo is made with
A380 (a record without a curve) poured into resin-bonded sand; tnsetup (offscreen, driven by
command and control ids) opens it, picks the database's A356 for the cast entities in Material
Setting and saves. The save writes demo.fsr, the solver's solid-fraction graph, from A356's
record; a second start with the same settings folder opens the project and saves it again, and
the curve is still carried (a project keeps the record's id, the curve is read from the
database at each save). A whole tncompute run then shows the eutectic arrest on the plate's
middle sensor: it stays within 572-578 C for at least 40 % of the time it took to cool from the
liquidus (615 C) to 578 C (with the even release it passes through in about a seventh of it).
A solid-fraction file of the user's own beside the project is kept by a save.

  solidfraction_process_test.py <tnsetup> <makedemo> <tncompute> <tnresults.py> <demo_run_test.py>
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TNSETUP, MAKEDEMO, TNCOMPUTE, TNRESULTS, RUN_TEST = (os.path.abspath(a) for a in sys.argv[1:6])
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from tnsetup_script import run_script  # noqa: E402

SAVE = 57603
MATERIAL_SETTING = 32882
BAND, LIQUIDUS = (572.0, 578.0), 615.0  # C: about the Al-Si eutectic of A356; its liquidus


def load(name, path):
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def rows(log, start, end):
    """The cells of the list rows logged between two echoes, split."""
    first = log.index(start)
    part = log[first:log.index(end, first)]
    return [[c.strip() for c in l.split(' ', 3)[3].split('|')] for l in part if l.startswith('cells ')]


def read(path):
    with open(path) as f:
        return f.read()


class CatalogueSolidFraction(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_solidfraction_')
        cls.project = os.path.join(cls.dir, 'demo')
        made = subprocess.run([MAKEDEMO, cls.project, '10', '--cell-sizes', '10,8,5', '--cast-material', '2',
                               '--sensors'], capture_output=True, text=True, timeout=300)
        assert made.returncode == 0, made.stderr
        cls.fsr = os.path.join(cls.project, 'demo.fsr')
        cls.before = os.path.exists(cls.fsr)
        # The rows of Material Setting as the project has them, to pick the cast ones.
        run, log = run_script(TNSETUP, cls.dir, cls.project,
                              ['sleep 300', 'command %d' % MATERIAL_SETTING, 'wait Material Setting', 'echo @rows',
                               'cells 1096', 'echo @end', 'click 2', 'sleep 200', 'end'])
        assert run.returncode == 0, run.stderr + '\n'.join(log)
        cls.listed = rows(log, '@rows', '@end')
        cast = [i for i, r in enumerate(cls.listed) if 'A380' in r[3]]
        assert cast, cls.listed
        # The first cast row gets A356 from the database's aluminium alloys; the question
        # whether the other cast entities get it too is answered OK.
        cls.run1, cls.log1 = run_script(TNSETUP, cls.dir, cls.project, [
            'sleep 300', 'command %d' % MATERIAL_SETTING, 'wait Material Setting', 'select 1096 %d only' % cast[0],
            'click 1137', 'wait Material Selection', 'treeselect 1001 Aluminum Alloy', 'sleep 100', 'select 1003 0',
            'sleep 100', 'answer 1', 'click 1', 'sleep 200', 'wait Material Setting', 'echo @picked', 'cells 1096',
            'echo @end', 'click 1', 'sleep 300', 'command %d' % SAVE, 'sleep 500', 'end'])
        cls.first = read(cls.fsr) if os.path.exists(cls.fsr) else ''
        # A second start with the same settings folder: opened and saved again.
        cls.run2, cls.log2 = run_script(TNSETUP, cls.dir, cls.project, ['sleep 300', 'command %d' % SAVE, 'sleep 500',
                                                                        'end'])
        cls.second = read(cls.fsr) if os.path.exists(cls.fsr) else ''
        env = load('demo_run_test', RUN_TEST).solver_env(cls.project)
        cls.solve = subprocess.run([TNCOMPUTE, '-ignore_update', '-file', os.path.join(cls.project, 'demo.prpx'),
                                    '-core', '2'], env=env, cwd=cls.project, capture_output=True, text=True,
                                   timeout=300)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_the_picked_alloys_curve_is_saved_for_the_solver_and_again_after_a_reopen(self):
        self.assertFalse(self.before, 'A380 has no curve: makedemo wrote none')
        self.assertEqual(self.run1.returncode, 0, self.run1.stderr + '\n'.join(self.log1))
        self.assertFalse([l for l in self.log1 if 'timeout' in l or 'refused' in l or l.startswith('no ')], self.log1)
        picked = rows(self.log1, '@picked', '@end')
        self.assertTrue(any('A356' in r[3] for r in picked), picked)
        self.assertFalse(any('A380' in r[3] for r in picked), picked)
        self.assertTrue(self.first, 'the save wrote no demo.fsr')
        lines = self.first.splitlines()
        self.assertEqual(lines[:2], ['Enable 1', 'Model 3'])
        n = int(lines[2].split()[2])
        self.assertGreater(n, 5)
        points = [tuple(map(float, l.split())) for l in lines[4:4 + n]]
        # Inside A356's freezing range (615-555 C), by rising solid fraction, with the plateau.
        self.assertTrue(all(555.0 < t < 615.0 and 0.0 < fs < 1.0 for t, fs in points), points)
        self.assertEqual([fs for _, fs in points], sorted(fs for _, fs in points))
        self.assertTrue(any(BAND[0] <= t <= BAND[1] and 0.4 < fs < 0.6 for t, fs in points), points)
        self.assertEqual(self.run2.returncode, 0, self.run2.stderr + '\n'.join(self.log2))
        self.assertEqual(self.second.splitlines()[:4 + n], lines[:4 + n], 'the reopened project lost its curve')
        self.assertNotEqual(self.second, self.first, 'the second save carries its own stamp')

    def test_the_solver_run_shows_the_eutectic_arrest(self):
        self.assertEqual(self.solve.returncode, 0, self.solve.stderr[-1500:])
        sensor = load('tnresults', TNRESULTS).read_sensor(os.path.join(self.project, 'demo_Res', 'demo.sen'))
        curve = [(r['time'], r['values'][1][-1]) for r in sensor['records']]  # the plate's middle

        def falls_through(level):
            at = None
            for (t0, v0), (t1, v1) in zip(curve, curve[1:]):
                if v0 >= level > v1:
                    at = t0 + (t1 - t0) * (v0 - level) / (v0 - v1)
            self.assertIsNotNone(at, 'the middle sensor never fell below %g C' % level)
            return at

        liquid, upper, lower = falls_through(LIQUIDUS), falls_through(BAND[1]), falls_through(BAND[0])
        dwell, before = lower - upper, upper - liquid
        print('\nA356 picked in tnsetup: %.1f s within %g-%g C against %.1f s from the liquidus (%.2f)'
              % (dwell, BAND[0], BAND[1], before, dwell / before), file=sys.stderr)
        self.assertGreater(dwell, 0.4 * before, 'no eutectic arrest: %.1f s within the band, %.1f s before it'
                           % (dwell, before))

    def test_a_solid_fraction_file_of_the_users_own_is_kept_by_a_save(self):
        folder = os.path.join(self.dir, 'own')
        shutil.copytree(self.project, folder, ignore=shutil.ignore_patterns('demo_Res', 'config'))
        own = 'Enable 1\nModel 1\nMelting 660\nPartition 0.13\nEutectic 577\n'
        with open(os.path.join(folder, 'demo.fsr'), 'w') as f:
            f.write(own)
        run, log = run_script(TNSETUP, self.dir, folder, ['sleep 300', 'command %d' % SAVE, 'sleep 500', 'end'])
        self.assertEqual(run.returncode, 0, run.stderr + '\n'.join(log))
        self.assertEqual(read(os.path.join(folder, 'demo.fsr')), own)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
