#!/usr/bin/env python3
"""A casting of the user's own from start to result: tnsetup offscreen on a new project, driven
by command and control ids (TN_UI_SCRIPT) as a user clicks through the menus. Two STL files the
test writes (a 100 x 60 x 30 mm block and a 20 x 20 x 50 mm sprue standing on its middle) are
imported, typed CAVITY and RUNNER in the property bar, the block coloured red in Set Entity, a
sand box with an open top made in Set Mold, a 5 mm uniform mesh built; then the materials from
the database (A356 for the castings, resin-bonded sand for the mould), gravity, the gate picked
on the sprue's top in the view, one sensor, the contacts, task, solution and an end at full
filling; saved as a new project and Run.

- The grab after meshing shows the mesh fitted in the view: the block's red where the block is
  (its outline 100 : 60, around the sprue in the middle).
- The saved mesh holds both castings and the generated mould; the stub tncompute in the
  program's folder runs the real solver on the saved set-up, which ends with status 0.
- tnview opens the result offscreen: its title names it, it reports no damaged file, and its
  picture shows the filling-time colours over the model.

  owncasting_process_test.py <tnsetup> <tncompute> <tnview> <tnresults.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TNSETUP, TNCOMPUTE, TNVIEW, TNRESULTS = (os.path.abspath(a) for a in sys.argv[1:5])
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from tnsetup_script import program_copy  # noqa: E402
sys.path.insert(0, os.path.join(HERE, '..', '..', 'common', 'gl'))
import pngread  # noqa: E402
sys.path.insert(0, os.path.dirname(TNRESULTS))
import tnresults  # noqa: E402

VIEW = 0xE900  # the project window's view
BLOCK = ((0, 0, 0), (100, 60, 30))
SPRUE = ((40, 20, 30), (60, 40, 80))  # centred on the block: its top is the view's middle from above
RED = 0x0000FF  # the block's colour (COLORREF)
IMPORT, SAVE_AS, RUN = 32818, 57604, 32934
CAVITY, RUNNER = 33117, 33119


def box_stl(path, lo, hi):
    """An axis-aligned box as ASCII STL, its facets facing out."""
    v = [tuple((hi if i >> a & 1 else lo)[a] for a in range(3)) for i in range(8)]
    faces = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
             (2, 6, 7), (2, 7, 3), (0, 4, 6), (0, 6, 2), (1, 3, 7), (1, 7, 5)]
    with open(path, 'w') as f:
        f.write('solid %s\n' % os.path.splitext(os.path.basename(path))[0])
        for tri in faces:
            a, b, c = (v[i] for i in tri)
            u, w = [b[k] - a[k] for k in range(3)], [c[k] - a[k] for k in range(3)]
            n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
            f.write(' facet normal %g %g %g\n  outer loop\n' % n)
            for p in (a, b, c):
                f.write('   vertex %g %g %g\n' % p)
            f.write('  endloop\n endfacet\n')
        f.write('endsolid\n')


def solver_stub(path, record, real):
    """A tncompute that writes its arguments into `record`, runs the real solver on them and
    appends "status N"."""
    body = ('#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\nfor a in "$@"; do echo "$a"; done > "%s"\n'
            '"%s" "$@" > "%s.out" 2>&1\necho "status $?" >> "%s"\n' % (record, real, record, record))
    with open(path, 'w') as f:
        f.write(body)
    os.chmod(path, 0o755)


def run_program(args, folder, script, timeout=180):
    """A program offscreen with its settings under `folder`, driven by `script`: the finished
    run and the script's log lines."""
    path, logpath = os.path.join(folder, 'script.txt'), os.path.join(folder, 'log.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(script) + '\n')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=os.path.join(folder, 'config'),
               TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=logpath, OMP_WAIT_POLICY='passive')
    run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    with open(logpath) as f:
        return run, f.read().splitlines()


def between(log, start, end):
    return log[log.index(start):log.index(end)]


