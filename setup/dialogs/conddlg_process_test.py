#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Sensor" (32908) adds a sensor after a place outside the domain, "Task Design"
(32918) picks Vacuum Die Casting and the filling-only analysis, "Solution Method" (32888)
sets Jacobi, the hybrid convection weight and a limited time step, "End/Output Condition"
(32889) ends at a time; OK, the project is saved (57603). The saved binary set-up file is read
back by the reader below (its header, solver-control block, ending, output lists and the new
sensor's record, as the set-up file's sections lay them out) and the grabbed sensor dialog shows
the new sensor's row selected in its list.

  conddlg_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
HEADER = 8 + 256  # "010008", "1", NUL, then the mesh file's name field


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def read_head(path):
    """Process type, run mode, the solver-control block, the ending and the three output lists
    at the head of a binary set-up file."""
    with open(path, 'rb') as f:
        d = f.read()
    assert d[:8] == b'0100081\x00', d[:8]
    o = HEADER
    process, run_mode = struct.unpack_from('<2i', d, o)
    o += 8
    v = struct.unpack_from('<i2f2i2f4f2fi', d, o)
    o += 60
    solver = dict(zip(('fluidMethod', 'convFluid', 'convHeat', 'iterFluid', 'iterHeat', 'relaxFluid', 'relaxHeat',
                       'initialStep', 'vof', 'weight', 'maxStep', 'convection', 'slip', 'heatHybrid', 'obstacle'), v))
    end = struct.unpack_from('<if', d, o)
    o += 8
    lists = []
    for _ in range(3):
        n, = struct.unpack_from('<i', d, o)
        o += 4
        lists.append(list(struct.unpack_from('<%df' % n, d, o)))
        o += 4 * n
    return {'process': process, 'runMode': run_mode, 'solver': solver, 'end': end, 'lists': lists, 'data': d}


def sensor_records(data, name):
    """Each record of the [SENSOR] section named `name`: one-based cell and position ahead of
    the 256-byte name field."""
    field = name.encode() + b'\x00'
    found, at = [], data.find(field)
    while at >= 0:
        if at >= 24 and data[at + len(field):at + 256].strip(b'\x00') == b'':
            found.append((struct.unpack_from('<3i', data, at - 24), struct.unpack_from('<3f', data, at - 12)))
        at = data.find(field, at + 1)
    return found


class ConditionDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_conddlg_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.prpx = os.path.join(cls.project, 'demo.prpx')
        cls.demo = read_head(cls.prpx)
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after')]
        script = [
            'sleep 300', 'resize 1200 800',
            'menus', 'command 32908', 'modeless wait Sensor', 'sleep 300', 'menus', 'modeless grab ' + cls.pics[0], 'modeless geometry 1180',
            'modeless rows 1180',
            'modeless click 1152', 'wait Sensor Properties', 'state 1566', 'state 1812',
            'text 1810 500,0,0', 'click 1', 'sleep 100',
            'text 1810 75,50,10', 'click 1', 'sleep 300',
            'modeless rows 1180', 'modeless state 1566', 'modeless state 1183', 'sleep 300', 'modeless grab ' + cls.pics[1],
            'modeless click 1', 'sleep 200',
            'command 32918', 'wait Task Design', 'choose 1259 Group3 ( Pressurized )', 'sleep 100',
            'select 1260 2', 'sleep 100', 'page 1', 'click 1589', 'sleep 100', 'state 1593',
            'answer 7', 'answer 6', 'click 1', 'sleep 300',
            'command 32888', 'wait Solution Method', 'choose 1426 Jacobi', 'sleep 100', 'state 1065',
            'choose 1430 Hybrid', 'sleep 100', 'text 2016 0.98', 'page 1', 'sleep 100', 'state 1792',
            'check 1791 1', 'sleep 100', 'state 1792', 'text 1792 0.05', 'click 1', 'sleep 300',
            'command 32889', 'wait End/Output Condition', 'state 1452', 'click 1911', 'sleep 100', 'state 1451',
            'text 1451 12.5', 'click 1', 'sleep 300',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.run_, cls.log = run_tnsetup(TNSETUP, cls.gscx, cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(messages, [
            'message The sensor can not be installed out of the domain.',
            'message Do you want to reset HTC values to default settings?',
            "message For 'Mold Filling(No Heat)', Recommended Ending Condition is 'Filling Rate'.\\n"
            "Do you want to change The Ending Condition to 'Filling Rate'?"], self.log)
        self.assertIn('state 1566 enabled=1 checked=0 text=Sensor_1', self.log)
        self.assertIn('state 1593 enabled=0 checked=0 text=Continue to calculate the flow after being filled-up',
                      self.log)
        self.assertIn('state 1065 enabled=1 checked=0 text=0.8', self.log)
        self.assertIn('state 1792 enabled=1 checked=0 text=1e+10', self.log)
        self.assertIn('state 1792 enabled=0 checked=0 text=1e+10', self.log)
        # The filling-only analysis made the ending a filling rate: the temperature's edit is off.
        self.assertIn('state 1452 enabled=0 checked=0 text=0.00000', self.log)
        self.assertIn('state 1451 enabled=1 checked=0 text=0', self.log)
        rows = [l for l in self.log if l.startswith('row ')]
        self.assertEqual(rows, ['row 0 checked=0 1 | Sensor_1'])

    def test_commands_enabled_on_the_meshed_demo(self):
        menus = [l for l in self.log if l.startswith('menu ')]
        half = len(menus) // 2
        before, during = menus[:half], menus[half:]
        for command, text in ((32908, '&Sensor...'), (32918, '&Task Design...'), (32888, 'S&olution Method...'),
                              (32889, '&End/Output Condition...')):
            self.assertIn('menu %d enabled=1 checked=0 %s' % (command, text), before)
        # Sensor editing is on while the sensor dialog is open.
        self.assertIn('menu 32908 enabled=1 checked=1 &Sensor...', during)

    def test_saved_setup_holds_the_choices(self):
        saved = read_head(self.prpx)
        self.assertEqual(saved['process'], 6)
        self.assertEqual(saved['runMode'], 1)  # filling only
        want = dict(self.demo['solver'])
        want.update(fluidMethod=0, relaxFluid=f32(0.8), convection=f32(0.5), maxStep=f32(0.05))
        self.assertEqual(saved['solver'], want)
        self.assertEqual(saved['end'], (0, f32(12.5)))
        self.assertEqual(saved['lists'], self.demo['lists'])
        records = sensor_records(saved['data'], 'Sensor_1')
        self.assertEqual(len(records), 1, records)
        cell, position = records[0]
        self.assertEqual(position, (75.0, 50.0, 10.0))
        # 5 mm cells from the mould box's corner 30 mm out: one-based cells of the plate.
        self.assertTrue(all(c >= 1 for c in cell), cell)

    def test_new_sensor_row_selected_in_the_picture(self):
        (w, h, before), (w2, h2, after) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (w2, h2))
        g = [l for l in self.log if l.startswith('geometry 1180 ')]
        self.assertEqual(len(g), 1, self.log)
        x0, y0, lw, lh = (int(v) for v in g[0].split()[2:6])
        self.assertTrue(0 <= x0 and x0 + lw <= w and 0 <= y0 and y0 + lh <= h, g)

        def highlighted(rows):
            """Rows of the list's area where a run of the selection's colour crosses the list."""
            found = []
            for y in range(y0, y0 + lh):
                run = sum(1 for x in range(x0, x0 + lw) if rows[y][x][2] - rows[y][x][0] > 60)
                if run > lw // 2:
                    found.append(y)
            return found
        self.assertEqual(highlighted(before), [])
        band = highlighted(after)
        # One row high (a text line), near the top of the list below its header.
        self.assertGreater(len(band), 8, band)
        self.assertLess(len(band), 40, band)
        self.assertEqual(band, list(range(band[0], band[0] + len(band))))
        self.assertLess(band[0] - y0, lh // 3)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
