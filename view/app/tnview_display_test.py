#!/usr/bin/env python3
"""tnview as people run it: on a real X display with a window manager (platform/ui/xsession.py),
on a result of its own (makedemo at 20 mm cells with the solver's modules and the parametric
microstructure model, so that particles and the microstructure results are there, through
tncompute), driven by
real keys and clicks and started twice with one HOME. Its script (TN_UI_SCRIPT) reads back,
between the keys, what they did.

Usage: tnview_display_test.py <bin folder>
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

BIN = None
ISOMETRIC, PERSPECTIVE = '32816', '32817'
VIEWPOINT_PANE = 32955
# The dialogs with tabs, by command: the title and the tabs. The parameter dialog's strip is a
# bare one (the dialog shows each tab's list itself).
TABBED = [
    (32797, 'Preference', [' Color1 ', ' Color2 ', ' Misc ']),
    (32996, 'Particle Setting', ['Particle']),
    (32818, 'Set Microstructure Parameter', ['Microstructure Length Scale', 'SDAS']),
]


def checks(lines, *ids):
    """The check marks of menu commands, from the script's "menus" lines."""
    marks = {l.split()[1]: l.split()[3] == 'checked=1' for l in lines if l.startswith('menu ')}
    return tuple(marks[i] for i in ids)


