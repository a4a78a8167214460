#!/usr/bin/env python3
"""tnmaterials as people run it: on a real X display with a window manager
(platform/ui/xsession.py), driven by real keys and clicks and started twice with one HOME: a user
database made through its dialogs, a material copied into it, pasted and deleted by the keys the
menus show. Its script (TN_UI_SCRIPT) reads back, between the keys, what they did.

Usage: tnmaterials_display_test.py <tnmaterials>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

TNMATERIALS = None
IDC_DB_NO_PASSWORD, IDC_DB_BROWSE, IDC_DB_TAB = 1050, 1055, 1066
ALUMINIUM = 7  # the general database's category of aluminium alloys
BARS = 44  # the menu bar and the row of toolbars below it, above the windows' tabs


def bars_of(picture):
    """The menu bar and toolbar row of a picture of the main window."""
    return picture.crop(0, 0, picture.width, BARS).rgb


def rect(line):
    return [int(v) for v in line.split()[2:6]]


# A result table the module reads (its values are numbers in their ranges) whose density is 0 in
# the mush, where the heat solve would divide by it.
MUSH_WITH_NO_DENSITY = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'units',
                                         'testdata', 'mush_with_no_density.dat')).read()


IDC_GRP_POINTS, IDC_GRP_GRAPH = 1037, 1040


class TnmaterialsOnADisplay(unittest.TestCase):
    def test_two_starts_by_keyboard_and_mouse(self):
        with xsession.XSession() as x:
            home = x.home('user')
            db = os.path.join(home, 'mine.tdb')
            argv = [TNMATERIALS, '-ignore_update']
            env = {'LC_ALL': 'C.UTF-8'}
            steps = [['ctlrect %d' % IDC_DB_BROWSE, 'ctlrect %d' % IDC_DB_NO_PASSWORD, 'ctlrect %d' % IDC_DB_TAB],
                     ['waitmain', 'title'],
                     ['activate General DataBase', 'select 1002 %d' % ALUMINIUM, 'select 1001 0', 'title'],
                     ['activate User DataBase', 'select 1002 %d' % ALUMINIUM, 'title', 'rows 1001'],
                     ['rows 1001'], ['select 1001 0'], ['waitmain', 'rows 1001'],
                     # the pasted material's properties, the module's dialogs up to its file chooser
                     ['rows 1001', 'select 1001 0', 'cmd 32775', 'wait Material Property', 'echo properties',
                      'rows 1007',
                      'click 1036', 'wait Kelvra Input Dialog', 'click 1027'],
                     ['wait Property Graph', 'click 1025', 'wait Apply...', 'click 1'],
                     ['wait Material Property', 'rows 1007', 'select 1007 0', 'click 1028', 'wait Edit Property',
                      'ctlrect %d' % IDC_GRP_POINTS, 'ctlrect %d' % IDC_GRP_GRAPH],
                     ['wait Edit Property', 'rows %d' % IDC_GRP_POINTS, 'click 1', 'wait Material Property',
                      'click 2', 'waitmain']]
            app = x.start(argv, home, script=['native'], steps=steps, env=env)
            win = x.wait_window(name='^tnmaterials$', pid=app.pid, program=app)
            first = x.wait_still(win, until=lambda p: p.ink() > 0.05)
            self.assertGreater(first.ink(), 0.05, 'the window is drawn')

            # ---- Ctrl+N: a user database made in its dialog, by the mouse and the keyboard ----
            x.key('ctrl+n', window=win)
            dialog = x.wait_window(name='^Create User Database$', pid=app.pid)
            browse, no_password, tab = (rect(l) for l in app.step())
            page = x.wait_still(dialog, box=(tab[0], tab[1] + 30, tab[2], tab[3] - 30),
                                until=lambda p: p.ink() > 0.05)
            self.assertGreater(page.ink(), 0.05, 'the Properties page shows its controls')
            x.click(dialog, browse[0] + browse[2] // 2, browse[1] + browse[3] // 2)
            chooser = x.wait_window(pid=app.pid, name='^Save As$')
            x.type(db, window=chooser)
            x.key('Return', window=chooser)
            x.wait_gone(chooser)
            x.click(dialog, no_password[0] + 6, no_password[1] + no_password[3] // 2)
            x.key('Return', window=dialog)
            self.assertEqual(app.step(), ['title User DataBase'])
            self.assertTrue(os.path.exists(db))

            # ---- the other shortcuts the menus show ----
            for key, title in [('ctrl+f', '^Search materials in'), ('ctrl+o', '^Open')]:
                x.key(key, window=win)
                opened = x.wait_window(name=title, pid=app.pid)
                x.key('Escape', window=opened)
                x.wait_gone(opened)
            self.assertEqual(app.step(), ['title General DataBase'])  # a material of it chosen
            x.key('ctrl+c', window=win)
            before = [l for l in app.step() if l.startswith('row ')]
            x.key('ctrl+v', window=win)
            pasted = [l for l in app.step() if l.startswith('row ')]
            self.assertEqual(len(pasted), len(before) + 1, 'Ctrl+C and Ctrl+V copy a material')
            app.step()
            x.key('Delete', window=win)
            confirm = x.wait_window(pid=app.pid, besides=[win])
            x.key('Return', window=confirm)
            self.assertEqual(len([l for l in app.step() if l.startswith('row ')]), len(before), 'Del deletes it')

            # ---- computed properties the solver could not use: refused in a box that names the
            # material, the curve and the point; the material keeps what it had ----
            table = os.path.join(home, 'mush.out')
            with open(table, 'w') as f:
                f.write(MUSH_WITH_NO_DENSITY)
            x.key('ctrl+v', window=win)
            lines = app.step()
            materials, properties = lines[:lines.index('properties')], lines[lines.index('properties') + 1:]
            self.assertEqual(len([l for l in materials if l.startswith('row ')]), len(before) + 1, 'pasted again')
            properties = [l for l in properties if l.startswith('row ')]
            self.assertTrue(properties, lines)
            chooser = x.wait_window(pid=app.pid, name='^Open')
            x.type(table, window=chooser)
            x.key('Return', window=chooser)
            x.wait_gone(chooser)
            app.step()
            message = app.wait_log('^message The computed properties were not applied')
            self.assertIn('the material is as it was.', message)
            self.assertRegex(message, r'Material "[^"]+": Density, point \d+ \(596.85 C\): 0 kg/m3 is not above 0 kg/m3')
            box = x.wait_window(pid=app.pid, name='^tnmaterials$', besides=[win])
            shown = x.wait_still(box)
            self.assertGreater(shown.ink(), 0.02, 'the box is drawn')
            x.key('Return', window=box)
            x.wait_gone(box)
            lines = app.step()
            after = [l for l in lines if l.startswith('row ')]
            self.assertEqual(after, properties, 'the material as it was')

            # ---- a density typed in the property's graph that no material has: refused by name,
            # the stored point shown again ----
            points = rect(next(l for l in lines if l.startswith('ctlrect %d ' % IDC_GRP_POINTS)))
            plot = rect(next(l for l in lines if l.startswith('ctlrect %d ' % IDC_GRP_GRAPH)))
            graph = x.wait_window(pid=app.pid, name='^Edit Property$')
            before = x.wait_still(graph, box=plot)
            x.click(graph, points[0] + 120, points[1] + 30, double=True)
            x.key('ctrl+a', window=graph)
            x.type('-5', window=graph)
            x.key('Return', window=graph)
            message = app.wait_log('^message Density: the point was not written')
            self.assertIn('the value -5 is not above 0.', message)
            box = x.wait_window(pid=app.pid, name='^tnmaterials$', besides=[win])
            x.key('Return', window=box)
            x.wait_gone(box)
            shown = x.wait_still(graph, box=plot)
            self.assertGreater(shown.ink(), 0.05, 'the graph is drawn')
            self.assertEqual(shown.rgb, before.rgb, 'the stored curve drawn again')
            rows = [l for l in app.step() if l.startswith('row ')]
            self.assertTrue(rows and not any(' -5' in l for l in rows), rows)

            # ---- the layout: the toolbar closed from the View menu ----
            x.key('alt+v', 't', window=win)
            bars = x.wait_still(win, until=lambda p: bars_of(p) != bars_of(first))
            self.assertTrue(bars_of(bars) != bars_of(first))
            x.key('alt+f', 'x', window=win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('Ambiguous', app.stderr())

            # ---- second start, same HOME: up, drawn, the toolbar still closed ----
            app = x.start(argv, home, env=env)
            win = x.wait_window(name='^tnmaterials$', pid=app.pid, program=app)
            again = x.wait_still(win, until=lambda p: bars_of(p) == bars_of(bars))
            self.assertGreater(again.ink(), 0.05, 'the window is drawn')
            self.assertTrue(bars_of(again) == bars_of(bars), 'the toolbar stays closed')
            x.close_box(win)
            self.assertEqual(app.wait(30), 0, app.stderr())


if __name__ == '__main__':
    TNMATERIALS = os.path.abspath(sys.argv[1])
    del sys.argv[1:2]
    unittest.main(verbosity=2)
