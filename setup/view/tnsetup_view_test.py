#!/usr/bin/env python3
"""tnsetup with the demo project, driven by its window script (TN_UI_SCRIPT) and grabbed off
screen: the project window shows the 3-D view's picture (the gradient in the view's corners,
the model over the view's centre). The PNG is read by the tests' small reader (common/gl/pngread.py).

Usage: tnsetup_view_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402

TNSETUP, MAKEDEMO = sys.argv[1], sys.argv[2]


class DemoInTnsetup(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='tn_setupview_')
        self.project = os.path.join(self.dir, 'demo')
        subprocess.run([MAKEDEMO, self.project], check=True, capture_output=True, timeout=240)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_view_shows_the_demo_model(self):
        grab, script, log = (os.path.join(self.dir, n) for n in ('main.png', 'script.txt', 'log.txt'))
        with open(script, 'w') as f:
            f.write('\n'.join(['sleep 300', 'resize 1200 800', 'sleep 500', 'geometry 59434', 'geometry 59435',
                               'geometry 59436', 'grab ' + grab, 'end']) + '\n')
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=os.path.join(self.dir, 'config'),
                   TN_UI_SCRIPT=script, TN_UI_SCRIPT_LOG=log)
        r = subprocess.run([TNSETUP, os.path.join(self.project, 'demo.gscx'), '-IGNORE_UPDATE'], env=env,
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(log) as f:
            geo = {int(l.split()[1]): tuple(map(int, l.split()[2:6])) for l in f if l.startswith('geometry ')}
        modules, prop, viewpoint = geo[59434], geo[59435], geo[59436]
        w, h, rows = pngread.read_png(grab)
        self.assertEqual((w, h), (1200, 800))
        # The view lies between the module and viewpoint panes, above the property pane, below
        # the document's tab: find its top as the first row of the gradient's top colour.
        left, right = modules[0] + modules[2] + 10, viewpoint[0] - 10
        # Rows are searched near the view's right edge, clear of the summary text at the upper
        # left, the logo at the lower left and the triad at the lower right.
        x = right - 5
        top = next(y for y in range(modules[1], prop[1]) if abs(rows[y][x][2] - 0x99) <= 4 and
                   abs(rows[y][x][0] - 0x66) <= 4)
        # The gradient darkens smoothly down to the view's lower edge, where the frame begins.
        bottom = next(y for y in range(top + 1, h) if sum(rows[y][x]) - sum(rows[y - 1][x]) > 60) - 1
        # The top corners show the preferences' background (0x996666); the bottom is dark grey (at
        # the right corner, and in the middle for the left, where the logo sits).
        for cx, cx_low in ((left + 5, (left + right) // 2), (right - 5, right - 5)):
            r0, g0, b0 = rows[top + 2][cx]
            self.assertTrue(abs(r0 - 0x66) <= 6 and abs(g0 - 0x66) <= 6 and abs(b0 - 0x99) <= 6, (cx, rows[top + 2][cx]))
            r1, g1, b1 = rows[bottom - 5][cx_low]
            self.assertLess(max(r1, g1, b1), 60)
            self.assertLessEqual(abs(r1 - g1), 6)
        # The model at the view's centre (the model box's centre), not the gradient at that row.
        cy, cx = (top + bottom) // 2, (left - 10 + right + 10) // 2
        background = rows[cy][x]
        centre = rows[cy][cx]
        self.assertGreater(sum(abs(a - b) for a, b in zip(centre, background)), 40, (centre, background))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
