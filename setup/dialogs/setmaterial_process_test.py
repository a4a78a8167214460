#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Material Setting" (32882) lists the entities, the first casting's row is
selected and "&Database" (1137) opens the material browser; its category "Aluminum Alloy" is
chosen, the second material picked, Enter on its density pops up the curve (grabbed), the
popup closed and the browser's OK taken; asked whether to copy the material to the other
castings, OK; the dialog's OK; the project saved (57603).

The saved project is read back: the text summary names the new material for every casting
and keeps the mould's; the binary set-up file (.prpx) holds the casting material's record
(256-byte name, then per property int32 dependency, int32 count and the float32 pairs) four
times. The popup's markers lie where that density curve puts them: their centres are spaced
along x and y as the curve's temperatures and densities are, end to end.

A second run takes the source "KELVRA Module" with the program's own libkelvramod.so: its
composition dialog opens over the dialog and, closed, changes nothing.

  setmaterial_process_test.py <tnsetup> <makedemo>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'gl'))
import pngread  # noqa: E402

sys.path.insert(0, HERE)
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
MARKER = (128, 0, 0)


def summary_materials(path):
    """(entity name, material name) of every entity of the text summary, in order."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    out = []
    for part in text.split('[Entity]')[1:]:
        name = re.search(r'^\s*Name : (.*)$', part, re.M).group(1).strip()
        material = re.search(r'^\s*Material Name : (.*)$', part, re.M)
        out.append((name, material.group(1).strip() if material else None))
    return out


def material_records(path, name):
    """The property curves of every binary material record named `name` in the set-up file:
    a list of records, each a list of 11 (dependency, [(x, y), ...])."""
    with open(path, 'rb') as f:
        data = f.read()
    field = name.encode('utf-8').ljust(256, b'\0')
    records, at = [], data.find(field)
    while at >= 0:
        pos, curves = at + 256, []
        for _ in range(11):
            dep, n = struct.unpack_from('<ii', data, pos)
            pos += 8
            pairs = [struct.unpack_from('<ff', data, pos + 8 * i) for i in range(n)]
            pos += 8 * n
            curves.append((dep, pairs))
        records.append(curves)
        at = data.find(field, pos)
    return records


def marker_centres(path):
    """Centres of the square markers of the graph picture, left to right: blobs of pixels whose
    5 x 5 neighbourhood is all marker colour (the curve's line is thinner)."""
    w, h, px = pngread.read_png(path)
    core = {(x, y) for y in range(2, h - 2) for x in range(2, w - 2)
            if all(px[y + dy][x + dx] == MARKER for dy in range(-2, 3) for dx in range(-2, 3))}
    blobs = []
    while core:
        stack, blob = [core.pop()], []
        while stack:
            x, y = stack.pop()
            blob.append((x, y))
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in core:
                    core.remove(n)
                    stack.append(n)
        blobs.append((sum(p[0] for p in blob) / len(blob), sum(p[1] for p in blob) / len(blob)))
    return sorted(blobs)


class MaterialSettingDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_setmaterial_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.before = summary_materials(os.path.join(cls.project, 'demo.txt'))
        cls.popup = os.path.join(cls.dir, 'popup.png')
        script = [
            'sleep 300', 'command 32882', 'wait Material Setting', 'title', 'cells 1096', 'cells 1322',
            'state 1', 'select 1096 0', 'click 1137',
            'wait Material Selection', 'title', 'treeselect 1001 Aluminum Alloy', 'sleep 100', 'cells 1003',
            'select 1003 1', 'sleep 100', 'state 1044', 'cells 1040', 'select 1040 0', 'key 1040 enter',
            'sleep 300', 'title', 'grab ' + cls.popup, 'close', 'sleep 200', 'title',
            # The copy to the other castings: OK.
            'answer 1', 'click 1', 'sleep 200', 'title', 'cells 1096', 'click 1', 'sleep 300',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.proc, cls.log = run_tnsetup(TNSETUP, os.path.join(cls.project, 'demo.gscx'), cls.dir, script)
        cls.after = summary_materials(os.path.join(cls.project, 'demo.txt'))
        cls.chosen = [l for l in cls.log if l.startswith('state 1044 ')][0].split('text=', 1)[1]

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    def cells(self, prefix, index):
        """The rows of the index-th run of "cells" whose first row starts with `prefix`."""
        runs, rows = [], None
        for line in self.log:
            if line.startswith('cells '):
                if line.startswith('cells 0 '):
                    rows = []
                    runs.append(rows)
                rows.append([c.strip() for c in line.split(' ', 3)[3].split('|')])
        return [r for r in runs if r[0][0].startswith(prefix)][index]

    def test_the_run_and_the_dialogs(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        titles = [l for l in self.log if l.startswith('title ')]
        # The popup (no title) over the browser, the browser again, then the setting dialog.
        self.assertEqual(titles, ['title Material Setting', 'title Material Selection', 'title ',
                                  'title Material Selection', 'title Material Setting'], self.log)
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message CAST Entity must have the same material properties.\\nDo you want to copy '
                          'the selected material to other CAST entity?'])
        self.assertIn('state 1 enabled=1 checked=0 text=OK', self.log)

    def test_the_lists(self):
        entities = self.cells('1', 0)
        # Every entity of the summary but channels (the demo has none), then the air, numbered
        # from 1.
        self.assertEqual([r[1] for r in entities], [n for n, _ in self.before] + ['Air'])
        self.assertEqual([r[0] for r in entities], [str(i + 1) for i in range(len(entities))])
        properties = self.cells('1', 1)
        self.assertEqual([r[1] for r in properties][:4],
                         ['Density', 'Specific Heat', 'Thermal Conductivity', 'Liquidus Temperature'])
        self.assertEqual(len(properties), 11)
        # The browser's second material of the category is the one taken.
        materials = self.cells('001', 0)
        self.assertEqual(materials[1][1], self.chosen)
        after = self.cells('1', 2)
        casts = [r for r in after if r[2].startswith('CAST')]
        self.assertEqual({r[3] for r in casts}, {self.chosen})

    def test_the_saved_project_has_the_material_on_every_casting(self):
        self.assertNotIn(self.chosen, {m for _, m in self.before})
        for (name, old), (name2, new) in zip(self.before, self.after):
            self.assertEqual(name, name2)
            if name in ('Plate', 'Ingate', 'Runner', 'Sprue'):
                self.assertEqual(new, self.chosen, name)
            else:
                self.assertEqual(new, old, name)
        records = material_records(os.path.join(self.project, 'demo.prpx'), self.chosen)
        self.assertEqual(len(records), 4)
        self.assertTrue(all(r == records[0] for r in records))
        dep, density = records[0][0]
        self.assertEqual(dep, 3)
        self.assertGreater(len(density), 2)

    def test_the_popup_draws_the_saved_density_curve(self):
        _, density = material_records(os.path.join(self.project, 'demo.prpx'), self.chosen)[0][0]
        centres = marker_centres(self.popup)
        self.assertEqual(len(centres), len(density), centres)
        (x0, y0), (x1, y1) = centres[0], centres[-1]
        (t0, d0), (t1, d1) = density[0], density[-1]
        self.assertGreater(x1 - x0, 200)
        # Higher density is drawn higher: y falls as the value rises.
        self.assertEqual(y1 > y0, d1 < d0)
        for (cx, cy), (t, d) in zip(centres, density):
            self.assertAlmostEqual(cx, x0 + (x1 - x0) * (t - t0) / (t1 - t0), delta=1.5)
            self.assertAlmostEqual(cy, y0 + (y1 - y0) * (d - d0) / (d1 - d0), delta=1.5)


class ModuleSource(unittest.TestCase):
    """Source 2 with the program's own libkelvramod.so: "&Database" runs the module's
    composition dialog; closing it applies nothing."""

    def test_the_module_dialog_opens_and_cancel_changes_nothing(self):
        folder = tempfile.mkdtemp(prefix='tn_setmaterial_module_')
        try:
            project = os.path.join(folder, 'demo')
            subprocess.run([MAKEDEMO, project], check=True, capture_output=True, timeout=240)
            script = ['sleep 300', 'command 32882', 'wait Material Setting', 'select 1096 0',
                      'choose 1747 KELVRA Module', 'state 1137', 'click 1137', 'wait Kelvra Input Dialog', 'title',
                      'close', 'sleep 300', 'title', 'cells 1322', 'click 2', 'sleep 200', 'end']
            proc, log = run_tnsetup(TNSETUP, os.path.join(project, 'demo.gscx'), folder, script)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            self.assertIn('state 1137 enabled=1 checked=0 text=&Database', log)
            self.assertEqual([l for l in log if l.startswith('title ')],
                             ['title Kelvra Input Dialog', 'title Material Setting'], log)
            self.assertEqual([l for l in log if l.startswith('message ')], [])
        finally:
            if not os.environ.get('TN_KEEP'):
                shutil.rmtree(folder)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
