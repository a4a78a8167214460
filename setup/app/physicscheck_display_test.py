#!/usr/bin/env python3
"""Run judges the set-up against the physics first, on a real X display with a window manager
(platform/ui/xsession.py): the demo project poured at 560 C, below its alloy's liquidus
(615 C). Run from the Simulation menu by its keys brings up a warning box that names the gate,
the temperature and the liquidus and asks "Run the simulation anyway?"; No (its key) starts no
solver, Yes does. The box's picture shows its text and buttons. Closed by its close box, tnsetup
ends with status 0 and starts again on the same HOME.

  physicscheck_display_test.py <tnsetup> <makedemo>
"""
import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'platform', 'ui'))
sys.path.insert(0, HERE)
import xsession  # noqa: E402
from tnsetup_script import program_copy  # noqa: E402

TNSETUP = MAKEDEMO = None


def text_lines(picture):
    """How many bands of rows with dark ink (text) the picture has."""
    bands, inside = 0, False
    for y in range(picture.height):
        dark = sum(1 for x in range(picture.width) if sum(picture.pixel(x, y)) < 200)
        if dark >= 2 and not inside:
            bands += 1
        inside = dark >= 2
    return bands


def solver_stub(path, record):
    with open(path, 'w') as f:
        f.write('#!/bin/sh\nfor a in "$@"; do echo "$a"; done > "%s"\n' % record)
    os.chmod(path, 0o755)


class RunJudgesThePhysics(unittest.TestCase):
    def run_by_keys(self, x, main):
        # The Simulation menu's last sub-menu, its Run.
        x.key('alt+s', 'Up', 'Right', 'r', window=main)

    def test_a_cold_pour_is_named_before_the_run(self):
        with xsession.XSession() as x:
            home = x.home('user')
            demo = os.path.join(home, 'demo')
            subprocess.run([MAKEDEMO, demo, '10', '--pouring-temperature', '560'], check=True,
                           capture_output=True, timeout=120)
            bin_dir = program_copy(TNSETUP, home)
            record = os.path.join(home, 'solver.args')
            solver_stub(os.path.join(bin_dir, 'tncompute'), record)
            argv = [os.path.join(bin_dir, 'tnsetup'), os.path.join(demo, 'demo.gscx'), '-IGNORE_UPDATE']
            env = {'LC_ALL': 'C.UTF-8'}
            app = x.start(argv, home, script=['native'], env=env)
            main = x.wait_window(name='^tnsetup( - .*)?$', pid=app.pid, program=app)
            x.wait_still(main, until=lambda p: p.ink() > 0.05)

            boxes = []
            for answer in ('n', 'y'):
                self.run_by_keys(x, main)
                box = x.wait_window(pid=app.pid, program=app, besides=(main,))
                shot = x.wait_still(box)
                boxes.append(shot)
                if os.environ.get('TN_KEEP'):
                    shot.save(os.path.join(os.environ['TN_KEEP'], 'physics_box%d.png' % len(boxes)))
                # Several lines of text and two buttons: a wide box with ink in its lower part.
                self.assertGreater(shot.width, 300, 'the box holds the reasons')
                self.assertGreater(shot.ink(), 0.02, 'the box shows its text')
                self.assertGreater(shot.crop(0, shot.height * 3 // 4, shot.width, shot.height // 4).ink(), 0.01,
                                   'the box shows its buttons')
                # Rows of text right of the icon: the heading, the reason (two lines), the question.
                lines = text_lines(shot.crop(60, 0, shot.width - 60, shot.height * 3 // 4))
                self.assertGreaterEqual(lines, 4, 'the box says what and why, and asks (%d lines)' % lines)
                x.key(answer, window=box)
                x.wait_gone(box)
                if answer == 'n':
                    time.sleep(1.5)
                    self.assertFalse(os.path.exists(record), 'No starts no solver')
            xsession.wait_for('the solver started', lambda: os.path.exists(record), 30)
            with open(record) as f:
                self.assertIn('-file', f.read().split())

            x.close_box(main)
            self.assertEqual(app.wait(60), 0, app.stderr())
            again = x.start(argv[:1] + ['-IGNORE_UPDATE'], home, env=env)
            second = x.wait_window(name='^tnsetup( - .*)?$', pid=again.pid, program=again)
            self.assertGreater(x.wait_still(second).ink(), 0.03, 'the second start draws its frame')
            x.close_box(second)
            self.assertEqual(again.wait(60), 0, again.stderr())


if __name__ == '__main__':
    TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
