#!/usr/bin/env python3
"""Outlets picked in the 3-D view: tnsetup offscreen on the demo with its vent (makedemo
--vent), "Vacuum/Air-Vent" (33099) open, the mesh seen from above. The vent's top, drawn in the
highlight colour as the current outlet, is found in a first run's picture; in a second run
Space switches picking on and clicks on that point let the vent go (the dialog's list is
empty, the saved set-up has no outlet) and pick it again (the list shows it under its own name,
the saved set-up, read back by the independent set-up reader, has the one outlet where the
vent opens). A click on the sprue's
top, an inlet, changes nothing. The small table buttons of the outlet and gate dialogs show
bitmap 163 (drawn by the program) in place of their "..." text.

  outletpick_process_test.py <tnsetup> <makedemo> <decode_setup.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'gl'))
import pngread  # noqa: E402

TNSETUP, MAKEDEMO, DECODE = (os.path.abspath(a) for a in sys.argv[1:4])
sys.path.insert(0, os.path.dirname(DECODE))
import decode_setup  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'app'))
from tnsetup_script import run_script  # noqa: E402
VIEW = 0xE900  # the project window's view
SAVE_AS = 57604
SPRUE_TOP = (287, 269)  # the sprue's top seen from above (the gate test's point)
TOP_VIEW = ['sleep 300', 'resize 1200 800', 'treeselect 241 Forward(+z)', 'command 32800', 'sleep 300']


def highlighted(path):
    """The pixels of the highlight colour (yellow) in a picture."""
    w, h, rows = pngread.read_png(path)
    return [(x, y) for y in range(h) for x in range(w) if rows[y][x][0] >= 230 and rows[y][x][1] >= 230
            and rows[y][x][2] < 60]


def outlets(prpx, text):
    """The [OUTLET] values of a saved binary set-up, walked by the independent reader with the
    value kinds of the text twin `text` (which must describe the whole binary)."""
    with open(prpx, 'rb') as f:
        data = f.read()
    _, sections = decode_setup.text_sections(text)
    _, values = decode_setup.decode_binary(data, sections)
    return decode_setup.section(values, 'OUTLET')


def without_outlets(text):
    """The text twin with its [OUTLET] section holding no outlet."""
    head, rest = text.split('[OUTLET]\n', 1)
    return head + '[OUTLET]\n0\n[' + rest.split('\n[', 1)[1]


def click(x, y):
    return ['mouse %d press left %d %d' % (VIEW, x, y), 'mouse %d release left %d %d' % (VIEW, x, y), 'sleep 300']


class OutletPicking(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_outletpick_')
        cls.project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, cls.project, '--vent', '--text-setup'], check=True, capture_output=True, timeout=240)
        cls.png = os.path.join(cls.dir, 'open.png')
        cls.buttons = {n: os.path.join(cls.dir, n + '.png') for n in ('outlet', 'gate')}
        # The small table buttons pictured too: the outlet's (shown for a pressure table) and the
        # gate dialog's direct-pouring one (enabled by its check box); both dialogs cancelled.
        run, cls.first_log = run_script(TNSETUP, cls.dir, cls.project, TOP_VIEW + [
            'command 33099', 'modeless wait Vacuum/Air-Vent', 'sleep 300', 'grabcontrol %d %s' % (VIEW, cls.png),
            'modeless click 1817', 'modeless choose 1350 Time', 'modeless state 1477', 'modeless geometry 1477',
            'modeless grab ' + cls.buttons['outlet'], 'modeless click 2', 'sleep 300',
            'command 32897', 'modeless wait Gate Condition', 'modeless click 1597', 'modeless state 1154', 'modeless geometry 1154',
            'modeless grab ' + cls.buttons['gate'], 'modeless click 2', 'sleep 300', 'end'])
        assert run.returncode == 0, run.stderr
        cls.vent = highlighted(cls.png)
        xs, ys = [p[0] for p in cls.vent] or [0], [p[1] for p in cls.vent] or [0]
        vent = click((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
        cls.released = os.path.join(cls.dir, 'released', 'demo.gscx')
        cls.picked = os.path.join(cls.dir, 'picked', 'demo.gscx')
        for f in (cls.released, cls.picked):
            os.makedirs(os.path.dirname(f))
        cls.run_, cls.log = run_script(TNSETUP, cls.dir, cls.project, TOP_VIEW + [
            'command 33099', 'modeless wait Vacuum/Air-Vent', 'modeless cells 1816', 'keypress %d space' % VIEW]
            + vent + ['echo @released', 'modeless cells 1816', 'file ' + cls.released, 'command %d' % SAVE_AS,
                      'sleep 500', 'echo @inlet'] + click(*SPRUE_TOP) + ['modeless cells 1816'] + vent + [
            'echo @picked', 'modeless cells 1816', 'modeless state 1821', 'file ' + cls.picked,
            'command %d' % SAVE_AS, 'sleep 500', 'modeless click 1', 'end'])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_vent_is_highlighted_while_the_dialog_is_open(self):
        self.assertGreater(len(self.vent), 30, 'the current outlet drawn in the highlight colour')
        # Right of the sprue's top (x -60 .. -40), where the vent opens (x 140 .. 150).
        self.assertGreater(min(p[0] for p in self.vent), SPRUE_TOP[0] + 150)

    def test_table_buttons_show_the_table_bitmap(self):
        for name, id in (('outlet', 1477), ('gate', 1154)):
            with self.subTest(name):
                self.assertIn('state %d enabled=1 checked=0 text=' % id, self.first_log)  # no "..."
                geo = [l for l in self.first_log if l.startswith('geometry %d ' % id)][0]
                x, y, w, h = [int(v) for v in geo.split()[2:]]
                _, _, rows = pngread.read_png(self.buttons[name])
                px = [rows[py][px_] for py in range(y, y + h) for px_ in range(x, x + w)]
                header = [p for p in px if p[0] < 40 and p[1] < 40 and 130 < p[2] < 190]
                white = [p for p in px if min(p[:3]) > 250]
                # The bitmap's header row (14 x 3) and its white cells are on the button.
                self.assertGreaterEqual(len(header), 20, (name, len(header)))
                self.assertGreaterEqual(len(white), 40, (name, len(white)))

    def test_picks_in_the_view_mark_the_outlet(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        log = self.log
        self.assertIn('cells 0 checked=0 1 | Vent top | Flow-Out', log[:log.index('@released')])
        released = log[log.index('@released'):log.index('@inlet')]
        self.assertEqual([l for l in released if l.startswith('cells ')], [], 'the vent let go: no row')
        picked = log[log.index('@picked'):]
        self.assertIn('cells 0 checked=0 1 | Vent top | Flow-Out', picked)
        self.assertIn('state 1821 enabled=1 checked=0 text=Vent top', picked)
        # The inlet is not an outlet's to pick: the list stays empty after the sprue's click.
        inlet = log[log.index('@inlet'):log.index('@picked')]
        self.assertEqual([l for l in inlet if l.startswith('cells ')], [])

    def test_saved_setups_read_back(self):
        with open(os.path.join(self.project, 'demo.prp')) as f:
            text = f.read()  # makedemo's text twin of the demo with its one outlet
        self.assertEqual(outlets(self.released[:-5] + '.prpx', without_outlets(text)), [0])
        # The vent picked again: one outlet (its cells and kind) as makedemo wrote it.
        picked = outlets(self.picked[:-5] + '.prpx', text)
        self.assertEqual(picked[0], 1, picked)
        self.assertEqual(picked, outlets(os.path.join(self.project, 'demo.prpx'), text))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
