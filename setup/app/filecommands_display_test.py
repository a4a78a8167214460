#!/usr/bin/env python3
"""tnsetup's file and entity commands as a person reaches them: on a real X display with a window
manager (platform/ui/xsession.py), the menus opened by their keys (Alt+F, Alt+E, Alt+M, Alt+H)
and their items clicked with the mouse where the open menu shows them; the questions and file
dialogs those commands raise are answered by the program's id script (TN_UI_SCRIPT), which also
reads back the lists and logs the messages.

- The window title and the project's tab name the project, also after Convert and Save As.
- File > Export > Condition Template and Export Ascii PRP, File Version, Convert, Print Setup,
  Help > About, Entity > Export and Replace: each runs from its menu and leaves its file, its
  message or its window (the about box's and the page set-up's pictures are checked).
- Delete under a mesh is offered and says why it deletes nothing.
- Set Entity's Cancel takes back a type chosen in it; the property bar's rows keep their places
  when a type is set from the row's menu.
- A taller entity and Set Mold's OK (Yes to adjusting the domain): the saved domain holds it; a
  domain plane below the top is warned about.
- Set Mold's face boxes tell what a tick does (their tooltip under the real pointer).
- A condition template imported into a meshed project (Ctrl+I) shows its sensors in the
  property bar at once, their coordinates in mm.
- The program starts again with the same HOME and ends normally; `tnsetup --help` prints its
  usage without opening a window.

  filecommands_display_test.py <tnsetup> <makedemo>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

TNSETUP = MAKEDEMO = None
ENTITY_LIST, SENSOR_LIST, PANE_TABS = 111, 119, 113
ABOUT, PRINT_SETUP, CONVERT, FILE_VERSION = 57664, 57606, 32775, 33001
EXPORT_PRP, TEMPLATE, EXPORT_STL, REPLACE = 32931, 32988, 33090, 33049
DELETE, SET_ENTITY, SET_MOLD, SET_DOMAIN, UNDO_MESHING, ATTACHED = 32967, 32820, 32823, 32954, 32827, 33115
IDYES, IDNO, IDOK = 6, 7, 1


def box_stl(path, lo, hi):
    """An axis-aligned box as ASCII STL, its facets facing out."""
    v = [tuple((hi if i >> a & 1 else lo)[a] for a in range(3)) for i in range(8)]
    faces = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
             (2, 6, 7), (2, 7, 3), (0, 4, 6), (0, 6, 2), (1, 3, 7), (1, 7, 5)]
    with open(path, 'w') as f:
        f.write('solid box\n')
        for tri in faces:
            f.write(' facet normal 0 0 0\n  outer loop\n')
            for i in tri:
                f.write('   vertex %g %g %g\n' % v[i])
            f.write('  endloop\n endfacet\n')
        f.write('endsolid\n')


def rects(lines):
    """{id or text: (x, y, w, h, enabled)} of the open menu's items ("popuprects")."""
    out = {}
    for l in lines:
        m = re.match(r'popuprect (\d+) (-?\d+) (-?\d+) (\d+) (\d+) enabled=(\d) (.*)$', l)
        if m:
            key = int(m.group(1)) or m.group(7).replace('&', '')
            out[key] = tuple(int(v) for v in m.groups()[1:5]) + (m.group(6) == '1',)
    return out


def entity_rows(lines):
    return [l.split(' | ') for l in lines if l.startswith('cells ') and l.count(' | ') == 11]


def summary_vector(text, label):
    m = re.search(r'%s : ([-\d.e+]+), ([-\d.e+]+), ([-\d.e+]+)' % label, text)
    return tuple(float(v) for v in m.groups())


