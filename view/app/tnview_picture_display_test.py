#!/usr/bin/env python3
"""What tnview shows of a result on a real X display (platform/ui/xsession.py), driven by real
keys, clicks and wheel notches: the model framed on open and by Fit, the wheel's zoom steps, the
legend's colours after every viewpoint, and the cross section through the model's middle with
its position in sight and moved by A and Z, its colours checked against the result frame read
independently (compute/output/tnresults.py).

The result is makedemo's casting meshed with cells of 8, 6 and 5 mm along x, y and z, solidified
by tncompute (run mode 4); the picture shown is its final solidification time.

Usage: tnview_picture_display_test.py <bin folder>
"""
import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'platform', 'ui'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'compute', 'output'))
import tnresults  # noqa: E402
import xsession  # noqa: E402

BIN = None
SHOTS = os.environ.get('TN_VIEW_SHOTS')  # a folder for the pictures, when set
SIZES = (8.0, 6.0, 5.0)
SOLIDIFICATION_TIME = 3  # the history frame's slot
RESULT_ON, LEGEND = '32834', '32805'
SECTION_ACTIVE, SECTION_POSITION, CONTOUR_ONLY = '32782', 32831, '32794'


def bounds(a, b):
    """The box (left, top, right, bottom) of the pixels where two pictures differ, or None."""
    xs, ys = [], []
    for y in range(a.height):
        row = 3 * y * a.width
        if a.rgb[row:row + 3 * a.width] == b.rgb[row:row + 3 * a.width]:
            continue
        for x in range(a.width):
            if a.rgb[row + 3 * x:row + 3 * x + 3] != b.rgb[row + 3 * x:row + 3 * x + 3]:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


