#!/usr/bin/env python3
"""tnsetup started offscreen on the cyclic demo project (makedemo --cycles 2 --sensors: two
cycles, the events Die Open, Remove, Spraying, Die Close and a Lead Time of 10 s) and driven
by command and control ids (TN_UI_SCRIPT):
- "&Cyclic Casting..." (33055) lists the two cycles; "&Add" (1099) appends a third, whose
  properties (1857) take fluid flow without heat/solidification;
- on the Event tab, "&Add >>" (1165) "&6  Lead Time" is refused (the demo has one), "Add
  De&fault" (1347) replaces the events after its question;
- on the Control By Sensor tab the first sensor gets the die-close control at 300 C;
- "&Close" is refused while the default Die Open has no mould; its event dialog (1857) gives
  it the die and 5 s, the list is sorted again, and "&Close" ends the dialog; the project is
  saved (57603).
The saved condition XML file, the set-up's XML companion and the project summary are read
back; the dialog's picture before and after "&Add" differs only inside the cycle list.

  cyclic_process_test.py <tnsetup> <makedemo>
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
TITLE = 'Cyclic Casting'


def cyclic(path):
    """(CYCLIC_CASTING attributes, intermediate flags, [(EVENT attributes, [CONTROL attributes])])."""
    cc = ET.parse(path).getroot().find('.//CYCLIC_CASTING')
    table = cc.find('INTERMEDIATE_CYCLE/TABLE')
    flags = [l.strip() for l in table.text.splitlines() if l.strip() and '|' not in l]
    events = [(e.attrib, [c.attrib for c in e.findall('CONTROL')]) for e in cc.findall('EVENT')]
    return cc.attrib, flags, events


class CyclicDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_cyclic_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--cycles', '2', '--sensors'], check=True, capture_output=True,
                       timeout=240)
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after', 'events')]
        script = ['sleep 300', 'command 33055', 'wait ' + TITLE, 'title', 'geometry 1875', 'cells 1875',
                  'state 1651', 'sleep 100', 'grab ' + cls.pics[0],
                  'click 1099', 'sleep 100', 'grab ' + cls.pics[1],
                  'select 1875 2', 'click 1857', 'wait No 3 Cycle', 'check 1877 0', 'check 1878 1', 'click 1',
                  'wait ' + TITLE, 'cells 1875',
                  'tab 1429 1', 'sleep 100', 'cells 1876', 'state 1651',
                  'click 1165', 'popupcommand 33226', 'sleep 100',
                  'answer 6', 'click 1347', 'sleep 100', 'cells 1876', 'state 1651',
                  'tab 1429 2', 'sleep 100', 'cells 1180', 'select 1180 0', 'click 1857', 'wait Sensor Control',
                  'check 1847 1', 'text 1052 300', 'click 1', 'wait ' + TITLE, 'cells 1180',
                  'click 1', 'sleep 100', 'wait ' + TITLE,
                  'tab 1429 1', 'sleep 100', 'select 1876 0', 'click 1857', 'wait Die-Open', 'rows 1879',
                  'rowcheck 1879 0 1', 'text 1880 5', 'click 1', 'wait ' + TITLE, 'sleep 100', 'cells 1876',
                  'state 1651',
                  'grab ' + cls.pics[2], 'geometry 1876',
                  'click 1', 'sleep 300', 'command 57603', 'sleep 500', 'end']
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def cells(self):
        return [l for l in self.log if l.startswith('cells ')]

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertIn('title ' + TITLE, self.log)
        self.assertNotIn('timeout', ' '.join(self.log))
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ["message 'Lead Time' event is available only once.",
                          'message Do you really want to delete all events and add default events?',
                          'message Please select at least one mold for the die-open event.'])

    def test_lists(self):
        cells = self.cells()
        # The demo's cycles, then the third one as its properties left it.
        self.assertIn('cells 1 checked=0 2 | Yes | Yes | No', cells)
        self.assertIn('cells 2 checked=0 3 | No | Yes | No', cells)
        # The demo's events (no Air Cooling row), and the defaults after "Add De&fault".
        self.assertIn('cells 2 checked=0 3 | Spraying | 65 | 5 | ', cells)
        self.assertIn('cells 4 checked=0 5 | Lead Time | - | 10 | ', cells)
        self.assertIn('cells 0 checked=0 1 | Die Open | 0 | - | ', cells)
        # The sensor row with its control.
        self.assertTrue(any(l.startswith('cells 0 checked=0 1 | Sensor01 | ') and l.endswith('| 300 | BELOW_THAN')
                            for l in cells), cells)
        # The Die Open edited through its dialog comes after the events at 0 s.
        self.assertIn('cells 3 checked=0 4 | Die Open | 5 | - | Mold(Generated)', cells)
        times = [l.split('text=')[1] for l in self.log if l.startswith('state 1651 ')]
        self.assertEqual(times, ['87', '87', '0', '5'])

    def test_saved_cyclic_model(self):
        for name in ('demo.xml', 'demo.pxm'):
            with self.subTest(name):
                attrib, flags, events = cyclic(os.path.join(self.project, name))
                self.assertEqual(attrib['ENABLE'], 'TRUE')
                self.assertEqual(flags, ['0', '0', '0'])
                kinds = [e['TYPE'] for e, _ in events if e['TYPE'] != 'COOLING']
                self.assertEqual(kinds, ['EJECT', 'SPRAY', 'DIE_CLOSE', 'DIE_OPEN', 'LEADTIME'])
                (close, controls), = [(e, c) for e, c in events if e['TYPE'] == 'DIE_CLOSE']
                self.assertEqual(len(controls), 1)
                self.assertAlmostEqual(float(controls[0]['TARGET_VALUE']), 300)
        with open(os.path.join(self.project, 'demo.txt')) as f:
            summary = f.read()
        self.assertIn('3 - Flow( TRUE), Sol(FALSE), Intermediate(FALSE)', summary)

    def test_picture_changes_inside_the_cycle_list_only(self):
        (w, h, before), (w2, h2, after), (w3, h3, events) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        self.assertEqual((w, h), (w3, h3))
        g = [l for l in self.log if l.startswith('geometry 1875 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        diff = {(px, py) for py in range(h) for px in range(w) if before[py][px] != after[py][px]}
        self.assertGreater(len(diff), 20)
        self.assertEqual([p for p in diff if not (x <= p[0] < x + gw and y <= p[1] < y + gh)], [])
        # The event list stands where the cycle list stood and shows its rows: dark text pixels.
        self.assertIn('geometry 1876 %d %d %d %d' % (x, y, gw, gh), self.log)
        dark = sum(1 for py in range(y, y + gh) for px in range(x, x + gw) if max(events[py][px][:3]) < 100)
        self.assertGreater(dark, 50)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
