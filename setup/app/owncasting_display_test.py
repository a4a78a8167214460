#!/usr/bin/env python3
"""The whole way to a casting of one's own, as a user goes it: tnsetup on a real X display with
a window manager (platform/ui/xsession.py), a new project. The test writes five STL files (a
block of two steps, a riser on the thick step, a runner at the thin step's end and a sprue up to
the top of the domain); they are imported, typed (the riser as OVERFLOW), a sand box with its top
a gate plane made, a 4 mm mesh built, A356 and green sand taken from the database, gravity -z,
filling with solidification and shrinkage chosen, a sensor put in each step. The gate is picked
in the view by real events: the Gate Condition dialog shows the mesh with the candidate opening
drawn, Space in the dialog, the dialog dragged aside, then a mouse click on the opening the view
shows (drawn as picked after it). Saved, Run from the Simulation menu by keys; the solver (the
real one, behind a stub that records its status) ends with status 0:

- the fill time (at every frame's pour rate) is within 2 % of volume / (sprue area x velocity),
  and the solver's end of filling no later (it ends once every cast cell holds melt past 95 %
  full);
- the last cast cell to freeze lies in the riser or at its foot;
- the gate dialog shows the area and estimate the solver uses;
- then a 3 mm mesh: the gate is kept with its inputs (no question, no message), run again;
- closed by its close box with status 0, it starts again on the same HOME.

Each dialog on the way is grabbed and must show its controls (ink in its picture).

  owncasting_display_test.py <tnsetup> <tncompute> <tnresults.py>
"""
import os
import shutil
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

TNSETUP = TNCOMPUTE = TNRESULTS = None
VIEW = 0xE900
IMPORT, SAVE_AS, SAVE, RUN = 32818, 57604, 57603, 32934
CAVITY, RUNNER, OVERFLOW = 33117, 33119, 33122
# mm; multiples of 12 so that the 4 mm and 3 mm meshes both lie on the faces.
# The x-z profile, y 0..36, with a corner wherever a cap's rectangle has one.
STEPPED = [(0, 0), (36, 0), (72, 0), (72, 12), (36, 12), (36, 24), (0, 24), (0, 12)]
RISER = ((0, 0, 24), (36, 36, 60))
RUNNER_BOX = ((72, 12, 0), (84, 24, 12))
SPRUE = ((84, 12, 0), (96, 24, 72))
VOLUME = 36 * 24 * 36 + 36 * 12 * 36 + 36 * 36 * 36 + 12 * 12 * 12 + 12 * 12 * 72  # mm^3
SPRUE_AREA = 12.0 * 12.0
VELOCITY = 50.0  # cm/s
WALL = 24.0
UNUSED, PICKED = (178, 128, 128), (255, 255, 0)  # an opening's colours in the view


