#!/usr/bin/env python3
"""The mesh file beside a project as tnsetup meets it: cells painted in a real tngrid and saved
are taken into the project (opened after the edit, or saved by the tngrid tnsetup started) and
kept through tnsetup's save and a tncompute run of it; a missing or damaged mesh file is named
with its reason, and a save does not replace a damaged one without asking.

  meshbeside_process_test.py <tnsetup> <tngrid> <makedemo> <tncompute> <demo_inputcheck>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

TNSETUP, TNGRID, MAKEDEMO, TNCOMPUTE, INPUTCHECK = (os.path.abspath(a) for a in sys.argv[1:6])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tnsetup_script import program_copy, run_script  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402  the display harness

# A 3 x 3 block of Plate (entity 1) on the section x = 12, as a user paints it in tngrid.
PAINT = ['layer 12', 'paint 1', 'view click 2 3', 'view click 4 5 shift', 'command 57603', 'end']


def stream(data):
    """A mesh file's bytes with a compressed container's blocks inflated."""
    if data[:8] != b'_zifile_':
        return data
    out, p = bytearray(), 24
    while p + 24 <= len(data):
        _, _, csize, _ = struct.unpack('<8sIIq', data[p:p + 24])
        out += zlib.decompress(data[p + 24:p + 24 + csize])
        p += 48 + csize
    return bytes(out)


def cells_of(path):
    """The mesh file's cells (the wide numbers) and its save stamp."""
    with open(path, 'rb') as f:
        d = stream(f.read())
    nx, ny, nz = struct.unpack('<3i', d[18:30])
    at = d.index(b'_ADVMSH_', 30 + 4 * (nx + ny + nz) + nx * ny * nz) + 8
    cells = struct.unpack('<%di' % (nx * ny * nz), d[at:at + 4 * nx * ny * nz])
    return cells, d[at + 4 * nx * ny * nz:]


