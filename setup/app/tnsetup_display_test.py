#!/usr/bin/env python3
"""tnsetup as people run it: on a real X display with a window manager (platform/ui/xsession.py),
on a small demo project, driven by real keys and clicks and started twice with one HOME. Its
script (TN_UI_SCRIPT) reads back, between the keys, what they did, and where the tabs are.

  tnsetup_display_test.py <tnsetup> <makedemo>
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

TNSETUP = MAKEDEMO = None
VIEWPOINT_PANE = 59436
PROPERTY_PANE = 59435  # the model's lists behind a bare tab strip
VIEW = 0xE900  # the first pane of a project window
ENTITY_LIST = 111
PERSPECTIVE, ISOMETRIC, GEOMETRY, MESH = '32801', '32802', '32822', '32800'
APPLY = 12321
# The material dialog's entity list, property list, source and "&Database" button.
MATERIAL_ENTITIES, MATERIAL_PROPERTIES, MATERIAL_SOURCE, MATERIAL_DATABASE = 1096, 1322, 1747, 1137
# A result table the property module reads (its values are numbers in their ranges) whose
# density is 0 in the mush, where the heat solve would divide by it.
MUSH_WITH_NO_DENSITY = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'units',
                                         'testdata', 'mush_with_no_density.dat')).read()
# Dialogs whose tabs are also gone through backwards and by Ctrl+PgDn/PgUp: a bare tab strip
# (each tab shows some of the dialog's own controls) and a sheet, both of more than two tabs.
EVERY_TAB_KEY = ('Cyclic Casting', 'Preference')
HEAT_ONLY = 1590  # the Analysis Type page's "Heat/Solidification Only (No Fluid)"
HEAT_TRANSFER = 167  # the heat transfer dialog's resource id

# The dialogs with pages under tabs (property sheets, tabbed dialogs, dialogs with a tab strip)
# that the demo project opens, by command: the title and the tabs (or how many there are).
TABBED = [
    (32778, 'Preference', ['Color', 'Entity Color', 'Unit', 'Database', 'Misc.']),
    (32918, 'Task Design', ['Target Process', 'Analysis Type']),
    (32888, 'Solution Method', ['Mold Filling', 'Heat/Solidification']),
    (32889, 'End/Output Condition', [' End Condition ', ' Output Condition ']),
    (32926, 'Initial and Domain Boundary Condition', [' Initial Condition ', ' Domain Boundary Condition ']),
    (32922, 'Fluid Flow Model', ['Surface Tension', 'Turbulence']),
    (33069, 'Shot-Sleeve', [' Sleeve ', ' Melt-Charging ', ' Shot ', ' Plunger ']),
    (32924, 'Microstructure Model', ['Deterministic Model', 'Parametric Model']),
    (33103, 'Large Casting', ['Fast Flow', 'Additional Pouring']),
    (33150, 'Centrifugal Casting', ['General', 'Advanced']),
    (33055, 'Cyclic Casting', 3),
    (33029, 'Gravity Force', 1),
    (32909, 'Shrinkage Model', 1),
    (33082, 'Oxide/Inclusion Model', 1),
    (33191, 'Gas Entrapment', 1),
    (33096, 'Dynamic Viscosity', 1),
    (33098, 'Back Pressure', 1),
    (33030, 'Gravity Tilting', 1),
    (33160, 'Particle Tracing', 1),
    (33172, 'Mold Erosion', 1),
    (33173, 'Flow Tracking', 1),
    (33186, 'Core Gas', 1),
    (61678, 'Misrun', 1),
    (33044, 'Segregation Model', 1),
    (32882, 'Material Setting', 1),
]


def checks(lines, *ids):
    """The check marks of menu commands, from the script's "menus" lines."""
    marks = {l.split()[1]: l.split()[3] == 'checked=1' for l in lines if l.startswith('menu ')}
    return tuple(marks[i] for i in ids)