def walkthrough(folder, saved):
    """The user's clicks, in order (see the README's "Your own casting")."""
    click = lambda x, y: ['mouse %d press left %d %d' % (VIEW, x, y),  # noqa: E731
                          'mouse %d release left %d %d' % (VIEW, x, y), 'sleep 300']
    # The property bar's list takes a selection on the second select.
    pick = lambda row: ['select 111 %d only' % row] * 2  # noqa: E731
    return ([
        'sleep 300', 'resize 1200 800',
        # File > Import..., once per file.
        'file ' + os.path.join(folder, 'Block.stl'), 'command %d' % IMPORT, 'sleep 300',
        'file ' + os.path.join(folder, 'Sprue.stl'), 'command %d' % IMPORT, 'sleep 300', 'echo @imported',
        'cells 111'] +
        # Entity > Type in the property bar: each row in turn (the rows keep their places).
        pick(0) + ['command %d' % CAVITY, 'sleep 100'] + pick(1) + ['command %d' % RUNNER, 'sleep 100',
        'echo @typed', 'cells 111',
        # Mesh > Set Entity...: the block red.
        'command 32820', 'modeless wait Set Entity',
        'modeless 129 mouse 1096 press left 30 7', 'modeless 129 mouse 1096 release left 30 7', 'sleep 100',
        'modeless 129 state 1034', 'color 0x%06X' % RED, 'modeless 129 click 1037', 'sleep 100',
        'modeless click 1', 'sleep 300',
        # Mesh > Set Mold...: a 20 mm sand box, its top (Forward) a gate plane at the sprue's top.
        'command 32823', 'modeless wait Set Mold', 'modeless click 1515', 'modeless click 1516',
        'modeless text 1527 20', 'modeless check 1526 1', 'modeless click 1', 'sleep 300',
        # Mesh > Build Uniform Mesh...: 5 mm cubes.
        'command 32953', 'wait Build Uniform Mesh', 'click 2020', 'text 1019 5', 'click 1',
        'wait Mesh Information', 'click 1', 'sleep 500', 'echo @meshed', 'cells 111',
        'treeselect 241 Forward(+z)', 'command 32800', 'sleep 300', 'geometry %d' % VIEW,
        'grabcontrol %d %s' % (VIEW, os.path.join(folder, 'mesh.png')),
        # Simulation > Basic Procedure > Material Setting...: the database's A356 for the block
        # (copied to the sprue), its resin-bonded sand for the mould.
        'command 32882', 'wait Material Setting', 'select 1096 0 only', 'click 1137', 'wait Material Selection',
        'treeselect 1001 Aluminum Alloy', 'sleep 100', 'select 1003 0', 'sleep 100', 'answer 1', 'click 1',
        'sleep 200', 'wait Material Setting', 'select 1096 2 only', 'click 1137', 'wait Material Selection',
        'treeselect 1001 Sand', 'sleep 100', 'select 1003 1', 'sleep 100', 'click 1', 'sleep 200',
        'wait Material Setting', 'echo @materials', 'cells 1096', 'click 1', 'sleep 300',
        # ... > Gravity Force...: on, along -z.
        'command 33029', 'wait Gravity Force', 'check 1990 1', 'choose 1903 -z', 'click 1', 'sleep 200',
        # ... > Gate Condition...: the sprue's top picked in the view; 50 cm/s at 700 C.
        'command 32897', 'modeless wait Gate Condition', 'keypress %d space' % VIEW] +
        click(381, 270) + ['echo @gate', 'modeless cells 1466',
        'modeless text 1734 50', 'modeless text 1730 700', 'modeless click 1051', 'modeless click 1', 'sleep 300',
        # ... > Set Instruments > Sensor...: one in the block, away from the sprue.
        'command 32908', 'modeless wait Sensor', 'modeless click 1152', 'wait Sensor Properties',
        'text 1566 Sensor01', 'text 1810 20,30,15', 'click 1', 'sleep 200', 'echo @sensors', 'modeless cells 1180',
        'modeless click 1', 'sleep 300',
        # ... > Heat Transfer Model...: the contacts as the materials give them.
        'command 32927', 'modeless 167 wait Heat Transfer Model', 'echo @contacts', 'modeless 167 cells 1393',
        'modeless 167 click 1', 'sleep 300',
        # Task Design, Solution Method, End/Output Condition (the end at 100 % filling).
        'command 32918', 'wait Task Design', 'click 1', 'sleep 200',
        'command 32888', 'wait Solution Method', 'click 1', 'sleep 200',
        'command 32889', 'wait End/Output Condition', 'click 1801', 'text 1449 100', 'click 1', 'sleep 200',
        'echo @saving', 'file ' + saved, 'command %d' % SAVE_AS, 'sleep 800', 'command %d' % RUN, 'sleep 500', 'end'])


