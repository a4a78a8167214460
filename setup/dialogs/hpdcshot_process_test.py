#!/usr/bin/env python3
"""The shot page of "Shot-Sleeve" in tnsetup, started offscreen and driven by command and
control ids (TN_UI_SCRIPT), in two runs:
- on the die-casting demo (makedemo --plunger: a multi-step shot, an 80 mm sleeve with a 20 mm
  biscuit, an A356 melt of 86.4 g, one casting entity): the page opens with "Multi-Step
  Injection" ticked and the two-stage edits disabled; unticking enables them; the speeds
  (cm/s: the default CGS system) and lengths are typed and applied; "&Reference..." proposes a
  high speed for 100 mm^2 of in-gate, taken by Yes; "&Optimizing..." is refused with one
  casting entity; OK and the project is saved;
- on the gravity demo (an inlet, no sleeve, four casting entities): the sleeve page gets a
  sleeve; "&Optimizing..." lists the casting entities, the runner and sprue are ticked and the
  proposed transition position taken as the low-speed length; the shot page's Apply calculates
  the shot: the inlet gets the two speeds and the log lies beside the project.
The saved summaries and the condition XML are read back; the dialog's pictures before and
after unticking differ inside the page only, where the edits were enabled and filled.

  hpdcshot_process_test.py <tnsetup> <makedemo>
"""
import os
import re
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
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])

PLUNGER_AREA = 33.8514 / 2 * 3.141592 * 33.8514 / 2  # the demo's sleeve bore, mm^2
PROPOSAL = 100 / PLUNGER_AREA * 30  # A356 below 500 g: 30 m/s at the in-gate


def section_lines(path, name, until):
    """The stripped lines of the summary from section [name] up to the next [until]."""
    out, inside = [], False
    with open(path, encoding='utf-8') as f:
        for line in f:
            s = line.strip()
            if s == '[%s]' % name:
                inside = True
            elif s == '[%s]' % until and inside:
                break
            elif inside:
                out.append(s)
    return out


def pairs(lines):
    """The number pairs of 'Data : (x, y)' or 'x, y' lines."""
    found = []
    for s in lines:
        m = re.fullmatch(r'(?:Data : \()?([-0-9.e+]+), ([-0-9.e+]+)\)?', s)
        if m:
            found.append((float(m.group(1)), float(m.group(2))))
    return found


class ShotPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_hpdcshot_')
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('multistep', 'twostage')]
        cls.volumePic = os.path.join(cls.dir, 'volume.png')
        cls.plunger = os.path.join(cls.dir, 'plunger')
        cls.gravity = os.path.join(cls.dir, 'gravity')
        subprocess.run([MAKEDEMO, cls.plunger, '--plunger'], check=True, capture_output=True, timeout=240)
        subprocess.run([MAKEDEMO, cls.gravity], check=True, capture_output=True, timeout=240)
        script = ['sleep 300', 'command 33069', 'wait Shot-Sleeve', 'tab 1429 2', 'sleep 100',
                  'state 1330', 'state 1603', 'state 1331', 'state 2014', 'state 2032',
                  'geometry 1429', 'grab ' + cls.pics[0],
                  'click 1330', 'sleep 100', 'state 1603', 'state 1331',
                  'text 1603 30', 'text 1605 250', 'text 1301 35', 'text 1919 0.05', 'click 1051', 'sleep 100',
                  'state 2014', 'grab ' + cls.pics[1],
                  'click 1914', 'wait High Speed Optimization', 'state 1753', 'state 1748', 'text 1750 100',
                  'click 1051', 'state 1751', 'state 1752', 'answer 6', 'click 1', 'sleep 200',
                  'wait Shot-Sleeve', 'state 1605', 'click 1915', 'sleep 100',
                  'click 1', 'sleep 200', 'command 57603', 'sleep 500', 'end']
        work = os.path.join(cls.dir, 'run1')
        os.makedirs(work)
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.plunger, 'demo.gscx'), work, script)
        script = ['sleep 300', 'command 33069', 'wait Shot-Sleeve',
                  'text 1599 200', 'text 1600 50', 'text 1635 10', 'click 1051', 'sleep 100',
                  'tab 1429 2', 'sleep 100', 'text 1603 30', 'text 1605 300', 'text 1301 150',
                  'click 1915', 'wait Optimization of Transition Point', 'cells 1614', 'state 1633',
                  'rowcheck 1614 2 1', 'rowcheck 1614 3 1', 'click 1051', 'state 1633', 'geometry 1614',
                  'grab ' + cls.volumePic, 'answer 1', 'click 1', 'sleep 200', 'wait Shot-Sleeve', 'state 1301',
                  'click 1051', 'sleep 100', 'state 2014', 'click 1', 'sleep 200', 'command 57603', 'sleep 500',
                  'end']
        work = os.path.join(cls.dir, 'run2')
        os.makedirs(work)
        cls.proc2, cls.log2 = run_tnsetup(TNSETUP, os.path.join(cls.gravity, 'demo.gscx'), work, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def state(self, cid, log=None, which=0):
        lines = [l for l in (log or self.log) if l.startswith('state %d ' % cid)]
        return re.match(r'state \d+ enabled=(\d) checked=(\d) text=(.*)$', lines[which]).groups()

    def test_the_page_and_its_dialogs(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        # Multi-step on: the two-stage edits wait, "Setting..." is offered; unticked, the reverse.
        self.assertEqual(self.state(1330)[:2], ('1', '1'))
        self.assertEqual(self.state(1603)[0], '0')
        self.assertEqual(self.state(1331)[0], '1')
        self.assertEqual(self.state(1603, which=1)[0], '1')
        self.assertEqual(self.state(1331, which=1)[0], '0')
        self.assertEqual(self.state(2032)[2], 'cm/s')
        # 80 - 0 - 20, then 80 - 35 - 20 after Apply.
        self.assertEqual(self.state(2014)[2], '60')
        self.assertEqual(self.state(2014, which=1)[2], '25')
        # The high speed dialog: the casting's material and its melt in g, 30 m/s at the in-gate.
        self.assertEqual(self.state(1753)[2], 'AlSi7Mg0.3 (A356)')
        self.assertAlmostEqual(float(self.state(1748)[2]), 86.4, places=3)
        self.assertEqual(self.state(1751)[2], '30')
        self.assertAlmostEqual(float(self.state(1752)[2]), PROPOSAL, places=4)
        self.assertAlmostEqual(float(self.state(1605)[2]), PROPOSAL * 100, places=2)
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(messages, [
            "message Reference speed is %sm/s\\nDo you want to set this value as 'High Speed'?" % self.state(1752)[2],
            'message To optimize the transition position,\\nCAVITY, OVERFLOW, RUNNER, INGATE type Entity must '
            'exist more than two',
            'message Check the set-up:\\n- The end condition "Solid Fraction (100.000000)%" cannot be reached in '
            '"Mold Filling and Heat during Filling", which computes no solidification: the run ends when the '
            'mould is full.\\n\\nThe project is saved as it is.'])

    def test_saved_two_stage_shot(self):
        summary = os.path.join(self.plunger, 'demo.txt')
        shot = section_lines(summary, 'HPDC Shot', 'HPDC Plunger')
        self.assertIn('Transition Factor : 0.05', shot)
        (x0, v0), (x1, v1) = pairs(shot)
        self.assertAlmostEqual(x0, 0.035, places=6)
        self.assertAlmostEqual(v0, 0.3, places=6)
        self.assertAlmostEqual(x1, 0.035 * 1.05, places=6)
        self.assertAlmostEqual(v1, PROPOSAL, places=4)
        # Unticked multi-step: the condition file keeps the points, switched off.
        speed = ET.parse(os.path.join(self.plunger, 'demo.xml')).getroot().find('.//ADVANCED_SHOT_SPEED')
        self.assertEqual(speed.get('ENABLE'), 'FALSE')
        self.assertEqual([(float(p.get('X')), float(p.get('Y'))) for p in speed], [(0, 0.2), (0.03, 0.5)])

    def test_transition_point_and_apply_calculates_the_inlet_inflow(self):
        self.assertEqual(self.proc2.returncode, 0, self.proc2.stderr)
        # The casting's entities unticked with their default ratios, nothing chosen yet.
        self.assertEqual([l for l in self.log2 if l.startswith('cells ')],
                         ['cells 0 checked=0 Plate | CAST(CAVITY) | 3', 'cells 1 checked=0 Ingate | CAST(INGATE) | 100',
                          'cells 2 checked=0 Runner | CAST(RUNNER) | 100',
                          'cells 3 checked=0 Sprue | CAST(RUNNER) | 100'])
        self.assertEqual(self.state(1633, self.log2)[2], '0')
        volume = float(self.state(1633, self.log2, 1)[2])
        self.assertGreater(volume, 0)
        # The proposed position becomes the low-speed length: 200 - p - 10 at high speed.
        messages = [l for l in self.log2 if l.startswith('message ')]
        self.assertEqual(len(messages), 1, messages)
        m = re.fullmatch(r"message Optimized transition position in the shot-sleeve is ([-0-9.e+]+) mm\\nDo you "
                         r"want to set this value as 'Low Speed Length'\?", messages[0])
        self.assertIsNotNone(m, messages[0])
        p = float(m.group(1))
        self.assertEqual(float(self.state(1301, self.log2)[2]), p)
        self.assertEqual(float(self.state(2014, self.log2)[2]), 200 - p - 10)
        gate = section_lines(os.path.join(self.gravity, 'demo.txt'), 'Gate Velocity', 'Gate Temperature')
        self.assertIn('Const : FALSE', gate)
        (t0, v0), (t1, v1) = pairs(gate)
        self.assertGreater(t0, 0)
        self.assertAlmostEqual(t1, 1.001 * t0, places=5)
        self.assertAlmostEqual(v1 / v0, 10, places=4)
        with open(os.path.join(self.gravity, 'hpdc.log')) as f:
            log = f.read()
        self.assertIn('Low Speed = ', log)
        logged = re.search(r'Transition Time in Simulation = ([0-9.]+) sec', log)
        self.assertIsNotNone(logged, log)
        self.assertAlmostEqual(float(logged.group(1)), t0, places=5)

    def test_volume_dialog_picture_shows_the_ticked_rows(self):
        w, h, rows = pngread.read_png(self.volumePic)
        g = [l for l in self.log2 if l.startswith('geometry 1614 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        self.assertLessEqual(x + gw, w)
        self.assertLessEqual(y + gh, h)
        dark = sum(1 for py in range(y, y + gh) for px in range(x, x + gw) if sum(rows[py][px][:3]) < 200)
        self.assertGreater(dark, 300)  # four rows of names, types, ratios and two check marks

    def test_pictures_change_inside_the_page_only(self):
        (w, h, before), (w2, h2, after) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1429 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        self.assertLessEqual(x + gw, w)
        self.assertLessEqual(y + gh, h)
        diff = {(px, py) for py in range(h) for px in range(w) if before[py][px] != after[py][px]}
        # The five edits enabled (their base) and filled, the box unticked, "Setting..." greyed.
        self.assertGreater(len(diff), 2000)
        self.assertEqual([p for p in diff if not (x <= p[0] < x + gw and y <= p[1] < y + gh)], [])

        def dark(rows):
            return sum(1 for py in range(y, y + gh) for px in range(x, x + gw) if sum(rows[py][px][:3]) < 200)
        # The typed numbers are drawn in the text colour, the disabled ones were grey.
        self.assertGreater(dark(after), dark(before) + 100)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
