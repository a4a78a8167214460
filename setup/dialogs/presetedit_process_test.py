#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project with two cycles (makedemo --cycles 2) and
driven by command and control ids (TN_UI_SCRIPT): "Entity Preset..." (32916) opens the preset
tree, whose context menu adds a cycle, a preset of it, its fixed initial temperature and an
HTC, and opens the edit page ("&Edit", 32915) on each:
- the cycle takes "Cycle 2" and the heat-transfer type "Dynamic";
- the preset keeps its first entity, "Plate", typed "CAST - as Air" (cycle 2 computes filling);
- the initial temperature is typed 250 (C), the HTC 0.5 in the CGS display system.
After OK and a save, the presets are read back from the condition XML file and the set-up's
XML companion (the HTC in SI: 0.5 x 41870), and the page's pictures show the typed value inside
its edit and the value row where each kind puts it.

  presetedit_process_test.py <tnsetup> <makedemo>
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
ROW = 18  # the preset tree's row height: row r's middle lies at 9 + 18 r of its viewport


def on_node(row, command):
    """The tree's context menu on node `row` (display order), then its command."""
    return ['mouse 2094 context right 150 %d' % (9 + ROW * row), 'popupcommand %d' % command, 'sleep 100']


def geometry(log, id_, after):
    """(x, y, w, h) of the first "geometry <id>" line after the line `after`."""
    start = log.index(after)
    line = next(l for l in log[start:] if l.startswith('geometry %d ' % id_))
    return tuple(int(v) for v in line.split()[2:6])


class PresetEditPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_presetedit_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--cycles', '2'], check=True, capture_output=True, timeout=240)
        cls.pics = {n: os.path.join(cls.dir, n + '.png') for n in ('cycle', 'temp', 'htc')}
        script = (['sleep 300', 'command 32916', 'wait Entity Preset', 'check 1847 1'] + on_node(0, 32914) +
                  on_node(1, 32915) +
                  ['wait Cycle', 'echo page cycle', 'state 1560', 'choose 1560 Cycle 2', 'choose 1564 Dynamic',
                   'grab ' + cls.pics['cycle'], 'click 1', 'wait Entity Preset'] + on_node(1, 32914) + on_node(2, 32915) +
                  ['wait Entity', 'echo page entity', 'state 1561', 'state 2108', 'click 1', 'wait Entity Preset'] +
                  on_node(2, 32917) + on_node(3, 32915) +
                  ['wait Initial Temperature', 'echo page temp', 'state 1052', 'state 1121', 'text 1052 250',
                   'geometry 1052', 'geometry 1118', 'geometry 1120', 'grab ' + cls.pics['temp'], 'click 1',
                   'wait Entity Preset'] + on_node(2, 32925) + on_node(4, 32915) +
                  ['wait HTC', 'echo page htc', 'state 1561', 'state 1121', 'text 1052 0.5', 'geometry 1052',
                   'geometry 2108', 'geometry 1120', 'grab ' + cls.pics['htc'], 'click 1', 'wait Entity Preset',
                   'click 1', 'sleep 200', 'command 57603', 'sleep 500', 'end'])
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def test_the_run_and_what_the_page_showed(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertEqual([l for l in self.log if l.startswith(('message ', 'timeout', 'no ', 'unknown'))], [])
        log = self.log
        self.assertIn('state 1560 enabled=1 checked=0 text=Cycle 1', log)  # the new cycle's first free number
        self.assertIn('state 1561 enabled=1 checked=0 text= 1-Plate', log)
        self.assertIn('state 2108 enabled=1 checked=0 text=CAST - as Air', log)
        self.assertIn('state 1121 enabled=1 checked=0 text=C', log)
        self.assertIn('state 1052 enabled=1 checked=0 text=0', log)
        self.assertIn('state 1121 enabled=1 checked=0 text=cal/cm^2*s*C', log)
        # The HTC towards the first neighbour of the plate on offer, the air.
        after_htc = log[log.index('page htc'):]
        self.assertIn('state 1561 enabled=1 checked=0 text= 0-Air', after_htc)

    def test_presets_saved_in_both_files(self):
        for name in ('demo.xml', 'demo.pxm'):
            with self.subTest(name):
                presets = [e for e in ET.parse(os.path.join(self.project, name)).getroot().iter('CYCLE_ENTITY_PRESET')]
                self.assertEqual(len(presets), 1)
                self.assertEqual(presets[0].get('ENABLE'), 'TRUE')
                (cycle,) = presets[0].findall('CYCLE')
                self.assertEqual((cycle.get('NO'), cycle.get('HT_TYPE')), ('2', '1'))
                (preset,) = cycle.findall('ENTITY_PRESET')
                self.assertEqual(preset.get('ID'), '1')
                (temp,) = preset.findall('INIT_TEMP')
                self.assertEqual(temp.get('CONSTANT'), 'TRUE')
                self.assertAlmostEqual(float(temp.get('VALUE')), 250)
                (htc,) = preset.findall('HTC')
                self.assertEqual((htc.get('CONSTANT'), htc.get('ENTITYID')), ('TRUE', '0'))
                self.assertAlmostEqual(float(htc.get('VALUE')), 0.5 * 41870, delta=0.05)

    def test_value_row_placed_and_drawn(self):
        log = self.log
        # Initial temperature: the value row in the first row; HTC: below the type row.
        ex, ey, ew, eh = geometry(log, 1052, 'page temp')
        self.assertEqual(geometry(log, 1120, 'page temp')[1], geometry(log, 1118, 'page temp')[1])
        hx, hy, hw, hh = geometry(log, 1052, 'page htc')
        tx, ty, tw, th = geometry(log, 2108, 'page htc')
        self.assertGreater(hy, ty + th)
        for pic, (x, y, w, h) in ((self.pics['temp'], (ex, ey, ew, eh)), (self.pics['htc'], (hx, hy, hw, hh))):
            with self.subTest(pic):
                width, height, rows = pngread.read_png(pic)
                inside = [rows[py][px] for py in range(y + 2, y + h - 2) for px in range(x + 2, x + w - 2)]
                dark = [p for p in inside if sum(p[:3]) < 300]
                self.assertGreater(len(dark), 10)  # the typed digits
                # Nothing drawn in the empty band below the value row of the temperature page.
                if pic == self.pics['temp']:
                    band = [rows[py][px] for py in range(y + h + 12, y + h + 30) for px in range(0, width)]
                    self.assertEqual([p for p in band if sum(p[:3]) < 300], [])
        # The cycle page: its two lists drawn with their texts.
        width, height, rows = pngread.read_png(self.pics['cycle'])
        self.assertGreater(sum(1 for r in rows[: height // 2] for p in r if sum(p[:3]) < 300), 100)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
