#!/usr/bin/env python3
"""tnsetup started on a demo project with and without the developer setting (the DWORD
"Developer" of the key "Settings" in its settings file): the built-in test runner "Test Dialog"
(420) opens only with it. Offscreen, and on an X display (Xvfb) when there is one. The runner's
picture shows its item list: dark text on the list's light ground.

  testrunner_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'gl'))
import pngread  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
SETTINGS = ('<?xml version="1.0"?>\n<TarnovalisSettings version="1">\n<key name="Settings">'
            '<value name="Developer" type="dword">%d</value></key>\n</TarnovalisSettings>\n')


class TestRunnerWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_testrunner_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def run_tnsetup(self, name, developer, display=None):
        """tnsetup on the demo with the setting written as `developer` (None: no setting at all);
        (exit status, log lines, the runner's picture or None)."""
        folder = os.path.join(self.dir, name)
        config = os.path.join(folder, 'config', 'Tarnovalis')
        os.makedirs(config)
        if developer is not None:
            with open(os.path.join(config, 'tnsetup.xml'), 'w') as f:
                f.write(SETTINGS % developer)
        picture = os.path.join(folder, 'runner.png')
        script, log = os.path.join(folder, 'script.txt'), os.path.join(folder, 'log.txt')
        with open(script, 'w') as f:
            f.write('\n'.join(['sleep 500', 'modeless 420 title', 'modeless 420 geometry 2110',
                               'modeless 420 grab ' + picture, 'end']) + '\n')
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, 'config'), TN_UI_SCRIPT=script,
                   TN_UI_SCRIPT_LOG=log, QT_QPA_PLATFORM='offscreen')
        if display:
            env.update(DISPLAY=display, QT_QPA_PLATFORM='xcb')
        run = subprocess.run([TNSETUP, os.path.join(self.project, 'demo.gscx'), '-IGNORE_UPDATE'], env=env,
                             capture_output=True, text=True, timeout=120)
        with open(log) as f:
            lines = f.read().splitlines()
        return run.returncode, lines, picture if os.path.exists(picture) else None

    def check_shown(self, code, log, picture):
        self.assertEqual(code, 0, log)
        self.assertIn('title Test Dialog', log)
        self.assertIsNotNone(picture)
        w, h, rows = pngread.read_png(picture)
        x, y, gw, gh = (int(v) for v in [l for l in log if l.startswith('geometry 2110 ')][0].split()[2:6])
        self.assertTrue(0 <= x < x + gw <= w and 0 <= y < y + gh <= h, (x, y, gw, gh, w, h))
        inside = [rows[py][px] for py in range(y + 2, y + gh - 2) for px in range(x + 2, x + gw - 2)]
        light = sum(1 for p in inside if min(p) >= 230)
        dark = sum(1 for p in inside if max(p) <= 100)
        self.assertGreater(light, len(inside) // 2)  # the list's ground
        self.assertGreater(dark, 30)                 # the three items' names

    def check_hidden(self, code, log):
        self.assertEqual(code, 0, log)
        self.assertIn('no modeless 420', log)
        self.assertNotIn('title Test Dialog', log)

    def test_offscreen(self):
        self.check_shown(*self.run_tnsetup('developer', 1))
        for name, setting in (('plain', None), ('off', 0)):
            with self.subTest(name):
                code, log, _ = self.run_tnsetup(name, setting)
                self.check_hidden(code, log)

    @unittest.skipUnless(shutil.which('Xvfb'), 'no Xvfb')
    def test_on_an_x_display(self):
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            display = ':' + xvfb.stdout.readline().strip()
            shown = self.run_tnsetup('x-developer', 1, display)
            hidden = self.run_tnsetup('x-plain', None, display)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=10)
            xvfb.stdout.close()
        self.check_shown(*shown)
        self.check_hidden(*hidden[:2])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
