#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Directional Solidification" (32911) is switched on along +z at a constant
1500 with the generated mould as heater; "Large Casting" (33103) turns fast flow on by a filling
range of 20-80 % and adds a pouring at 12 s; a second "Large Casting" is cancelled after an edit.
The project is saved (57603) and the condition XML read back with python; the grabbed dialog
shows the heater list white and ticked once enabled, grey before.

  castmoddlg_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])


class CastingModuleDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_castmoddlg_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.xml = os.path.join(cls.project, 'demo.xml')
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('off', 'on')]
        script = [
            'sleep 300', 'resize 1200 800', 'menus',
            'command 32911', 'wait Directional Solidification', 'rows 1563', 'state 1053', 'state 1561',
            'grab ' + cls.pics[0], 'geometry 1563',
            'check 1847 1', 'choose 1560 +z', 'choose 1564 Variable', 'state 2100', 'choose 1564 Constant',
            'text 1053 1500', 'rowcheck 1563 0 1', 'rowcheck 1563 0 0', 'rows 1563', 'state 1561',
            'grab ' + cls.pics[1], 'click 1', 'sleep 200',
            'command 33103', 'wait Large Casting', 'check 1990 1', 'click 2053', 'state 2057', 'text 2056 20-80',
            'text 2051 150', 'page 1', 'check 1990 1', 'click 1099', 'wait Addtional Pouring Condition',
            'text 2057 12', 'click 1', 'sleep 100', 'rows 1459', 'click 1', 'sleep 200',
            'command 33103', 'wait Large Casting', 'state 2056', 'text 2056 30-40', 'page 1', 'click 1455',
            'click 2', 'sleep 200',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.run_, cls.log = run_tnsetup(TNSETUP, cls.gscx, cls.dir, script)
        cls.root = ET.parse(cls.xml).getroot()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_run_and_the_dialogs(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        self.assertEqual([l for l in self.log if l.startswith('message ')], [], self.log)
        for command, text in ((32911, '&Directional Solidification...'), (33082, '&Oxide/Inclusion Model...'),
                              (32909, '&Shrinkage Model...')):
            self.assertIn('menu %d enabled=1 checked=0 %s' % (command, text), self.log)
        # Enable off: the constants and the list are off; the mode box never comes on.
        self.assertIn('state 1053 enabled=0 checked=0 text=0.00000', self.log)
        self.assertEqual(self.log.count('state 1561 enabled=0 checked=0 text=By Velocity'), 2, self.log)
        self.assertIn('state 2100 enabled=1 checked=0 text=...', self.log)
        # The heater, once ticked, cannot be cleared.
        rows = [l for l in self.log if l.startswith('row ') and '| 5' in l]
        self.assertEqual(rows, ['row 0 checked=0  | 5', 'row 0 checked=1  | 5'], self.log)
        self.assertIn('state 2057 enabled=0 checked=0 text=', self.log)
        self.assertIn('row 0 checked=0 1 | 12', self.log)
        # The cancelled sheet opened with what the first one stored.
        self.assertIn('state 2056 enabled=1 checked=0 text=20-80', self.log)

    def test_saved_conditions(self):
        d = next(self.root.iter('DIRECTIONAL_SOLIDIFICATION'))
        self.assertEqual((d.get('ENABLE'), d.get('DIRECTION')), ('TRUE', '5'))
        props = {p.get('NAME'): p for p in d.findall('PROPERTY')}
        self.assertEqual(float(props['TEMPERATURE'].get('VALUE')), 1500.0)
        self.assertEqual(props['TEMPERATURE'].get('CONST'), 'TRUE')
        rows = [r.strip() for r in d.find('HEATING_ENTITY/TABLE').text.split('\n')]
        self.assertEqual([r for r in rows if r and '|' not in r], ['5'])
        f = next(self.root.iter('FAST_FLOW'))
        self.assertEqual((f.get('ENABLE'), f.get('RANGE_TYPE')), ('TRUE', 'FILLING_RATIO'))
        self.assertEqual((float(f.get('RANGE_BEGIN')), float(f.get('RANGE_END')), float(f.get('STEP'))),
                         (0.2, 0.8, 1.5))
        p = next(self.root.iter('ADDITIONAL_POURING'))
        self.assertEqual(p.get('ENABLE'), 'TRUE')
        self.assertEqual([float(x.get('TIME')) for x in p.findall('POURING')], [12.0])

    def test_heater_list_in_the_pictures(self):
        (w, h, off), (w2, h2, on) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1563 ')]
        self.assertEqual(len(g), 1, self.log)
        x0, y0, lw, lh = (int(v) for v in g[0].split()[2:6])
        self.assertTrue(0 <= x0 and x0 + lw <= w and 0 <= y0 and y0 + lh <= h, g)

        def white_share(rows):
            """Share of pure white pixels in the list's lower half (below header and first row)."""
            pts = [rows[y][x] for y in range(y0 + lh // 2, y0 + lh - 20) for x in range(x0 + 4, x0 + lw - 20)]
            return sum(1 for p in pts if p[:3] == (255, 255, 255)) / len(pts)
        self.assertLess(white_share(off), 0.1)
        self.assertGreater(white_share(on), 0.9)

        def dark_in_first_column(rows):
            """Dark pixels of the check column's first row (the tick)."""
            return sum(1 for y in range(y0 + 20, y0 + 45) for x in range(x0 + 2, x0 + 24)
                       if sum(rows[y][x][:3]) < 200)
        self.assertEqual(dark_in_first_column(off) < dark_in_first_column(on), True)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