class Run:
    """The solidified casting: its grid, the cast cells and their solidification times."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        demo = os.path.join(folder, 'demo')
        subprocess.run([os.path.join(BIN, 'makedemo'), demo, '8', '--run-mode', '4', '--cell-sizes',
                        ','.join('%g' % s for s in SIZES)], check=True, capture_output=True, timeout=120)
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        env.update(HOME=demo, XDG_CONFIG_HOME=os.path.join(demo, 'config'), QT_QPA_PLATFORM='offscreen')
        subprocess.run([os.path.join(BIN, 'tncompute'), '-file', os.path.join(demo, 'demo.prpx'), '-core', '1'],
                       check=True, capture_output=True, timeout=300, cwd=demo, env=env)
        self.project = os.path.join(demo, 'demo_Res', 'demo.rltx')
        m = tnresults.read_mesh(os.path.join(demo, 'demo.mshx'))
        self.n = (m['ibar'], m['jbar'], m['kbar'])
        self.nodes = []
        for a, widths in enumerate((m['dx'], m['dy'], m['dz'])):
            at = [m['origin'][a]]
            for w in widths:
                at.append(at[-1] + w)
            self.nodes.append(at)
        cast = tnresults.cast_cells(m)
        frame = tnresults.read_frame(os.path.join(demo, 'demo_Res', 'demo0001.tqfx'), len(cast))
        times = tnresults.frame_block(frame, SOLIDIFICATION_TIME)
        self.value = {ijk: v for (ijk, _), v in zip(cast, times)}
        self.low, self.high = min(times), max(times)
        self.lower = [self.nodes[a][min(c[a] for c in self.value)] for a in range(3)]
        self.upper = [self.nodes[a][max(c[a] for c in self.value) + 1] for a in range(3)]

    def centre(self, a, index):
        return 0.5 * (self.nodes[a][index] + self.nodes[a][index + 1])

    def middle_cell(self, a):
        """The cell that holds the middle of the casting's box on axis a (a point on a node
        belongs to the upper cell)."""
        mid = 0.5 * (self.lower[a] + self.upper[a])
        return max(i for i in range(self.n[a]) if self.nodes[a][i] <= mid)


class ResultPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = xsession.XSession()
        try:
            cls.demo = Run(cls.x.home('run'))
        except BaseException:
            cls.x.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

    def start(self, name, steps):
        """tnview on the result, the solidification time shown, on a HOME of its own; the
        first step (the view's place) is taken."""
        x = self.x
        home = x.home(name)
        app = x.start([os.path.join(BIN, 'tnview'), self.demo.project, '-ignore_update'], home, script=['native'],
                      steps=[['result final 1', 'sleep 200', 'activeview']] + steps, env={'LC_ALL': 'C.UTF-8'})
        self.addCleanup(app.kill)
        self.win = x.wait_window(name=' - tnview$', pid=app.pid, program=app)
        x.wait_still(self.win, until=lambda p: p.ink() > 0.05)
        self.place = [int(v) for v in app.step()[0].split()[1:5]]
        return app

    def view(self, until=None):
        return self.x.wait_still(self.win, box=self.place, until=until, interval=0.3)

    def changed(self, before):
        return self.view(lambda p: p.rgb != before.rgb)

    def wheel(self, button):
        """One notch (4 forward, 5 back) over the view's middle; the picture once the notch's
        fast frames (outlines only, for half a second) have given way to the full one."""
        vx, vy, vw, vh = self.place
        self.x.move(vx + vw // 2, vy + vh // 2, self.win)
        self.x._x(['xdotool', 'click', str(button)])
        time.sleep(1.0)
        return self.view()

    def save(self, picture, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            picture.save(os.path.join(SHOTS, name + '.png'))

    def model_box(self, app, shown):
        """Where the model's cells are drawn: the pixels that change when the Result display is
        switched off (one step) and on again (the next)."""
        app.step()
        hidden = self.changed(shown)
        app.step()
        self.assertEqual(self.view(lambda p: p.rgb == shown.rgb).rgb, shown.rgb, 'Result on again')
        box = bounds(shown, hidden)
        self.assertIsNotNone(box, 'the model is drawn')
        return box

    def assertFills(self, box, what):
        left, top, right, bottom = box
        share = max(right - left + 1, bottom - top + 1) / min(self.place[2], self.place[3])
        self.assertGreaterEqual(share, 0.7, '%s: the casting spans %.0f %% of the shorter side' % (what, 100 * share))
        self.assertTrue(left > 0 and top > 0 and right < self.place[2] - 1 and bottom < self.place[3] - 1,
                        '%s: the casting whole in the view %s' % (what, box))

    # ---- the model framed, the wheel -----------------------------------------------------

    def test_the_casting_fills_the_view_on_open_and_after_fit(self):
        toggle, legend = [['command ' + RESULT_ON]], [['command ' + LEGEND]]
        app = self.start('fit', toggle * 4 + legend + toggle * 2 + legend)
        x, (vx, vy, vw, vh) = self.x, self.place
        opened = self.view()
        self.save(opened, 'opened')
        self.assertFills(self.model_box(app, opened), 'on open')
        # Zoomed out and turned, F frames the casting again.
        x.click(self.win, vx + vw // 2, vy + vh // 6)
        for _ in range(4):
            before = self.view()
            x.key('Prior', window=self.win)
            self.changed(before)
        x.drag(self.win, (vx + vw // 2, vy + vh // 2), (vx + vw // 2 + vw // 5, vy + vh // 2 + vh // 8))
        turned = self.view()
        x.key('f', window=self.win)
        fitted = self.changed(turned)
        self.save(fitted, 'fitted')
        self.assertFills(self.model_box(app, fitted), 'after Fit')
        # A wheel notch forward zooms out as Page Up does; one back undoes it.
        wheeled = self.wheel(4)
        self.assertNotEqual(wheeled.rgb, fitted.rgb, 'the wheel zooms')
        x.key('f', window=self.win)
        self.assertEqual(self.view(lambda p: p.rgb == fitted.rgb).rgb, fitted.rgb, 'F')
        x.key('Prior', window=self.win)
        self.assertEqual(self.view(lambda p: p.rgb == wheeled.rgb).rgb, wheeled.rgb,
                         'a wheel notch forward shows what Page Up shows')
        self.assertEqual(self.wheel(5).rgb, fitted.rgb, 'a notch back undoes a notch forward')
        # Fit keeps the legend's band free: seen from the south the plate is at its widest, and
        # its end starts right of the labels' last pixel.
        before = self.view()
        x.key('alt+3', window=self.win)
        self.changed(before)
        before = self.view()
        x.key('f', window=self.win)
        fitted = self.changed(before)
        self.save(fitted, 'fitted-south')
        app.step()
        bare = self.changed(fitted)
        legend_box = bounds(fitted, bare)
        app.step()
        unshown = self.changed(bare)
        cast_box = bounds(bare, unshown)
        app.step()
        self.view(lambda p: p.rgb == bare.rgb)
        app.step()
        self.assertEqual(self.view(lambda p: p.rgb == fitted.rgb).rgb, fitted.rgb, 'legend shown again')
        self.assertGreater(cast_box[0], legend_box[2],
                           'the casting %s clear of the legend %s' % (cast_box, legend_box))
        self.assertFills(cast_box, 'after Fit from the south')
        x.key('alt+f', 'x', window=self.win)
        self.assertEqual(app.wait(30), 0, app.stderr())

        # Started again on the same HOME (its window where it was left): framed again.
        app = self.start('fit', toggle * 2)
        self.assertFills(self.model_box(app, self.view()), 'on the second open')
        self.x.close_box(self.win)
        self.assertEqual(app.wait(30), 0, app.stderr())

    # ---- the legend ----------------------------------------------------------------------

    def test_the_legend_keeps_its_colours_after_every_viewpoint(self):
        app = self.start('legend', [['command ' + LEGEND], ['command ' + LEGEND]])
        x, (vx, vy, vw, vh) = self.x, self.place
        shown = self.view()
        app.step()
        hidden = self.changed(shown)
        app.step()
        self.view(lambda p: p.rgb == shown.rgb)
        left, top, right, bottom = bounds(shown, hidden)
        # The bar: the legend's first columns (the labels stand to the right of it).
        bar = (vx + left, vy + top, 12, bottom - top + 1)

        def bar_picture():
            return x.wait_still(self.win, box=bar, interval=0.3)

        colours = bar_picture()
        self.assertGreaterEqual(len(colours.colours()), 8, 'the bar shows the colour map')
        # A turn by the mouse draws its frames fast (outlines only); the viewpoints follow.
        x.drag(self.win, (vx + vw // 2, vy + vh // 2), (vx + vw // 2 + vw // 6, vy + vh // 2 + vh // 10))
        for key, name in [('alt+1', 'West'), ('alt+2', 'East'), ('alt+3', 'South'), ('alt+4', 'North'),
                          ('alt+5', 'Backward'), ('alt+6', 'Forward'), ('alt+i', 'Isometric')]:
            before = self.view()
            x.key(key, window=self.win)
            if key != 'alt+i':
                self.changed(before)
            got = bar_picture()
            if got.rgb != colours.rgb:
                self.save(self.view(), 'legend-' + name)
            self.assertEqual(got.rgb, colours.rgb, 'the legend after %s' % name)
        self.wheel(5)
        self.assertEqual(bar_picture().rgb, colours.rgb, 'the legend after a wheel notch')
        x.key('alt+f', 'x', window=self.win)
        self.assertEqual(app.wait(30), 0, app.stderr())

    # ---- the section ---------------------------------------------------------------------

    # Per cut axis: the section command, the view that faces its cut (the kept side is the
    # upper one), and the model axes that view shows to the right and up (sign, axis).
    AXES = {0: ('32773', 'alt+1', (1, 2), (1, 1)),   # YZ from West (-x): z right, y up
            1: ('32774', 'alt+3', (1, 0), (1, 2)),   # XZ from South (-y): x right, z up
            2: ('32775', 'alt+5', (-1, 0), (1, 1))}  # XY from Backward (-z): -x right, y up

    def section_matches(self, picture, box, axis, layer, what, colours=4):
        """The cut across `axis` at cell `layer`, seen face on in parallel projection, shows
        each cast cell there in the legend's colour of its value (within a band and a bit)."""
        run = self.demo
        left, top, right, bottom = box
        (su, u), (sv, v) = self.AXES[axis][2], self.AXES[axis][3]

        def pixel(ijk):
            # The casting's whole box spans the drawn model's pixels.
            fu = (run.centre(u, ijk[u]) - run.lower[u]) / (run.upper[u] - run.lower[u])
            fv = (run.centre(v, ijk[v]) - run.lower[v]) / (run.upper[v] - run.lower[v])
            if su < 0:
                fu = 1 - fu
            return int(round(left + fu * (right - left))), int(round(bottom - fv * (bottom - top)))
        x0, top_row, bottom_row = self.bar
        span = bottom_row - top_row

        def bar_colours(t0, t1):
            rows = range(max(top_row, int(bottom_row - t1 * span)), min(bottom_row, int(bottom_row - t0 * span)) + 1)
            return {self.view_picture.pixel(x0, r) for r in rows}
        cells = [c for c in run.value if c[axis] == layer]
        self.assertGreater(len(cells), 3, what)
        good, seen = 0, set()
        for c in cells:
            t = (run.value[c] - run.low) / (run.high - run.low)
            colour = picture.pixel(*pixel(c))
            seen.add(colour)
            good += colour in bar_colours(t - 0.12, t + 0.12)
        self.assertGreaterEqual(len(seen), colours, '%s: the cut shows the result\'s colours' % what)
        self.assertGreaterEqual(good / len(cells), 0.85, '%s: %d of %d cells in the colour of their value' %
                                (what, good, len(cells)))

    def position(self, lines, axis, cell, what):
        self.assertIn('state %d enabled=1 checked=0 text=%.4f' % (SECTION_POSITION, self.demo.centre(axis, cell)),
                      lines, what)

    def test_a_section_cuts_the_middle_and_a_z_move_it(self):
        run = self.demo
        state = ['state %d' % SECTION_POSITION]
        toggles = [['command ' + RESULT_ON]] * 6
        app = self.start('section', [['command ' + LEGEND], ['command ' + LEGEND]] + toggles +
                         [['command ' + SECTION_ACTIVE, 'sleep 200'] + state + ['toolbars']] +
                         [['command ' + self.AXES[a][0], 'sleep 200'] + state for a in (1, 2, 1)] + [state] * 4 +
                         [['toolbutton 135 33152', 'toolbutton 135 33151']] + [state] * 2 +
                         [['command ' + CONTOUR_ONLY]])
        x, (vx, vy, vw, vh) = self.x, self.place
        shown = self.view()
        app.step()
        hidden = self.changed(shown)
        app.step()
        self.view_picture = self.view(lambda p: p.rgb == shown.rgb)
        left, top, right, bottom = bounds(shown, hidden)
        self.bar = (left + 6, top + 1, bottom - 1)
        for y in range(bottom, top, -1):
            # The bar's lowest row of colour (the labels may reach lower).
            if shown.pixel(left + 6, y) != hidden.pixel(left + 6, y):
                self.bar = (left + 6, top + 1, y - 1)
                break
        # Where the whole casting shows in each of the three views.
        x.click(self.win, vx + vw // 2, vy + vh // 8)
        boxes = {}
        for axis in (0, 1, 2):
            before = self.view()
            x.key(self.AXES[axis][1], window=self.win)
            boxes[axis] = self.model_box(app, self.changed(before))

        # Switched on (across x first), then across y, z and y again: each cut runs through
        # the casting's middle, its position in sight; the cut the axis before had alone clips.
        lines = app.step()
        section_bar = [l for l in lines if l.startswith('toolbar 135 ')]
        self.assertTrue(section_bar and 'overflow=0' in section_bar[0],
                        'the section bar shows its position field: %s' % section_bar)
        for n, axis in enumerate((0, 1, 2, 1)):
            if n:
                lines = app.step()
            layer = run.middle_cell(axis)
            self.position(lines, axis, layer, 'axis %d' % axis)
            before = self.view()
            x.key(self.AXES[axis][1], window=self.win)
            cut = self.changed(before)
            self.save(cut, 'section-%d' % axis)
            # Across z the middle meets the sprue alone, all of it one band.
            self.section_matches(cut, boxes[axis], axis, layer, 'axis %d' % axis, colours=1 if axis == 2 else 4)

        # Z moves the cut a cell forward (+y), A a cell back.
        layer, box = run.middle_cell(1), boxes[1]
        for key, step in [('z', 1), ('z', 2), ('a', 1)]:
            before = self.view()
            x.key(key, window=self.win)
            moved = self.changed(before)
            self.position(app.step(), 1, layer + step, key)
            self.section_matches(moved, box, 1, layer + step, '%s to row %d' % (key, layer + step))
        x.key('a', window=self.win)
        self.assertEqual(self.view(lambda p: p.rgb == cut.rgb).rgb, cut.rgb, 'back where it was')
        self.position(app.step(), 1, layer, 'a')
        # The Section bar's Move Forward and Move Backward buttons, clicked.
        buttons = {int(l.split()[2]): [int(v) for v in l.split()[3:7]] for l in app.step() if l.startswith('toolbutton')}
        for command, step in [(33152, 1), (33151, 0)]:
            bx, by, bw, bh = buttons[command]
            before = self.view()
            x.click(self.win, bx + bw // 2, by + bh // 2)
            self.changed(before)
            self.position(app.step(), 1, layer + step, command)
        self.assertEqual(self.view().rgb, cut.rgb, 'back where it was')
        # Section Contour Only: the cut alone, in the same colours.
        app.step()
        alone = self.changed(cut)
        self.save(alone, 'section-only')
        self.section_matches(alone, box, 1, layer, 'Section Contour Only')
        x.key('alt+f', 'x', window=self.win)
        self.assertEqual(app.wait(30), 0, app.stderr())


if __name__ == '__main__':
    BIN = os.path.abspath(sys.argv[1])
    del sys.argv[1:2]
    unittest.main(verbosity=2)
