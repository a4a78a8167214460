#!/usr/bin/env python3
"""tnsetup started offscreen on the demo with a pouring basin (makedemo --basin 1: meshed, set-up
complete) and driven by command and control ids (TN_UI_SCRIPT):
- the new condition items stand on the menus, enabled;
- with gravity switched off ("Gravity Force", 33029), "&Pouring Basin..." (32987) shows 59398
  and opens nothing; with it on again the dialog opens on the basin;
- "&Cold Flake..." (33170) is switched on with a critical gap of 0.25 mm, "Mold E&rosion..."
  (33172) and "&Misrun..." (61678) are switched on; the project is saved (57603).
The saved condition file is read back; the Cold Flake picture before and after "Enable" differs
where the gap's edit comes on.

  optcond_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'gl'))
sys.path.insert(0, HERE)
import pngread  # noqa: E402
from tnsetup_script import run_script  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
NEEDS_GRAVITY = 'message Before setting [Pouring Basin]\\nYou must turn on [Gravity force]'
NEW_ITEMS = {33150: 'Centrifugal Casting...', 33172: 'Mold E&rosion...', 33173: '&Flow Tracking...',
             33186: 'Cor&e Gas...', 61678: '&Misrun...', 33044: 'Se&gregation Model...',
             33170: '&Cold Flake...', 32987: '&Pouring Basin...', 33023: '&Exothermic Sleeve...',
             33097: 'Exothermic Powder...'}


class ConditionCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_optcond_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--basin', '1'], check=True, capture_output=True, timeout=240)
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('off', 'on')]
        gravity = lambda on: ['command 33029', 'wait Gravity Force', 'check 1990 %d' % on, 'click 1', 'sleep 200']
        script = (['sleep 300', 'menus'] + gravity(0) +
                  ['command 32987', 'sleep 300', 'echo basin refused'] + gravity(1) +
                  ['command 32987', 'wait Pouring Basin', 'title', 'click 2', 'sleep 200',
                   'command 33170', 'wait Cold Flake', 'title', 'geometry 1052', 'grab ' + cls.pics[0],
                   'check 1990 1', 'text 1052 0.25', 'sleep 100', 'grab ' + cls.pics[1], 'click 1', 'sleep 200',
                   'command 33172', 'wait Mold Erosion', 'check 1990 1', 'click 1', 'sleep 200',
                   'command 61678', 'wait Misrun', 'check 1847 1', 'click 1', 'sleep 200',
                   'command 57603', 'sleep 500', 'end'])
        cls.run_, cls.log = run_script(TNSETUP, cls.dir, cls.project, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def test_menus_and_the_basin_refusal(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        for command, text in NEW_ITEMS.items():
            self.assertTrue(any(l.startswith('menu %d enabled=1 ' % command) and l.endswith(text) for l in self.log),
                            (command, text))
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(messages, [NEEDS_GRAVITY], self.log)
        # Refused before it opened anything; opened once gravity was on.
        at = self.log.index('basin refused')
        self.assertLess(self.log.index(NEEDS_GRAVITY), at)
        self.assertEqual(self.log.count('title Pouring Basin'), 1)
        self.assertGreater(self.log.index('title Pouring Basin'), at)
        self.assertIn('title Cold Flake', self.log)

    def test_saved_conditions(self):
        root = ET.parse(os.path.join(self.project, 'demo.xml')).getroot()
        chill = next(root.iter('CHILL_TRACING'))
        self.assertEqual(chill.get('ENABLE'), '1')
        self.assertAlmostEqual(float(chill.get('CRITICAL_GAP')), 0.25, places=6)
        self.assertAlmostEqual(float(chill.get('SOLIDIFICATION_TO_FILM')), 0.3, places=6)
        self.assertEqual(next(root.iter('MOLD_EROSION')).get('ENABLE'), 'TRUE')
        self.assertEqual(len(list(root.iter('MISRUN'))), 1)

    def test_the_gap_edit_comes_on_in_the_picture(self):
        (w, h, off), (w2, h2, on) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1052 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        inside = [(px, py) for py in range(y + 2, y + gh - 2) for px in range(x + 2, x + gw - 2)]
        changed = sum(1 for px, py in inside if off[py][px] != on[py][px])
        self.assertGreater(changed, len(inside) // 2)
        # The enabled edit is light inside (its base), the disabled one is not lighter.
        light = lambda pic: sum(sum(pic[py][px]) for px, py in inside) / len(inside)
        self.assertGreater(light(on), light(off))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
