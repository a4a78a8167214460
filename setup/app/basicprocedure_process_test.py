#!/usr/bin/env python3
"""The basic procedure through the GUI: a copy of tnsetup offscreen on the demo project
(makedemo, 10 mm cells), driven by command and control ids (TN_UI_SCRIPT). Set Entity and Set
Mold taken as they stand, Build Uniform Mesh (the demo's gate kept on the new mesh), the
sprue's top unpicked and picked again in the view and given the demo's pour in the gate dialog,
three sensors added in the sensor dialog, the task, the solution method and the end condition
(full solidification) confirmed; saved, then Run.

- The saved set-up (.prpx), companion (.pxm) and mesh (.mshx) equal, byte for byte but for the
  save's stamp, what makedemo writes headless for the same choices (its demo with --sensors).
- Run starts tncompute from the program's folder, with that folder as working folder: a stub
  beside the copy records its arguments and folder.
- With the real solver behind the stub, the run on the saved project ends with status 0.

  basicprocedure_process_test.py <tnsetup> <makedemo> <tncompute> <tnresults.py>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TNSETUP, MAKEDEMO, TNCOMPUTE, TNRESULTS = (os.path.abspath(a) for a in sys.argv[1:5])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tnsetup_script import program_copy, run_script  # noqa: E402
sys.path.insert(0, os.path.dirname(TNRESULTS))
import tnresults  # noqa: E402

VIEW = 0xE900  # the project window's view
SPRUE_TOP = (293, 255)  # the sprue's top seen from above in the 1200 x 800 window (two toolbar rows)
SENSORS = ('30,50,10', '75,50,10', '120,50,10')  # makedemo --sensors: along the plate's middle
SAVE_AS, RUN = 57604, 32934


def unstamped(path):
    return re.sub(rb'SAVE_STAMP=("?)[^\x00"\s]*', rb'SAVE_STAMP=\1', tnresults.read_container(path))


def solver_stub(path, record, real=None):
    """A tncompute that writes its working folder and arguments, one a line, into `record`; with
    `real`, it then runs the real solver on the same arguments and appends "status N"."""
    # Its own output away from tnsetup's pipes, which the test reads to their end.
    body = '#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\n{ pwd; for a in "$@"; do echo "$a"; done; } > "%s"\n' % record
    if real:
        body += '"%s" "$@" > "%s.out" 2>&1\necho "status $?" >> "%s"\n' % (real, record, record)
    with open(path, 'w') as f:
        f.write(body)
    os.chmod(path, 0o755)


def click(x, y):
    return ['mouse %d press left %d %d' % (VIEW, x, y), 'mouse %d release left %d %d' % (VIEW, x, y), 'sleep 300']


def procedure(saved):
    """The script: every step of the basic procedure, saved as `saved`, then Run."""
    script = ['sleep 300', 'resize 1200 800', 'treeselect 241 Forward(+z)', 'command 32800', 'sleep 300',
              'command 32820', 'modeless wait Set Entity', 'modeless click 1', 'sleep 300',
              'command 32823', 'modeless wait Set Mold', 'modeless click 1', 'sleep 300',
              'command 32953', 'wait Build Uniform Mesh', 'state 2023', 'click 1',
              'wait Mesh Information', 'click 1', 'sleep 500',
              'command 32897', 'modeless wait Gate Condition', 'echo @gate', 'modeless cells 1466',
              # The kept gate given up by a pick on it, then picked again.
              'keypress %d space' % VIEW] + click(*SPRUE_TOP) + ['echo @unpicked', 'modeless cells 1466'] + \
        click(*SPRUE_TOP) + ['echo @picked', 'modeless cells 1466',
                             # The demo's pour: 50 cm/s at 700 C (the preferences' units).
                             'modeless text 1734 50', 'modeless text 1730 700', 'modeless click 1051',
                             'modeless click 1', 'sleep 300', 'command 32908', 'modeless wait Sensor']
    for k, at in enumerate(SENSORS):
        # Named as makedemo's sensor list names them (the dialog offers "Sensor_%d").
        script += ['modeless click 1152', 'wait Sensor Properties', 'text 1566 Sensor%02d' % (k + 1),
                   'text 1810 ' + at, 'click 1', 'sleep 200']
    script += ['echo @sensors', 'modeless cells 1180', 'modeless click 1', 'sleep 300',
               'command 32918', 'wait Task Design', 'click 1', 'sleep 200',
               'command 32888', 'wait Solution Method', 'click 1', 'sleep 200',
               'command 32889', 'wait End/Output Condition', 'click 1', 'sleep 200',
               'file ' + saved, 'command %d' % SAVE_AS, 'sleep 800', 'command %d' % RUN, 'sleep 500', 'end']
    return script


class BasicProcedure(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_procedure_')
        cls.bin = program_copy(TNSETUP, cls.dir)
        cls.project = os.path.join(cls.dir, 'demo')
        cls.headless = os.path.join(cls.dir, 'headless')
        subprocess.run([MAKEDEMO, cls.project, '10'], check=True, capture_output=True, timeout=240)
        subprocess.run([MAKEDEMO, cls.headless, '10', '--sensors'], check=True, capture_output=True, timeout=240)
        cls.runs = {}
        for name, real in (('stub', None), ('solver', TNCOMPUTE)):
            record = os.path.join(cls.dir, name + '.args')
            solver_stub(os.path.join(cls.bin, 'tncompute'), record, real)
            saved = os.path.join(cls.dir, name, 'demo.gscx')
            os.makedirs(os.path.dirname(saved))
            shutil.copytree(cls.project, os.path.join(cls.dir, name + '_src'))
            if os.path.exists(os.path.join(cls.dir, 'log.txt')):
                os.remove(os.path.join(cls.dir, 'log.txt'))  # the script log is appended to
            run, log = run_script(os.path.join(cls.bin, 'tnsetup'), cls.dir, os.path.join(cls.dir, name + '_src'),
                                  procedure(saved))
            cls.runs[name] = (run, log, record, os.path.dirname(saved))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @staticmethod
    def wait_for(path, text, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if os.path.exists(path):
                with open(path) as f:
                    lines = f.read().splitlines()
                if any(text in l for l in lines):
                    return lines
            time.sleep(0.2)
        return []

    def test_the_dialogs_driven_by_their_ids(self):
        run, log, _, _ = self.runs['stub']
        self.assertEqual(run.returncode, 0, run.stderr + '\n'.join(log))
        self.assertNotIn('timeout', ' '.join(log))
        # The new mesh replaces the old one without a question.
        self.assertEqual([l for l in log if l.startswith('message ')], [])
        self.assertIn('state 2023 enabled=0 checked=0 text=10', log)  # the demo's 10 mm cells
        # The demo's gate is kept on the new mesh; a pick on the sprue's top gives it up, another
        # takes it again.
        gate = log[log.index('@gate'):log.index('@unpicked')]
        unpicked = log[log.index('@unpicked'):log.index('@picked')]
        picked = log[log.index('@picked'):log.index('@sensors')]
        self.assertIn('cells 0 checked=0 1 | Sprue top | z+ | 400.000000 | -', gate)
        self.assertEqual([l for l in unpicked if l.startswith('cells ')], [])
        self.assertIn('cells 0 checked=0 1 | Sprue top | z+ | 400.000000 | -', picked)
        sensors = [l.split(' | ')[1] for l in log[log.index('@sensors'):] if l.startswith('cells ')]
        self.assertEqual(sensors, ['Sensor01', 'Sensor02', 'Sensor03'])

    def test_saved_files_equal_the_headless_ones(self):
        _, _, _, folder = self.runs['stub']
        for ext in ('prpx', 'pxm', 'mshx'):
            with self.subTest(ext):
                self.assertEqual(unstamped(os.path.join(folder, 'demo.' + ext)), unstamped(os.path.join(self.headless, 'demo.' + ext)))

    def test_run_starts_the_solver_in_the_program_folder(self):
        _, _, record, folder = self.runs['stub']
        lines = self.wait_for(record, 'demo', 30)
        self.assertTrue(lines, 'the solver was not started')
        self.assertEqual(os.path.realpath(lines[0]), os.path.realpath(self.bin))
        self.assertIn(os.path.join(folder, 'demo.prpx'), ' '.join(lines[1:]) + ' ' + folder, lines)

    def test_the_real_solver_completes_the_run(self):
        _, _, record, _ = self.runs['solver']
        lines = self.wait_for(record, 'status ', 600)
        out = open(record + '.out').read()[-3000:] if os.path.exists(record + '.out') else ''
        self.assertIn('status 0', lines, out)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