def rows(log, start, end):
    """The cells of the list rows logged between two echoes, split."""
    return [[c.strip() for c in l.split(' ', 3)[3].split('|')] for l in between(log, start, end)
            if l.startswith('cells ')]


def reddish(p):
    return p[0] > 120 and p[0] > 3 * p[1] and p[0] > 3 * p[2]


class OwnCasting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.started = time.time()
        cls.dir = tempfile.mkdtemp(prefix='tn_owncasting_')
        cls.bin = program_copy(TNSETUP, cls.dir)
        cls.record = os.path.join(cls.dir, 'solver.args')
        solver_stub(os.path.join(cls.bin, 'tncompute'), cls.record, TNCOMPUTE)
        box_stl(os.path.join(cls.dir, 'Block.stl'), *BLOCK)
        box_stl(os.path.join(cls.dir, 'Sprue.stl'), *SPRUE)
        cls.saved = os.path.join(cls.dir, 'own', 'cast.gscx')
        os.makedirs(os.path.dirname(cls.saved))
        cls.setup_run, cls.log = run_program([os.path.join(cls.bin, 'tnsetup'), '-IGNORE_UPDATE'], cls.dir,
                                       walkthrough(cls.dir, cls.saved))
        cls.status = cls.wait_for_status(120)
        cls.result = os.path.join(os.path.dirname(cls.saved), 'cast_Res', 'cast.rltx')
        cls.view_picture = os.path.join(cls.dir, 'tnview.png')
        view_folder = os.path.join(cls.dir, 'tnview')
        os.makedirs(view_folder)
        cls.view_run, cls.view_log = run_program(
            [TNVIEW, cls.result, '-ignore_update'], view_folder,
            ['sleep 500', 'resize 1200 800', 'sleep 300', 'result final 0', 'sleep 300', 'title',
             'grab ' + cls.view_picture, 'end'], timeout=120)

    @classmethod
    def tearDownClass(cls):
        print('the walk-through took %.1f s' % (time.time() - cls.started), file=sys.stderr)
        if not os.environ.get('TN_KEEP'):
            shutil.rmtree(cls.dir)

    @classmethod
    def wait_for_status(cls, seconds):
        """The stub's "status N" line once the solver has ended (None: it never did)."""
        end = time.time() + seconds
        while time.time() < end:
            if os.path.exists(cls.record):
                with open(cls.record) as f:
                    done = [l for l in f.read().splitlines() if l.startswith('status ')]
                if done:
                    return done[0]
            time.sleep(0.2)
        return None

    def test_the_walkthrough_ran_by_its_ids(self):
        self.assertEqual(self.setup_run.returncode, 0, self.setup_run.stderr + '\n'.join(self.log))
        self.assertFalse([l for l in self.log if 'timeout' in l or 'refused' in l or l.startswith('no ')], self.log)
        # The one question: the block's material for the sprue as well (OK).
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message CAST Entity must have the same material properties.\\nDo you want to copy '
                          'the selected material to other CAST entity?'])
        imported = rows(self.log, '@imported', '@typed')
        self.assertEqual([(r[2], r[3], r[5]) for r in imported],
                         [('Block', 'NOTYPE', '100.00 x 60.00 x 30.00'), ('Sprue', 'NOTYPE', '20.00 x 20.00 x 50.00')])
        typed = rows(self.log, '@typed', '@meshed')
        self.assertEqual([(r[2], r[3]) for r in typed if len(r) == 12],
                         [('Block', 'CAST(CAVITY)'), ('Sprue', 'CAST(RUNNER)')])
        meshed = rows(self.log, '@meshed', '@materials')
        # Mesh counts of 5 mm cells: 20 x 12 x 6 and 4 x 4 x 10; the generated mould around them.
        self.assertEqual([(r[2], r[3], r[10]) for r in meshed],
                         [('Block', 'CAST(CAVITY)', '1440'), ('Sprue', 'CAST(RUNNER)', '160'),
                          ('Mold(Generated)', 'MOLD', '9600')])
        materials = rows(self.log, '@materials', '@gate')
        self.assertEqual([(r[1], r[3]) for r in materials],
                         [('Block', 'AlSi7Mg0.3 (A356)'), ('Sprue', 'AlSi7Mg0.3 (A356)'),
                          ('Mold(Generated)', 'Silica sand, resin-bonded'), ('Air', 'Air')])
        # The sprue's top, 20 x 20 mm, is the gate; the sensor stands in the block.
        self.assertEqual([r[1:4] for r in rows(self.log, '@gate', '@sensors')], [['Gate_1', 'z+', '400.000000']])
        self.assertEqual([r[1:] for r in rows(self.log, '@sensors', '@contacts')], [['Sensor01', 'CAST(CAVITY)']])
        contacts = {(r[1], r[2]) for r in rows(self.log, '@contacts', '@saving')}
        self.assertLessEqual({('Block', 'Mold(Generated)'), ('Sprue', 'Mold(Generated)')}, contacts)

    def test_the_grab_after_meshing_shows_the_red_block_around_the_sprue(self):
        w, h, px = pngread.read_png(os.path.join(self.dir, 'mesh.png'))
        red = [(x, y) for y in range(h) for x in range(w) if reddish(px[y][x])]
        self.assertGreater(len(red), 2000, 'no red block in the view')
        xs, ys = [p[0] for p in red], [p[1] for p in red]
        x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
        # Seen from above the block's outline is 100 : 60 and fitted in the middle of the view.
        self.assertAlmostEqual((x1 - x0) / (y1 - y0), 100 / 60, delta=0.06)
        self.assertAlmostEqual((x0 + x1) / 2, w / 2, delta=4)
        self.assertAlmostEqual((y0 + y1) / 2, h / 2, delta=4)
        self.assertGreater(x1 - x0, w / 5)
        # Red fills the outline but for the sprue's 20 x 20 in its middle (drawn in its own colour).
        self.assertAlmostEqual(len(red) / ((x1 - x0) * (y1 - y0)), 1 - 400 / 6000, delta=0.04)
        self.assertFalse(reddish(px[h // 2][w // 2]))

    def test_the_saved_project_holds_the_mesh_and_the_solver_completes(self):
        folder = os.path.dirname(self.saved)
        for ext in ('gscx', 'prpx', 'mshx'):
            self.assertTrue(os.path.exists(os.path.join(folder, 'cast.' + ext)), ext)
        mesh = tnresults.read_mesh(os.path.join(folder, 'cast.mshx'))
        self.assertEqual((mesh['ibar'], mesh['jbar'], mesh['kbar']), (28, 20, 20))
        names = {e['name']: e for e in mesh['entities'].values()}
        self.assertLessEqual({'Block', 'Sprue', 'Mold(Generated)'}, set(names))
        self.assertEqual(names['Block']['colour'] & 0xFFFFFF, RED)
        self.assertEqual(len(tnresults.cast_cells(mesh)), 1440 + 160)
        with open(self.record) as f:
            args = f.read().splitlines()
        self.assertIn(os.path.join(folder, 'cast.prpx'), args)
        out = ''
        if os.path.exists(self.record + '.out'):
            with open(self.record + '.out') as f:
                out = f.read()[-3000:]
        self.assertEqual(self.status, 'status 0', out)

    def test_tnview_opens_the_result(self):
        self.assertEqual(self.view_run.returncode, 0, self.view_run.stderr)
        self.assertEqual([l for l in self.view_log if l.startswith('message ') or 'refused' in l], [])
        # The title names the result (its folder shortened to fit).
        titles = [l for l in self.view_log if l.startswith('title ')]
        self.assertEqual(len(titles), 1, self.view_log)
        self.assertTrue(titles[0].endswith('/cast_Res/cast - tnview'), titles)
        # The filling-time colours over the model, right of the legend in the view.
        w, h, px = pngread.read_png(self.view_picture)
        coloured = sum(1 for y in range(150, 600) for x in range(300, 1000)
                       if max(px[y][x][:3]) - min(px[y][x][:3]) > 150)
        self.assertGreater(coloured, 5000)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
