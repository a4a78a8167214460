#!/usr/bin/env python3
"""The pre-processor's 3-D view as a process: tnsetup_viewshot drawn off screen, driven by
command ids, its pictures read back by an independent BMP reader (below) and JPEG decoder
(djpeg).

Usage: viewshot_process_test.py <tnsetup_viewshot> <makedemo>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

VIEWSHOT, MAKEDEMO = sys.argv[1], sys.argv[2]


def write_box_stl(path, lo, hi):
    """A closed box as binary STL, outward normals."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    c = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    quads = [((0, 2, 3, 1), (0, 0, -1)), ((4, 5, 7, 6), (0, 0, 1)), ((0, 1, 5, 4), (0, -1, 0)),
             ((2, 6, 7, 3), (0, 1, 0)), ((0, 4, 6, 2), (-1, 0, 0)), ((1, 3, 7, 5), (1, 0, 0))]
    tris = []
    for q, n in quads:
        tris.append((n, c[q[0]], c[q[1]], c[q[2]]))
        tris.append((n, c[q[0]], c[q[2]], c[q[3]]))
    with open(path, 'wb') as f:
        f.write(b'box'.ljust(80, b' '))
        f.write(struct.pack('<I', len(tris)))
        for n, a, b, d in tris:
            f.write(struct.pack('<12fH', *n, *a, *b, *d, 0))


