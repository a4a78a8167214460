#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Set Mold" (32823) and "Set Domain" (32954) set values, OK, the project
is saved (57603). The saved project is read back by the reader below (the compressed container
and the mesh-settings record as setup/grid/meshdata.h lays them out) and compared with what the
mesh settings' rules make of the same inputs from the demo's own record; the grabbed window
shows the North symmetry face outlined.

  domainmould_process_test.py <tnsetup> <makedemo>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402
from tnsetup_script import run_tnsetup  # noqa: E402

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
RECORD = 508


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def zif_stream(path):
    """The byte stream of a compressed container (or of a plain file)."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 24 or data[:8] != b'_zifile_' or data[16:24] != b'_zifile_':
        return data
    out, at = [], 24
    while at + 24 <= len(data) and data[at:at + 8] == b'_z_head_':
        usize, csize, _ = struct.unpack('<IIq', data[at + 8:at + 24])
        block = zlib.decompress(data[at + 24:at + 24 + csize])
        assert len(block) == usize
        out.append(block)
        at += 24 + csize + 24
    return b''.join(out)


def parse_record(b):
    """The mesh-settings record's fields."""
    i = lambda o, n=1: list(struct.unpack_from('<%di' % n, b, o))  # noqa: E731
    f = lambda o, n=1: list(struct.unpack_from('<%df' % n, b, o))  # noqa: E731
    return {
        'moldDefined': i(0)[0], 'displayFlags': i(4)[0],
        'planeSet': i(8, 6), 'plane': f(32, 6), 'fraction': f(56, 6),
        'domainType': i(80)[0], 'mouldType': i(84)[0], 'mouldReserved': i(88)[0], 'wall': f(92, 6),
        'shell': f(116)[0], 'gate': i(120, 6), 'tail': b[144:400], 'sizes': b[400:436],
        'domainMax': f(436, 3), 'domainMin': f(448, 3), 'modelMax': f(460, 3), 'modelMin': f(472, 3),
        'mouldMax': f(484, 3), 'mouldMin': f(496, 3),
    }


def mesh_record(project):
    """The one place in the project stream that is a mesh-settings record: a real entity box,
    ratios in 0..1 and the applied domain box on the domain planes."""
    s = zif_stream(project)
    found = []
    # The record's 256 zero bytes at 144 start inside a run of zeros.
    for run in re.finditer(b'\x00{256,}', s):
        for o in range(run.start() - 144, run.end() - 256 - 144 + 1):
            if o < 256 or o + RECORD > len(s):
                continue
            box = struct.unpack_from('<6f', s, o + 460)
            if not all(lo < hi for lo, hi in zip(box[3:], box[:3])):
                continue
            r = parse_record(s[o:o + RECORD])
            if accept(r):
                found.append(r)
    assert len(found) == 1, '%d mesh-settings records found' % len(found)
    return found[0]


def accept(r):
    """Whether the fields hang together as a mesh-settings record's do."""
    if r['moldDefined'] not in (0, 1) or r['domainType'] not in (0, 1) or not 0 <= r['mouldType'] <= 3:
        return False
    if not all(0 <= v <= 1 for v in r['fraction']):
        return False
    return r['domainMin'] == r['plane'][0::2] and r['domainMax'] == r['plane'][1::2]


def expected(demo, model, walls, gates, west_ratio, symmetry):
    """What the mesh settings make of a box mould applied over `demo` with the model box
    `model` (min, max) that the document hands over (the domain kept inside the new mould box),
    then the domain planes with West typed as a ratio ("%g" of the coordinate, as the dialog
    writes it) and the symmetry flags."""
    r = dict(demo)
    r['modelMin'], r['modelMax'] = list(model[0]), list(model[1])
    r['domainType'], r['mouldType'], r['wall'], r['gate'] = 1, 0, [f32(w) for w in walls], list(gates)
    mn = [f32(r['modelMin'][a] - (0 if gates[2 * a] else r['wall'][2 * a])) for a in range(3)]
    mx = [f32(r['modelMax'][a] + (0 if gates[2 * a + 1] else r['wall'][2 * a + 1])) for a in range(3)]
    r['mouldMin'], r['mouldMax'] = mn, mx
    plane, fraction = [0.0] * 6, [0.0] * 6
    for a in range(3):
        lo, hi = max(demo['domainMin'][a], mn[a]), min(demo['domainMax'][a], mx[a])
        ext = f32(mx[a] - mn[a])
        flo = f32(f32(lo - mn[a]) / ext) if ext else 0.0
        fhi = f32(1 - f32(f32(mx[a] - hi) / ext)) if ext else 1.0
        plane[2 * a], plane[2 * a + 1] = lo, hi
        fraction[2 * a] = 0.0 if abs(flo) < 1e-5 else flo
        fraction[2 * a + 1] = 1.0 if abs(fhi - 1) < 1e-5 else fhi
    size = f32(mx[0] - mn[0])
    plane[0] = f32(float('%g' % f32(f32(size * west_ratio) + mn[0])))
    fraction[0] = f32(west_ratio)
    r['plane'], r['fraction'], r['planeSet'] = plane, fraction, list(symmetry)
    r['domainMin'], r['domainMax'] = plane[0::2], plane[1::2]
    r['moldDefined'] = 1
    return r


class DomainAndMouldDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_domainmould_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.demo = mesh_record(cls.gscx)
        pics = [os.path.join(cls.dir, n + '.png') for n in ('none', 'north', 'south')]
        cls.pics = pics
        script = [
            'sleep 300', 'resize 1200 800',
            # On the meshed demo the domain stays as it is.
            'command 32954', 'modeless wait Set Domain', 'modeless click 1', 'sleep 200',
            'modeless title', 'modeless click 2', 'sleep 200',
            'answer 6', 'command 32827', 'sleep 300',
            'command 32823', 'modeless wait Set Mold', 'modeless click 1515', 'modeless click 1516',
            'modeless text 1527 20', 'modeless check 1524 1', 'sleep 100',
            'modeless text 1530 -5', 'modeless click 12321', 'sleep 100',
            'modeless text 1530 15', 'modeless state 1537', 'answer 6', 'modeless click 1', 'sleep 300',
            'command 32954', 'modeless wait Set Domain', 'modeless text 2037 0.5', 'modeless state 2027',
            'modeless check 1521 1', 'modeless check 1521 0', 'sleep 600', 'grab ' + pics[0],
            'modeless check 1523 1', 'sleep 600', 'grab ' + pics[2], 'modeless check 1523 0',
            'modeless check 1524 1', 'sleep 600', 'grab ' + pics[1],
            'modeless click 1', 'sleep 300', 'command 57603', 'sleep 500', 'end',
        ]
        cls.run_, cls.log = run_tnsetup(TNSETUP, cls.gscx, cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_run_and_its_messages(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(messages, [
            'message Please undo meshing first, before you change the domain.',
            'message The mesh will be removed. The gates and heat-transfer conditions are kept and put back on '
            'the next mesh.\\nDo you really want to undo?',
            'message Input data is not valid',
            'message Domain extent will be adjusted automatically according to the mold extent.\\n'
            'Do you want to change the domain extent?',
            # The West plane halfway along the mould box cuts the casting: it is named.
            'message The domain cuts the model: its West (-x) face at 45 mm cuts Plate, Ingate, Runner, Sprue.\\n'
            'The mesh leaves out what lies beyond. Set the domain again (Set Domain, Default) to keep the entities '
            'whole.'])
        self.assertIn('title Set Domain', self.log)
        self.assertIn('state 1537 enabled=1 checked=0 text=Gate Plane', self.log)

    def test_saved_records_equal_the_mesh_settings_rules(self):
        saved = mesh_record(self.gscx)
        # The demo's top (Forward) is a gate plane already; North becomes one.
        want = expected(self.demo, (saved['modelMin'], saved['modelMax']), [20, 20, 15, 20, 20, 20], [0, 0, 0, 1, 0, 1], 0.5, [0, 0, 0, 1, 0, 0])
        self.assertIn('state 2027 enabled=1 checked=0 text=%g' % want['plane'][0], self.log)
        for key in ('moldDefined', 'planeSet', 'plane', 'fraction', 'domainType', 'mouldType', 'mouldReserved',
                    'wall', 'shell', 'gate', 'tail', 'sizes', 'domainMax', 'domainMin', 'modelMax', 'modelMin',
                    'mouldMax', 'mouldMin'):
            self.assertEqual(saved[key], want[key], key)
        # The model box handed over is the casting's, inside the demo's mesh settings' box.
        for a in range(3):
            self.assertLessEqual(self.demo['modelMin'][a], saved['modelMin'][a])
            self.assertLess(saved['modelMin'][a], saved['modelMax'][a])
        # The demo's own mould was 30 mm: the new one is smaller, so the domain shrank with it.
        self.assertLess(saved['mouldMax'][0], self.demo['mouldMax'][0])

    def test_symmetry_face_outlined_in_the_view(self):
        (w, h, none), (_, _, north), (_, _, south) = (pngread.read_png(p) for p in self.pics)
        self.assertEqual((w, h), (1200, 800))

        def outlined(rows):
            return {(x, y) for y in range(h) for x in range(w) if rows[y][x] != none[y][x]}
        n, s = outlined(north), outlined(south)
        self.assertGreater(len(n), 100)
        self.assertGreater(len(s), 100)
        # The outline is drawn white over the dark view; the two faces lie apart.
        white = sum(1 for x, y in n if min(north[y][x]) >= 200)
        self.assertGreater(white, len(n) // 2, (white, len(n)))
        self.assertLess(len(n & s), min(len(n), len(s)) // 4)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