class TnsetupOnADisplay(unittest.TestCase):
    def check_pages(self, x, lines, title, tabs, app, command=None):
        """The dialog `title` (its tab strip in the script's `lines`; None: logged by the next
        step, once the dialog shows): each page, chosen by Ctrl+Tab and by a click on its tab,
        shows its controls; Escape closes it."""
        dialog = x.wait_window(name='^%s$' % title.replace('/', '.'), pid=app.pid)
        strip = xsession.TabStrip(lines if lines is not None else app.step())
        if isinstance(tabs, int):
            self.assertEqual(len(strip.tabs), tabs, title)
        else:
            self.assertEqual([t[4] for t in strip.tabs], tabs, title)
        # Every tab strip, a bare one as a sheet's, by the mouse and by the keyboard wherever
        # the focus is in the dialog.
        x.check_tab_pages(self, dialog, strip, title, every_key=title in EVERY_TAB_KEY)
        if command == 32918:
            # A new project can be set to compute solidification: the radio button of the
            # Analysis Type page, clicked, enables Apply.
            tx, ty, tw, th, _ = strip.tabs[1]
            x.click(dialog, tx + tw // 2, ty + th // 2)
            gx, gy, gw, gh = (int(v) for v in app.step()[0].split()[2:6])
            x.click(dialog, gx + 8, gy + gh // 2)
            self.assertIn('enabled=1', app.step()[0], 'Apply follows the choice')
        x.key('Escape', window=dialog)
        x.wait_gone(dialog)

    def test_two_starts_by_keyboard_and_mouse(self):
        with xsession.XSession() as x:
            home = x.home('user')
            demo = os.path.join(home, 'demo')
            subprocess.run([MAKEDEMO, demo, '10'], check=True, capture_output=True, timeout=120)
            project = os.path.join(demo, 'demo.gscx')
            argv = [TNSETUP, project, '-IGNORE_UPDATE']
            env = {'LC_ALL': 'C.UTF-8'}
            view_keys = ['alt+i', 'alt+p', 'shift+m', 'shift+g']
            steps = ([['geometry %d' % VIEW]] + [['menus'] for _ in view_keys] + [['clipboard']] +
                     [['pane %d' % VIEWPOINT_PANE], ['pane %d' % VIEWPOINT_PANE]] +
                     [['pane %d' % PROPERTY_PANE, 'cellrect %d 0 2' % ENTITY_LIST]])
            for command, title, tabs in TABBED:
                steps.append(['command %d' % command, 'wait ' + title, 'tabs'])
                if command == 32918:
                    steps += [['geometry %d' % HEAT_ONLY], ['state %d' % APPLY]]
            # An entity's property sheet by a double click on its row; the modeless heat
            # transfer dialog.
            steps += [['cellrect %d 0 2' % ENTITY_LIST], ["wait Plate's Properties", 'tabs'],
                      ['command 32927'], ['modeless %d tabs' % HEAT_TRANSFER]]
            # Computed properties the solver could not use, applied from the property module: the
            # material's properties, then the module's dialogs up to its file chooser.
            steps += [['command 32882', 'wait Material Setting', 'select %d 0' % MATERIAL_ENTITIES,
                       'cells %d' % MATERIAL_PROPERTIES, 'choose %d KELVRA Module' % MATERIAL_SOURCE,
                       'click %d' % MATERIAL_DATABASE, 'wait Kelvra Input Dialog', 'click 1027'],
                      ['wait Property Graph', 'click 1025', 'wait Apply...', 'click 1'],
                      ['wait Material Setting', 'cells %d' % MATERIAL_PROPERTIES]]
            steps.append(['rows %d' % ENTITY_LIST])
            app = x.start(argv, home, script=['native'], steps=steps, env=env)
            win = x.wait_window(name='^tnsetup( - .*)?$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            place = [int(v) for v in app.step()[0].split()[2:6]]

            def view(until=None):
                return x.wait_still(win, box=place, until=until)

            def changed(before):
                """The view, once it shows something else than `before`: whether it did."""
                return view(lambda p: p.rgb != before.rgb).rgb != before.rgb

            def shows(picture):
                return view(lambda p: p.rgb == picture.rgb).rgb == picture.rgb
            # The view takes the keys it names once a click has given it the focus.
            x.click(win, place[0] + place[2] // 2, place[1] + place[3] // 4)
            fit = view()

            # ---- every shortcut the menus show ----
            for key, marks in zip(view_keys, [(False, True), (True, False), (False, True), (True, False)]):
                x.key(key, window=win)
                ids = (PERSPECTIVE, ISOMETRIC) if key.startswith('alt') else (GEOMETRY, MESH)
                self.assertEqual(checks(app.step(), *ids), marks, key)
            self.assertTrue(shows(fit))
            for key, what in [('alt+l', 'turns left'), ('alt+r', 'turns right'), ('Next', 'zooms in'),
                              ('Prior', 'zooms out'), ('v', 'goes back to the view before'),
                              ('alt+l', 'turns left')]:
                before = view()
                x.key(key, window=win)
                self.assertTrue(changed(before), '%s %s' % (key, what))
            x.key('r', window=win)
            self.assertTrue(shows(fit), 'R resets the view')
            x.key('Next', window=win)
            self.assertTrue(changed(fit))
            x.key('f', window=win)
            self.assertTrue(shows(fit), 'F fits the model to the window')
            # C, then a rectangle dragged with the mouse: the view zooms into it.
            vx, vy, vw, vh = place
            x.key('c', window=win)
            x.drag(win, (vx + vw * 40 // 100, vy + vh * 40 // 100), (vx + vw * 60 // 100, vy + vh * 60 // 100))
            self.assertTrue(changed(fit), 'C zooms into a window drawn with the mouse')
            x.key('r', window=win)
            # Q: the next click picks the rotation centre; W puts it back.
            x.key('q', window=win)
            x.click(win, vx + vw // 2, vy + vh // 2)
            x.key('w', window=win)
            x.key('ctrl+c', window=win)
            self.assertRegex(app.step()[0], r'^clipboard image=[1-9]\d*x[1-9]', 'Ctrl+C copies the view')
            for key in ['ctrl+o', 'ctrl+i']:
                x.key(key, window=win)
                opened = x.wait_window(name='^(Open|Import)', pid=app.pid)
                x.key('Escape', window=opened)
                x.wait_gone(opened)
            before = os.stat(project).st_mtime_ns
            x.key('ctrl+s', window=win)
            xsession.wait_for('Ctrl+S to save', lambda: os.stat(project).st_mtime_ns != before, 10)

            # ---- the layout: the Viewpoint pane closed by its close box ----
            pane = app.step()[0].split()
            self.assertEqual(pane[2], 'visible=1', pane)
            cx, cy, cw, ch = (int(v) for v in pane[-4:])
            x.click(win, cx + cw // 2, cy + ch // 2)
            self.assertIn('visible=0', app.step()[0])

            # ---- the Property pane's bare tab strip by the keys, the focus in its entity list ----
            lines = app.step()
            px, py, pw, ph = (int(v) for v in lines[0].split()[4:8])
            cx, cy, cw, ch = (int(v) for v in lines[1].split()[2:6])
            x.click(win, cx + cw // 2, cy + ch // 2)
            seen = [x.wait_still(win, box=(px, py, pw, ph))]
            for key in ('ctrl+Tab', 'ctrl+Next'):
                x.key(key, window=win)
                seen.append(x.wait_still(win, box=(px, py, pw, ph), until=lambda p: p.rgb != seen[-1].rgb))
                self.assertTrue(seen[-1].rgb != seen[-2].rgb, 'Property pane: %s shows the next tab' % key)
            for key, back_to in (('ctrl+Prior', 1), ('ctrl+shift+Tab', 0)):
                x.key(key, window=win)
                shown = x.wait_still(win, box=(px, py, pw, ph), until=lambda p: p.rgb == seen[back_to].rgb)
                nearest = max(range(len(seen)), key=lambda i: shown.likeness(seen[i]))
                self.assertEqual(nearest, back_to, 'Property pane: %s shows the tab before' % key)

            # ---- every tabbed dialog: each page shows its controls, chosen by keys and clicks ----
            for command, title, tabs in TABBED:
                self.check_pages(x, app.step(), title, tabs, app, command)

            cx, cy, cw, ch = (int(v) for v in app.step()[0].split()[2:6])
            x.click(win, cx + cw // 2, cy + ch // 2, double=True)
            self.check_pages(x, app.step(), "Plate's Properties", ['General', 'IC'], app)
            app.step()
            self.check_pages(x, None, 'Heat Transfer Model', [' Heat Transfer Coeff. ', ' Coating Layer '], app)

            # ---- computed properties the solver could not use: refused in a box naming the
            # material, the curve and the point; the material keeps what it had ----
            table = os.path.join(home, 'mush.out')
            with open(table, 'w') as f:
                f.write(MUSH_WITH_NO_DENSITY)
            properties = [l for l in app.step() if l.startswith('cells ')]
            self.assertTrue(properties)
            dialog = x.wait_window(name='^Material Setting$', pid=app.pid)
            chooser = x.wait_window(pid=app.pid, name='^Open')
            x.type(table, window=chooser)
            x.key('Return', window=chooser)
            x.wait_gone(chooser)
            graph = x.wait_window(name='^Property Graph$', pid=app.pid)
            x.activate(graph)
            app.step()
            message = app.wait_log('^message The curves were not applied')
            self.assertRegex(message, r'Material "[^"]+": Density, point \d+ \(596.85 C\): 0 kg/m3 is not above 0 kg/m3')
            box = x.wait_window(name='^tnsetup$', pid=app.pid, besides=[win])
            self.assertGreater(x.wait_still(box).ink(), 0.02, 'the box is drawn')
            x.key('Return', window=box)
            x.wait_gone(box)
            x.close_box(graph)
            x.wait_gone(graph)
            self.assertEqual([l for l in app.step() if l.startswith('cells ')], properties, 'the material as it was')
            x.key('Escape', window=dialog)
            x.wait_gone(dialog)

            x.key('ctrl+n', window=win)
            self.assertEqual([l for l in app.step() if l.startswith('row ')], [], 'Ctrl+N: a new, empty project')
            # ---- Exit from the File menu by its mnemonics ----
            x.key('alt+f', 'x', window=win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('Ambiguous', app.stderr())

            # ---- second start, same HOME: up, drawn, the pane still closed ----
            app = x.start(argv, home, script=['native'], steps=[['pane %d' % VIEWPOINT_PANE]], env=env)
            win = x.wait_window(name='^tnsetup( - .*)?$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            self.assertIn('visible=0', app.step()[0])
            x.close_box(win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('does not fit', app.stderr())


if __name__ == '__main__':
    TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