class MeshBesideProject(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='tn_meshbeside_')
        cls.demo = os.path.join(cls.work, 'demo')
        # Filling only: the solver run that shows the edit is kept short.
        subprocess.run([MAKEDEMO, cls.demo, '10', '--run-mode', '1'], check=True, capture_output=True, timeout=240)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def project(self, name):
        folder = os.path.join(self.work, name)
        shutil.copytree(self.demo, folder)
        return folder

    def tngrid(self, folder, script):
        path, log = os.path.join(folder, 'grid.txt'), os.path.join(folder, 'grid.log')
        with open(path, 'w') as f:
            f.write('\n'.join(script) + '\n')
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, 'gridcfg'),
                   TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=log)
        r = subprocess.run([TNGRID, os.path.join(folder, 'demo.mshx')], env=env, capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)

    def messages(self, log):
        return [l[len('message '):] for l in log if l.startswith('message ')]

    def test_an_edit_opened_later_is_kept_through_a_save_and_a_solver_run(self):
        folder = self.project('later')
        mesh = os.path.join(folder, 'demo.mshx')
        generated, stamp = cells_of(mesh)
        self.tngrid(folder, PAINT)
        edited, edited_stamp = cells_of(mesh)
        self.assertEqual(edited_stamp, stamp, 'tngrid keeps the save stamp')
        changed = sum(1 for a, b in zip(generated, edited) if a != b)
        self.assertGreater(changed, 0)
        run, log = run_script(TNSETUP, folder, folder, ['sleep 300', 'command 57603', 'end'])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('The mesh file %s was edited after the project was saved: the project takes its %d changed '
                      'cell(s). Save the project to keep them in it.' % (mesh, changed), self.messages(log))
        saved, saved_stamp = cells_of(mesh)
        self.assertEqual(saved, edited, "the save writes the edited cells, not the project's old ones")
        self.assertNotEqual(saved_stamp, stamp, 'a new save')
        # The solver's input step and a whole run take the edited mesh of this save.
        project = os.path.join(folder, 'demo.prpx')
        facts = subprocess.run([INPUTCHECK, project], capture_output=True, text=True)
        self.assertEqual(facts.returncode, 0, facts.stderr)
        counts = dict(l.partition(' ')[::2] for l in facts.stdout.splitlines())['entity_cells'].split()
        self.assertEqual([int(c) for c in counts], [edited.count(e) for e in range(len(counts))])
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', OMP_WAIT_POLICY='passive')
        env.pop('DISPLAY', None)
        solved = subprocess.run([TNCOMPUTE, '-file', project, '-core', '1'], env=env, capture_output=True, text=True,
                                timeout=300)
        self.assertEqual(solved.returncode, 0, solved.stderr[-2000:])
        # The run filled the cavity through the gate the save kept.
        self.assertIn('Filling Rate : 100.000000%', solved.stdout + solved.stderr)
        self.assertEqual(cells_of(mesh)[0], edited)

    def test_a_save_of_the_tngrid_it_started_is_noticed(self):
        folder = self.project('started')
        mesh = os.path.join(folder, 'demo.mshx')
        generated, _ = cells_of(mesh)
        # The real tngrid, started by tnsetup from its own folder, run by a script of its own.
        bin_ = program_copy(TNSETUP, folder)
        script = os.path.join(folder, 'grid.txt')
        with open(script, 'w') as f:
            f.write('\n'.join(PAINT) + '\n')
        wrapper = os.path.join(bin_, 'tngrid')
        with open(wrapper, 'w') as f:
            f.write('#!/bin/sh\nexec env TN_UI_SCRIPT=%s TN_UI_SCRIPT_LOG=%s XDG_CONFIG_HOME=%s %s "$@"\n'
                    % (script, os.path.join(folder, 'grid.log'), os.path.join(folder, 'gridcfg'), TNGRID))
        os.chmod(wrapper, 0o755)
        run, log = run_script(os.path.join(bin_, 'tnsetup'), folder, folder,
                              ['sleep 300', 'command 33171', 'sleep 8000', 'command 57603', 'end'])
        self.assertEqual(run.returncode, 0, run.stderr)
        edited, _ = cells_of(mesh)
        changed = sum(1 for a, b in zip(generated, edited) if a != b)
        self.assertGreater(changed, 0, 'tngrid painted and saved')
        self.assertIn('The mesh editor saved %s: the project takes its %d changed cell(s). Save the project to keep '
                      'them in it.' % (mesh, changed), self.messages(log))
        # tnsetup's own save after the editor's keeps the edit.
        with open(os.path.join(folder, 'grid.log')) as f:
            self.assertNotIn('timeout', f.read())
        self.assertEqual(cells_of(mesh)[0], edited)

    @unittest.skipUnless(shutil.which('Xvfb') and shutil.which('openbox'), 'no Xvfb or openbox')
    def test_on_a_real_display_a_missing_mesh_is_a_box_that_return_closes(self):
        folder = self.project('shown')
        os.remove(os.path.join(folder, 'demo.mshx'))
        with xsession.XSession() as x:
            app = x.start([TNSETUP, os.path.join(folder, 'demo.gscx'), '-IGNORE_UPDATE'], x.home('user'))
            # The box comes while the project opens, before the main window shows.
            box = x.wait_window(pid=app.pid, name='^tnsetup$', timeout=60)
            time.sleep(2.5)  # the splash takes the first key while it lies over the box
            self.assertGreater(x.wait_still(box).ink(), 0.01)
            x.key('Return', window=box)
            x.wait_gone(box)
            main = x.wait_window(pid=app.pid, name='^tnsetup( - .*)?$', timeout=60)
            self.assertGreater(x.geometry(main)[2], 600, 'the main window, not another box')
            self.assertGreater(x.wait_still(main).ink(), 0.01, 'the project opens in its window, drawn')
            self.assertTrue(app.running())
            app.kill()

    def test_a_missing_or_damaged_mesh_is_named_and_not_replaced_without_asking(self):
        folder = self.project('missing')
        mesh = os.path.join(folder, 'demo.mshx')
        os.remove(mesh)
        run, log = run_script(TNSETUP, folder, folder, ['sleep 300', 'end'])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("The mesh file %s is missing: saving the project writes it again from the project's mesh." % mesh,
                      self.messages(log))
        folder = self.project('damaged')
        mesh = os.path.join(folder, 'demo.mshx')
        with open(mesh, 'rb') as f:
            whole = f.read()
        with open(mesh, 'wb') as f:
            f.write(whole[:len(whole) // 2])
        # No: the save stops and the file stays; Yes: the project's mesh replaces it.
        run, log = run_script(TNSETUP, folder, folder, ['sleep 300', 'answer 7', 'command 57603', 'echo declined',
                                                        'answer 6', 'command 57603', 'end'])
        self.assertEqual(run.returncode, 0, run.stderr)
        shown = self.messages(log)
        self.assertTrue(any(m.startswith('The mesh file %s is damaged: ' % mesh) and
                            m.endswith(". The project keeps its own mesh; saving it asks before the file is replaced.")
                            for m in shown), shown)
        self.assertFalse(any('of another save' in m for m in shown), shown)
        asked = [m for m in shown if m.startswith('The mesh file %s is damaged (' % mesh)]
        self.assertEqual(len(asked), 2, shown)
        self.assertTrue(asked[0].endswith("Saving the project replaces it with the project's mesh.\\nDo you want to "
                                          "go on?"), asked[0])
        self.assertLess(log.index('message ' + asked[0]), log.index('declined'))
        cells, _ = cells_of(mesh)
        self.assertEqual(len(cells), 27 * 16 * 13, 'whole again after Yes')


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0], '-v'])
