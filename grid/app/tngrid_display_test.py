#!/usr/bin/env python3
"""tngrid as people run it: on a real X display with a window manager (platform/ui/xsession.py),
driven by real keys and clicks on a mesh of the demo, started twice with one HOME. Its script
(TN_UI_SCRIPT) reads back, between the keys, what they did.

Usage: tngrid_display_test.py <tngrid> <makedemo>
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402

TNGRID = MAKEDEMO = None
ID_PANE_ENTITY, ID_PANE_PROPERTIES = 32809, 32810
SELECT_RECT, SELECT_ELLIPSE, SELECT_POLYGON, SELECT_POINT = 32826, 32827, 32828, 32829


def state(lines):
    """The fields of the script's "view state" line."""
    line = [l for l in lines if l.startswith('view dir=')][-1]
    return dict(f.split('=', 1) for f in line.split()[1:])


class TngridOnADisplay(unittest.TestCase):
    def test_two_starts_by_keyboard_and_mouse(self):
        with xsession.XSession() as x:
            home = x.home('user')
            demo = os.path.join(home, 'demo')
            subprocess.run([MAKEDEMO, demo, '10'], check=True, capture_output=True, timeout=120)
            mesh = os.path.join(demo, 'demo.mshx')
            clip = os.path.join(x.folder, 'copy.bmp')
            mode_keys = [('r', SELECT_RECT), ('e', SELECT_ELLIPSE), ('g', SELECT_POLYGON), ('q', SELECT_POINT)]
            steps = ([['view state']] + [['view state'] for _ in mode_keys] +
                     [['view state'], ['view state'],                        # Ctrl+W, Ctrl+Q
                      # an edit, then Ctrl+Z
                      ['layer 12', 'paint 1', 'view click 2 3', 'view click 4 5 shift', 'view state'], ['view state'],
                      ['view clipboard ' + clip],                             # Ctrl+C
                      ['pane %d' % ID_PANE_ENTITY], ['pane %d' % ID_PANE_ENTITY],  # Alt+Enter twice
                      ['pane %d' % ID_PANE_PROPERTIES], ['pane %d' % ID_PANE_PROPERTIES],
                      ['wait Preference', 'tabs']])
            app = x.start([TNGRID, mesh], home, script=['native'], steps=steps, env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name='^demo.mshx - tngrid$', pid=app.pid, program=app)
            first = x.wait_still(win, until=lambda p: p.ink() > 0.05)
            self.assertGreater(first.ink(), 0.05, 'the window is drawn')

            # ---- every shortcut the menus show ----
            self.assertEqual(state(app.step())['mode'], str(SELECT_POINT))
            for key, mode in mode_keys:
                x.key(key, window=win)
                self.assertEqual(state(app.step())['mode'], str(mode), key)
            x.key('ctrl+w', window=win)
            self.assertEqual(state(app.step())['rot'], '3', 'Ctrl+W turns right')
            x.key('ctrl+q', window=win)
            self.assertEqual(state(app.step())['rot'], '0', 'Ctrl+Q turns back')
            edited = state(app.step())
            self.assertEqual((edited['undo'], edited['modified']), ('1', '1'))
            x.key('ctrl+z', window=win)
            self.assertEqual(state(app.step())['undo'], '0', 'Ctrl+Z undoes the edit')
            x.key('ctrl+c', window=win)
            self.assertEqual(app.step(), [])
            with open(clip, 'rb') as f:
                self.assertEqual(f.read(2), b'BM', 'Ctrl+C copies the section as a picture')
            # The view's zoom keys, seen in its picture.
            def changed(before):
                """The window, once it shows something else than `before`: whether it did."""
                return x.wait_still(win, until=lambda p: p.rgb != before.rgb).rgb != before.rgb

            def shows(picture):
                return x.wait_still(win, until=lambda p: p.rgb == picture.rgb).rgb == picture.rgb

            fit = x.wait_still(win)
            x.key('Next', window=win)
            self.assertTrue(changed(fit), 'PgDn zooms in')
            zoomed = x.wait_still(win)
            x.key('Prior', window=win)
            self.assertTrue(changed(zoomed), 'PgUp zooms out')
            x.key('f', window=win)
            self.assertTrue(shows(fit), 'F fits the section to the window')
            # C, then a rectangle dragged with the mouse over the section: the view zooms into it;
            # V goes back to the view before.
            x.key('c', window=win)
            _, _, w, h = x.geometry(win)
            x.drag(win, (w * 55 // 100, h * 45 // 100), (w * 65 // 100, h * 55 // 100))
            self.assertTrue(changed(fit), 'C zooms into a window drawn with the mouse')
            x.key('v', window=win)
            self.assertTrue(shows(fit), 'V goes back to the view before')
            # Alt+Enter: the view alone (no panes, no toolbars), and back.
            x.key('alt+Return', window=win)
            self.assertIn('visible=0', app.step()[0], 'Alt+Enter shows the view alone')
            x.key('alt+Return', window=win)
            self.assertIn('visible=1', app.step()[0], 'Alt+Enter brings the panes back')
            # The keys that open windows: each shows, Escape closes it.
            for key, title in [('ctrl+o', '^Open'), ('ctrl+p', '^Print'), ('F1', '^tngrid$')]:
                x.key(key, window=win)
                opened = x.wait_window(name=title, pid=app.pid)
                self.assertNotEqual(opened, win, key)
                x.key('Escape', window=opened)
                x.wait_gone(opened)
            before = os.stat(mesh).st_mtime_ns
            x.key('ctrl+s', window=win)
            xsession.wait_for('Ctrl+S to save', lambda: os.stat(mesh).st_mtime_ns != before, 10)

            # ---- the layout: the Properties pane closed by its close box ----
            # (F1's box, when no manual or reader is found, is in the script's log before it.)
            pane = [l for l in app.step() if l.startswith('pane ')][0].split()
            self.assertEqual(pane[2], 'visible=1', pane)
            cx, cy, cw, ch = (int(v) for v in pane[-4:])
            x.click(win, cx + cw // 2, cy + ch // 2)
            self.assertIn('visible=0', app.step()[0])

            # ---- the preference sheet, each tab by the keyboard and by the mouse ----
            x.key('alt+t', 'f', window=win)
            sheet = x.wait_window(name='^Preference$', pid=app.pid)
            strip = xsession.TabStrip(app.step())
            self.assertEqual([t[4] for t in strip.tabs], ['Color', 'Misc.'])
            for by in ('keys', 'click'):
                pages = x.tab_pages(sheet, strip, by=by)
                self.assertEqual(sorted(p[0] for p in pages), [0, 1], by)
                for index, text, page in pages:
                    self.assertGreater(page.ink(), 0.01, '%s: page %s shows its controls' % (by, text))
                self.assertTrue(pages[0][2].rgb != pages[1][2].rgb, by)
            x.key('Escape', window=sheet)
            x.wait_gone(sheet)

            # ---- Exit from the File menu by its mnemonics ----
            x.key('ctrl+n', window=win)
            xsession.wait_for('Ctrl+N: a new mesh', lambda: x.title(win) == 'Untitled - tngrid', 10)
            x.key('alt+f', 'x', window=win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('Ambiguous', app.stderr())

            # ---- second start, same HOME: up, drawn, the pane still closed ----
            app = x.start([TNGRID, mesh], home, script=['native'], steps=[['pane %d' % ID_PANE_PROPERTIES]],
                          env={'LC_ALL': 'C.UTF-8'})
            win = x.wait_window(name='^demo.mshx - tngrid$', pid=app.pid, program=app)
            self.assertGreater(x.wait_still(win, until=lambda p: p.ink() > 0.05).ink(), 0.05, 'the window is drawn')
            self.assertIn('visible=0', app.step()[0])
            x.close_box(win)
            self.assertEqual(app.wait(30), 0, app.stderr())
            self.assertNotIn('does not fit', app.stderr())


if __name__ == '__main__':
    TNGRID, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
