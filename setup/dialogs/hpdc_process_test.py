#!/usr/bin/env python3
"""tnsetup started offscreen on the die-casting demo project (makedemo --plunger: a meshed,
complete set-up with a SLEEVE entity of 80 mm, a piston and a melt of half the sleeve) and
driven by command and control ids (TN_UI_SCRIPT):
- "&Shot-Sleeve..." (33069) is enabled and opens "Shot-Sleeve"; on its sleeve page the length
  becomes 150 mm, the diameter 40 mm and the biscuit 15 mm, stored by "&Apply" (1051);
- the melt-charging page follows the new sleeve (ratio 1449) and shows the mesh-based ratio;
- on the plunger page the holding time becomes 5 s, stored by "OK" (only the page shown);
- the work condition list (33021) opens with its dead buttons disabled and closes;
- the project is saved (57603); after "&Undo Meshing" the command is disabled.
The saved set-up's summary is read back; the dialog's picture shows the sleeve illustration
(309) in its colours and the page's controls.

  hpdc_process_test.py <tnsetup> <makedemo>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'gl'))
sys.path.insert(0, HERE)
import pngread  # noqa: E402
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])

MELT = 0.5 * 80 * 30 * 30  # mm^3: half the demo's sleeve box
SLEEVE = 20 * 3.141592 * 20 * 150  # the new sleeve, mm^3


def summary_section(path, name):
    """The 'label : value' items of a [name] section of the summary."""
    items, inside = {}, False
    with open(path, encoding='utf-8') as f:
        for line in f:
            s = line.strip()
            if s.startswith('['):
                inside = s == '[%s]' % name
            elif inside and ' : ' in s:
                label, value = s.split(' : ', 1)
                items[label] = value
    return items


class ShotSleeveDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_hpdc_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--plunger'], check=True, capture_output=True, timeout=240)
        cls.pic = os.path.join(cls.dir, 'charge.png')
        script = ['sleep 300', 'menus', 'command 33069', 'wait Shot-Sleeve', 'title',
                  'state 1599', 'text 1599 150', 'text 1600 40', 'text 1635 15', 'click 1051', 'sleep 100',
                  'tab 1429 1', 'sleep 200', 'state 1449', 'state 2011', 'state 1052', 'state 1691',
                  'geometry 309', 'geometry 1429', 'grab ' + cls.pic,
                  'tab 1429 3', 'sleep 100', 'state 1917', 'text 2013 5', 'click 1', 'sleep 300',
                  'command 33021', 'wait HPDC Work Condition', 'title', 'state 1099', 'state 2100', 'click 2',
                  'sleep 200', 'command 57603', 'sleep 500',
                  # Without a mesh the command is disabled.
                  'answer 6', 'command 32827', 'sleep 100', 'echo without a mesh', 'menus', 'command 33069', 'answer 7', 'end']
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def state(self, cid):
        line = [l for l in self.log if l.startswith('state %d ' % cid)][0]
        return re.match(r'state \d+ enabled=(\d) checked=(\d) text=(.*)$', line).groups()

    def test_the_run(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertIn('menu 33069 enabled=1 checked=0 &Shot-Sleeve...', self.log)
        self.assertIn('title Shot-Sleeve', self.log)
        self.assertIn('title HPDC Work Condition', self.log)
        cut = self.log.index('without a mesh')
        # The save names the shot's end condition; then Undo Meshing's question.
        self.assertEqual([l for l in self.log[:cut] if l.startswith('message ')], [
            'message Check the set-up:\\n- The end condition "Solid Fraction (100.000000)%" cannot be reached in '
            '"Mold Filling and Heat during Filling", which computes no solidification: the run ends when the '
            'mould is full.\\n\\nThe project is saved as it is.',
            'message The mesh will be removed. The gates and heat-transfer conditions are kept and put back on '
            'the next mesh.\\nDo you really want to undo?'])
        self.assertIn('menu 33069 enabled=0 checked=0 &Shot-Sleeve...', self.log[cut:])
        self.assertIn('command 33069 refused', self.log[cut:])
        self.assertEqual(self.state(1599)[2], '80')
        self.assertEqual(self.state(1917)[:2], ('1', '1'))
        # The list's buttons do nothing, so they are not offered.
        self.assertEqual(self.state(1099)[0], '0')
        self.assertEqual(self.state(2100)[0], '0')

    def test_melt_charging_follows_the_sleeve(self):
        self.assertAlmostEqual(float(self.state(2011)[2]), MELT, delta=1)
        self.assertAlmostEqual(float(self.state(1449)[2]), MELT / SLEEVE * 100, places=2)
        # The demo's sleeve entity is meshed whole: half of it is melt.
        self.assertAlmostEqual(float(self.state(1052)[2]), 50, places=3)
        self.assertEqual(self.state(1691)[2], 'C')

    def test_saved_setup(self):
        summary = os.path.join(self.project, 'demo.txt')
        sleeve = summary_section(summary, 'HPDC Sleeve')
        self.assertAlmostEqual(float(sleeve['Length']), 150)
        self.assertAlmostEqual(float(sleeve['Diameter']), 40)
        self.assertAlmostEqual(float(sleeve['Biscuit']), 15)
        self.assertEqual(sleeve['Biscuit Geometry'], 'TRUE')
        shot = summary_section(summary, 'HPDC Shot')
        self.assertAlmostEqual(float(shot['Hold Time']), 5)
        self.assertAlmostEqual(float(shot['Melt Weight']), 0.0864, places=4)
        plunger = summary_section(summary, 'HPDC Plunger')
        self.assertEqual(plunger['Enable'], 'TRUE')

    def test_picture_shows_the_sleeve_illustration(self):
        w, h, rows = pngread.read_png(self.pic)
        g = [l for l in self.log if l.startswith('geometry 309 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        self.assertLessEqual(x + gw, w)
        self.assertLessEqual(y + gh, h)
        inside = [rows[py][px][:3] for py in range(y, y + gh) for px in range(x, x + gw)]
        # Melt, plunger and sleeve wall in their colours, within the illustration's place.
        for colour in ((235, 120, 30), (40, 70, 160), (128, 128, 128)):
            self.assertGreater(sum(1 for p in inside if tuple(p) == colour), 50, colour)
        outside = [rows[py][px][:3] for py in range(h) for px in range(w)
                   if not (x <= px < x + gw and y <= py < y + gh)]
        self.assertEqual(sum(1 for p in outside if tuple(p) == (235, 120, 30)), 0)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