def read_bmp(path):
    """(width, height, rows top-down of (r, g, b)) of a 24-bit bottom-up BMP, checking headers."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:2] == b'BM', 'not a BMP'
    size, _, offset = struct.unpack_from('<IIi', data, 2)
    assert size == len(data), 'file size field'
    bi_size, w, h, planes, bits, comp, image = struct.unpack_from('<IiiHHII', data, 14)
    assert (bi_size, planes, bits, comp) == (40, 1, 24, 0)
    assert h > 0, 'rows bottom-up'
    row = (w * 3 + 3) // 4 * 4
    assert image == row * h
    rows = []
    for y in range(h):  # file row 0 is the picture's bottom row
        start = offset + y * row
        line = data[start:start + w * 3]
        rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, w * 3, 3)])
    rows.reverse()
    return w, h, rows


def read_jpeg(path):
    ppm = subprocess.run(['djpeg', '-pnm', path], check=True, capture_output=True).stdout
    parts = ppm.split(maxsplit=4)
    assert parts[0] == b'P6'
    w, h = int(parts[1]), int(parts[2])
    pix = parts[4]
    return w, h, [[tuple(pix[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def run(*args, env=None):
    r = subprocess.run([VIEWSHOT, *map(str, args)], capture_output=True, text=True, timeout=120, env=env)
    return r.returncode, r.stdout, r.stderr


class ViewShot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        cls.box = os.path.join(cls.dir, 'cube.stl')
        write_box_stl(cls.box, (-10, -10, -10), (10, 10, 10))
        cls.front = os.path.join(cls.dir, 'front.stl')
        write_box_stl(cls.front, (-3, -3, 12), (3, 3, 18))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def out(self, name):
        return os.path.join(self.dir, name)

    def test_capture_rows_of_1000_bottom_up_in_bmp_and_jpeg(self):
        bmp, jpg = self.out('c.bmp'), self.out('c.jpg')
        rc, out, err = run('-size', 1003, 240, '-background', '0xFFFFFF', '-stl', self.box, '-noanimate',
                           '-cmd', 32812, '-out', bmp, '-out', jpg)
        self.assertEqual(rc, 0, err)
        self.assertIn('CAPTURE 1000 240', out)
        w, h, rows = read_bmp(bmp)
        self.assertEqual((w, h), (1000, 240))
        # Top of the picture in the background colour, bottom in the gradient's dark grey.
        self.assertGreater(min(rows[0][5]), 240)
        self.assertTrue(all(abs(v - 26) <= 3 for v in rows[h - 1][5]))
        # The cube in the middle is lit, not background.
        centre = rows[h // 2][w // 2]
        self.assertNotEqual(centre, rows[h // 2][5])
        jw, jh, jrows = read_jpeg(jpg)
        self.assertEqual((jw, jh), (1000, 240))
        for x, y in ((5, 0), (5, h - 1), (w // 2, h // 2)):
            for a, b in zip(jrows[y][x], rows[y][x]):
                self.assertLessEqual(abs(a - b), 8, (x, y))

    def test_same_picture_with_a_display(self):
        """The view draws without a display; with one (Xvfb) it draws the same picture."""
        if not shutil.which('Xvfb'):
            self.skipTest('no Xvfb')
        # Xvfb picks a free display and names it once it listens: a number of the test's own
        # could be another test's display.
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '640x480x24', '-nolisten', 'tcp'],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            number = xvfb.stdout.readline().strip()
            self.assertTrue(number.isdigit(), 'Xvfb gave no display')
            display = ':' + number
            pics = []
            for env in (dict(os.environ, DISPLAY=display), {k: v for k, v in os.environ.items() if k != 'DISPLAY'}):
                bmp = self.out('display%d.bmp' % len(pics))
                rc, _, err = run('-size', 120, 90, '-stl', self.box, '-out', bmp, env=env)
                self.assertEqual(rc, 0, err)
                pics.append(read_bmp(bmp)[2])
            self.assertEqual(pics[0], pics[1])
        finally:
            xvfb.terminate()
            xvfb.wait()
            xvfb.stdout.close()

    def test_failed_write_is_reported(self):
        rc, _, err = run('-size', 64, 64, '-stl', self.box, '-out', os.path.join(self.dir, 'no', 'such', 'x.bmp'))
        self.assertEqual(rc, 1)
        self.assertIn('cannot write', err)

    def test_pick_by_pixel_and_clip_plane_by_commands(self):
        # Forward view: the small box in front of the cube wins at the centre.
        rc, out, err = run('-size', 200, 200, '-stl', self.box, '-stl', self.front, '-noanimate', '-cmd', 32812,
                           '-pick', 100, 100, '-pick', 100, 70, '-pick', 2, 2)
        self.assertEqual(rc, 0, err)
        picks = [line.split() for line in out.splitlines() if line.startswith('PICK')]
        self.assertEqual(picks[0][3], 'front')
        self.assertEqual(picks[1][3], 'cube')
        self.assertEqual(picks[2][1:3], ['0', '-1'])
        # Active (32871) and the plane's handle off (32867); the x plane at the model's middle
        # keeps x >= 0; Flip (32866) keeps the other half.
        pics = []
        for flip in ([], ['-cmd', 32866]):
            bmp = self.out('clip%d.bmp' % len(pics))
            rc, _, err = run('-size', 200, 200, '-background', '0x000000', '-gradient', 0, '-stl', self.box,
                             '-noanimate', '-cmd', 32812, '-cmd', 32871, '-cmd', 32867, '-offset', 0, 0.7, *flip,
                             '-out', bmp)
            self.assertEqual(rc, 0, err)
            pics.append(read_bmp(bmp)[2])
        left, right = (100 - 30, 100), (100 + 30, 100)
        keep, cut = pics[0], pics[1]
        self.assertEqual(keep[left[1]][left[0]], (0, 0, 0))
        self.assertNotEqual(keep[right[1]][right[0]], (0, 0, 0))
        self.assertNotEqual(cut[left[1]][left[0]], (0, 0, 0))
        self.assertEqual(cut[right[1]][right[0]], (0, 0, 0))

    def test_measure_distance_by_vertex_picks(self):
        rc, out, err = run('-size', 200, 200, '-stl', self.box, '-noanimate', '-cmd', 32812, '-measure', 2,
                           '-point', 2, 2)
        self.assertEqual(rc, 0, err)
        self.assertIn('POINT 0', out)

    def state(self, *args):
        rc, out, err = run('-size', 200, 200, '-stl', self.box, '-noanimate', '-cmd', 32812, *args)
        self.assertEqual(rc, 0, err)
        return [line.split()[1:] for line in out.splitlines() if line.startswith('STATE')], out

    def test_mouse_drags_wheel_and_keys(self):
        states, _ = self.state('-state', '-drag', 100, 100, 120, 100, 'shift', '-state', '-wheel', 120, '-state',
                               '-cmd', 32806, '-drag', 50, 50, 150, 100, '-state', '-drag', 100, 100, 130, 110,
                               '-state')
        zoom = [float(s[1]) for s in states]
        pan_x = [float(s[2]) for s in states]
        matrices = [[float(v) for v in s[5:]] for s in states]
        self.assertLess(pan_x[1], pan_x[0])  # dragging right pans the view centre left
        self.assertAlmostEqual(zoom[2] / zoom[1], 1.05, places=4)  # one notch forward zooms out
        self.assertLess(zoom[3], zoom[2])  # the zoom window shows less
        self.assertEqual(matrices[3], matrices[0])
        self.assertNotEqual(matrices[4], matrices[3])  # a plain drag rotates
        self.assertEqual(states[4][0], '1')
        _, out = self.state('-key', 65, '-key', 90, '-key', 66)
        self.assertEqual([l for l in out.splitlines() if l.startswith('KEY')], ['KEY 1126 -1', 'KEY 1126 1', 'KEY 0 0'])

    def test_rotation_tool_buttons_by_their_masks(self):
        res = os.path.join(os.path.dirname(VIEWSHOT), 'setupres')
        with open(os.path.join(res, 'navigator411.tga'), 'rb') as f:
            tga = f.read()
        idlen, w, h = tga[0], *struct.unpack_from('<HH', tga, 12)
        self.assertEqual((w, h), (2304, 256))
        pix = tga[18 + idlen:]

        def centre_of(region):  # the mask's centre of gravity, in image pixels (rows bottom first)
            xs = ys = n = 0
            for y in range(0, 256, 2):
                for x in range(0, 256, 2):
                    if pix[(y * w + region * 256 + x) * 4 + 3]:
                        xs, ys, n = xs + x, ys + y, n + 1
            return xs / n, ys / n

        def window_point(region, height=200):
            u, v = centre_of(region)
            # The 127-pixel square at left 20, bottom 0 (clamped), GL rows bottom up.
            return int(20 + u * 127 / 256), int(height - 1 - v * 127 / 256)

        x2, y2 = window_point(2)
        states, _ = self.state('-tool', '-state', '-click', x2, y2, '-state')
        before = [float(v) for v in states[0][5:]]
        after = [float(v) for v in states[1][5:]]
        self.assertEqual(before[:11], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])
        import math
        s = math.sin(math.radians(-15))
        self.assertAlmostEqual(after[5], math.cos(math.radians(15)), places=5)
        self.assertAlmostEqual(after[6], s, places=5)  # region 2: minus the step about x
        # The close button hides the tool: a second click on region 2 turns nothing.
        x8, y8 = window_point(8)
        states, _ = self.state('-tool', '-click', x8, y8, '-state', '-click', x2, y2, '-state')
        self.assertEqual(states[0][1:], states[1][1:])
        # The tool is drawn over the scene in the lower left.
        bmp = self.out('tool.bmp')
        rc, _, err = run('-size', 200, 200, '-background', '0xFFFFFF', '-gradient', 0, '-stl', self.box, '-tool',
                         '-out', bmp)
        self.assertEqual(rc, 0, err)
        rows = read_bmp(bmp)[2]
        square = [rows[y][x] for y in range(200 - 127, 200) for x in range(20, 147)]
        self.assertGreater(sum(1 for p in square if p != (255, 255, 255)), len(square) // 2)
        self.assertTrue(all(p == (255, 255, 255) for p in rows[10][:60]), 'nothing drawn above the tool')

    def test_pictures_beside_the_program(self):
        res = os.path.join(os.path.dirname(VIEWSHOT), 'setupres')

        def png_size(name):
            with open(os.path.join(res, name), 'rb') as f:
                data = f.read(24)
            self.assertEqual(data[:8], b'\x89PNG\r\n\x1a\n', name)
            return struct.unpack('>II', data[16:24])

        self.assertEqual(png_size('bitmap367.png'), (208, 16))  # 13 images of 16 x 16
        for number in (192, 193, 194, 195, 196, 229, 230, 235):
            self.assertEqual(png_size('cursor%d.png' % number), (32, 32))
        with open(os.path.join(res, 'logo374.tga'), 'rb') as f:
            tga = f.read()
        kind, (w, h), bits = tga[2], struct.unpack_from('<HH', tga, 12), tga[16]
        self.assertEqual((kind, bits), (2, 32))
        self.assertEqual(len(tga), 18 + w * h * 4)

    def test_logo_scale_bar_and_measuring_info(self):
        plain, shown = os.path.join(self.dir, 'plain.bmp'), os.path.join(self.dir, 'overlays.bmp')
        base = ('-size', 300, 200, '-stl', self.box, '-noanimate', '-cmd', 32812)
        self.assertEqual(run(*base, '-out', plain)[0], 0)
        rc, _, err = run(*base, '-logo', '-out', shown)
        self.assertEqual(rc, 0, err)
        _, h, before = read_bmp(plain)
        _, _, after = read_bmp(shown)
        # The logo of the build's pictures at (10, 10) from the lower left (rows bottom-up in
        # the TGA too), blended over the frame by its alpha.
        with open(os.path.join(os.path.dirname(VIEWSHOT), 'setupres', 'logo374.tga'), 'rb') as f:
            tga = f.read()
        lw, lh = struct.unpack_from('<HH', tga, 12)
        seen = 0
        for r in range(0, lh, 2):
            for x in range(0, lw, 2):
                b, g, red, a = tga[18 + (r * lw + x) * 4:22 + (r * lw + x) * 4]
                got, under = after[h - 1 - (10 + r)][10 + x], before[h - 1 - (10 + r)][10 + x]
                want = [(c * a + u * (255 - a)) / 255 for c, u in zip((red, g, b), under)]
                self.assertLessEqual(max(abs(p - q) for p, q in zip(got, want)), 3, (x, r))
                seen += a > 100
        self.assertGreater(seen, 50)
        # The rotation tool moves up above a shown logo and leaves it as it was.
        tooled = os.path.join(self.dir, 'tool.bmp')
        rc, _, err = run(*base, '-logo', '-tool', '-out', tooled)
        self.assertEqual(rc, 0, err)
        _, _, tool = read_bmp(tooled)
        for y in range(h - 1 - 41, h - 10):
            self.assertEqual(tool[y][10:148], after[y][10:148], y)
        self.assertNotEqual(tool[h - 1 - 100][20:147], after[h - 1 - 100][20:147])
        rc, _, err = run(*base, '-scale', '-out', shown)
        self.assertEqual(rc, 0, err)
        _, _, after = read_bmp(shown)
        # The scale bar: 80 pixels centred at the bottom between 14 and 20 pixels up, lighter
        # than the dark gradient there in both halves; nothing outside it along that row.
        row = h - 1 - 17
        for x in (150 - 30, 150 + 30):
            self.assertGreater(sum(after[row][x]), sum(before[row][x]) + 30, x)
        self.assertEqual(after[row][150 - 45], before[row][150 - 45])
        self.assertEqual(after[row][150 + 45], before[row][150 + 45])
        # Perspective (the default after the import) draws no bar.
        rc, _, err = run('-size', 300, 200, '-stl', self.box, '-scale', '-out', shown)
        self.assertEqual(rc, 0, err)
        run('-size', 300, 200, '-stl', self.box, '-out', plain)
        self.assertEqual(read_bmp(shown)[2][row], read_bmp(plain)[2][row])
        # The measuring info text that Measuring Info To Clipboard hands over.
        rc, out, err = run('-size', 200, 200, '-stl', self.box, '-noanimate', '-cmd', 32812, '-info',
                           '-measure', 1, '-point', 63, 63, '-info')
        self.assertEqual(rc, 0, err)
        infos = [line[5:] for line in out.splitlines() if line.startswith('INFO')]
        self.assertEqual(infos, ['', 'Vertex|A( -10, 10, 10 )'])

    def test_demo_project_model_mesh_and_section(self):
        demo = os.path.join(self.dir, 'demo')
        subprocess.run([MAKEDEMO, demo], check=True, capture_output=True, timeout=240)
        project = os.path.join(demo, 'demo.gscx')
        self.assertTrue(os.path.exists(project))
        bmp = self.out('demo.bmp')
        rc, out, err = run('-size', 320, 240, '-background', '0x996666', '-file', project, '-out', bmp)
        self.assertEqual(rc, 0, err)
        w, h, rows = read_bmp(bmp)
        # Corners against the gradient: top in the background colour, bottom dark grey.
        self.assertTrue(all(abs(a - b) <= 3 for a, b in zip(rows[0][0], (0x66, 0x66, 0x99))))
        self.assertTrue(all(abs(v - 26) <= 3 for v in rows[h - 1][w - 1]))
        centre = rows[h // 2][w // 2]
        gradient_mid = rows[h // 2][0]
        self.assertNotEqual(centre, gradient_mid, 'the model covers the view centre')
        # Mesh mode with the section through the middle: section cells in entity colours.
        sec = self.out('demo_mesh.bmp')
        rc, out, err = run('-size', 320, 240, '-background', '0xFFFFFF', '-gradient', 0, '-file', project,
                           '-mesh', '-cmd', 32871, '-cmd', 32867, '-offset', 2, 0.5, '-out', sec)
        self.assertEqual(rc, 0, err)
        _, _, srows = read_bmp(sec)
        coloured = sum(1 for row in srows for p in row if p != (255, 255, 255))
        self.assertGreater(coloured, 200)
        self.assertTrue(any(p[0] > 200 and p[1] < 60 and p[2] < 60 for row in srows for p in row),
                        'red section lines where the plane cuts the model')


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
