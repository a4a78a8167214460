#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT):
- "Heat Transfer Model" (32927, SI units) lists the contacts, the first listed one is set to
  a user constant of 5000 W/m^2K on the coefficient page, OK, the project is saved (57603);
- "Initial and Domain Boundary Condition" (32926, English units): 212 F typed for every
  entity, the West face made adiabatic, then West and East together a constant 212 F, OK,
  saved.
The saved project is read back by the readers below: the text summary's contact and domain
face lists, the companion XML's initial temperatures and, in the compressed project file, the
contact's coefficient record (int32 constant flag, float32 value, int32 type). The grabbed
dialogs show each change inside their tab controls.

  heattrans_process_test.py <tnsetup> <makedemo>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from domainmould_process_test import zif_stream  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])


def summary_contacts(path):
    """(constant, value, status) of every contact of the text summary, in pool order."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    block = text.split('[Boundary Setting]', 1)[1]
    out = []
    for part in block.split('[Boundary]')[1:]:
        htc = part.split('[Heat Transfer Coeff]', 1)[1]
        field = lambda name: re.search(r'^\s*%s : (.*)$' % name, htc, re.M).group(1).strip()  # noqa: E731
        out.append((field('Constant'), float(field('Constant HTC Value')), int(field('Status'))))
    return out


def summary_faces(path):
    """The six domain faces of the text summary: {field: value} each."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    faces = []
    for part in text.split('[PlaneBC]')[1:7]:
        fields = {}
        for line in part.splitlines():
            key, sep, value = line.strip().partition(' :')
            if sep:
                fields.setdefault(key, []).append(value.strip())
        faces.append(fields)
    return faces


def run_tnsetup(folder, gscx, system, script):
    """Runs tnsetup on the project with the script in the unit system; its exit status, stderr
    and the script's log lines."""
    prefs = os.path.join(folder, 'config', 'Tarnovalis')
    os.makedirs(prefs)
    with open(os.path.join(prefs, 'tnsetup.xml'), 'w') as f:
        f.write('<?xml version="1.0"?>\n<TarnovalisSettings version="1">\n<key name="Preference">'
                '<value name="Unit_System" type="dword">%d</value></key>\n</TarnovalisSettings>\n' % system)
    path, logpath = os.path.join(folder, 'script.txt'), os.path.join(folder, 'log.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(script) + '\n')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=os.path.join(folder, 'config'),
               TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=logpath)
    run = subprocess.run([TNSETUP, gscx, '-IGNORE_UPDATE'], env=env, capture_output=True, text=True, timeout=180)
    with open(logpath) as f:
        return run.returncode, run.stderr, f.read().splitlines()


def changed_inside(pics, log, control):
    """How many pixels differ between the two pictures, and how many of them lie inside the
    logged geometry of the control."""
    (w, h, before), (w2, h2, after) = (pngread.read_png(p) for p in pics)
    assert (w, h) == (w2, h2)
    g = [l for l in log if l.startswith('geometry %d ' % control)][0].split()
    x, y, gw, gh = (int(v) for v in g[2:6])
    diff = {(px, py) for py in range(h) for px in range(w) if before[py][px] != after[py][px]}
    return len(diff), sum(1 for px, py in diff if x <= px < x + gw and y <= py < y + gh)


class InitialAndDomainDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_initplane_')
        project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, project], check=True, capture_output=True, timeout=240)
        cls.project = project
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after')]
        script = ['sleep 300', 'command 32926', 'wait Initial and Domain Boundary Condition', 'title',
                  'geometry 1324', 'cells 1769', 'state 1691']
        script += ['select 1769 %d' % r for r in range(6)]
        script += ['text 1662 212', 'click 1051', 'tab 1324 1', 'sleep 100', 'select 1828 0', 'sleep 100',
                   'grab ' + cls.pics[0], 'choose 1336 Adiabatic', 'sleep 100', 'grab ' + cls.pics[1],
                   'select 1828 1', 'choose 1336 Constant Temp.', 'text 1662 212', 'click 1', 'sleep 300',
                   'command 57603', 'sleep 500', 'end']
        cls.code, cls.stderr, cls.log = run_tnsetup(cls.dir, os.path.join(project, 'demo.gscx'), 2, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def test_the_run(self):
        self.assertEqual(self.code, 0, self.stderr)
        self.assertIn('title Initial and Domain Boundary Condition', self.log)
        self.assertEqual([l for l in self.log if l.startswith('message ')], [])
        self.assertEqual(len([l for l in self.log if l.startswith('cells ')]), 6)

    def test_212_fahrenheit_typed_is_kept_as_100_celsius(self):
        root = ET.parse(os.path.join(self.project, 'demo.xml')).getroot()
        temps = [(e.get('NAME'), e.find('INIT_TEMP').get('VALUE')) for e in root.iter('ENTITY')
                 if e.find('INIT_TEMP') is not None]
        self.assertEqual(len(temps), 6, temps)
        for name, value in temps:
            self.assertAlmostEqual(float(value), 100.0, places=3, msg=name)
        faces = summary_faces(os.path.join(self.project, 'demo.txt'))
        # West (made adiabatic first) and East, selected together, took the constant 212 F.
        for face in faces[:2]:
            self.assertEqual(face['Thermal Type'][0], '2')
            self.assertEqual(face['Constant Temperature'][0], 'TRUE')
            self.assertAlmostEqual(float(face['Constant Temperature'][1]), 100.0, places=3)
        self.assertEqual([f['Thermal Type'][0] for f in faces[2:]], ['0'] * 4)

    def test_the_status_change_is_drawn_inside_the_tab_control(self):
        total, inside = changed_inside(self.pics, self.log, 1324)
        self.assertGreater(total, 20)
        self.assertEqual(inside, total)


class HeatTransferDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_heattrans_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.before = summary_contacts(os.path.join(cls.project, 'demo.txt'))
        cls.before_stream = zif_stream(cls.gscx)
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('before', 'after')]
        script = [
            'sleep 300', 'resize 1200 800',
            'command 32927', 'modeless 167 wait Heat Transfer Model', 'modeless 167 title',
            'modeless 167 geometry 1394', 'modeless 167 cells 1393', 'modeless 167 state 1831', 'modeless 167 state 1405',
            'sleep 200', 'modeless 167 grab ' + cls.pics[0],
            'modeless 167 choose 1831 User define', 'modeless 167 choose 1832 Constant',
            'modeless 167 text 1405 5000', 'modeless 167 click 1051', 'sleep 200',
            'modeless 167 cells 1393', 'modeless 167 state 1405', 'sleep 200', 'modeless 167 grab ' + cls.pics[1],
            # Variable(Time) without a table is refused without a message: OK keeps it open.
            'modeless 167 choose 1832 Variable(Time)', 'modeless 167 click 1', 'sleep 200', 'modeless 167 title',
            'modeless 167 choose 1832 Constant', 'modeless 167 text 1405 5000', 'modeless 167 click 1', 'sleep 300',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.code, cls.stderr, cls.log = run_tnsetup(cls.dir, cls.gscx, 0, script)
        cls.after = summary_contacts(os.path.join(cls.project, 'demo.txt'))

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'): shutil.rmtree(cls.dir)

    def cells(self, index):
        """The contact list's rows as the index-th "cells 1393" logged them."""
        runs, rows = [], None
        for line in self.log:
            if line.startswith('cells '):
                if line.startswith('cells 0 '):
                    rows = []
                    runs.append(rows)
                rows.append([c.strip() for c in line.split(' ', 3)[3].split('|')])
        return runs[index]

    def test_the_run_and_the_dialog(self):
        self.assertEqual(self.code, 0, self.stderr)
        self.assertEqual([l for l in self.log if l.startswith('message ')], [])
        # Still open after the refused OK, then closed by the second.
        self.assertEqual(self.log.count('title Heat Transfer Model'), 2, self.log)

    def test_the_list_leaves_out_cast_cast_contacts(self):
        rows = self.cells(0)
        cast_cast = sum(1 for c in self.before if c[1] >= 1e10)
        self.assertGreater(cast_cast, 0)
        self.assertEqual(len(rows), len(self.before) - cast_cast)
        self.assertEqual([r[0] for r in rows], [str(i + 1) for i in range(len(rows))])
        # SI display: "%.5f" of the constant.
        listed = [c for c in self.before if c[1] < 1e10]
        self.assertEqual([r[4] for r in rows], ['%.5f' % c[1] for c in listed])
        self.assertTrue(all(r[3] == 'User,Constant' for r in rows))

    def test_the_saved_contact_has_the_typed_coefficient(self):
        rows = self.cells(1)
        self.assertEqual(rows[0][3:], ['User,Constant', '5000.00000'])
        listed = [i for i, c in enumerate(self.before) if c[1] < 1e10]
        changed = [i for i, (a, b) in enumerate(zip(self.before, self.after)) if a != b]
        self.assertEqual(changed, [listed[0]])
        self.assertEqual(self.after[listed[0]], ('TRUE', 5000.0, 3))
        # The project file holds the coefficient record once more than before.
        record = struct.pack('<ifi', 1, 5000.0, 3)
        self.assertEqual(zif_stream(self.gscx).count(record), self.before_stream.count(record) + 1)

    def test_the_change_is_drawn_inside_the_tab_control(self):
        total, inside = changed_inside(self.pics, self.log, 1394)
        self.assertGreater(total, 20)
        self.assertEqual(inside, total)

if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
