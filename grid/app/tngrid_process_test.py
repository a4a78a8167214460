#!/usr/bin/env python3
"""tngrid as a program: started offscreen on real mesh files (the demo's, written by the
pre-processor's libraries through makedemo, and files written here byte by byte), driven by
command and control ids through its script (TN_UI_SCRIPT); the meshes it saves decoded here,
independently of its reader, and read by the solver's input step; the section view's pixels
checked at chosen cells.

  tngrid_process_test.py <tngrid> <makedemo> <demo_inputcheck> <work folder>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest
import zlib

import numpy
from PIL import Image

TNGRID, MAKEDEMO, INPUTCHECK, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402  the display harness


def stream(data):
    """The stream bytes of a mesh file: a compressed container's blocks inflated, else the file."""
    if data[:8] != b'_zifile_' or data[16:24] != b'_zifile_':
        return data
    out, p = bytearray(), 24
    while p + 24 <= len(data):
        tag, _, csize, _ = struct.unpack('<8sIIq', data[p:p + 24])
        assert tag == b'_z_head_', tag
        out += zlib.decompress(data[p + 24:p + 24 + csize])
        p += 24 + csize + 24
    return bytes(out)


class Mesh:
    """A mesh file decoded: header, sizes, byte cells, records, mould flag, origin, wide cells."""

    def __init__(self, data):
        d = stream(data)
        self.tag = d[:6]
        _, self.count, self.unit, nx, ny, nz = struct.unpack('<6i', d[6:30])
        self.n = (nx, ny, nz)
        p = 30 + 4 * (nx + ny + nz)
        self.bytes = d[p:p + nx * ny * nz]
        p += nx * ny * nz
        c2, c3 = struct.unpack('<2i', d[p:p + 8])
        assert c2 == c3 == self.count, (self.count, c2, c3)
        p += 8
        self.records = []
        for _ in range(c3):
            num, main, sub = struct.unpack('<3i', d[p:p + 12])
            name = d[p + 268:p + 524].split(b'\0')[0].decode()
            colour, = struct.unpack('<I', d[p + 524:p + 528])
            self.records.append((num, main, sub, name, colour))
            p += 528
        self.mould, = struct.unpack('<i', d[p:p + 4])
        p += 4 + (4 if self.mould == 1 else 0)
        self.origin = struct.unpack('<3f', d[p:p + 12]) if self.tag >= b'010003' else None
        p += 12 if self.tag >= b'010003' else 0
        self.wide = None
        if d[p:p + 8] == b'_ADVMSH_':
            self.wide = struct.unpack('<%di' % (nx * ny * nz), d[p + 8:p + 8 + 4 * nx * ny * nz])
            p += 8 + 4 * nx * ny * nz
        self.trailer = d[p:]

    def cell(self, i, j, k):
        nx, ny, nz = self.n
        at = (i * ny + j) * nz + k
        return self.wide[at] if self.wide else self.bytes[at]

    def counts(self):
        values = self.wide if self.wide else self.bytes
        top = max(values)
        return [sum(1 for v in values if v == e) for e in range(top + 1)]


def mesh_bytes(tag=b'010003', sizes=((1, 2, 4), (3, 5, 7, 9), (0.5, 1.5, 2.5)), entities=3, cells=None,
               mould=(0,), origin=(0, 0, 0), wide=True):
    """A mesh file's stream written from the layout."""
    nx, ny, nz = (len(s) for s in sizes)
    if cells is None:
        cells = [1 + (i + 2 * j + 3 * k) % entities for i in range(nx) for j in range(ny) for k in range(nz)]
    out = tag + struct.pack('<6i', 0, entities, 1, nx, ny, nz)
    for s in sizes:
        out += struct.pack('<%df' % len(s), *s)
    out += bytes(c if 0 <= c < 256 else 0 for c in cells) + struct.pack('<2i', entities, entities)
    for e in range(1, entities + 1):
        out += struct.pack('<3i', e, 1, 1) + b'CAST'.ljust(256, b'\0') + ('E%d' % e).encode().ljust(256, b'\0')
        out += struct.pack('<I', (0x10305 * e) & 0xFFFFFF)
    out += struct.pack('<%di' % len(mould), *mould)
    if tag >= b'010003':
        out += struct.pack('<3f', *origin)
    if wide:
        out += b'_ADVMSH_' + struct.pack('<%di' % len(cells), *cells)
    return out


