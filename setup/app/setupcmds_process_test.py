#!/usr/bin/env python3
"""tnsetup's set-up commands of the "Mesh" and "Simulation" menus, enabled by their rules over
four projects in one run (TN_UI_SCRIPT, the "menus" and "command" script commands): the demo
with its mesh, the demo after Undo Meshing (entities and mould, no mesh), a new project (no
entities) and that project with a dropped STL (entities, no mould).

  setupcmds_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TNSETUP, MAKEDEMO = (os.path.abspath(a) for a in sys.argv[1:3])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tnsetup_script import run_script  # noqa: E402
STATES = ('mesh', 'settings', 'empty', 'entities')

# Enabled (1) or not (0) per state, in the order of STATES.
MENU_RULES = {
    32820: (1, 1, 0, 1),  # Set Entity: an entity
    32823: (1, 1, 0, 1),  # Set Mold: an entity
    32954: (1, 1, 0, 0),  # Set Domain: entities and the mould set
    32953: (1, 1, 0, 0),  # Build Uniform Mesh: the same
    32849: (1, 1, 0, 0),  # Build Variable Mesh: the same
    32897: (1, 0, 0, 0),  # Gate Condition: mesh settings and a mesh
    33099: (1, 0, 0, 0),  # Vacuum/Air-Vent: the same
    32908: (1, 0, 0, 0),  # Sensor: the same
    32918: (1, 1, 1, 1),  # Task Design, Solution Method, End/Output Condition: no rule
    32888: (1, 1, 1, 1),
    32889: (1, 1, 1, 1),
}
# Commands without a menu item: refused where disabled, handled (doing nothing) where enabled.
ALWAYS_HANDLED = (32947, 33100, 33101, 33102)


def cube_stl(path):
    v = [(dx, dy, dz) for dx in (0, 10) for dy in (0, 10) for dz in (0, 10)]
    faces = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
             (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)]
    with open(path, 'w') as f:
        f.write('solid c\n')
        for tri in faces:
            f.write(' facet normal 0 0 0\n  outer loop\n')
            for i in tri:
                f.write('   vertex %g %g %g\n' % v[i])
            f.write('  endloop\n endfacet\n')
        f.write('endsolid c\n')


class SetupCommandRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_setupcmds_')
        project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, project], check=True, capture_output=True, timeout=240)
        stl = os.path.join(cls.dir, 'cube.stl')
        cube_stl(stl)

        def probe(state):
            lines = ['echo @' + state, 'menus']
            lines += ['command %d' % c for c in ALWAYS_HANDLED]
            if state in ('empty', 'entities'):
                lines.append('command 32838')
            return lines
        script = ['sleep 300'] + probe('mesh') + ['answer 6', 'command 32827', 'sleep 300'] + probe('settings')
        script += ['command 57600', 'sleep 300'] + probe('empty') + ['drop ' + stl, 'sleep 500'] + probe('entities')
        script += ['echo @end', 'end']
        cls.run_, cls.log = run_script(TNSETUP, cls.dir, project, script)
        log = cls.log
        cls.sections = {}
        for i, state in enumerate(STATES):
            a, b = log.index('@' + state), log.index('@' + (STATES[i + 1] if i + 1 < len(STATES) else 'end'))
            cls.sections[state] = log[a + 1:b]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_menu_commands_follow_their_rules(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        for k, state in enumerate(STATES):
            menu = {}
            for line in self.sections[state]:
                if line.startswith('menu '):
                    words = line.split()
                    menu[int(words[1])] = int(words[2] == 'enabled=1')
            for command, rule in MENU_RULES.items():
                with self.subTest(state=state, command=command):
                    self.assertEqual(menu.get(command), rule[k])

    def test_commands_without_action_are_handled_and_32838_follows_32849(self):
        for state, lines in self.sections.items():
            refused = {int(l.split()[1]) for l in lines if l.startswith('command ') and l.endswith('refused')}
            with self.subTest(state=state):
                self.assertEqual(refused & set(ALWAYS_HANDLED), set())
                if state in ('empty', 'entities'):
                    self.assertIn(32838, refused)
        self.assertNotIn('timeout', ' '.join(self.log))



class BuildUniformMesh(unittest.TestCase):
    """On the demo after Undo Meshing: Build Uniform Mesh cancelled changes nothing; with the
    preferences' mesh report off, OK builds the mesh and no report follows."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='tn_uniform_')
        project = os.path.join(cls.dir, 'demo')
        subprocess.run([MAKEDEMO, project], check=True, capture_output=True, timeout=240)
        script = [
            'sleep 300', 'answer 6', 'command 32827', 'sleep 300',
            'command 32953', 'wait Build Uniform Mesh', 'click 2', 'sleep 300', 'echo @cancelled', 'menus',
            'command 32778', 'wait Preference', 'page 4', 'check 1745 0', 'click 1', 'sleep 300',
            'command 32953', 'wait Build Uniform Mesh', 'click 1', 'sleep 3000', 'echo @built', 'menus', 'end',
        ]
        cls.run_, cls.log = run_script(TNSETUP, cls.dir, project, script)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def gate_enabled(self, after):
        lines = self.log[self.log.index(after):]
        return [l for l in lines if l.startswith('menu 32897 ')][0].split()[2] == 'enabled=1'

    def test_cancel_builds_nothing_and_ok_builds_without_report(self):
        # A report (the modal "Mesh Information") would hold the script: it would time out (3).
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        self.assertFalse(self.gate_enabled('@cancelled'), 'no mesh after Cancel')
        self.assertTrue(self.gate_enabled('@built'), 'a mesh after OK')
        # Only Undo Meshing's question.
        self.assertEqual([l for l in self.log if l.startswith('message ')],
                         ['message The mesh will be removed. The gates and heat-transfer conditions are kept and put '
                          'back on the next mesh.\\nDo you really want to undo?'], self.log)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