class TnviewOnADisplay(unittest.TestCase):
    def test_two_starts_by_keyboard_and_mouse(self):
        with xsession.XSession() as x:
            home = x.home('user')
            demo = os.path.join(home, 'demo')
            subprocess.run([os.path.join(BIN, 'makedemo'), demo, '20', '--modules', '--microstructure'], check=True,
                           capture_output=True, timeout=120)
            env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
            env.update(HOME=demo, XDG_CONFIG_HOME=os.path.join(demo, 'config'), QT_QPA_PLATFORM='offscreen')
            subprocess.run([os.path.join(BIN, 'tncompute'), '-file', os.path.join(demo, 'demo.prpx'), '-core', '1'],
                           check=True, capture_output=True, timeout=300, cwd=demo, env=env)
            project = os.path.join(demo, 'demo_Res', 'demo.rltx')
            argv = [os.path.join(BIN, 'tnview'), project, '-ignore_update']
            steps = ([['activeview'], ['menus'], ['menus'], ['clipboard'], ['result progress 1 3']] +
                     [['pane %d' % VIEWPOINT_PANE]] * 2 +
                     [['command %d' % command, 'wait ' + title, 'tabs'] for command, title, _ in TABBED])
            app = x.start(argv, home, script=['native'], steps=steps, env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name=' - tnview$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            place = [int(v) for v in app.step()[0].split()[1:5]]
            vx, vy, vw, vh = place

            def view(until=None):
                return x.wait_still(win, box=place, until=until)

            def changed(before):
                """The view, once it shows something else than `before`: whether it did."""
                return view(lambda p: p.rgb != before.rgb).rgb != before.rgb

            def shows(picture):
                return view(lambda p: p.rgb == picture.rgb).rgb == picture.rgb

            # The view takes the keys it names once a click has given it the focus.
            x.click(win, vx + vw // 2, vy + vh // 5)

            # ---- every shortcut the menus show ----
            x.key('alt+i', window=win)
            self.assertEqual(checks(app.step(), ISOMETRIC, PERSPECTIVE), (True, False), 'Alt+I')
            x.key('alt+p', window=win)
            self.assertEqual(checks(app.step(), ISOMETRIC, PERSPECTIVE), (False, True), 'Alt+P')
            for key, what in [('alt+1', 'West'), ('alt+2', 'East'), ('alt+3', 'South'), ('alt+4', 'North'),
                              ('alt+5', 'Backward'), ('alt+6', 'Forward'), ('alt+r', 'turns right'),
                              ('alt+l', 'turns left'), ('Next', 'zooms in'), ('Prior', 'zooms out'),
                              ('v', 'goes back to the view before')]:
                before = view()
                x.key(key, window=win)
                self.assertTrue(changed(before), '%s: %s' % (key, what))
            before = view()
            x.key('r', window=win)
            self.assertTrue(changed(before), 'R resets the view')
            x.key('f', window=win)
            fit = view()
            x.key('Next', window=win)
            self.assertTrue(changed(fit))
            x.key('f', window=win)
            self.assertTrue(shows(fit), 'F fits the model to the window')
            x.key('c', window=win)
            x.drag(win, (vx + vw * 40 // 100, vy + vh * 40 // 100), (vx + vw * 60 // 100, vy + vh * 60 // 100))
            self.assertTrue(changed(fit), 'C zooms into a window drawn with the mouse')
            x.key('r', window=win)
            x.key('q', window=win)
            x.click(win, vx + vw // 2, vy + vh // 2)
            x.key('w', window=win)
            x.key('ctrl+c', window=win)
            self.assertRegex(app.step()[0], r'^clipboard image=[1-9]\d*x[1-9]', 'Ctrl+C copies the view')
            for key, title in [('alt+u', '^Add User Viewpoint$'), ('ctrl+o', '^Open'), ('ctrl+p', '^Print')]:
                x.key(key, window=win)
                opened = x.wait_window(name=title, pid=app.pid)
                x.key('Escape', window=opened)
                x.wait_gone(opened)
            # The Play menu's keys on a progress result.
            self.assertEqual(app.step(), [])
            x.click(win, vx + vw // 2, vy + vh // 5)
            shown = {}
            for key in ['End', 'Home', 'Right', 'Left']:
                before = view()
                x.key(key, window=win)
                shown[key] = view(lambda p: p.rgb != before.rgb)
                self.assertTrue(shown[key].rgb != before.rgb, key)
            self.assertTrue(shows(shown['Home']), 'Left steps back to where Right left')
            # Looping (from the Play menu by its mnemonics), the play goes on until Enter stops it.
            x.key('alt+a', 'l', window=win)
            x.key('Return', window=win)
            xsession.wait_for('Enter to play', lambda: x.grab(win).crop(*place).rgb != shown['Left'].rgb, 20)
            x.key('Return', window=win)
            # The frame being loaded when the key came is still drawn after it: on a loaded machine
            # (software GL on two shared cores) that can take more than a second. So the view must
            # stay the same over grabs half a second apart for four seconds, then two more; a play
            # that went on (ten frames a second) changes it between two of those grabs.
            stopped = x.wait_still(win, box=place, interval=0.5, settle=4.0, timeout=60)
            time.sleep(2)
            self.assertTrue(x.grab(win).crop(*place).rgb == stopped.rgb, 'Enter again stops the play')
            # ---- the layout: the Viewpoint pane closed by its close box ----
            pane = app.step()[0].split()
            self.assertEqual(pane[2], 'visible=1', pane)
            cx, cy, cw, ch = (int(v) for v in pane[-4:])
            x.click(win, cx + cw // 2, cy + ch // 2)
            self.assertIn('visible=0', app.step()[0])

            # ---- every tabbed dialog: each tab by the keyboard and by the mouse ----
            for command, title, tabs in TABBED:
                strip = xsession.TabStrip(app.step())
                dialog = x.wait_window(name='^%s$' % title, pid=app.pid)
                self.assertEqual([t[4] for t in strip.tabs], tabs, title)
                x.check_tab_pages(self, dialog, strip, title, every_key=True)
                x.key('Escape', window=dialog)
                x.wait_gone(dialog)

            # ---- Exit from the File menu by its mnemonics ----
            x.key('alt+f', 'x', window=win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('Ambiguous', app.stderr())

            # ---- second start, same HOME: up, drawn, the pane still closed ----
            app = x.start(argv, home, script=['native'], steps=[['pane %d' % VIEWPOINT_PANE]],
                          env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name=' - tnview$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            self.assertIn('visible=0', app.step()[0])
            x.close_box(win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('does not fit', app.stderr())


if __name__ == '__main__':
    BIN = os.path.abspath(sys.argv[1])
    del sys.argv[1:2]
    unittest.main(verbosity=2)
