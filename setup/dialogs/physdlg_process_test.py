#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Gas Entrapment" (33191) is switched on with a new coefficient and critical
pressure, "Particle Tracing" (33160) refuses a filling-rate end of 100.5 and then takes 20-80 %
and ten sources per gate; the project is saved (57603). The saved condition file is read back
with python's XML reader, and the grabbed gas-entrapment page shows its coefficient field
disabled before the check and enabled after it.

  physdlg_process_test.py <tnsetup> <makedemo>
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


class PhysicsConditionDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_physdlg_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after')]
        script = [
            'sleep 300', 'resize 1200 800', 'menus',
            'command 33191', 'wait Gas Entrapment', 'state 1052', 'state 1053', 'geometry 1052',
            'grab ' + cls.pics[0],
            'check 1847 1', 'sleep 100', 'text 1052 0.75', 'text 1053 50000', 'state 1052', 'state 12321',
            'grab ' + cls.pics[1], 'click 1', 'sleep 300',
            'command 33160', 'wait Particle Tracing', 'state 2046', 'state 2056',
            'check 1990 1', 'sleep 100', 'click 2053', 'sleep 100', 'state 2056', 'state 2057',
            'text 2056 10-100.5', 'click 1', 'sleep 300', 'title',
            'text 2056 20-80', 'text 2046 10', 'click 1', 'sleep 300',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.run_, cls.log = run_tnsetup(TNSETUP, cls.gscx, cls.dir, script)
        cls.conditions = ET.parse(os.path.join(cls.project, 'demo.xml')).getroot()
        cls.companion = ET.parse(os.path.join(cls.project, 'demo.pxm')).getroot()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(len(messages), 1, self.log)
        self.assertIn('100', messages[0])
        # The refused OK kept the sheet open.
        self.assertIn('title Particle Tracing', self.log)
        self.assertIn('state 1052 enabled=0 checked=0 text=0.6', self.log)
        self.assertIn('state 1053 enabled=0 checked=0 text=40000', self.log)
        self.assertIn('state 1052 enabled=1 checked=0 text=0.75', self.log)
        self.assertIn('state 12321 enabled=1 checked=0 text=Apply', self.log)
        # The demo's stored source density of 2 opens as 6; the filling range shows in percent.
        self.assertIn('state 2046 enabled=0 checked=0 text=6', self.log)
        self.assertIn('state 2056 enabled=0 checked=0 text=0-60', self.log)
        self.assertIn('state 2056 enabled=1 checked=0 text=0-60', self.log)
        # By filling rate: the time range is off.
        self.assertTrue(any(l.startswith('state 2057 enabled=0 ') for l in self.log), self.log)

    def test_commands_enabled_on_the_demo(self):
        menus = [l for l in self.log if l.startswith('menu 33191 ')]
        self.assertEqual(menus, ['menu 33191 enabled=1 checked=0 Gas Entrapmen&t'])

    def test_saved_conditions(self):
        for root in (self.conditions, self.companion):
            gas = root.find('.//GAS_ENTRAPMENT')
            self.assertIsNotNone(gas)
            self.assertEqual(gas.get('ENABLE'), '1')
            self.assertAlmostEqual(float(gas.get('C0')), 0.75, places=6)
            self.assertAlmostEqual(float(gas.get('CRITICAL_PRESSURE')), 50000.0, places=3)
        particle = self.conditions.find('.//PARTICLE_TRACING')
        self.assertEqual(particle.get('ENABLE'), 'TRUE')
        generation = particle.find('PARTICLE_GENERATION')
        self.assertEqual(generation.get('SOURCE_DENSITY'), '10')
        self.assertEqual(generation.get('RANGE_TYPE'), 'FILLING_RATIO')
        self.assertAlmostEqual(float(generation.get('RANGE_BEGIN')), 0.2, places=6)
        self.assertAlmostEqual(float(generation.get('RANGE_END')), 0.8, places=6)

    def test_coefficient_field_enabled_in_the_picture(self):
        (w, h, before), (w2, h2, after) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1052 ')]
        self.assertEqual(len(g), 1, self.log)
        x0, y0, fw, fh = (int(v) for v in g[0].split()[2:6])
        self.assertTrue(0 <= x0 and x0 + fw <= w and 0 <= y0 and y0 + fh <= h, g)

        def white(rows):
            """Share of near-white pixels inside the field, its frame left out."""
            inside = [rows[y][x] for y in range(y0 + 3, y0 + fh - 3) for x in range(x0 + 3, x0 + fw - 3)]
            return sum(1 for p in inside if min(p[:3]) >= 245) / len(inside)
        # A disabled edit is drawn on the window's grey; an enabled one on the base white.
        self.assertLess(white(before), 0.5)
        self.assertGreater(white(after), 0.5)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
