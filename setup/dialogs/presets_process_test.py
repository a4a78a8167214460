#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project with two casting cycles (makedemo --cycles 2:
a mesh and a complete set-up) and driven by command and control ids (TN_UI_SCRIPT):
- "Entity Preset..." (32916) opens the tree; "Enable" (1847) is ticked;
- on the root the context menu's "&Add" (32914) gives a cycle without number, which OK refuses;
- the cycle is edited ("&Edit", 32915, on the edit page: the first free cycle), a preset added
  under it and edited (the first entity), its fixed initial temperature added (32917) and set
  to 300 °C, an HTC added (32925) and given a neighbour and 5000 W/(m²·K);
- OK, then the project saved (57603).
The saved condition XML file and the set-up's XML companion are read back, and the tree's
picture shows the node images beside the labels.

  presets_process_test.py <tnsetup> <makedemo>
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
ROW = 18  # the tree's row height in pixels (16-pixel images), for the clicks


def row_y(row):
    return ROW // 2 + ROW * row


def on_row(row, command, page=None, then=()):
    """The context menu on a row of the tree and one of its commands; with `page` the edit page
    of that title, `then` done on it, and its OK."""
    lines = ['mouse 2094 context right 60 %d' % row_y(row), 'popupcommand %d' % command, 'sleep 100']
    if page:
        lines += ['wait ' + page] + list(then) + ['click 1', 'wait Entity Preset']
    return lines


class EntityPresetDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_presets_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--cycles', '2'], check=True, capture_output=True, timeout=240)
        cls.pic = os.path.join(cls.dir, 'tree.png')
        script = (['sleep 300', 'command 32916', 'wait Entity Preset', 'check 1847 1', 'sleep 50']
                  + on_row(0, 32914) + ['click 2', 'sleep 100', 'echo cancelled',
                                        'command 32916', 'wait Entity Preset', 'treeitems 2094', 'state 1847',
                                        'echo reopened', 'check 1847 1', 'sleep 50']
                  + on_row(0, 32914) + ['click 1', 'sleep 100', 'title']
                  + on_row(1, 32915, 'Cycle')
                  + on_row(1, 32914)
                  + on_row(2, 32915, 'Entity')
                  + on_row(2, 32917)
                  + on_row(3, 32915, 'Initial Temperature', ['text 1052 300'])
                  + on_row(2, 32925)
                  + on_row(4, 32915, 'HTC', ['text 1052 5000'])
                  + ['treeitems 2094', 'geometry 2094', 'sleep 100', 'grab ' + cls.pic,
                     'click 1', 'sleep 300', 'command 57603', 'sleep 500', 'end'])
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def items(self, after='reopened'):
        """The tree's items logged after the echo `after`: depth and label."""
        lines = self.log[self.log.index(after) + 1:] if after else self.log
        return [l.split(' ', 3)[1] + ' ' + l.split(' ', 4)[4] for l in lines if l.startswith('treeitem ')]

    def test_cancel_keeps_the_presets(self):
        reopened = self.log[self.log.index('cancelled'):self.log.index('reopened')]
        self.assertEqual([l for l in reopened if l.startswith('treeitem ')], ['treeitem 0 data= bold=0 Cyclic Casting'])
        # Still switched off, its tree disabled.
        self.assertIn('state 1847 enabled=1 checked=0 text=Enable', reopened)

    def test_the_run_and_the_refused_ok(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertNotIn('timeout', ' '.join(self.log))
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message There are some errors in cycles. Please check the cycle and set a valid value '
                          'for the cycle.'])
        # The refusal left the dialog open.
        self.assertIn('title Entity Preset', self.log)

    def test_tree_labels(self):
        items = self.items()
        self.assertEqual(len(items), 5, self.log)
        self.assertEqual(items[0], '0 Cyclic Casting')
        self.assertTrue(items[1].startswith('1 Cycle  1'), items)
        self.assertRegex(items[2], r'^2 \S+\( ?\d+, [A-Z]+\)$')
        self.assertTrue(items[3].startswith('3 Init Temp : '), items)
        self.assertRegex(items[4], r'^3 HTC with \S+\(\d+\) : ')

    def test_saved_presets(self):
        for name in ('demo.xml', 'demo.pxm'):
            with self.subTest(name):
                root = ET.parse(os.path.join(self.project, name)).getroot()
                presets = list(root.iter('CYCLE_ENTITY_PRESET'))
                self.assertEqual(len(presets), 1)
                self.assertEqual(presets[0].get('ENABLE'), 'TRUE')
                (cycle,) = presets[0].findall('CYCLE')
                self.assertEqual((cycle.get('NO'), cycle.get('HT_TYPE')), ('1', '0'))
                (preset,) = cycle.findall('ENTITY_PRESET')
                self.assertGreaterEqual(int(preset.get('ID')), 1)
                temp = preset.find('INIT_TEMP')
                self.assertEqual(temp.get('CONSTANT'), 'TRUE')
                (htc,) = preset.findall('HTC')
                self.assertEqual(htc.get('CONSTANT'), 'TRUE')
                self.assertGreaterEqual(int(htc.get('ENTITYID')), 0)
                self.assertNotEqual(htc.get('ENTITYID'), preset.get('ID'))
                # Typed in the demo's display units (CGS, as the labels say), stored in SI.
                self.assertEqual(float(temp.get('VALUE')), 300)
                self.assertAlmostEqual(float(htc.get('VALUE')) / (5000 * 41870), 1, places=5)
        self.assertEqual(self.items()[3], '3 Init Temp : 300 C')
        self.assertTrue(self.items()[4].endswith(' : 5000 cal/cm^2*s*C'), self.items())

    def test_node_images_beside_the_labels(self):
        w, h, rows = pngread.read_png(self.pic)
        g = [l for l in self.log if l.startswith('geometry 2094 ')][0].split()
        x, y, gw, gh = (int(v) for v in g[2:6])

        # The rows' height and place from the selected (last, HTC) row's highlight.
        def highlight(c):
            return c[2] > 150 and c[0] < 100

        lit = [py for py in range(y, y + gh) if sum(1 for px in range(x, x + gw) if highlight(rows[py][px])) > gw // 2]
        self.assertTrue(lit)
        height, top4 = len(lit), lit[0]

        def band(row, colour):
            top = top4 - height * (4 - row)
            return sum(1 for py in range(top, top + height) for px in range(x, x + gw) if colour(rows[py][px]))

        def red(c):
            return c[0] > 200 and c[1] < 40 and c[2] < 40

        def cycle_green(c):
            return c[0] < 30 and 100 < c[1] < 140 and c[2] < 30

        # The thermometer's red on the initial temperature's row only; the cycle's green arrow
        # on the cycle's row only.
        self.assertGreater(band(3, red), 10)
        self.assertEqual(band(1, red) + band(2, red), 0)
        self.assertGreater(band(1, cycle_green), 10)
        self.assertEqual(band(3, cycle_green), 0)
        # The strip's mask colour stays transparent (a broken mask shows 16-pixel grey squares).
        grey = sum(band(r, lambda c: tuple(c[:3]) == (128, 128, 128)) for r in range(5))
        self.assertLess(grey, 30)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