def near(rgb, want, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def aside(x, dialog):
    """Drags the dialog by its title bar to the screen's bottom left corner, whole on the screen
    and clear of the sprue's top in the view."""
    dx, dy, _, dh = x.geometry(dialog)
    top = x.frame_extents(dialog)[2]
    x.drag(None, (dx + 60, dy - top // 2), (60 + 4, x.grab().height - dh - 4 - top // 2))
    time.sleep(0.3)


def write_stl(path, triangles):
    with open(path, 'w') as f:
        f.write('solid s\n')
        for a, b, c in triangles:
            u, w = [b[k] - a[k] for k in range(3)], [c[k] - a[k] for k in range(3)]
            n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
            f.write(' facet normal %g %g %g\n  outer loop\n' % n)
            for p in (a, b, c):
                f.write('   vertex %g %g %g\n' % p)
            f.write('  endloop\n endfacet\n')
        f.write('endsolid\n')


def box(lo, hi):
    v = [tuple((hi if i >> a & 1 else lo)[a] for a in range(3)) for i in range(8)]
    faces = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
             (2, 6, 7), (2, 7, 3), (0, 4, 6), (0, 6, 2), (1, 3, 7), (1, 7, 5)]
    return [tuple(v[i] for i in t) for t in faces]


def stepped(profile, y0, y1):
    """The x-z profile (counter-clockwise seen from -y) swept from y0 to y1; the caps as the two
    rectangles of the step, split at the step's height so that their edges meet."""
    tris = []
    for (x0, z0), (x1, z1) in zip(profile, profile[1:] + profile[:1]):
        a, b, c, d = (x0, y0, z0), (x1, y0, z1), (x1, y1, z1), (x0, y1, z0)
        tris += [(a, c, b), (a, d, c)]
    for lo, hi in (((0, 0), (36, 12)), ((36, 0), (72, 12)), ((0, 12), (36, 24))):
        p = [(lo[0], lo[1]), (hi[0], lo[1]), (hi[0], hi[1]), (lo[0], hi[1])]
        front = [(x, y0, z) for x, z in p]
        back = [(x, y1, z) for x, z in p]
        tris += [(front[0], front[1], front[2]), (front[0], front[2], front[3])]
        tris += [(back[0], back[2], back[1]), (back[0], back[3], back[2])]
    return tris


def solver_stub(path, record, real):
    with open(path, 'w') as f:
        # tnsetup's id script is not the solver window's: the solver would wait on its lines
        # and give up (exit 3) after half a minute of a longer run.
        f.write('#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\nunset TN_UI_SCRIPT TN_UI_SCRIPT_LOG\n'
                'for a in "$@"; do echo "$a"; done > "%s"\n'
                '"%s" "$@" > "%s.out" 2>&1\necho "status $?" >> "%s"\n' % (record, real, record, record))
    os.chmod(path, 0o755)


def wait_status(record, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(record):
            with open(record) as f:
                done = [l for l in f.read().splitlines() if l.startswith('status ')]
            if done:
                return done[0]
        time.sleep(0.3)
    return None


def rows(lines):
    return [[c.strip() for c in l.split(' ', 3)[3].split('|')] for l in lines if l.startswith('cells ')]


class OwnCastingOnADisplay(unittest.TestCase):
    def assert_drawn(self, x, app, title):
        """The dialog's picture shows its controls."""
        win = x.wait_window(name='^%s$' % title.replace('/', '.'), pid=app.pid, program=app)
        shot = x.wait_still(win)
        self.assertGreater(shot.ink(), 0.03, '%s shows its controls' % title)
        self.pictures.append((title, shot))
        return win

    def results(self, folder):
        sys.path.insert(0, os.path.dirname(TNRESULTS))
        import tnresults
        mesh = tnresults.read_mesh(os.path.join(folder, 'cast.mshx'))
        cells = tnresults.cast_cells(mesh)
        res = os.path.join(folder, 'cast_Res')
        rlt = tnresults.read_rlt(os.path.join(res, 'cast.rltx'))
        frames = [tnresults.read_frame(os.path.join(res, f), len(cells)) for f in sorted(os.listdir(res))
                  if f.endswith(('.tqr', '.tqrx'))]
        return tnresults, mesh, cells, rlt, frames

    def check_run(self, folder, record, cell):
        status = wait_status(record, 240)
        out = ''
        if os.path.exists(record + '.out'):
            with open(record + '.out') as f:
                out = f.read()[-3000:]
        self.assertEqual(status, 'status 0', out)
        tnresults, mesh, cells, rlt, frames = self.results(folder)
        fill = float(rlt['keys']['$FILL_END_TIME'])
        expected = VOLUME / (SPRUE_AREA * VELOCITY * 10.0)
        # The time to pour the cavity full at the rate of each frame during the filling.
        pouring = [f['total_time'] / f['filling_ratio'] for f in frames if 0.02 < f['filling_ratio'] < 1.0]
        print('%g mm: fill time %.4f s (the filling ended at %.4f s), volume / (area x velocity) %.4f s'
              % (cell, max(pouring), fill, expected), file=sys.stderr)
        self.assertGreater(len(pouring), 3, 'frames during the filling')
        for t in pouring:
            self.assertAlmostEqual(t / expected, 1.0, delta=0.02)
        # The solver ends the filling once every cast cell holds melt past 95 % full: the sprue's
        # column above the riser and the riser's top layer are not quite full then.
        self.assertTrue(0.95 * expected < fill <= expected * 1.001, (fill, expected))
        # The last cast cell to freeze: the hottest of the last frame still partly liquid.
        late = [f for f in frames if f['solidified_ratio'] < 1.0 and f['total_time'] > fill]
        self.assertTrue(late, 'frames during solidification')
        last = max(late, key=lambda f: f['total_time'])
        temps = [b for s, sp, b in last['blocks'] if s == 6][0]
        ibar, jbar = last['ibar'], last['jbar']
        hottest = max((temps[i + ibar * (j + jbar * k)], (i, j, k)) for (i, j, k), _ in cells)[1]
        x0 = -WALL
        centre = [sum(mesh[d][:n]) + mesh[d][n] / 2 + x0 for d, n in zip(('dx', 'dy', 'dz'), hottest)]
        (rx0, ry0, rz0), (rx1, ry1, rz1) = RISER
        self.assertTrue(rx0 <= centre[0] <= rx1 and ry0 <= centre[1] <= ry1 and centre[2] >= 12.0,
                        'the last point to freeze, %s, lies in the riser or at its foot' % centre)

    def test_the_whole_way(self):
        self.pictures = []
        with xsession.XSession() as x:
            home = x.home('user')
            folder = os.path.join(home, 'work')
            os.makedirs(os.path.join(folder, 'own'))
            # The user's own solid-fraction setting, the even release: a save keeps it, so the
            # catalogue A356's eutectic plateau does not lengthen the runs this test times.
            with open(os.path.join(folder, 'own', 'cast.fsr'), 'w') as f:
                f.write('Enable 0\n')
            bin_dir = os.path.join(home, 'bin')
            shutil.copytree(os.path.dirname(TNSETUP), bin_dir, symlinks=True,
                            ignore=shutil.ignore_patterns('*_tests', '*_test', '*_bench', '*_fuzz', 'tncompute'))
            record = os.path.join(home, 'solver.args')
            solver_stub(os.path.join(bin_dir, 'tncompute'), record, TNCOMPUTE)
            write_stl(os.path.join(folder, 'Block.stl'), stepped(STEPPED, 0, 36))
            for name, (lo, hi) in (('Riser', RISER), ('Runner', RUNNER_BOX), ('Sprue', SPRUE)):
                write_stl(os.path.join(folder, name + '.stl'), box(lo, hi))
            saved = os.path.join(folder, 'own', 'cast.gscx')
            script = ['sleep 300', 'resize 1200 900']
            for name in ('Block', 'Riser', 'Runner', 'Sprue'):
                script += ['file ' + os.path.join(folder, name + '.stl'), 'command %d' % IMPORT, 'sleep 300']
            # The rows keep their places as their types are set: Block, Riser, Runner, Sprue.
            for row, kind in enumerate((CAVITY, OVERFLOW, RUNNER, RUNNER)):
                script += ['select 111 %d only' % row, 'command %d' % kind, 'sleep 100']
            script += ['cells 111', 'echo @typed']
            steps = [
                # Set Mold: a 24 mm sand box, its top (Forward) a gate plane.
                ['command 32823', 'modeless wait Set Mold', 'modeless click 1515', 'modeless click 1516',
                 'modeless text 1527 %g' % WALL, 'modeless check 1526 1'],
                ['modeless click 1', 'sleep 300', 'command 32953', 'wait Build Uniform Mesh', 'click 2020',
                 'text 1019 4'],
                ['click 1', 'wait Mesh Information'],
                ['click 1', 'sleep 500', 'treeselect 241 Forward(+z)', 'sleep 300', 'menus',
                 'command 32882', 'wait Material Setting', 'select 1096 0 only', 'click 1137',
                 'wait Material Selection', 'treeselect 1001 Aluminum Alloy', 'sleep 100', 'select 1003 0',
                 'sleep 100', 'answer 1', 'click 1', 'sleep 200', 'wait Material Setting', 'cells 1096'],
                ['select 1096 4 only', 'click 1137', 'wait Material Selection', 'treeselect 1001 Sand', 'sleep 100',
                 'select 1003 0', 'sleep 100', 'click 1', 'sleep 200', 'wait Material Setting', 'cells 1096'],
                ['click 1', 'sleep 300', 'command 33029', 'wait Gravity Force', 'check 1990 1', 'choose 1903 -z'],
                ['click 1', 'sleep 200', 'command 32918', 'wait Task Design', 'page 1', 'click 1592'],
                ['click 1', 'sleep 200', 'command 32909', 'wait Shrinkage Model', 'check 1990 1'],
                ['click 1', 'sleep 200', 'command 32908', 'modeless wait Sensor', 'modeless click 1152',
                 'wait Sensor Properties', 'text 1566 Thick', 'text 1810 18,18,12', 'click 1', 'sleep 200',
                 'modeless click 1152', 'wait Sensor Properties', 'text 1566 Thin', 'text 1810 54,18,6', 'click 1',
                 'sleep 200', 'modeless cells 1180'],
                ['modeless click 1', 'sleep 300', 'command 32897', 'modeless wait Gate Condition', 'geometry %d' % VIEW,
                 'modeless cells 1466', 'modeless geometry 1483', 'modeless geometry 1482', 'modeless geometry 1484'],
            ]
            steps += [['sleep 300', 'modeless cells 1466', 'modeless state 1730', 'modeless state 1734', 'cells 397']]
            steps += [
                ['modeless text 1734 %g' % VELOCITY, 'modeless text 1730 700', 'modeless click 1051',
                 'modeless cells 1466', 'modeless state 1482', 'modeless state 1484'],
                ['modeless click 1', 'sleep 300', 'file ' + saved, 'command %d' % SAVE_AS, 'sleep 800'],
                # The second way: a 3 mm mesh; the gate stays.
                ['command 32953', 'wait Build Uniform Mesh', 'click 2020', 'text 1019 3', 'click 1',
                 'wait Mesh Information', 'click 1', 'sleep 500', 'command 32897', 'modeless wait Gate Condition',
                 'modeless cells 1466', 'sleep 300'],
                ['modeless click 1', 'sleep 200', 'command %d' % SAVE, 'sleep 800', 'command %d' % RUN, 'sleep 500'],
            ]
            app = x.start([os.path.join(bin_dir, 'tnsetup'), '-IGNORE_UPDATE'], home, script=script, steps=steps,
                          env={'LC_ALL': 'C.UTF-8', 'OMP_WAIT_POLICY': 'passive'})
            main = x.wait_window(name='tnsetup', pid=app.pid, program=app)
            typed = app.step()
            self.assertEqual([(r[2], r[3]) for r in rows(typed)],
                             [('Block', 'CAST(CAVITY)'), ('Riser', 'CAST(OVERFLOW)'), ('Runner', 'CAST(RUNNER)'),
                              ('Sprue', 'CAST(RUNNER)')], typed)
            self.assert_drawn(x, app, 'Set Mold')
            app.step()
            self.assert_drawn(x, app, 'Build Uniform Mesh')
            app.step()
            self.assert_drawn(x, app, 'Mesh Information')
            materials = rows(app.step())
            self.assertEqual([r[3] for r in materials][:4], ['AlSi7Mg0.3 (A356)'] * 4, materials)
            self.assert_drawn(x, app, 'Material Setting')
            materials = rows(app.step())
            self.assertEqual(materials[4][3], 'Silica sand, green (clay-bonded)', materials)
            app.step()
            self.assert_drawn(x, app, 'Gravity Force')
            app.step()
            self.assert_drawn(x, app, 'Task Design')
            app.step()
            self.assert_drawn(x, app, 'Shrinkage Model')
            sensors = rows(app.step())
            self.assertEqual([r[1] for r in sensors], ['Thick', 'Thin'], sensors)
            self.assert_drawn(x, app, 'Sensor')
            lines = app.step()
            self.assertEqual(rows(lines), [], 'no gate before the pick')
            dialog = self.assert_drawn(x, app, 'Gate Condition')
            vx, vy, vw, vh = (int(v) for v in [l for l in lines if l.startswith('geometry %d' % VIEW)][0].split()[2:6])
            hx, hy, hw, hh = (int(v) for v in [l for l in lines if l.startswith('geometry 1483')][0].split()[2:6])
            fields = [tuple(int(v) for v in [l for l in lines if l.startswith('geometry %d ' % c)][0].split()[2:6])
                      for c in (1482, 1484)]
            blank = [x.grab(dialog).crop(*f).ink() for f in fields]  # no estimate, no flow rate yet
            hint_before = x.grab(dialog).crop(hx, hy, hw, hh)
            self.assertGreater(hint_before.ink(), 0.01, 'the dialog says what to do')
            # Space in the dialog: the view picks; the hint says so.
            x.key('space', window=dialog)
            hint = x.wait_still(dialog, box=(hx, hy, hw, hh), until=lambda p: p.rgb != hint_before.rgb)
            self.assertNotEqual(hint.rgb, hint_before.rgb, 'the hint shows the pick mode')
            # The dialog aside, as a user drags it off the view by its title bar.
            aside(x, dialog)
            # The view shows the mesh while the dialog picks: the one candidate opening (the
            # sprue's top on the domain's top) is drawn in the unused opening's colour.
            view = x.wait_still(main).crop(vx, vy, vw, vh)
            candidate = [(i, j) for j in range(0, vh, 2) for i in range(0, vw, 2)
                         if near(view.pixel(i, j), UNUSED)]
            self.assertGreater(len(candidate), 20, 'the candidate opening is shown')
            cx = sum(p[0] for p in candidate) // len(candidate)
            cy = sum(p[1] for p in candidate) // len(candidate)
            self.pictures.append(('view before the pick', view))
            # The user clicks it.
            x.click(main, vx + cx, vy + cy)
            lines = app.step()
            gate = rows([l for l in lines if l.startswith('cells ') and '| z+ |' in l][:1])
            self.assertEqual([r[2] for r in gate], ['z+'], 'a click on the sprue top picks the gate')
            # A new gate pours 100 K above the alloy's liquidus (615 C) at 50 cm/s, downwards.
            self.assertIn('state 1730 enabled=1 checked=0 text=715.00000', lines)
            self.assertIn('state 1734 enabled=1 checked=0 text=50.00000', lines)
            bar = [l for l in lines if l.startswith('cells 0 ') and 'Gate_1 | 0, 0, -1 |' in l]
            self.assertTrue(bar, 'the property bar shows the pour downwards: %s' % lines)
            # Drawn as picked (its pour point's axes over it).
            def yellow(p):
                return sum(near(p.pixel(i, j), PICKED) for i, j in candidate) / len(candidate)
            picked = x.wait_still(main, box=(vx, vy, vw, vh), until=lambda p: yellow(p) > 0.8)
            self.assertGreater(yellow(picked), 0.8, 'the picked gate is drawn as picked')
            self.pictures.append(('view after the pick', picked))
            done = app.step()
            gate = rows(done)
            area = float(gate[0][3])
            self.assertAlmostEqual(area, SPRUE_AREA, delta=0.5)
            estimate = [l for l in done if l.startswith('state 1482')][0]
            rate = [l for l in done if l.startswith('state 1484')][0]
            self.assertAlmostEqual(float(rate.split('text=')[1]), SPRUE_AREA * VELOCITY * 10 / 1000, delta=0.05)
            self.assertAlmostEqual(float(estimate.split('text=')[1]), VOLUME / (SPRUE_AREA * VELOCITY * 10),
                                   delta=0.05)
            shown = x.grab(dialog)
            self.pictures.append(('Gate Condition picked', shown))
            # The estimate and the flow rate are written in their fields.
            for f, before in zip(fields, blank):
                self.assertGreater(shown.crop(*f).ink(), before + 0.02,
                                   'the dialog shows the estimate and the flow rate')
            app.step()
            # Run from the Simulation menu by its keys: the last sub-menu, its Run.
            x.key('alt+s', 'Up', 'Right', 'r', window=main)
            self.check_run(os.path.dirname(saved), record, 4)
            os.remove(record)
            again = rows(app.step())
            self.assertEqual([(r[1], r[2]) for r in again], [('Gate_1', 'z+')], 'the gate stays on the 3 mm mesh')
            # The view shows it on the new cells as the picked gate, once the dialog is out of the
            # way again.
            aside(x, x.wait_window(name='^Gate Condition$', pid=app.pid, program=app))
            kept = x.wait_still(main, box=(vx, vy, vw, vh))
            self.assertGreater(yellow(kept), 0.8, 'the kept gate is drawn on the 3 mm mesh')
            self.pictures.append(('view of the kept gate', kept))
            app.step()
            self.check_run(os.path.dirname(saved), record, 3)
            # A normal end by the title bar's close box, then a second start on the same HOME.
            x.close_box(main)
            self.assertEqual(app.wait(60), 0, app.stderr())
            messages = [l for l in app.log_lines() if l.startswith('message ')]
            self.assertEqual(messages, ['message CAST Entity must have the same material properties.\\nDo you '
                                        'want to copy the selected material to other CAST entity?'], messages)
            again = x.start([os.path.join(bin_dir, 'tnsetup'), '-IGNORE_UPDATE'], home,
                            env={'LC_ALL': 'C.UTF-8'})
            second = x.wait_window(name='tnsetup', pid=again.pid, program=again)
            self.assertGreater(x.wait_still(second).ink(), 0.03, 'the second start draws its frame')
            x.close_box(second)
            self.assertEqual(again.wait(60), 0, again.stderr())
            keep = os.environ.get('TN_KEEP')
            if keep:
                for title, shot in self.pictures:
                    shot.save(os.path.join(keep, title.replace(' ', '_').replace('/', '_') + '.png'))


if __name__ == '__main__':
    TNSETUP, TNCOMPUTE, TNRESULTS = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1], verbosity=2)
