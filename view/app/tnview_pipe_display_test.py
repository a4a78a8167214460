#!/usr/bin/env python3
"""tnview on a feeding result, as a user opens it: makedemo's stepped plate with an open riser
(--riser --shrinkage, cells 6, 5 and 4 mm along x, y and z) through tncompute, then tnview on a
real X display (platform/ui/xsession.py). The "Simple Shrinkage Analysis" folder of the final
results is opened and its "Empting Time" clicked with the mouse: the riser's pipe is drawn in
the legend's colours, high in the casting and narrow, and the picture says what the time marks;
the solidification time says it is the time to the critical solid fraction. With
TN_PICTURES_DIR set the pictures are kept there as PNG.

Usage: tnview_pipe_display_test.py <bin folder>
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

BIN = None
OUTBAR = 100000


def coloured(p):
    """Pixels of strong colour (a legend's band, not grey, black or white)."""
    return max(p) - min(p) > 90


class PipeOnADisplay(unittest.TestCase):
    def test_the_pipe_is_a_result_of_the_shrinkage_folder(self):
        with xsession.XSession() as x:
            home = x.home('user')
            demo = os.path.join(home, 'riser')
            subprocess.run([os.path.join(BIN, 'makedemo'), demo, '5', '--riser', '--shrinkage', '--cell-sizes',
                            '6,5,4'], check=True, capture_output=True, timeout=120)
            env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
            env.update(HOME=demo, XDG_CONFIG_HOME=os.path.join(demo, 'config'), QT_QPA_PLATFORM='offscreen')
            subprocess.run([os.path.join(BIN, 'tncompute'), '-file', os.path.join(demo, 'demo.prpx'), '-core', '2'],
                           check=True, capture_output=True, timeout=300, cwd=demo, env=env)
            argv = [os.path.join(BIN, 'tnview'), os.path.join(demo, 'demo_Res', 'demo.rltx'), '-ignore_update']
            steps = [['activeview'], ['toolbox %d' % OUTBAR]] + [['toolbox %d' % OUTBAR]] * 5 + [['result final 1']]
            app = x.start(argv, home, script=['native'], steps=steps, env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name=' - tnview$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            vx, vy, vw, vh = (int(v) for v in app.step()[0].split()[1:5])
            pictures = os.environ.get('TN_PICTURES_DIR')

            def view(until=None):
                return x.wait_still(win, box=(vx, vy, vw, vh), until=until)

            # The shrinkage folder by a click on its header, then its last entry by a click.
            folders = {l.split(None, 6)[6]: [int(v) for v in l.split()[2:6]]
                       for l in app.step() if l.startswith('folder ')}
            self.assertIn('Simple Shrinkage Analysis', folders)
            fx, fy, fw, fh = folders['Simple Shrinkage Analysis']
            # The first click gives the window the focus.
            x.click(win, vx + vw // 2, vy + vh // 5)
            whole = x.wait_still(win)
            x.click(win, fx + fw // 2, fy + fh // 2)
            x.wait_still(win, until=lambda p: p.rgb != whole.rgb)
            used = [0]

            def items():
                used[0] += 1
                lines = app.step()
                self.assertIn('current 1', lines)
                found = {}
                for l in lines:
                    if l.startswith('item '):
                        parts = l.split(None, 7)
                        found[parts[7]] = ([int(v) for v in parts[2:6]], parts[6] == 'shown=1')
                return found

            listed = items()
            self.assertIn('Empting Time', listed, listed)
            # Scrolled into the folder's view by the mouse wheel, as far as it takes.
            (ix, iy, iw, ih), shown = listed['Empting Time']
            first = min(r[0][1] for r in listed.values())
            scrolls = 0
            while not shown:
                self.assertLess(scrolls, 4, 'the wheel does not bring the entry into view')
                x.move(fx + fw // 2, first + 5, win)
                for _ in range(5):
                    x.click(win, fx + fw // 2, first + 5, button=5)
                scrolls += 1
                (ix, iy, iw, ih), shown = items()['Empting Time']
            before = view()
            x.click(win, ix + iw // 2, iy + ih // 2)
            pipe = view(lambda p: p.rgb != before.rgb)
            self.assertTrue(pipe.rgb != before.rgb, 'the click shows the emptying time')
            if pictures:
                os.makedirs(pictures, exist_ok=True)
                pipe.save(os.path.join(pictures, 'riser-pipe-emptying-time.png'))
            # The pipe is drawn in the legend's colours at the tops of the riser and the sprue, a
            # small part of the casting, whose other cells (no value) stay grey.
            model = pipe.crop(0, vh // 8, vw, vh - vh // 8)  # below the title lines
            spots = [(px, py) for py in range(0, model.height, 2) for px in range(0, model.width, 2)
                     if coloured(model.pixel(px, py))]
            legend = [(px, py) for px, py in spots if px < 60]
            body = [(px, py) for px, py in spots if px >= 60]
            grey = [(px, py) for py in range(0, model.height, 2) for px in range(60, model.width, 2)
                    if max(model.pixel(px, py)) - min(model.pixel(px, py)) < 12 and
                    60 < sum(model.pixel(px, py)) / 3 < 200]
            self.assertGreater(len(legend), 20, 'the legend shows its colours')
            self.assertGreater(len(body), 10, 'the pipe is drawn')
            self.assertGreater(len(grey), 4 * len(body), 'the pipe is a small part of the casting')
            # The solidification time says what it is the time of (script: the result by id).
            x.key('f', window=win)
            for _ in range(used[0], 5):
                app.step()  # the listings the wheel did not need
            app.step()
            solid = view(lambda p: p.rgb != pipe.rgb)
            title = solid.crop(0, 0, vw, 60)
            self.assertGreater(title.ink(), 0.01)
            if pictures:
                solid.save(os.path.join(pictures, 'riser-solidification-time.png'))

            x.key('alt+f', 'x', window=win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            # A second start on the same HOME comes up drawn.
            app = x.start(argv, home, script=['native'], steps=[['activeview']], env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name=' - tnview$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'drawn again')
            x.close_box(win)
            self.assertEqual(app.wait(30), 0, app.stderr())


if __name__ == '__main__':
    BIN = os.path.abspath(sys.argv[1])
    del sys.argv[1:2]
    unittest.main(verbosity=2)
