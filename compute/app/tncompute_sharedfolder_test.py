#!/usr/bin/env python3
"""tncompute on a project in a folder others may write, with two real users: the victim runs as
an unprivileged uid (never root), the other user as nobody, each through setpriv. The other
user puts a link where the run's result folder goes; the run writes nothing through it.

Usage: tncompute_sharedfolder_test.py <tncompute> <demo run folder>"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
DEMO = None
NOBODY = 65534


def free_uid(start=54320):
    """A uid with no entry in the user database: nobody else's files are its."""
    uid = start
    while True:
        try:
            pwd.getpwuid(uid)
            uid += 1
        except KeyError:
            return uid


def as_user(uid, args, **kw):
    return subprocess.run(['setpriv', '--reuid=%d' % uid, '--regid=%d' % uid, '--clear-groups', '--'] + args, **kw)


@unittest.skipUnless(os.geteuid() == 0 and shutil.which('setpriv'),
                     'needs root and setpriv to run the victim and the other user')
class SharedProjectFolder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='tn_sharedrun_')
        os.chmod(self.dir, 0o755)
        self.victim = free_uid()
        self.project = os.path.join(self.dir, 'team')  # the team's folder: everyone may write
        self.home = os.path.join(self.dir, 'home')
        self.secret = os.path.join(self.home, 'private')
        os.makedirs(self.project)
        os.makedirs(self.secret)
        for name in ('demo.prpx', 'demo.pxm', 'demo.gscx', 'demo.mshx'):
            shutil.copy(os.path.join(DEMO, name), self.project)
        for top in (self.project, self.home):
            for root, dirs, files in os.walk(top):
                for n in [root] + [os.path.join(root, f) for f in dirs + files]:
                    os.lchown(n, self.victim, self.victim)
        os.chmod(self.project, 0o777)
        os.chmod(self.secret, 0o700)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_victim(self):
        env = {'PATH': '/usr/bin:/bin', 'HOME': self.home, 'LC_ALL': 'C',
               'XDG_CONFIG_HOME': os.path.join(self.home, '.config')}
        return as_user(self.victim, [PROGRAM, '-file', os.path.join(self.project, 'demo.prpx'), '-core', '1'],
                       env=env, cwd=self.project, capture_output=True, text=True, timeout=240)

    def test_linked_result_folder_is_refused(self):
        link = os.path.join(self.project, 'demo_Res')
        planted = as_user(NOBODY, ['ln', '-s', self.secret, link], capture_output=True, text=True)
        self.assertEqual(planted.returncode, 0, planted.stderr)
        r = self.run_victim()
        self.assertEqual(r.returncode, 1, r.stderr[-2000:])
        self.assertIn('"%s" is a symbolic link in a folder other users may write' % link, r.stderr)
        self.assertEqual(os.listdir(self.secret), [], 'the run wrote into the victim\'s private folder')
        self.assertTrue(os.path.islink(link))


if __name__ == '__main__':
    PROGRAM, DEMO = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main()
