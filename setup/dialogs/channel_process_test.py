#!/usr/bin/env python3
"""tnsetup started offscreen on the die-casting demo project (makedemo --plunger, whose
"Cooling" entity is a channel with one time switch [0, 100] s and no cross-section) and driven
by command and control ids (TN_UI_SCRIPT):
- "&Channel..." (33051) lists the channel; its properties (1857) are refused without a
  cross-section, then take 50 mm^2;
- "&Settings" (1871) opens the timer dialog, whose switch gets the off time 60 s and 6 L/min;
- the row's check box is cleared, the settings exported ("Export...", 2100), "&Close", the
  project saved (57603).
The saved condition XML file and the set-up's XML companion are read back; the dialog's
picture before and after differs only inside the channel list (length and check box).

  channel_process_test.py <tnsetup> <makedemo>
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


def channels(path):
    """(CHANNEL attributes, [CHL_SWITCH attributes]) of every channel of the file."""
    root = ET.parse(path).getroot()
    return [(c.attrib, [s.attrib for s in c.iter('CHL_SWITCH')]) for c in root.iter('CHANNEL')]


class ChannelDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_channel_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--plunger'], check=True, capture_output=True, timeout=240)
        cls.cxm = os.path.join(cls.dir, 'channels.cxm')
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after')]
        script = ['sleep 300', 'command 33051', 'wait Channel', 'title', 'geometry 1770', 'cells 1770',
                  'select 1770 0', 'sleep 100', 'grab ' + cls.pics[0],
                  'click 1857', "wait Cooling's Properties", 'click 1', 'text 1781 50', 'click 1', 'wait Channel',
                  'click 1871', "wait Cooling's Properties", 'cells 1459', 'select 1459 0', 'click 1857',
                  'wait No 1 Time-Temperature Condition', 'text 1873 60', 'text 1489 6', 'click 1',
                  "wait Cooling's Properties", 'cells 1459', 'click 1', 'wait Channel',
                  'rowcheck 1770 0 0', 'sleep 100', 'cells 1770', 'grab ' + cls.pics[1],
                  'file ' + cls.cxm, 'click 2100', 'sleep 100', 'click 1', 'sleep 300',
                  'command 57603', 'sleep 500', 'end']
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertIn('title Channel', self.log)
        # The refusal of the missing cross-section; the save names the shot's end condition.
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message Average cross-sectional area must be greater than zero.',
                          'message Check the set-up:\\n- The end condition "Solid Fraction (100.000000)%" cannot be '
                          'reached in "Mold Filling and Heat during Filling", which computes no solidification: '
                          'the run ends when the mould is full.\\n\\nThe project is saved as it is.'])
        cells = [l for l in self.log if l.startswith('cells ')]
        self.assertIn('cells 0 checked=1  | Cooling | 1 | Time', cells)
        self.assertIn('cells 0 checked=0  | Cooling | 60 | Time', cells)
        self.assertIn('cells 0 checked=0 1 | Variable HTC | 0 | 60 | 6 | 20 | 25', cells)

    def test_saved_channel(self):
        for name in ('demo.xml', 'demo.pxm'):
            with self.subTest(name):
                (chan, switches), = channels(os.path.join(self.project, name))
                self.assertEqual(chan['ENTITY_NAME'], 'Cooling')
                self.assertEqual(chan['ENABLE'], '0')
                self.assertAlmostEqual(float(chan['SECTION_AREA']), 50)
                self.assertEqual(len(switches), 1)
                self.assertAlmostEqual(float(switches[0]['TIME_OFF']), 60)
                self.assertAlmostEqual(float(switches[0]['FLUX']), 1e-4, places=9)

    def test_export_writes_the_channel_before_its_check_state_is_taken(self):
        root = ET.parse(self.cxm).getroot()
        self.assertEqual(root.tag, 'TARNOVALIS')
        self.assertEqual(root.find('ADVANCED_CHANNEL_INFO').get('VERSION'), '2')
        (chan, switches), = channels(self.cxm)
        # The cleared check box reaches the channel only when the dialog closes.
        self.assertEqual(chan['ENABLE'], '1')
        self.assertAlmostEqual(float(chan['SECTION_AREA']), 50)
        self.assertAlmostEqual(float(switches[0]['TIME_OFF']), 60)

    def test_picture_changes_inside_the_list_only(self):
        (w, h, before), (w2, h2, after) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1770 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])
        diff = {(px, py) for py in range(h) for px in range(w) if before[py][px] != after[py][px]}
        self.assertGreater(len(diff), 20)
        self.assertEqual([p for p in diff if not (x <= p[0] < x + gw and y <= p[1] < y + gh)], [])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
