#!/usr/bin/env python3
"""tnsetup started offscreen on the demo project (makedemo) and driven by command and control
ids (TN_UI_SCRIPT): "Gravity Force" (33029) turns the direction to "+z", whose vector shows
read-only, and then to "Other" with a zero vector, which OK refuses; "+z" again and OK.
"Gravity Tilting" (33030) enables tilting about an axis through a typed origin, opens the
"Time vs Angle" curve editor and cancels it, and a zero axis is refused before the real one is
typed. The project is saved (57603) and the binary set-up file read back: the gravity section's
force and the tilting section's record. The grabbed gravity sheet shows Apply lit only after the
change of direction, and the vector field's text changed.

  flowphysdlg_process_test.py <tnsetup> <makedemo>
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


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def tilting_record(data, origin):
    """The gravity force ahead of the enabled tilting record whose origin is `origin`, and the
    record: start and end angle, then the table rows (x, y, axis) after dependency and count."""
    head = struct.pack('<i2f3f', 1, 0.0, 0.0, *origin)
    at = data.find(head)
    assert at >= 12, 'no tilting record with origin %s' % (origin,)
    assert data.find(head, at + 1) < 0, 'two tilting records'
    force = struct.unpack_from('<3f', data, at - 12)
    enable, start, end = struct.unpack_from('<i2f', data, at)
    dep, n = struct.unpack_from('<2i', data, at + 24)
    rows = [struct.unpack_from('<5f', data, at + 32 + 20 * i) for i in range(n)]
    return force, (enable, start, end, dep, rows)


class PhysicsPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_physdlg_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project], check=True, capture_output=True, timeout=240)
        cls.gscx = os.path.join(cls.project, 'demo.gscx')
        cls.prpx = os.path.join(cls.project, 'demo.prpx')
        cls.pics = [os.path.join(cls.dir, n + '.png') for n in ('opened', 'changed', 'bingham')]
        script = [
            'sleep 300', 'resize 1200 800', 'menus',
            'command 33029', 'wait Gravity Force', 'sleep 100', 'state 1990', 'state 1903', 'state 1904', 'state 1645',
            'state 12321', 'geometry 12321', 'geometry 1904', 'grab ' + cls.pics[0],
            'choose 1903 +z', 'sleep 100', 'state 1904', 'state 12321', 'grab ' + cls.pics[1],
            'choose 1903 Other', 'sleep 100', 'state 1904', 'text 1904 0,0,0', 'click 1', 'sleep 200', 'title',
            'choose 1903 +z', 'sleep 100', 'click 1', 'sleep 300',
            'command 33030', 'wait Gravity Tilting', 'sleep 100', 'state 2008', 'check 1990 1', 'sleep 100',
            'state 2008', 'state 1581', 'text 1580 1,2,3', 'click 2008', 'wait Time vs Angle', 'click 2', 'sleep 200',
            'text 1066 0,0,0', 'click 1', 'sleep 200', 'title', 'text 1066 0,1,0', 'click 1', 'sleep 300',
            # Thixo: a Bingham mu_0 typed and the sheet cancelled, then the real values.
            'command 33096', 'wait Dynamic Viscosity', 'check 1990 1', 'sleep 100', 'click 1805', 'sleep 100',
            'click 1144', 'wait Bingham Model', 'text 1666 9', 'click 1', 'sleep 200', 'click 2', 'sleep 300',
            'command 33096', 'wait Dynamic Viscosity', 'check 1990 1', 'sleep 100', 'click 1805', 'sleep 100',
            'click 1144', 'wait Bingham Model', 'text 1666 0.125', 'text 1668 0.5', 'text 1669 800', 'text 1667 4.5',
            'geometry 219', 'grab ' + cls.pics[2], 'click 1', 'sleep 200', 'click 1', 'sleep 300',
            'command 32924', 'wait Microstructure Model', 'page 1', 'sleep 100', 'check 1990 1', 'sleep 100',
            'choose 1307 Ductile Cast Iron', 'sleep 100', 'state 1312', 'click 1', 'sleep 300',
            'command 57603', 'sleep 500', 'end',
        ]
        cls.run_, cls.log = run_tnsetup(TNSETUP, cls.gscx, cls.dir, script)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("KEEP"):
            shutil.rmtree(cls.dir)

    def test_the_run_its_states_and_messages(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        for id_, text in ((33029, '&Gravity Force...'),):
            self.assertIn('menu %d enabled=1 checked=0 %s' % (id_, text), self.log)
        messages = [l for l in self.log if l.startswith('message ')]
        self.assertEqual(messages, ['message Gravity Direction Vector cannot be the vector(0, 0, 0).',
                                    'message Tilting Axis cannot be the vector(0, 0, 0).',
                                    # Saved with gravity up: the save says so.
                                    'message Check the set-up:\\n- Gravity points +Z, across or against the pour at '
                                    'Sprue top (z+): in a Sand Casting process the melt falls through the '
                                    'gate.\\n\\nThe project is saved as it is.'])
        # The demo's gravity: enabled, "-z".
        self.assertIn('state 1990 enabled=1 checked=1 text=Enable', self.log)
        self.assertIn('state 1903 enabled=1 checked=0 text=-z', self.log)
        self.assertIn('state 1904 enabled=1 checked=0 text=0,0,-1', self.log)
        self.assertIn('state 1904 enabled=1 checked=0 text=0,0,1', self.log)
        self.assertIn('state 12321 enabled=0 checked=0 text=Apply', self.log)
        self.assertIn('state 12321 enabled=1 checked=0 text=Apply', self.log)
        # Each refusal kept its sheet open.
        self.assertEqual([l for l in self.log if l.startswith('title ')],
                         ['title Gravity Force', 'title Gravity Tilting'])
        # Tilting: the button follows Enable; the one-point table shows start 0.
        self.assertIn('state 2008 enabled=0 checked=0 text=Setting...', self.log)
        self.assertIn('state 2008 enabled=1 checked=0 text=Setting...', self.log)
        self.assertIn('state 1581 enabled=1 checked=0 text=0', self.log)
        self.assertNotIn('timeout', ' '.join(self.log))

    def test_saved_setup_holds_gravity_and_tilting(self):
        with open(self.prpx, 'rb') as f:
            data = f.read()
        force, (enable, start, end, dep, rows) = tilting_record(data, (1.0, 2.0, 3.0))
        # "+z" with the demo's 9.8 m/s^2, written in cm/s^2.
        self.assertEqual(force[:2], (0.0, 0.0))
        self.assertAlmostEqual(force[2], 980.0, places=3)
        self.assertEqual((enable, start, end, dep), (1, 0.0, 0.0, 0))
        # The untouched table: the single point (0, 0), with the axis on each row.
        self.assertEqual(rows, [(0.0, 0.0, 0.0, 1.0, 0.0)])

    def test_saved_setup_holds_viscosity_and_microstructure(self):
        with open(self.prpx, 'rb') as f:
            data = f.read()
        # Bingham (2): the range, then mu_0 and tau_y; the cancelled 9 never reached the model.
        bingham = struct.pack('<i2f', 2, 0.5, 800.0)
        at = data.find(bingham)
        self.assertGreaterEqual(at, 0)
        self.assertEqual(struct.unpack_from('<2f', data, at + 12), (f32(0.125), 4.5))
        # The ductile iron preset became the parametric model's record: C0 4.36 after G x 100.
        c0 = data.find(struct.pack('<f', 4.36))
        self.assertGreaterEqual(c0, 8)
        enable, g = struct.unpack_from('<if', data, c0 - 8)
        self.assertEqual(enable, 1)
        self.assertAlmostEqual(g, 1.9e-3, delta=1e-9)
        self.assertEqual(struct.unpack_from('<f', data, c0 + 8)[0], f32(-92.57))
        self.assertIn('state 1312 enabled=1 checked=0 text=-92.57', self.log)

    def test_the_formula_drawn_in_the_parameter_dialog(self):
        w, h, rows = pngread.read_png(self.pics[2])
        g = [l for l in self.log if l.startswith('geometry 219 ')]
        self.assertEqual(len(g), 1, self.log)
        x0, y0, bw, bh = (int(v) for v in g[0].split()[2:6])
        self.assertTrue(0 <= x0 and x0 + bw <= w and 0 <= y0 and y0 + bh <= h, g)
        inner = [rows[y][x][:3] for y in range(y0 + 2, y0 + bh - 2) for x in range(x0 + 2, x0 + bw - 2)]
        white = sum(1 for p in inner if min(p) > 240)
        dark = sum(1 for p in inner if max(p) < 100)
        self.assertGreater(white, len(inner) // 2)  # the picture's white ground
        self.assertGreater(dark, 40)  # and the formula's text on it

    def test_apply_lit_in_the_picture_after_the_change(self):
        (w, h, opened), (w2, h2, changed) = (pngread.read_png(p) for p in self.pics[:2])
        self.assertEqual((w, h), (w2, h2))

        def box(id_):
            g = [l for l in self.log if l.startswith('geometry %d ' % id_)]
            self.assertEqual(len(g), 1, self.log)
            x0, y0, bw, bh = (int(v) for v in g[0].split()[2:6])
            self.assertTrue(0 <= x0 and x0 + bw <= w and 0 <= y0 and y0 + bh <= h, g)
            return x0, y0, bw, bh

        def darkest(rows, b):
            x0, y0, bw, bh = b
            return min(sum(rows[y][x][:3]) // 3 for y in range(y0 + 2, y0 + bh - 2) for x in range(x0 + 2, x0 + bw - 2))

        apply_ = box(12321)
        # A disabled button's caption is grey; a lit one's is near black.
        self.assertGreater(darkest(opened, apply_), 90)
        self.assertLess(darkest(changed, apply_), 70)
        # The vector's text changed ("-1" to "1"), so its field's pixels did.
        x0, y0, bw, bh = box(1904)
        differ = sum(1 for y in range(y0, y0 + bh) for x in range(x0, x0 + bw) if opened[y][x] != changed[y][x])
        self.assertGreater(differ, 5)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