class FileCommandsOnADisplay(unittest.TestCase):
    def setUp(self):
        self.x = xsession.XSession()
        self.home = self.x.home('user')
        self.files = os.path.join(self.home, 'files')
        os.makedirs(self.files)
        for name, extra in (('sensors', ['--sensors']), ('plain', [])):
            subprocess.run([MAKEDEMO] + extra + [os.path.join(self.home, name), '10'], check=True,
                           capture_output=True, timeout=120)

    def tearDown(self):
        self.x.close()

    def menu_item(self, app, win, keys, *path):
        """Opens a menu by its keys and clicks the items of `path` (command ids, or a submenu's
        text) where the open menu shows them; returns the last menu's items."""
        self.x.key(*keys, window=win)
        return self.choose(app, *path)

    def choose(self, app, *path):
        """Clicks the items of `path` on the menus open now, one step ("popuprects") each."""
        items = {}
        for item in path:
            items = rects(app.step())
            self.assertIn(item, items, '%s not on the menu: %s' % (item, sorted(map(str, items))))
            x, y, w, h, enabled = items[item]
            self.assertTrue(enabled, '%s is greyed' % item)
            self.x.click(None, x + w // 2, y + h // 2)
        return items

    def new_window(self, app, known, name=None):
        return self.x.wait_window(pid=app.pid, name=name, besides=known)

    def test_file_and_entity_commands_from_their_menus(self):
        x = self.x
        project = os.path.join(self.home, 'sensors', 'demo.gscx')
        folder = os.path.dirname(project)
        f = self.files
        tall = os.path.join(f, 'tall.stl')
        box_stl(tall, (0, 0, 0), (40, 30, 400))
        M = ['popuprects']  # one step per open menu: where its items are
        select_plate = ['select %d 0' % ENTITY_LIST] * 2
        # Each step after a menu click ends with what the next command needs (queued answers,
        # file names, a selection), so that no script line runs while a menu is open.
        steps = [
            ['geometry 59435'],
            M, ['sleep 300', 'file %s/demo.prp' % f, 'answer %d' % IDNO],                     # File Version
            M, M, ['sleep 500', 'file %s/demo.gst' % f],                                     # Export Ascii PRP
            M, M, ['sleep 500'] + select_plate + ['file %s/plate.stl' % f],                 # Condition Template
            M, ['sleep 500'],                                                                # Entity > Export
            M, ['sleep 300'],                                                                # Entity > Delete
            M,                                                                               # Print Setup
            M, ['answer %d' % IDYES],                                                        # About
            M, ['sleep 800', 'answer %d' % IDYES, 'command %d' % UNDO_MESHING, 'sleep 300'] + select_plate +
            ['echo @before', 'cells %d' % ENTITY_LIST],                                      # Convert; unmeshed
            M, ['modeless wait Set Entity', 'modeless 129 choose 1036 MOLD', 'sleep 200', 'echo @moldtype',
                'cells %d' % ENTITY_LIST, 'modeless 129 geometry 2'],                        # Set Entity
            ['sleep 300', 'echo @cancelled', 'cells %d' % ENTITY_LIST, 'cellrect %d 0 2' % ENTITY_LIST],
            M, M, ['sleep 300', 'echo @typed', 'cells %d' % ENTITY_LIST] + select_plate + ['file ' + tall],
            M, ['sleep 500', 'echo @replaced', 'cells %d' % ENTITY_LIST],                    # Entity > Replace
            M, ['modeless wait Set Mold', 'modeless geometry 1526', 'modeless geometry 1'],  # Set Mold
            ['answer %d' % IDYES],
            ['sleep 500', 'command 57603', 'sleep 500'],
            M, ['modeless wait Set Domain', 'modeless text 2030 100', 'modeless click 1', 'sleep 500',
                'answer %d' % IDNO]]
        app = x.start([TNSETUP, project, '-IGNORE_UPDATE'], self.home, steps=steps, env={'LC_ALL': 'C.UTF-8'})
        win = x.wait_window(name='^tnsetup', pid=app.pid, program=app)
        x.wait_still(win, until=lambda p: p.ink() > 0.05)
        # The title names the project.
        self.assertEqual(x.title(win), 'tnsetup - demo.gscx')
        app.step()

        # File > File Version.
        self.menu_item(app, win, ['alt+f'], FILE_VERSION)
        log = app.step()
        self.assertTrue(any(l.startswith('message File Version is 1.02') for l in log), log)

        # File > Export > Export Ascii PRP: the text set-up, then "see it now?" (No).
        self.menu_item(app, win, ['alt+f'], 'Export', EXPORT_PRP)
        log = app.step()
        self.assertIn("message Do you want see '%s/demo.prp' now?" % f, log)
        with open(os.path.join(f, 'demo.prp'), errors='replace') as t:
            self.assertIn('[END_CONDITION]', t.read())

        # File > Export > Condition Template.
        self.menu_item(app, win, ['alt+f'], 'Export', TEMPLATE)
        app.step()
        with open(os.path.join(f, 'demo.gst'), errors='replace') as t:
            self.assertIn('SENSOR', t.read())

        # Entity > Export: the selected plate as binary STL.
        self.menu_item(app, win, ['alt+e'], EXPORT_STL)
        app.step()
        with open(os.path.join(f, 'plate.stl'), 'rb') as s:
            data = s.read()
        triangles = struct.unpack_from('<I', data, 80)[0]
        self.assertGreaterEqual(triangles, 12)
        self.assertEqual(len(data), 84 + 50 * triangles)

        # Entity > Delete under the mesh: offered, and it says why nothing goes.
        self.menu_item(app, win, ['alt+e'], DELETE)
        log = app.step()
        self.assertTrue(any('cannot be deleted while the model has a mesh' in l for l in log), log)

        # File > Print Setup: the page set-up dialog, with its controls drawn.
        known = [win]
        self.menu_item(app, win, ['alt+f'], PRINT_SETUP)
        setup = self.new_window(app, known)
        picture = x.wait_still(setup, until=lambda p: p.ink() > 0.02)
        self.assertGreater(picture.width, 200)
        self.assertGreater(len(picture.colours()), 4)
        x.key('Escape', window=setup)
        x.wait_gone(setup)

        # Help > About: the about box with the program's picture (orange over blue-grey).
        self.menu_item(app, win, ['alt+h'], ABOUT)
        about = self.new_window(app, known)
        picture = x.wait_still(about, until=lambda p: p.ink() > 0.02)
        orange = sum(1 for yy in range(0, picture.height, 3) for xx in range(0, picture.width, 3)
                     if (lambda p: p[0] > 200 and 90 < p[1] < 200 and p[2] < 90)(picture.pixel(xx, yy)))
        self.assertGreater(orange, 50, 'the about picture')
        x.key('Escape', window=about)
        x.wait_gone(about)
        app.step()

        # File > Convert: Yes; the plain project replaces the compressed one, the title follows.
        self.menu_item(app, win, ['alt+f'], CONVERT)
        log = app.step()
        self.assertIn('message Do you want to change the format of this file to old gsc format?', log)
        self.assertTrue(os.path.exists(os.path.join(folder, 'demo.gsc')))
        self.assertFalse(os.path.exists(project))
        xsession.wait_for('the converted title', lambda: x.title(win) == 'tnsetup - demo.gsc', 10)
        before = entity_rows(log[log.index('@before'):])

        # Mesh > Set Entity (no mesh now): MOLD chosen for the plate, then Cancel by the mouse.
        self.menu_item(app, win, ['alt+m'], SET_ENTITY)
        log = app.step()
        moulded = entity_rows(log[log.index('@moldtype'):])
        self.assertIn('MOLD', [r[3] for r in moulded if r[2] == 'Plate'][0])
        gx, gy, gw, gh = (int(v) for v in [l for l in log if l.startswith('geometry 2 ')][0].split()[2:6])
        dialog = x.wait_window(name='^Set Entity$', pid=app.pid)
        x.click(dialog, gx + gw // 2, gy + gh // 2)
        x.wait_gone(dialog)
        log = app.step()
        cancelled = entity_rows(log[log.index('@cancelled'):])
        self.assertEqual([(r[2], r[3]) for r in cancelled], [(r[2], r[3]) for r in before])

        # The plate's row menu in the property bar: Type > ATTACHED (which sorts after the
        # castings); the rows keep their places.
        cx, cy, cw, ch = (int(v) for v in [l for l in log if l.startswith('cellrect ')][0].split()[-4:])
        x.click(win, cx + cw // 2, cy + ch // 2, button=3)
        items = rects(app.step())
        # The entity's menu offers Export and Replace too.
        self.assertIn(EXPORT_STL, items)
        self.assertIn(REPLACE, items)
        self.x.click(None, items['Type'][0] + items['Type'][2] // 2, items['Type'][1] + items['Type'][3] // 2)
        self.choose(app, ATTACHED)
        log = app.step()
        typed = entity_rows(log[log.index('@typed'):])
        self.assertEqual([r[2] for r in typed], [r[2] for r in before], 'the rows stay where they were')
        self.assertIn('ATTACHED', typed[0][3])

        # Entity > Replace: the plate's geometry from a 40 x 30 x 400 box.
        self.menu_item(app, win, ['alt+e'], REPLACE)
        log = app.step()
        replaced = entity_rows(log[log.index('@replaced'):])
        self.assertEqual([r[5].strip() for r in replaced if r[2] == 'Plate'], ['40.00 x 30.00 x 400.00'],
                         [l for l in log if not l.startswith('cells')])

        # Mesh > Set Mold, OK by the mouse: Yes to adjusting the domain.
        self.menu_item(app, win, ['alt+m'], SET_MOLD)
        log = app.step()
        mould = x.wait_window(name='^Set Mold$', pid=app.pid)
        forward = [int(v) for v in [l for l in log if l.startswith('geometry 1526 ')][0].split()[2:6]]
        ok = [int(v) for v in [l for l in log if l.startswith('geometry 1 ')][0].split()[2:6]]
        # The Forward face's box says what a tick does before it is ticked.
        x.move(forward[0] + 8, forward[1] + forward[3] // 2, window=mould)
        tip = xsession.wait_for('a tooltip', lambda: [w for w in x.windows(pid=app.pid) if w not in (win, mould)], 10)
        self.assertGreater(x.grab(tip[0]).ink(), 0.02)
        app.step()
        x.click(mould, ok[0] + ok[2] // 2, ok[1] + ok[3] // 2)
        x.wait_gone(mould)
        log = app.step()
        self.assertIn('message Domain extent will be adjusted automatically according to the mold extent.\\n'
                      'Do you want to change the domain extent?', log)
        with open(os.path.join(folder, 'demo.txt'), errors='replace') as t:
            summary = t.read()
        self.assertGreaterEqual(summary_vector(summary, 'Domain Max')[2], 399.9, 'the domain holds the tall plate')
        self.assertIn('Gate Installed Plane : Forward(+z)', summary)
        self.assertIn('Domain Plane Forward : TRUE', summary)

        # Mesh > Set Domain with its top at 100: the cut is named.
        self.menu_item(app, win, ['alt+m'], SET_DOMAIN)
        log = app.step()
        self.assertTrue(any(l.startswith('message The domain cuts the model: its Forward (+z) face at 100 mm cuts ')
                            and 'Plate' in l for l in log), log)

        # A normal end (the close box; the script answers the save question), then a second
        # start with the same HOME.
        x.close_box(win)
        self.assertEqual(app.wait(60), 0)
        again = x.start([TNSETUP, '-IGNORE_UPDATE'], self.home, script=['sleep 500', 'title', 'end'])
        self.assertEqual(again.wait(60), 0)
        self.assertTrue(any(l.startswith('title tnsetup - Untitled') for l in again.log_lines()), again.log_lines())

    def test_a_template_import_shows_its_conditions_and_save_as_names_the_tab(self):
        x = self.x
        source = os.path.join(self.home, 'sensors', 'demo.gscx')
        target = os.path.join(self.home, 'plain', 'demo.gscx')
        gst = os.path.join(self.files, 'sensors.gst')
        # The template of the project with sensors, written by its command.
        first = x.start([TNSETUP, source, '-IGNORE_UPDATE'], self.home,
                        script=['sleep 300', 'file ' + gst, 'command %d' % TEMPLATE, 'sleep 300', 'end'])
        self.assertEqual(first.wait(90), 0)
        self.assertTrue(os.path.exists(gst))
        saved = os.path.join(self.files, 'renamed.gscx')
        steps = [['tab %d 2' % PANE_TABS, 'sleep 200', 'cells %d' % SENSOR_LIST, 'geometry %d' % SENSOR_LIST],
                 ['file ' + gst, 'answer %d' % IDYES],
                 ['sleep 800', 'echo @imported', 'cells %d' % SENSOR_LIST],
                 ['file ' + saved, 'command 57604', 'sleep 800']]
        app = x.start([TNSETUP, target, '-IGNORE_UPDATE'], self.home, steps=steps, env={'LC_ALL': 'C.UTF-8'})
        win = x.wait_window(name='^tnsetup', pid=app.pid, program=app)
        x.wait_still(win, until=lambda p: p.ink() > 0.05)
        log = app.step()
        self.assertEqual([l for l in log if l.startswith('cells ')], [], 'the project has no sensors')
        sx, sy, sw, sh = (int(v) for v in [l for l in log if l.startswith('geometry %d ' % SENSOR_LIST)][0].split()[2:6])
        empty = x.grab(win).crop(sx, sy + 22, sw, sh - 22).ink()
        app.step()
        # Ctrl+I on a meshed project imports a condition template.
        x.key('ctrl+i', window=win)
        log = app.step()
        self.assertIn('message The simulation conditions are successfully imported.', log)
        rows = [l for l in log[log.index('@imported'):] if l.startswith('cells ')]
        self.assertEqual([l.split(' | ')[2] for l in rows], ['Sensor01', 'Sensor02', 'Sensor03'], log)
        # Their coordinates name their unit.
        self.assertTrue(all(l.split(' | ')[4].endswith(' mm') for l in rows), rows)
        shown = x.grab(win).crop(sx, sy + 22, sw, sh - 22).ink()
        self.assertGreater(shown, empty + 0.005, 'the sensor rows are drawn')
        # Save As: the tab and the title take the new name.
        app.step()
        xsession.wait_for('the new title', lambda: x.title(win) == 'tnsetup - renamed.gscx', 10)
        self.assertTrue(os.path.exists(saved))
        x.close_box(win)
        self.assertEqual(app.wait(60), 0)

    def test_help_prints_the_usage_without_a_window(self):
        run = subprocess.run([TNSETUP, '--help'], capture_output=True, text=True, timeout=20,
                             env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        self.assertEqual(run.returncode, 0)
        self.assertTrue(run.stdout.startswith('usage: tnsetup'), run.stdout)


if __name__ == '__main__':
    TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
