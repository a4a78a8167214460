#!/usr/bin/env python3
"""tnsetup started offscreen on the cyclic demo project (makedemo --cycles 2: entities 1-4 cast,
5 the die; events Die Open 60 s on the die with the force at 100 %, Remove 62 s of 1-4,
Spraying 65 s, Die Close 75 s, Lead Time) and driven by command and control ids
(TN_UI_SCRIPT) through "&Cyclic Casting..." (33055), its Event tab and "&Properties" (1857):
- Die Close: time 0 refused; "Reset Temperature" picks entity 1, then the dialog is
  cancelled, which keeps nothing; reopened, entities 1 and 3 are picked and the time 76 taken;
- Die-Open: the force check box follows the model and gates the percentage (pictures with
  and without it differ only there); time 61 and 90 % taken;
- Spraying: a start below 0 refused; "HTC Model" with 3000 cal/(cm^2 s C) (the project's
  units are CGS), start 66;
- "&Add >>" "&4  Spraying" makes a new spray at 80 s of 20 cm^3/s;
- "&Close", the project saved (57603).
The saved condition XML and the set-up's XML companion are read back.

  cycevt_process_test.py <tnsetup> <makedemo>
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
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
CYC = 'wait Cyclic Casting'


def table_values(elem):
    """The numbers of a list table under `elem` (none when absent)."""
    if elem is None:
        return []
    return [int(l) for l in elem.find('TABLE').text.split() if l.strip() and '|' not in l and l != 'VALUES']


def events(path):
    """{TYPE: [EVENT element]} of the file's CYCLIC_CASTING element, cooling left out."""
    out = {}
    for e in ET.parse(path).getroot().find('.//CYCLIC_CASTING').findall('EVENT'):
        if e.get('TYPE') != 'COOLING':
            out.setdefault(e.get('TYPE'), []).append(e)
    return out


class CycleEventDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_cycevt_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--cycles', '2'], check=True, capture_output=True, timeout=240)
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('forced', 'unforced')]
        script = ['sleep 300', 'command 33055', CYC, 'tab 1429 1', 'sleep 100', 'cells 1876',
                  # Die Close: 0 refused; a reset choice made, then cancelled with the dialog.
                  'select 1876 3', 'click 1857', 'wait Die Close', 'rows 1879', 'text 1888 0', 'click 1',
                  'click 1091', 'wait Reset Temperature Dialog', 'rowcheck 1563 0 1', 'click 1', 'wait Die Close',
                  'click 2', CYC,
                  'select 1876 3', 'click 1857', 'wait Die Close', 'click 1091', 'wait Reset Temperature Dialog',
                  'rows 1563', 'rowcheck 1563 0 1', 'rowcheck 1563 2 1', 'click 1', 'wait Die Close',
                  'text 1888 76', 'click 1', CYC,
                  # Die-Open: the force control of the model.
                  'select 1876 0', 'click 1857', 'wait Die-Open', 'rows 1879', 'state 1847', 'state 1052',
                  'geometry 1879', 'geometry 1052', 'geometry 1847', 'geometry 1880', 'sleep 100', 'grab ' + cls.pics[0],
                  'check 1847 0', 'state 1052', 'sleep 100', 'grab ' + cls.pics[1],
                  'check 1847 1', 'text 1052 90', 'text 1880 61', 'click 1', CYC,
                  # Spraying: refused start, then the HTC model.
                  'select 1876 2', 'click 1857', 'wait Spraying', 'text 1882 -1', 'click 1',
                  'choose 1584 HTC Model', 'state 3104', 'state 1691', 'text 1886 3000', 'text 1882 66', 'click 1', CYC,
                  # A new spray from the menu.
                  'click 1165', 'popupcommand 33224', 'wait Spraying', 'text 1882 80', 'text 1883 2',
                  'state 1910', 'text 1870 20', 'click 1', CYC, 'cells 1876',
                  'click 1', 'sleep 300', 'command 57603', 'sleep 500', 'end']
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertNotIn('timeout', ' '.join(self.log))
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message Die-Close Time must be greater than zero.',
                          'message Spraying Start Time must be greater than zero.'])

    def test_dialog_lists_and_states(self):
        rows = [l for l in self.log if l.startswith('row ')]
        # Die Close offers the die; the reset picker (after the cancelled choice) the four
        # removed cast entities, none chosen; Die-Open its die, checked.
        self.assertTrue(rows[0].startswith('row 0 checked=1 '), rows)
        self.assertEqual(len(rows), 6, rows)
        self.assertEqual([r.split()[2] for r in rows[1:5]], ['checked=0'] * 4)
        self.assertTrue(rows[5].startswith('row 0 checked=1 '), rows)
        states = [l for l in self.log if l.startswith('state ')]
        self.assertTrue(states[0].startswith('state 1847 enabled=1 checked=1'), states)
        self.assertTrue(states[1].startswith('state 1052 enabled=1 ') and states[1].endswith('text=100'), states)
        self.assertTrue(states[2].startswith('state 1052 enabled=0 '), states)
        # The new spray listed at 80 s, after the Die Close at 76 s.
        cells = [l for l in self.log if l.startswith('cells ')]
        self.assertIn('cells 3 checked=0 4 | Die Close | 76 | - | Mold(Generated)', cells)
        self.assertIn('cells 4 checked=0 5 | Spraying | 80 | 2 | ', cells)
        # The project's units are CGS: the spray's edits are labelled in them.
        self.assertIn('state 3104 enabled=1 checked=0 text=cal/cm^2*s*C', states)
        self.assertIn('state 1910 enabled=1 checked=0 text=cm^3/s', states)

    def test_saved_events(self):
        for name in ('demo.xml', 'demo.pxm'):
            with self.subTest(name):
                ev = events(os.path.join(self.project, name))
                (close,), (remove,), (opening,) = ev['DIE_CLOSE'], ev['EJECT'], ev['DIE_OPEN']
                self.assertAlmostEqual(float(close.get('TIME')), 76)
                self.assertEqual(table_values(remove.find('RESET_TEMP_ENTITY')), [1, 3])
                self.assertEqual(table_values(remove.find('TARGET_ENTITY')), [1, 2, 3, 4])
                self.assertAlmostEqual(float(opening.get('TIME')), 61)
                self.assertEqual(table_values(opening.find('TARGET_ENTITY')), [5])
                control = opening.find('CONTROL')
                self.assertEqual(control.get('TYPE'), 'BY_SOLIDIFICATION')
                self.assertAlmostEqual(float(control.get('TARGET_VALUE')), 90)
                sprays = sorted(ev['SPRAY'], key=lambda e: float(e.get('TIME')))
                self.assertEqual([float(e.get('TIME')) for e in sprays], [66, 80])
                old, new = (e.find('SPRAY/CONTROL') for e in sprays)
                self.assertEqual(old.get('TYPE'), 'HTC')
                # 3000 typed in cal/(cm^2 s C): the file's unit.
                self.assertAlmostEqual(float(old.get('HTC')) / 3000, 1, places=5)
                self.assertEqual(new.get('TYPE'), 'MEDIA')
                self.assertAlmostEqual(float(new.get('VOLUME_FLUX')) / 2e-5, 1, places=5)  # 20 cm^3/s
                self.assertEqual(new.get('SPRAY_GLOBAL'), 'FALSE')
                self.assertEqual(sprays[1].find('SPRAY/MEDIA').get('TYPE'), 'WATER')
                self.assertEqual(len({e.get('ID') for l in ev.values() for e in l}), 6)

    def test_force_picture(self):
        (w, h, forced), (w2, h2, unforced) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        geo = {int(l.split()[1]): [int(v) for v in l.split()[2:6]] for l in self.log if l.startswith('geometry ')}

        def inside(p, id):
            x, y, gw, gh = geo[id]
            return x <= p[0] < x + gw and y <= p[1] < y + gh

        diff = {(px, py) for py in range(h) for px in range(w) if forced[py][px] != unforced[py][px]}
        self.assertGreater(len(diff), 10)
        # (the focused time edit may blink its caret between the two pictures)
        self.assertEqual([p for p in diff if not (inside(p, 1052) or inside(p, 1847) or inside(p, 1880))], [])
        self.assertTrue(any(inside(p, 1052) for p in diff))
        # The percentage edit holds its text: dark pixels inside it while enabled.
        x, y, gw, gh = geo[1052]
        dark = sum(1 for py in range(y, y + gh) for px in range(x, x + gw) if max(forced[py][px][:3]) < 100)
        self.assertGreater(dark, 5)
        # The die's row of the list: its name drawn in dark pixels.
        x, y, gw, gh = geo[1879]
        dark = sum(1 for py in range(y, y + gh) for px in range(x, x + gw) if max(forced[py][px][:3]) < 100)
        self.assertGreater(dark, 20)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