class Tngrid(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.demo = os.path.join(WORK, 'demo')
        subprocess.run([MAKEDEMO, cls.demo, '10'], check=True, stdout=subprocess.DEVNULL)

    def setUp(self):
        self.dir = os.path.join(WORK, self.id().split('.')[-1])
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)

    def copy_demo(self):
        for name in os.listdir(self.demo):
            shutil.copy(os.path.join(self.demo, name), self.dir)
        return os.path.join(self.dir, 'demo.mshx')

    def run_tngrid(self, args, script, display=None, timeout=120, program=TNGRID, extra_env=None):
        """Runs the program with the script; returns (exit code, log lines)."""
        script_path = os.path.join(self.dir, 'script.txt')
        log_path = os.path.join(self.dir, 'log.txt')
        with open(script_path, 'w') as f:
            f.write('\n'.join(script) + '\n')
        if os.path.exists(log_path):
            os.remove(log_path)
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', HOME=os.path.join(self.dir, 'home'),
                   XDG_CONFIG_HOME=os.path.join(self.dir, 'config'), TN_UI_SCRIPT=script_path,
                   TN_UI_SCRIPT_LOG=log_path, XDG_RUNTIME_DIR=self.dir)
        env.pop('DISPLAY', None)
        env.update(extra_env or {})
        if display:
            env.pop('QT_QPA_PLATFORM')
            env['DISPLAY'] = display
        proc = subprocess.run([program, *args], env=env, timeout=timeout, cwd=self.dir,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lines = []
        if os.path.exists(log_path):
            with open(log_path) as f:
                lines = f.read().splitlines()
        return proc.returncode, lines

    def input_facts(self, project):
        r = subprocess.run([INPUTCHECK, project], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        return dict(line.partition(' ')[::2] for line in r.stdout.splitlines())

    @staticmethod
    def read(path):
        with open(path, 'rb') as f:
            return f.read()

    def test_open_save_gives_the_same_file_in_both_encodings(self):
        packed = self.copy_demo()
        plain = os.path.join(self.dir, 'plain.msh')
        with open(plain, 'wb') as f:
            f.write(stream(self.read(packed)))
        for path in (packed, plain):
            with self.subTest(path=os.path.basename(path)):
                before = self.read(path)
                code, log = self.run_tngrid([path], ['view state', 'command 57603', 'end'])
                self.assertEqual(code, 0, log)
                self.assertEqual([l for l in log if l.startswith(('message', 'command'))], [], log)
                self.assertTrue(log[0].startswith('view dir=0 rot=0 current=0,0,0 count=27,16,13 '), log)
                self.assertEqual(self.read(path), before)
        self.assertEqual(Mesh(self.read(packed)).trailer[:11], b'SAVE_STAMP=')

    def test_a_value_of_300_an_old_version_and_a_plain_file_named_mshx(self):
        cells = [1 + (i + j + k) % 300 for i in range(3) for j in range(4) for k in range(3)]
        cells[5] = 300
        old = os.path.join(self.dir, 'old.mshx')  # plain bytes whatever the name says
        with open(old, 'wb') as f:
            f.write(mesh_bytes(tag=b'010002', entities=300, cells=cells, mould=(1, 4)))
        with open(os.path.join(self.dir, 'old.gsc'), 'wb') as f:
            f.write(b'1.010'.ljust(256, b'\0'))  # a version before the geometry reader's
        code, log = self.run_tngrid([old], ['cell 0 1 2', 'view status', 'command 57603', 'end'])
        self.assertEqual(code, 0, log)
        self.assertIn("message Please save \\'%s\\' as the latest version." % os.path.join(self.dir, 'old.gsc'), log)
        self.assertIn('cell 0 1 2 300', log)
        self.assertTrue(any(l.startswith('status E1 (CAST-CAVITY)') and '(0, 0, 0)' in l for l in log), log)
        data = self.read(old)
        self.assertNotEqual(data[:8], b'_zifile_')  # saved plain
        m = Mesh(data)
        self.assertEqual(m.tag, b'010003')
        self.assertEqual(m.origin, (0.0, 0.0, 0.0))  # an old file starts at 0
        self.assertEqual(m.mould, 1)
        self.assertEqual(m.bytes[5], 0)
        self.assertEqual(m.wide[5], 300)
        self.assertEqual(len(m.records), 300)

    def cells_logged(self, log):
        return {tuple(map(int, l.split()[1:4])): int(l.split()[4]) for l in log if l.startswith('cell ')}

    def test_edit_extrude_undo_save_and_the_solver_reads_it(self):
        mesh = self.copy_demo()
        original = Mesh(self.read(os.path.join(self.demo, 'demo.mshx')))
        picture = os.path.join(self.dir, 'section.png')
        # Seen from the West at x = 12 (index 11): h runs along z, v along y.
        footprint = [(i, j, k) for i in (2, 3, 4) for j in (2, 3) for k in (8, 9)]
        outside = [(i, j, k) for i in (1, 5) for j in (2, 3) for k in (8, 9)]
        code, log = self.run_tngrid([mesh], [
            'layer 12',
            'paint 1', 'view click 2 3', 'view click 4 5 shift',  # a 3 x 3 block of Plate
            'view state',
            'command 32826', 'view drag 8 2 9 3',      # a rectangle's footprint
            'view selection',
            'command 32836', 'wait Extrude', 'text 1015 3', 'text 1014 5', 'click 1',
            'view state', *['cell %d %d %d' % c for c in footprint + outside],
            'command 57643', 'echo undone', *['cell %d %d %d' % c for c in footprint],
            'command 32829', 'view click 4 4', 'view key right ctrl', 'view state',
            'view cellat 3 3', 'view cellat 0 0', 'view grab ' + picture,
            'command 57603', 'end',
        ])
        self.assertEqual(code, 0, log)
        self.assertEqual([l for l in log if l.startswith(('message', 'command', 'timeout', 'unknown'))], [], log)
        self.assertIn('view dir=0 rot=0 current=11,5,4 count=27,16,13 selection=0 mode=32829 paint=1 undo=1 modified=1 '
                      'layer=12', log)
        self.assertIn('selection 8,2 8,3 9,2 9,3', log)
        # The extrusion painted sections 3 to 5 and left the view on section 12; one undo takes
        # the three layers back.
        self.assertTrue(any(l.startswith('view dir=0') and l.endswith('layer=12') and 'selection=0 mode=32826' in l
                            for l in log), log)
        undone = log.index('undone')
        before, after = self.cells_logged(log[:undone]), self.cells_logged(log[undone:])
        for c in footprint:
            self.assertEqual(before[c], 1, c)
            self.assertEqual(after[c], original.cell(*c), c)
        for c in outside:
            self.assertEqual(before[c], original.cell(*c), c)

        saved = Mesh(self.read(mesh))
        changed = {(i, j, k) for i in range(27) for j in range(16) for k in range(13)
                   if saved.cell(i, j, k) != original.cell(i, j, k)}
        block = {(11, j, k) for j in range(3, 6) for k in range(2, 5) if original.cell(11, j, k) != 1}
        self.assertTrue(block)
        self.assertEqual(changed, block)
        self.assertTrue(all(saved.cell(*c) == 1 for c in changed))
        self.assertEqual(saved.trailer, original.trailer)  # the save stamp stays
        # Ctrl+Right from (z 4, y 4) inside the block lands on the first cell of another entity.
        k = 5
        while k < 12 and saved.cell(11, 4, k) == saved.cell(11, 4, 4):
            k += 1
        self.assertTrue(any(l.startswith('view dir=0 rot=0 current=11,4,%d ' % k) for l in log), log)
        # The solver's input step takes the edited mesh and sees its cells.
        facts = self.input_facts(os.path.join(self.dir, 'demo.prpx'))
        self.assertEqual([int(c) for c in facts['entity_cells'].split()], saved.counts())

        # The picture: a painted cell in Plate's colour, the corner in the sand's.
        at = {tuple(map(int, l.split()[1:3])): tuple(map(int, l.split()[3:5])) for l in log if l.startswith('cellat')}
        image = Image.open(picture).convert('RGB')
        rgb = lambda c: (c & 0xFF, (c >> 8) & 0xFF, c >> 16)
        self.assertEqual(image.getpixel(at[(3, 3)]), rgb(saved.records[0][4]))
        self.assertEqual(image.getpixel(at[(0, 0)]), rgb(saved.records[saved.cell(11, 0, 0) - 1][4]))

    def test_locks_entity_panes_extrude_dialog_and_conversion(self):
        mesh = self.copy_demo()
        original = Mesh(self.read(mesh))
        picture = os.path.join(self.dir, 'locked.png')
        square = [(11, j, k) for j in range(4) for k in range(4)]
        self.assertEqual(original.cell(11, 0, 0), 5)
        self.assertTrue(any(original.cell(*c) != 5 for c in square))
        code, log = self.run_tngrid([mesh], [
            'layer 12', 'view click 0 0',              # sand: the selected entity
            'props',
            'prop 32819 True',                         # locked
            'paint 2', 'view click 0 0', 'view click 3 3 shift',
            *['cell %d %d %d' % c for c in square],
            'view cellat 0 0', 'view grab ' + picture,
            'view menu 0 0',                           # sand is picked again
            'colour 0x00FF00', 'command 32786', 'entities', 'view state',
            'command 32802', 'entities',
            'command 32836', 'wait Extrude', 'text 1015 30', 'text 1014 3', 'click 1', 'state 1015', 'state 1014',
            'click 1', 'state 1014', 'click 1',
            'answer 6', 'command 51473',               # convert to the plain form
            'title',
            'end',
        ])
        self.assertEqual(code, 0, log)
        self.assertIn('prop 32814 ID 5', log)
        self.assertIn('prop 32815 Main Type MOULD', log)
        painted = self.cells_logged(log)
        for c in square:  # the locked sand kept its cells, everything else took the paint
            self.assertEqual(painted[c], 5 if original.cell(*c) == 5 else 2, c)
        self.assertIn('menu Mold(Generated) (MOULD/NOTYPE)', log)
        self.assertIn('entity 5 Mold(Generated) colour=0x00FF00 visible=1 locked=1', log)
        self.assertIn('entity 5 Mold(Generated) colour=0x00FF00 visible=1 locked=0', log)
        self.assertTrue(any(l.startswith('view ') and 'modified=1' in l for l in log), log)
        # Extrude's corrections, one per OK: start 30 beyond 27, then the end before the start.
        self.assertIn('state 1015 enabled=1 checked=0 text=27', log)
        self.assertIn('state 1014 enabled=1 checked=0 text=3', log)
        self.assertIn('state 1014 enabled=1 checked=0 text=27', log)
        self.assertIn('message Do you want to change the format of this file to old msh format?', log)
        at = [tuple(map(int, l.split()[3:5])) for l in log if l.startswith('cellat')][0]
        self.assertEqual(Image.open(picture).convert('RGB').getpixel(at), (192, 192, 192))  # locked: grey
        # The conversion wrote the plain file and removed the compressed one.
        self.assertFalse(os.path.exists(mesh))
        data = self.read(os.path.join(self.dir, 'demo.msh'))
        self.assertNotEqual(data[:8], b'_zifile_')
        converted = Mesh(data)
        self.assertEqual(converted.records[4][4], 0x00FF00)  # the colour edit was saved with it
        for c in square:
            self.assertEqual(converted.cell(*c), painted[c])
        self.assertIn('title demo.msh - tngrid', log)

    def test_polygon_and_ellipse_tools_and_the_picture_saved(self):
        mesh = self.copy_demo()
        bmp = os.path.join(self.dir, 'section.bmp')
        code, log = self.run_tngrid([mesh], [
            'layer 12',
            'command 32828', 'view polygon 1 1 8 1 1 10',  # a triangle of three cells' middles
            'view selection', 'view menu 5 5', 'view menu 5 5',
            'command 32827', 'view drag 2 2 6 8',
            'view selection',
            'file ' + bmp, 'command 32839',
            'end',
        ])
        self.assertEqual(code, 0, log)
        selections = [set(tuple(map(int, c.split(','))) for c in l.split()[1:]) for l in log if l.startswith('selection')]
        triangle, ellipse = selections
        for corner in ((1, 1), (2, 8), (3, 3), (5, 2)):
            self.assertIn(corner, triangle)
        for outside in ((8, 10), (9, 9), (0, 0), (12, 12)):
            self.assertNotIn(outside, triangle)
        # The right press that closed the polygon takes its menu along; the next one has it.
        menus = [l for l in log if l.startswith('menu')]
        self.assertEqual(menus[0], 'menu ')
        self.assertTrue(menus[1].startswith('menu ') and len(menus[1]) > 5, menus)
        for inside in ((4, 5), (2, 5), (6, 5), (4, 2), (4, 8)):
            self.assertIn(inside, ellipse)
        for outside in ((2, 2), (6, 8), (2, 8), (6, 2)):
            self.assertNotIn(outside, ellipse)  # the band's corners lie outside its ellipse
        image = Image.open(bmp)
        self.assertEqual(image.format, 'BMP')
        self.assertEqual(image.width % 4, 0)

    def test_clipboard_print_and_print_preview_pictures(self):
        mesh = self.copy_demo()
        clip, copy = os.path.join(self.dir, 'clip.bmp'), os.path.join(self.dir, 'copy.bmp')
        printed, previewed = os.path.join(self.dir, 'print.pdf'), os.path.join(self.dir, 'preview.pdf')
        code, log = self.run_tngrid([mesh], [
            'layer 12', 'view size', 'view cellat 3 3', 'view cellat 1 1',
            'command 32838', 'view clipboard ' + clip,            # Clipboard
            'printer ' + printed, 'command 57607',                # Print..., to the page set-up's file
            'printer ' + previewed, 'command 57609', 'preview pages', 'preview print', 'preview pages',
            'command 32793', 'command 57634', 'view clipboard ' + copy,  # Copy, without the cross-hair
            'end',
        ])
        self.assertEqual(code, 0, log)
        self.assertEqual([l for l in log if l.startswith(('message', 'command', 'timeout', 'unknown', 'clipboard'))],
                         [], log)
        w, h = (int(v) for v in [l for l in log if l.startswith('size ')][0].split()[1:])
        at = {tuple(map(int, l.split()[1:3])): tuple(map(int, l.split()[3:5])) for l in log if l.startswith('cellat')}
        saved = Mesh(self.read(mesh))
        rgb = lambda c: (c & 0xFF, (c >> 8) & 0xFF, c >> 16)
        plate, sand = rgb(saved.records[0][4]), rgb(saved.records[saved.cell(11, 1, 1) - 1][4])
        self.assertNotEqual(plate, sand)
        w4 = w // 4 * 4
        self.assertNotEqual(w, w4)  # the cut to a multiple of 4 shows

        # The clipboard's picture: a BMP file around the 40-byte header, decoded by PIL.
        grey = {}
        for path in (clip, copy):
            data = self.read(path)
            magic, size, offset = struct.unpack('<2sI4xI', data[:14])
            header = struct.unpack('<IiiHHIIiiII', data[14:54])
            self.assertEqual((magic, size, offset), (b'BM', len(data), 54))
            self.assertEqual(header, (40, w4, h, 1, 24, 0, w4 * h * 3, 0, 0, 0, 0))
            image = Image.open(path).convert('RGB')
            self.assertEqual(image.size, (w4, h))
            self.assertEqual(image.getpixel(at[(3, 3)]), plate)
            self.assertEqual(image.getpixel(at[(1, 1)]), sand)
            grey[path] = sum(1 for p in image.getdata() if p == (128, 128, 128))
        self.assertGreater(grey[clip], h)    # the cross-hair runs over the whole picture ...
        self.assertEqual(grey[copy], 0)      # ... and Copy took the picture without it

        # The preview showed one page and closed after printing it.
        self.assertIn('preview pages=1 current=1', log)
        self.assertIn('no preview', log)
        near = lambda a, b, tol=12: all(abs(x - y) <= tol for x, y in zip(a, b))  # JPEG in the PDF
        for pdf in (printed, previewed):
            with self.subTest(pdf=os.path.basename(pdf)):
                # The page's one picture: the view's, width cut to a multiple of 4.
                listing = subprocess.run(['pdfimages', '-list', pdf], capture_output=True, text=True, check=True)
                rows = [l.split() for l in listing.stdout.splitlines()[2:]]
                self.assertEqual([(int(r[3]), int(r[4])) for r in rows], [(w4, h)])
                subprocess.run(['pdfimages', '-png', pdf, os.path.join(self.dir, 'embedded')], check=True)
                picture = Image.open(os.path.join(self.dir, 'embedded-000.png')).convert('RGB')
                for cell, colour in (((3, 3), plate), ((1, 1), sand)):
                    x, y = at[cell]
                    self.assertTrue(near(picture.getpixel((x * w4 // w, y)), colour), cell)
                # The page as a printer puts it down (72 dots an inch: points): the picture,
                # found by its cross-hair, centred across the page below the header band, at its
                # own aspect; the header's text and line above it.
                subprocess.run(['pdftoppm', '-r', '72', '-png', '-singlefile', pdf, os.path.join(self.dir, 'page')],
                               check=True)
                page = numpy.asarray(Image.open(os.path.join(self.dir, 'page.png')).convert('RGB')).astype(int)
                ph, pw = page.shape[:2]
                # The picture's one-pixel hair, scaled onto the page, may fall between two rows or
                # columns of it: its pixels there are lighter than its own grey (up to 32 off).
                hair = (numpy.abs(page - 128).max(axis=2) <= 32) & (page.max(axis=2) - page.min(axis=2) < 12)
                band = int(250 * 72 / 600) + 1  # the header's text lies above
                below = hair[band:]
                column, row = int(below.sum(axis=0).argmax()), band + int(below.sum(axis=1).argmax())
                across, down = numpy.flatnonzero(hair[row]), band + numpy.flatnonzero(below[:, column])
                left, right, top, bottom = across.min(), across.max(), down.min(), down.max()
                self.assertLessEqual(abs(left - (pw - 1 - right)), 3)
                self.assertAlmostEqual((right - left + 1) / (bottom - top + 1), w4 / h, delta=0.02)
                # The page's margins are even; the 250 dots (30 points) of the header band come on top.
                self.assertLessEqual(abs(top - (ph - 1 - bottom) - 30), 2)
                scale = (right - left + 1) / w4
                x, y = at[(3, 3)]
                self.assertTrue(near(page[top + int((y + 0.5) * scale), left + int((x + 0.5) * w4 / w * scale)], plate, 20))
                # The header at the printer's own resolution (its line is one dot thick): the
                # title's text, then a line across the page.
                subprocess.run(['pdftoppm', '-r', '600', '-x', '0', '-y', '0', '-W', str(pw * 600 // 72), '-H', '400',
                                '-png', '-singlefile', pdf, os.path.join(self.dir, 'header')], check=True)
                header = numpy.asarray(Image.open(os.path.join(self.dir, 'header.png')).convert('L'))
                line = numpy.flatnonzero((header < 250).sum(axis=1) > 0.8 * header.shape[1])
                self.assertTrue(line.size, 'no header line')
                self.assertTrue((header[:line[0]] < 100).any(), 'no header text')

    def test_about_box_and_help(self):
        code, log = self.run_tngrid([], ['command 57664', 'modal title', 'modal 1003', 'modal 1005', 'modal close',
                                         'echo closed', 'end'])
        self.assertEqual(code, 0, log)
        with open(os.path.join(self.dir, 'config', 'Tarnovalis', 'tngrid.xml')) as f:
            version = re.search(r'"VersionUI"[^>]*>([^<]*)<', f.read()).group(1)
        self.assertRegex(version, r'^\d+\.\d+\.\d+\.\d+$')
        self.assertEqual(log, ['modal title About tngrid...', 'modal 1003 ' + version, 'modal 1005 tngrid', 'closed'])

        # Help from a program folder of its own, with the help files beside it or not and a
        # desktop opener that notes what it was asked to open, or none.
        folder = os.path.join(self.dir, 'suite')
        bin_dir = os.path.join(folder, 'bin')
        os.makedirs(bin_dir)
        built = os.path.dirname(TNGRID)
        for name in ['tngrid'] + [n for n in os.listdir(built) if n.endswith('.so')]:
            shutil.copy2(os.path.join(built, name), bin_dir)
        opener_dir = os.path.join(self.dir, 'opener')
        os.makedirs(opener_dir)
        opened = os.path.join(self.dir, 'opened.txt')
        with open(os.path.join(opener_dir, 'xdg-open'), 'w') as f:
            f.write('#!/bin/sh\necho "$1" > %s\n' % opened)
        os.chmod(os.path.join(opener_dir, 'xdg-open'), 0o755)
        no_help = 'message No help file was found. Install Tarnovalis again.'
        no_reader = 'message No PDF reader was found. Install PDF reader.'
        cases = [  # locale, help files present, an opener on the path, message, file opened
            ('C.UTF-8', (), True, no_help, None),
            ('C.UTF-8', ('eng', 'kor'), True, None, 'eng'),
            ('ko_KR.UTF-8', ('eng', 'kor'), True, None, 'kor'),
            ('ko_KR.UTF-8', ('eng',), True, no_help, None),
            ('C.UTF-8', ('eng',), False, no_reader, None),
        ]
        for locale, present, opener, message, chosen in cases:
            with self.subTest(locale=locale, present=present, opener=opener):
                shutil.rmtree(os.path.join(folder, 'help'), ignore_errors=True)
                for lang in present:
                    os.makedirs(os.path.join(folder, 'help', lang))
                    with open(os.path.join(folder, 'help', lang, 'tngrid.pdf'), 'wb') as f:
                        f.write(b'%PDF-1.4\n')
                if os.path.exists(opened):
                    os.remove(opened)
                code, log = self.run_tngrid([], ['command 32794', 'sleep 300', 'end'], program=os.path.join(bin_dir, 'tngrid'),
                                            extra_env={'LC_ALL': locale, 'LANG': locale,
                                                       'PATH': opener_dir if opener else self.dir})
                self.assertEqual(code, 0, log)
                self.assertEqual(log, [message] if message else [])
                for _ in range(50):
                    if chosen is None or os.path.exists(opened):
                        break
                    time.sleep(0.1)
                if chosen:
                    with open(opened) as f:
                        self.assertEqual(f.read().strip(), os.path.join(folder, 'help', chosen, 'tngrid.pdf'))
                else:
                    self.assertFalse(os.path.exists(opened))

    def test_damaged_meshes_and_nothing_to_save(self):
        bad = os.path.join(self.dir, 'bad.msh')
        cells = [1] * 36
        cells[7] = 9  # beyond the three entities
        with open(bad, 'wb') as f:
            f.write(mesh_bytes(cells=cells))
        code, log = self.run_tngrid([bad], ['end'])
        self.assertEqual(code, 1)
        self.assertEqual(log, ['message The mesh cannot be opened: %s: cells: the value 9 names no entity (there '
                               'are 3)' % bad])
        # An empty document has nothing to save.
        # Full screen takes the panes away, and their commands with them, until it ends.
        code, log = self.run_tngrid([], ['command 57603', 'command 57600', 'view state',
                                         'command 32805', 'command 32809', 'echo back', 'command 32805', 'command 32809',
                                         'end'])
        self.assertEqual(code, 0, log)
        self.assertIn('command 57603 refused', log)
        back = log.index('back')
        self.assertIn('command 32809 refused', log[:back])
        self.assertNotIn('command 32809 refused', log[back:])
        self.assertFalse(any(l.startswith('message') for l in log), log)
        # The preferences and the layout with the program's version are kept at the end.
        with open(os.path.join(self.dir, 'config', 'Tarnovalis', 'tngrid.xml')) as f:
            kept = f.read()
        for name in ('Section_Step', 'Background_color', 'Pick_Color', 'VersionUI', 'TnMeshDockingPane', 'Work Folder'):
            self.assertIn(name, kept)

    def test_meshes_the_solver_refuses_are_refused_with_its_reason(self):
        """Widths and counts no run takes: the solver's input step and tngrid give one reason."""
        self.copy_demo()
        mesh, project = os.path.join(self.dir, 'demo.mshx'), os.path.join(self.dir, 'demo.prpx')
        good = stream(self.read(mesh))
        nx, ny, nz = struct.unpack('<3i', good[18:30])
        cases = {
            'a NaN width along x': (30 + 4 * 2, struct.pack('<f', float('nan'))),
            'a zero width along y': (30 + 4 * (nx + 0), struct.pack('<f', 0.0)),
            'a negative width along z': (30 + 4 * (nx + ny + 4), struct.pack('<f', -5.0)),
            'nx = -1': (18, struct.pack('<i', -1)),
            'the unit word -2147483648': (14, struct.pack('<i', -2**31)),
            'the unit word 3': (14, struct.pack('<i', 3)),
        }
        for name, (at, patch) in cases.items():
            with self.subTest(name):
                with open(mesh, 'wb') as f:  # plain bytes: both readers take the file's own encoding
                    f.write(good[:at] + patch + good[at + len(patch):])
                solver = subprocess.run([INPUTCHECK, project], capture_output=True, text=True)
                self.assertEqual(solver.returncode, 1, solver.stdout)
                reason = re.search(r'(IBAR, JBAR, KBAR|cell widths|unit): (.*)', solver.stderr)
                self.assertTrue(reason, solver.stderr)
                before = self.read(mesh)
                code, log = self.run_tngrid([mesh], ['command 57603', 'end'])
                self.assertEqual(code, 1, log)
                self.assertEqual(len(log), 1, log)
                self.assertTrue(log[0].startswith('message The mesh cannot be opened: %s: ' % mesh), log)
                self.assertTrue(log[0].endswith(reason.group(2).strip()), (log, solver.stderr))
                self.assertEqual(self.read(mesh), before)

    @unittest.skipUnless(shutil.which('Xvfb') and shutil.which('openbox'), 'no Xvfb or openbox')
    def test_on_a_real_display_the_refusal_is_a_box_that_return_closes(self):
        self.copy_demo()
        mesh = os.path.join(self.dir, 'demo.mshx')
        good = stream(self.read(mesh))
        with open(mesh, 'wb') as f:
            f.write(good[:30] + struct.pack('<f', float('nan')) + good[34:])
        with xsession.XSession() as x:
            app = x.start([TNGRID, mesh], x.home('user'))
            box = x.wait_window(pid=app.pid, name='^tngrid$', timeout=60)  # the box, over the main window
            # The splash lies over it for its two seconds and takes the first key itself.
            time.sleep(2.5)
            shot = x.wait_still(box)
            self.assertGreater(shot.ink(), 0.01, 'the box is drawn')
            x.key('Return', window=box)
            # Nothing was opened: the program ends as a refused open does.
            self.assertEqual(app.wait(30), 1)

    def test_a_damaged_project_beside_the_mesh_is_named_as_damaged(self):
        mesh = self.copy_demo()
        project = os.path.join(self.dir, 'demo.gscx')
        whole = self.read(project)
        damages = {
            'cut short': whole[:len(whole) // 2],
            'its first block zeroed': whole[:60] + bytes(200) + whole[260:],
        }
        for name, data in damages.items():
            with self.subTest(name):
                with open(project, 'wb') as f:
                    f.write(data)
                code, log = self.run_tngrid([mesh], ['view state', 'end'])
                self.assertEqual(code, 0, log)
                messages = [l for l in log if l.startswith('message')]
                self.assertEqual(len(messages), 1, log)
                self.assertTrue(messages[0].startswith('message The project file %s is damaged (' % project), log)
                self.assertTrue(messages[0].endswith("): the mesh opens without the model's geometry."), log)
                self.assertNotIn('latest version', messages[0])
        # Missing, the mesh opens without geometry and without a word.
        os.remove(project)
        code, log = self.run_tngrid([mesh], ['view state', 'end'])
        self.assertEqual(code, 0, log)
        self.assertEqual([l for l in log if l.startswith('message')], [], log)

    @unittest.skipUnless(shutil.which('Xvfb'), 'no Xvfb')
    def test_on_an_x_display(self):
        mesh = self.copy_demo()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            display = ':' + xvfb.stdout.readline().strip()
            picture = os.path.join(self.dir, 'x11.png')
            code, log = self.run_tngrid([mesh], ['layer 12', 'view cellat 3 4', 'view grab ' + picture, 'end'],
                                        display=display)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=10)
            xvfb.stdout.close()
        self.assertEqual(code, 0, log)
        at = [tuple(map(int, l.split()[3:5])) for l in log if l.startswith('cellat')][0]
        plate = Mesh(self.read(mesh)).records[0][4]
        self.assertEqual(Image.open(picture).convert('RGB').getpixel(at), (plate & 0xFF, (plate >> 8) & 0xFF, plate >> 16))
        # Without any display there is nobody to edit with.
        env = dict(os.environ, HOME=os.path.join(self.dir, 'home'))
        for var in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'TN_UI_SCRIPT'):
            env.pop(var, None)
        quiet = subprocess.run([TNGRID, mesh], env=env, timeout=30, capture_output=True, text=True)
        self.assertEqual(quiet.returncode, 1)
        self.assertIn('no display', quiet.stderr)


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0], '-v'])
