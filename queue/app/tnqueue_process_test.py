#!/usr/bin/env python3
"""tnqueue as a process, driven through its test driver socket by command and control ids:
real solver runs of the coarse demo and the golden set-up files, the list view's commands, the
dialogs, crash recovery after kill -9, offscreen pictures, and a stand-in solver
(launcher_peer.py) for what a real solver never does.

Usage: tnqueue_process_test.py <tnqueue> <tncompute> <makedemo> <golden folder> <work folder>
"""
import glob
import os
import pwd
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'ui'))
import xsession  # noqa: E402  the display harness

TNQUEUE = TNCOMPUTE = MAKEDEMO = GOLDEN = WORK = None
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'launcher_peer.py')
STANDBY, INITIALIZING, LOADING, RESUME, RUNNING, FINISHED, STOPPED, ERROR, SAVE, EXIT, PAUSE = range(2, 13)
CMD = dict(add=32771, start=32772, select_completed=32773, pause=32774, resume=32775, save=32776, stop=32777,
           option=32778, top=32779, up=32780, down=32781, bottom=32782, delete=32783, keep_running=32784,
           system=32785, log_autoscroll=32787, delete_all=32792, stop_all=32793, help=32795, run_tnview=32796,
           open_folder=32797, log_pane=1004, new=57600, open=57601, save_file=57603, save_as=57604)
DEMOS = {}


def demo(name, *args):
    """A makedemo project, made once per test run and copied for each use."""
    if name not in DEMOS:
        folder = os.path.join(WORK, 'demos', name)
        shutil.rmtree(folder, ignore_errors=True)
        r = subprocess.run([MAKEDEMO, folder] + list(args), capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stderr
        DEMOS[name] = folder
    return DEMOS[name]


def copy_demo(name, target, *args):
    shutil.copytree(demo(name, *args), target)
    return os.path.join(target, 'demo.prpx')


def victim_user():
    """The plain user whose files the two-user tests protect (never root, who passes every
    permission check); made with useradd when missing."""
    for _ in range(20):
        try:
            return pwd.getpwnam('tnvictim')
        except KeyError:
            subprocess.run(['/usr/sbin/useradd', '--system', '--user-group', '--no-create-home', '--home-dir',
                            '/nonexistent', '--shell', '/usr/sbin/nologin', 'tnvictim'],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.1)
    return pwd.getpwnam('tnvictim')


def settings(config, **options):
    """tnqueue's settings file with the given "Option" values (ints as words, text as text)."""
    folder = os.path.join(config, 'Tarnovalis')
    os.makedirs(folder, exist_ok=True)
    root = ET.Element('TarnovalisSettings', version='1')
    key = ET.SubElement(root, 'key', name='Option')
    for name, value in options.items():
        kind = 'string' if isinstance(value, str) else 'dword'
        ET.SubElement(key, 'value', name=name, type=kind).text = str(value if isinstance(value, str) else value & 0xFFFFFFFF)
    ET.ElementTree(root).write(os.path.join(folder, 'tnqueue.xml'), xml_declaration=True, encoding='UTF-8')


def queue_file(path, tasks):
    root = ET.Element('Tarnovalis')
    doc = ET.SubElement(root, 'TnqueueDocument')
    for file, cores in tasks:
        ET.SubElement(doc, 'Task', file=file, core=str(cores))
    ET.ElementTree(root).write(path, xml_declaration=True, encoding='UTF-8')


def xmllint(path):
    r = subprocess.run(['xmllint', '--noout', path], capture_output=True, text=True)
    return r.returncode, r.stderr


def stand_in(path, body):
    """An executable shell script."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write('#!/bin/sh\n' + body + '\n')
    os.chmod(path, 0o700)


def lines_of(path, count, limit=10):
    """The first `count` lines of a file a stand-in program writes, once it has written them."""
    deadline = time.time() + limit
    while True:
        lines = []
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().splitlines()
        if len(lines) >= count or time.time() > deadline:
            return lines
        time.sleep(0.02)


def golden_off(folder):
    """The golden set-up file "off" (a sand casting filled through one gate) with its XML
    companion and the 6 x 6 x 6 mesh of 10 mm cells its model was saved with: mould (entity 2)
    around a cast column (entity 1) from the middle to the top face, where the gate lies."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(GOLDEN, 'off.prpx'), 'rb') as f:
        data = bytearray(f.read())
    data[8:264] = b'off.mshx'.ljust(256, b'\0')
    with open(os.path.join(folder, 'off.prpx'), 'wb') as f:
        f.write(data)
    shutil.copy(os.path.join(GOLDEN, 'off.pxm'), folder)
    n = 6
    mesh = b'010003' + struct.pack('<6i', 0, 2, 1, n, n, n) + struct.pack('<%df' % (3 * n), *[10.0] * (3 * n))
    mesh += bytes(1 if 2 <= i < 4 and 2 <= j < 6 and 2 <= k < 4 else 2
                  for i in range(n) for j in range(n) for k in range(n))
    mesh += struct.pack('<2i', 2, 2)
    for entity in (1, 2):
        mesh += struct.pack('<3i', entity, entity, 1) + bytes(512) + struct.pack('<i', 0)
    mesh += struct.pack('<i3f', 0, 0.0, 0.0, 0.0)
    with open(os.path.join(folder, 'off.mshx'), 'wb') as f:
        f.write(mesh)
    return os.path.join(folder, 'off.prpx')


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts = data.split(b'\n', 3)
    assert parts[0] == b'P6', parts[0]
    w, h = map(int, parts[1].split())
    pixels = parts[3]
    return w, h, lambda x, y: tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])


class Program:
    """One tnqueue process with its own configuration folder and driver socket."""

    def __init__(self, home, args=(), env=None, driver=True, display=None, program=None, ignore_update=True,
                 tick=100):
        self.home = home
        self.config = os.path.join(home, 'config')
        os.makedirs(self.config, exist_ok=True)
        self.socket = os.path.join(tempfile.mkdtemp(prefix='tnqd', dir='/tmp'), 'd')
        e = dict(os.environ)
        e.update(XDG_CONFIG_HOME=self.config, HOME=home, OMP_WAIT_POLICY='passive', LC_ALL='C.UTF-8')
        e.pop('XDG_RUNTIME_DIR', None)
        if display:
            e['DISPLAY'] = display
            e.pop('QT_QPA_PLATFORM', None)
        else:
            e.pop('DISPLAY', None)
            e.pop('WAYLAND_DISPLAY', None)
            e['QT_QPA_PLATFORM'] = 'offscreen'
        if driver:
            e['TNQUEUE_TEST_DRIVER'] = self.socket
        e.update(env or {})
        self.stderr = open(os.path.join(home, 'stderr.txt'), 'ab')
        self.proc = subprocess.Popen([program or TNQUEUE] + (['-ignore_update'] if ignore_update else []) + list(args),
                                     env=e, stderr=self.stderr,
                                     stdout=subprocess.DEVNULL, start_new_session=True)
        self.conn = None
        self.buffer = b''
        if driver:
            self.connect()
            # The scheduler ticks every 2 s; the tests wait for what a tick does, so it may come sooner.
            self.ask(f'tick {tick}')

    def connect(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise AssertionError(f'tnqueue ended with {self.proc.returncode}: {self.errors()}')
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(self.socket)
                s.settimeout(120)
                self.conn = s
                return
            except OSError:
                time.sleep(0.05)
        raise AssertionError('the driver socket never came up')

    def ask(self, request):
        self.conn.sendall(request.encode() + b'\n')
        while b'\n' not in self.buffer:
            chunk = self.conn.recv(65536)
            if not chunk:
                raise EOFError(request)
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b'\n', 1)
        return line.decode().replace('\\n', '\n').replace('\\\\', '\\')

    def command(self, name):
        return self.ask(f'command {CMD[name]}')

    def tasks(self):
        out = []
        for t in filter(None, self.ask('tasks').split(';')):
            name, state, busy, cores, granted, selected = t.split('|')
            out.append(dict(name=name, state=int(state), busy=int(busy), cores=int(cores), granted=int(granted),
                            selected=int(selected)))
        return out

    def doc(self):
        title, path, modified, timer, running, keep = self.ask('doc').split('|')
        return dict(title=title, path=path, modified=modified == '1', timer=timer == '1', running=int(running),
                    keep=int(keep))

    def wait(self, what, limit=120, step=0.05):
        deadline = time.time() + limit
        while time.time() < deadline:
            got = what()
            if got:
                return got
            time.sleep(step)
        raise AssertionError(f'timed out waiting; tasks {self.tasks()} log:\n{self.ask("log")[-3000:]}')

    def wait_state(self, row, states, limit=120):
        states = states if isinstance(states, (list, tuple, set)) else [states]
        return self.wait(lambda: self.tasks()[row]['state'] in states, limit)

    def wait_batch_end(self, limit=300):
        self.wait(lambda: not self.doc()['timer'], limit, 0.2)

    def errors(self):
        self.stderr.flush()
        with open(os.path.join(self.home, 'stderr.txt'), errors='replace') as f:
            return f.read()[-4000:]

    def end(self, sig=signal.SIGTERM):
        if self.conn:
            self.conn.close()
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        code = self.proc.wait(timeout=60)
        self.stderr.close()
        shutil.rmtree(os.path.dirname(self.socket), ignore_errors=True)
        return code


class Base(unittest.TestCase):
    def setUp(self):
        self.home = os.path.join(WORK, self.id().split('.')[-1])
        shutil.rmtree(self.home, ignore_errors=True)
        os.makedirs(self.home)
        self.programs = []

    def tearDown(self):
        for p in self.programs:
            if p.proc.poll() is None:
                os.killpg(p.proc.pid, signal.SIGKILL)
                p.proc.wait()

    def start(self, *args, **kw):
        p = Program(self.home, args, **kw)
        self.programs.append(p)
        return p

    def private_bin(self, **scripts):
        """A copy of tnqueue (and the suite's libraries it loads) in a folder of the test's own,
        with stand-in programs beside it (name=shell script); returns the program's path."""
        folder = os.path.join(self.home, 'bin')
        os.makedirs(folder, exist_ok=True)
        here = os.path.dirname(TNQUEUE)
        for line in subprocess.run(['ldd', TNQUEUE], capture_output=True, text=True).stdout.splitlines():
            parts = line.split('=>')
            if len(parts) == 2 and parts[1].split()[0].startswith(here + '/'):
                shutil.copy(parts[1].split()[0], folder)
        shutil.copy(TNQUEUE, folder)
        for name, body in scripts.items():
            stand_in(os.path.join(folder, name), body)
        return os.path.join(folder, 'tnqueue')

    def peer_options(self, **extra):
        options = dict(SolverPath=PEER, SingleSolverMode=0, AutoStart=0, Restart=1, LimitCore=1, LimitCoreCount=2)
        options.update(extra)
        settings(os.path.join(self.home, 'config'), **options)

    def history(self, program):
        """The Status texts each task's row has shown, in order."""
        out = {}
        for part in filter(None, program.ask('history').split(';')):
            name, _, states = part.partition(':')
            out.setdefault(name, []).append(states.split(','))
        return out


class RealSolver(Base):
    def test_a_batch_of_three_under_a_smaller_budget_runs_each_to_its_end(self):
        setups = [copy_demo('fill20', os.path.join(self.home, n), '20', '--run-mode', '1', '--cell-sizes', '20,15,10')
                  for n in ('one', 'two', 'three')]
        queue = os.path.join(self.home, 'jobs.qrd')
        queue_file(queue, [(os.path.relpath(s, self.home), 4) for s in setups])
        # A budget of one core, runs asking for more: each gets one, one after the other.
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=0, AutoStart=1,
                 LimitCore=1, LimitCoreCount=1)
        p = self.start(queue)
        self.assertEqual(p.ask('rows'), '3')
        self.assertEqual(p.command('start'), 'ok')
        self.assertEqual(p.ask(f'state {CMD["start"]}').split()[0], '0', 'no second start while it runs')
        running = p.wait(lambda: [t for t in p.tasks() if t['state'] == RUNNING])
        self.assertEqual(len(running), 1)
        # While the batch runs, the recovery copy, option.xml and the autostart entry stand.
        option = os.path.join(p.config, 'TarnovalisTnqueue', 'option.xml')
        last = ET.parse(option).getroot().find('tnqueue/LastDoc').get('path')
        self.assertTrue(os.path.isfile(last), last)
        self.assertEqual(xmllint(last)[0], 0)
        self.assertEqual(xmllint(option)[0], 0)
        self.assertTrue(os.path.isfile(os.path.join(p.config, 'autostart', 'tnqueue.desktop')))
        p.wait_batch_end()
        tasks = p.tasks()
        self.assertEqual([t['state'] for t in tasks], [FINISHED] * 3, p.ask('log'))
        self.assertEqual([t['granted'] for t in tasks], [1, 1, 1])
        for states in self.history(p)['demo']:
            self.assertEqual(states[0], 'Standby')
            self.assertEqual(states[-1], 'Finished')
            self.assertIn('Running', states)
            self.assertLess(states.index('Initializing'), states.index('Running'))
        log = p.ask('log')
        for line in ('Starting tnqueue...', 'Batch work is terminated.'):
            self.assertIn(line, log)
        # Each task by its path, each end with its state.
        for s in setups:
            self.assertEqual(log.count('Processing %s...' % s), 1, log)
            self.assertEqual(log.count('%s was terminated: Finished.' % s), 1, log)
        # The batch's end drops the recovery copy, the entry and the name in option.xml.
        self.assertFalse(glob.glob(os.path.join(p.config, 'TarnovalisTnqueue', 'AutoSaved*.qrd')))
        self.assertFalse(os.path.exists(os.path.join(p.config, 'autostart', 'tnqueue.desktop')))
        self.assertEqual(ET.parse(option).getroot().find('tnqueue/LastDoc').get('path'), '')
        self.assertEqual(p.command('select_completed'), 'ok')
        self.assertEqual([t['selected'] for t in p.tasks()], [1, 1, 1])
        for s in setups:
            res = os.path.join(os.path.dirname(s), 'demo_Res')
            self.assertTrue(glob.glob(os.path.join(res, 'demo.rlt*')), os.listdir(res))
        self.assertEqual(p.end(), 0)

    def test_pause_save_resume_and_stop_from_the_list(self):
        setup = copy_demo('long', os.path.join(self.home, 'long'), '10', '--cell-sizes', '10,8,6', '--run-mode', '3')
        queue = os.path.join(self.home, 'one.qrd')
        queue_file(queue, [(setup, 1)])
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=1, AutoStart=0)
        p = self.start(queue)
        p.ask('select 0')
        self.assertEqual(p.ask(f'state {CMD["pause"]}').split()[0], '0', 'nothing runs yet')
        p.command('start')
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING and not p.tasks()[0]['busy'])
        self.assertEqual(p.command('pause'), 'ok')
        p.wait_state(0, PAUSE)
        p.wait(lambda: not p.tasks()[0]['busy'])
        self.assertEqual(p.ask(f'state {CMD["pause"]}').split()[0], '0')
        self.assertEqual(p.ask(f'state {CMD["resume"]}').split()[0], '1')
        self.assertEqual(p.command('save'), 'ok')
        p.wait(lambda: p.tasks()[0]['state'] == PAUSE and not p.tasks()[0]['busy'])
        self.assertEqual(p.command('resume'), 'ok')
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING and not p.tasks()[0]['busy'])
        self.assertEqual(p.command('stop'), 'ok')
        p.wait_state(0, STOPPED)
        p.wait_batch_end()
        states = self.history(p)['demo'][0]
        for s in ('Pause', 'Save', 'Resume', 'Running', 'Exit', 'Stopped'):
            self.assertIn(s, states)
        self.assertLess(states.index('Pause'), states.index('Save'))
        self.assertLess(states.index('Save'), states.index('Resume'))
        # The stop wrote the restart file the next run resumes from.
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(setup), 'demo_Res', 'demo.mid')))
        self.assertEqual(p.end(), 0)

    def test_a_run_stopped_for_more_cores_restarts_from_its_restart_file(self):
        if len(os.sched_getaffinity(0)) < 2:
            self.skipTest('needs two cores')
        short = copy_demo('mid', os.path.join(self.home, 'short'), '20', '--run-mode', '3', '--cell-sizes', '20,15,10')
        long = copy_demo('long', os.path.join(self.home, 'long'), '10', '--cell-sizes', '10,8,6', '--run-mode', '3')
        # The solver through a wrapper that notes its arguments (exec keeps the process id).
        wrapper = os.path.join(self.home, 'solver.sh')
        with open(wrapper, 'w') as f:
            f.write(f'#!/bin/sh\necho "$*" >> "{self.home}/args.txt"\nexec "{TNCOMPUTE}" "$@"\n')
        os.chmod(wrapper, 0o755)
        queue = os.path.join(self.home, 'two.qrd')
        queue_file(queue, [(short, 1), (long, 2)])
        settings(os.path.join(self.home, 'config'), SolverPath=wrapper, SingleSolverMode=0, AutoStart=0, Restart=1,
                 LimitCore=1, LimitCoreCount=2)
        p = self.start(queue)
        p.command('start')
        # The short run is held until the long one has started on the one core left.
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING and not p.tasks()[0]['busy'])
        p.ask('select 0')
        p.command('pause')
        p.wait(lambda: p.tasks()[1]['state'] == RUNNING and not p.tasks()[1]['busy'])
        self.assertEqual(p.tasks()[1]['granted'], 1)
        p.ask('select 1')
        p.command('pause')
        p.wait(lambda: p.tasks()[1]['state'] == PAUSE and not p.tasks()[1]['busy'])
        p.ask('select 0')
        p.command('resume')
        p.wait_state(0, FINISHED)
        p.wait(lambda: p.doc()['running'] == 1, 30)  # the short one was reaped
        p.ask('select 1')
        p.command('resume')
        # A core is spare now: the long run is stopped, then starts again with both.
        p.wait(lambda: p.tasks()[1]['granted'] == 2, 60)
        p.wait(lambda: p.tasks()[1]['state'] == RUNNING and not p.tasks()[1]['busy'], 60)
        with open(os.path.join(self.home, 'args.txt')) as f:
            starts = f.read().splitlines()
        self.assertEqual(len(starts), 3, starts)
        self.assertNotIn('-restart', starts[1].split())
        self.assertIn('-core 2 -restart -save_restart -save_tqf -save_tqr -save_mid', starts[2])
        states = self.history(p)['demo'][1]
        self.assertEqual(states.count('Standby'), 2, states)
        self.assertNotIn('Error', states)
        p.ask('select 1')
        p.command('stop')
        p.wait_batch_end()
        self.assertEqual(p.end(), 0)

    def test_golden_setup_files_are_added_with_their_needs(self):
        folder = os.path.join(self.home, 'golden')
        os.makedirs(folder)
        names = sorted(f[:-5] for f in os.listdir(GOLDEN) if f.endswith('.prpx'))
        mesh = demo('fill20', '20', '--run-mode', '1', '--cell-sizes', '20,15,10')
        paths = []
        for n in names:
            with open(os.path.join(GOLDEN, n + '.prpx'), 'rb') as f:
                data = bytearray(f.read())
            data[8:264] = (n + '.mshx').encode().ljust(256, b'\0')
            with open(os.path.join(folder, n + '.prpx'), 'wb') as f:
                f.write(data)
            shutil.copy(os.path.join(mesh, 'demo.mshx'), os.path.join(folder, n + '.mshx'))
            paths.append(os.path.join(folder, n + '.prpx'))
        shutil.copy(os.path.join(GOLDEN, names[0] + '.prp'), folder)  # the text twin is refused
        paths.append(os.path.join(folder, names[0] + '.prp'))
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
        p = self.start()
        p.ask('files ' + '|'.join(paths))
        self.assertEqual(p.command('add'), 'ok')
        self.assertEqual(p.ask('rows'), str(len(names)))
        for row, n in enumerate(names):
            self.assertEqual(p.ask(f'cell {row} 1'), n)
            self.assertEqual(p.ask(f'cell {row} 7'), 'Standby')
            self.assertRegex(p.ask(f'cell {row} 8'), r'^\d+(\.\d\d)? [KMG]B$')
            self.assertEqual(p.ask(f'cell {row} 10'), paths[row])
        log = p.ask('log')
        self.assertIn(f'{len(names)} file(s) added, 1 file(s) error.', log)
        self.assertIn(f'{len(names)} solver file(s) added.', log)
        self.assertIn(paths[-1] + '... Failure.', log)
        # Saved relative to the queue's folder, read back by xmllint and by a new program.
        target = os.path.join(self.home, 'saved', 'golden.qrd')
        os.makedirs(os.path.dirname(target))
        p.ask('files ' + target)
        self.assertEqual(p.command('save_as'), 'ok')
        self.assertEqual(xmllint(target), (0, ''))
        files = [t.get('file') for t in ET.parse(target).getroot().iter('Task')]
        self.assertEqual(files, ['../golden/' + n + '.prpx' for n in names])
        self.assertEqual(p.doc()['title'], 'golden.qrd')
        self.assertFalse(p.doc()['modified'])
        self.assertEqual(p.end(), 0)


    def test_a_golden_setup_file_runs_through_the_queue_and_its_result_opens_in_tnview(self):
        opened = os.path.join(self.home, 'tnview.log')
        program = self.private_bin(tnview=f'echo "$*" >> "{opened}"')
        setup = golden_off(os.path.join(self.home, 'golden'))
        queue = os.path.join(self.home, 'golden.qrd')
        queue_file(queue, [(setup, 1)])
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
        p = self.start(queue, program=program)
        p.ask('select 0')
        run_tnview = f'state {CMD["run_tnview"]}'
        self.assertEqual(p.ask(run_tnview).split()[0], '0', 'no result yet')
        p.command('start')
        p.wait_batch_end()
        self.assertEqual(p.tasks()[0]['state'], FINISHED, p.ask('log'))
        self.assertIn(os.path.join(self.home, 'golden', 'off.prpx') + ' was terminated: Finished.', p.ask('log'))
        result = os.path.join(self.home, 'golden', 'off_Res', 'off.rltx')
        self.assertTrue(os.path.isfile(result))
        self.assertTrue(glob.glob(os.path.join(self.home, 'golden', 'off_Res', 'off*.tqrx')))
        self.assertEqual(p.ask(run_tnview).split()[0], '1')
        self.assertEqual(p.command('run_tnview'), 'ok')
        self.assertEqual(lines_of(opened, 1), [result])
        # Without the post-processor beside tnqueue the command is off.
        os.remove(os.path.join(self.home, 'bin', 'tnview'))
        self.assertEqual(p.ask(run_tnview).split()[0], '0')
        self.assertEqual(p.end(), 0)


class QueueWindow(Base):
    """The window's commands over a stand-in solver that runs until told otherwise."""

    def queue_of(self, count, cores=1):
        setups = [copy_demo('fill20', os.path.join(self.home, f't{i}'), '20', '--run-mode', '1', '--cell-sizes',
                            '20,15,10') for i in range(count)]
        queue = os.path.join(self.home, 'q.qrd')
        queue_file(queue, [(s, cores) for s in setups])
        return queue

    def test_offscreen_picture_of_a_running_task_and_its_filling_bar(self):
        self.peer_options()
        p = self.start(self.queue_of(1), env=dict(TNQ_PEER='run,progress=0.42,hold'))
        p.command('start')
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING and p.ask('cell 0 5') == '42 %')
        p.ask('select 0')
        self.assertEqual(p.ask('cell 0 7'), 'Running')
        self.assertEqual(p.ask('cell 0 3'), '1')
        shot = os.path.join(self.home, 'detail.ppm')
        self.assertEqual(p.ask(f'grab {shot} detail'), 'ok')
        w, h, px = read_ppm(shot)
        # The filling bar: a black frame 200 pixels wide; the part filled with (130, 170, 255)
        # ends 1 + 58 % of 200 pixels short of the frame's right edge.
        bars = []
        for y in range(h):
            x = 0
            while x < w:
                if px(x, y) == (0, 0, 0):
                    start = x
                    while x < w and px(x, y) == (0, 0, 0):
                        x += 1
                    if x - start >= 195:
                        bars.append((y, start, x))
                x += 1
        self.assertTrue(bars, 'no bar frame in the detail pane')
        top, left, right = bars[0]
        middle = top + 10
        filled = [x for x in range(left, right) if px(x, middle) == (130, 170, 255)]
        self.assertAlmostEqual(len(filled), 200 - 2 - 58 * 2, delta=2)
        self.assertEqual(filled[0], left + 1)
        # The row shows its text in the main window.
        main = os.path.join(self.home, 'main.ppm')
        self.assertEqual(p.ask(f'grab {main}'), 'ok')
        w, h, px = read_ppm(main)
        x, y, rw, rh = map(int, p.ask('rowrect 0').split())
        cells = [px(xx, yy) for xx in range(x, min(x + rw, w)) for yy in range(y, y + rh)]
        ground = max(set(cells), key=cells.count)  # the (selected) row's background
        ink = sum(1 for c in cells if sum(abs(a - b) for a, b in zip(c, ground)) > 150)
        self.assertGreater(ink, 50, 'no text drawn in the row')
        # Closing while a solver runs warns and keeps the window.
        p.ask('answers 1')
        self.assertEqual(p.ask('command 57665'), 'ok')
        self.assertEqual(p.ask('messages'),
                         'tnqueue is running one or more solver processes. Stop all the solver processes.')
        self.assertEqual(p.ask('rows'), '1')
        self.assertEqual(p.ask(f'state {CMD["keep_running"]}'), '1 1')
        p.command('stop')
        p.wait_batch_end()
        self.assertEqual(p.tasks()[0]['state'], STOPPED)
        self.assertEqual(p.end(), 0)

    def test_reports_the_solver_could_not_have_sent_change_nothing(self):
        peer_log = os.path.join(self.home, 'peer.log')
        self.peer_options(LimitCoreCount=2)
        queue = self.queue_of(2)
        # Task 0 runs and holds. Task 1 reports for task 0's process, lets a process tnqueue did
        # not start connect and report for it too, sends a 23-byte record and a short progress
        # record, then a good one, and ends.
        with open(os.path.join(self.home, 't1', 'peer.script'), 'w') as f:
            f.write('run,forge,foreign,short23,shortinfo=0.9,progress=0.3,end=7')
        p = self.start(queue, env=dict(TNQ_PEER_LOG=peer_log,
                                       TNQ_PEER_VICTIM_FILE=os.path.join(self.home, 't0', 'peer.pid')))
        p.command('start')
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING)
        p.wait(lambda: p.tasks()[1]['state'] in (ERROR, FINISHED), 60)
        with open(peer_log) as f:
            log = f.read()
        self.assertIn('forge reply 0', log)
        self.assertIn('foreign closed', log)
        self.assertIn('short23 reply 3 0', log)
        self.assertEqual(p.tasks()[0]['state'], RUNNING, 'the forged end did not reach the task')
        self.assertEqual(p.ask('cell 1 5'), '30 %', 'the short progress record was ignored')
        self.assertEqual(p.tasks()[1]['state'], FINISHED)
        p.wait(lambda: p.doc()['running'] == 1, 30)
        self.assertEqual(p.command('stop_all'), 'ok')
        p.wait_batch_end()
        self.assertEqual(p.tasks()[0]['state'], STOPPED)
        self.assertEqual(p.end(), 0)

    def test_a_solver_that_stops_answering_is_left_behind(self):
        self.peer_options()
        peer_log = os.path.join(self.home, 'peer.log')
        p = self.start(self.queue_of(1), env=dict(TNQ_PEER='run,silent', TNQ_PEER_LOG=peer_log,
                                                  TARNOVALIS_LAUNCHER_TIMEOUT_MS='1500'))
        p.command('start')
        p.wait(lambda: p.tasks()[0]['state'] == RUNNING and not p.tasks()[0]['busy'])
        p.ask('select 0')
        began = time.time()
        self.assertEqual(p.command('pause'), 'ok')
        self.assertLess(time.time() - began, 10)
        self.assertEqual(p.ask('rows'), '1', 'the window still answers')
        p.wait(lambda: os.path.exists(peer_log) and 'closed' in open(peer_log).read(), 30)
        p.wait_state(0, ERROR, 30)  # its process ended without an end report
        p.wait_batch_end()
        self.assertEqual(p.end(), 0)

    def test_open_containing_folder_and_help_go_to_the_desktops_opener(self):
        opened = os.path.join(self.home, 'opened.log')
        tools = os.path.join(self.home, 'tools')
        stand_in(os.path.join(tools, 'xdg-open'), f'echo "$*" >> "{opened}"')
        program = self.private_bin()
        for language in ('eng', 'kor'):
            os.makedirs(os.path.join(self.home, 'help', language))
            with open(os.path.join(self.home, 'help', language, 'tnqueue.pdf'), 'w') as f:
                f.write('%PDF-1.4\n')
        self.peer_options()
        queue = self.queue_of(3)
        path = dict(PATH=tools + ':' + os.environ['PATH'])
        p = self.start(queue, program=program, env=path)
        self.assertEqual(p.ask(f'state {CMD["open_folder"]}').split()[0], '0', 'nothing selected')
        # The folders of the selected rows in order, up to the first that is gone.
        shutil.rmtree(os.path.join(self.home, 't1'))
        p.ask('select 0,1,2')
        self.assertEqual(p.command('open_folder'), 'ok')
        self.assertEqual(lines_of(opened, 1), [os.path.join(self.home, 't0')])
        self.assertEqual(p.command('help'), 'ok')
        lines_of(opened, 2)
        self.assertEqual(p.end(), 0)
        korean = self.start(program=program, env=dict(path, LC_ALL='ko_KR.UTF-8', LANG='ko_KR.UTF-8'))
        korean.command('help')
        self.assertEqual(lines_of(opened, 3)[1:], [os.path.join(self.home, 'help', language, 'tnqueue.pdf')
                                                   for language in ('eng', 'kor')])
        self.assertEqual(korean.end(), 0)
        with open(opened) as f:
            self.assertEqual(len(f.read().splitlines()), 3, 'the folder after the missing one was not opened')
        # Without an opener, and without the help file.
        empty = os.path.join(self.home, 'empty')
        os.makedirs(empty)
        q = self.start(program=program, env=dict(PATH=empty))
        q.ask('answers 1,1')
        q.command('help')
        shutil.rmtree(os.path.join(self.home, 'help', 'eng'))
        q.command('help')
        self.assertEqual(q.ask('messages'), 'No PDF reader was found. Install PDF reader.|'
                                            'No help file was found. Install Tarnovalis again.')
        self.assertEqual(q.end(), 0)

    def test_the_log_follows_its_end_only_with_auto_scroll_and_its_menu_copies_clears_and_hides(self):
        p = self.start()
        missing = [os.path.join(self.home, f'missing{i}.prpx') for i in range(30)]

        def add():
            p.ask('files ' + '|'.join(missing))
            self.assertEqual(p.command('add'), 'ok')
            return [int(v) for v in p.ask('log-scroll').split()]

        value, end = add()
        self.assertGreater(end, 0)
        self.assertEqual(value, end, 'auto-scroll follows the end')
        self.assertEqual(p.ask(f'state {CMD["log_autoscroll"]}'), '1 1')
        p.command('log_autoscroll')
        self.assertEqual(p.ask(f'state {CMD["log_autoscroll"]}'), '1 0')
        p.ask('log-scroll 0')
        value, later = add()
        self.assertEqual(value, 0, 'without auto-scroll the view stays')
        self.assertGreater(later, end)
        p.command('log_autoscroll')
        value, last = add()
        self.assertEqual(value, last)
        # The pane's picture: dark Courier text on white.
        shot = os.path.join(self.home, 'log.ppm')
        self.assertEqual(p.ask(f'grab {shot} log'), 'ok')
        w, h, px = read_ppm(shot)
        pixels = [px(x, y) for x in range(4, w - 20) for y in range(4, h - 20)]
        self.assertGreater(pixels.count((255, 255, 255)), len(pixels) // 2)
        self.assertGreater(sum(1 for c in pixels if sum(c) < 200), 200, 'text drawn')
        # The context menu: Copy copies the selection, Clear empties the log, Hide closes the pane.
        text = p.ask('log')
        p.ask('log-select')

        def menu():
            p.ask('log-menu')
            return p.wait(lambda: p.ask('popup'), 30)

        self.assertEqual(menu(), '136: 32788=1 32789=1 32790=1')
        p.ask('popup-pick 32788')
        p.wait(lambda: p.ask('clipboard') == text, 30)
        menu()
        p.ask('popup-pick 32789')
        p.wait(lambda: p.ask('log') == '', 30)
        self.assertEqual(menu(), '136: 32788=0 32789=0 32790=1')
        self.assertEqual(p.ask(f'state {CMD["log_pane"]}'), '1 1')
        p.ask('popup-pick 32790')
        p.wait(lambda: p.ask(f'state {CMD["log_pane"]}') == '1 0', 30)
        p.command('log_pane')
        self.assertEqual(p.ask(f'state {CMD["log_pane"]}'), '1 1')
        self.assertEqual(p.end(), 0)

    def test_list_commands_core_editor_option_and_system_dialogs(self):
        self.peer_options()
        p = self.start(self.queue_of(3, cores=1))
        # The core count edited in place: the focused row only, the same value changes nothing.
        p.ask('select 0')
        self.assertEqual(p.ask('dblclick 0 2'), 'editor')
        self.assertEqual(p.ask('combo 1'), 'ok')
        self.assertFalse(p.doc()['modified'])
        self.assertEqual(p.ask('dblclick 0 2'), 'editor')
        p.ask('combo 2')
        self.assertEqual(p.ask('cell 0 2'), '2')
        self.assertTrue(p.doc()['modified'])
        # Reordering: the selected block moves and stops at the edges.
        p.ask('select 1,2')
        p.command('up')
        self.assertEqual([p.ask(f'cell {r} 10').split('/')[-2] for r in range(3)], ['t1', 't2', 't0'])
        p.command('up')
        self.assertEqual([p.ask(f'cell {r} 10').split('/')[-2] for r in range(3)], ['t1', 't2', 't0'])
        self.assertEqual([p.ask(f'cell {r} 0') for r in range(3)], ['1', '2', '3'])
        # Deleting asks; OK removes the row and renumbers the rest.
        p.ask('answers 1')
        p.ask('select 0')
        self.assertEqual(p.command('delete'), 'ok')
        self.assertEqual(p.ask('messages'), 'Do you really want to delete this project(s)?')
        self.assertEqual(p.ask('rows'), '2')
        self.assertEqual([p.ask(f'cell {r} 0') for r in range(2)], ['1', '2'])
        # The option dialog: the core list follows "Limit Core Usage".
        p.ask('post %d' % CMD['option'])
        p.wait(lambda: p.ask('modal') == 'Option', 30)
        items = p.ask('dlg-items 1018').split('#')
        self.assertEqual(items[0].split('|')[0], '1')
        self.assertEqual(len(items[0].split('|')), int(subprocess.run(['nproc', '--all'], capture_output=True,
                                                                      text=True).stdout))
        self.assertEqual(p.ask('dlg-items 1017'), '(none)|1|2|3#0')
        # Its picture: the core list's number greyed while it is off, dark once it is on.
        def darkest_in(control, name):
            shot = os.path.join(self.home, name)
            self.assertEqual(p.ask(f'grab {shot} modal'), 'ok')
            w, h, px = read_ppm(shot)
            x, y, rw, rh = map(int, p.ask(f'dlg-rect {control}').split())
            return min(sum(px(xx, yy)) for xx in range(x + 3, x + rw // 2) for yy in range(y + 3, y + rh - 3))

        p.ask('dlg-check 1016 0')
        self.assertTrue(p.ask('dlg-items 1018').endswith('#disabled'))
        self.assertGreater(darkest_in(1018, 'option_off.ppm'), 200, 'greyed')
        p.ask('dlg-check 1016 1')
        self.assertFalse(p.ask('dlg-items 1018').endswith('#disabled'))
        self.assertLess(darkest_in(1018, 'option_on.ppm'), 100)
        p.ask('dlg-select 1018 0')
        p.ask('dlg-select 1017 2')
        p.ask('dlg-click 1')
        p.wait(lambda: p.ask('modal') == '', 30)
        # The system dialog against nproc and df.
        p.ask('post %d' % CMD['system'])
        p.wait(lambda: p.ask('modal') == 'System Information', 30)
        tree = p.ask('dlg-items 1007').split('|')
        cpus = tree[0].split(',')
        nproc = int(subprocess.run(['nproc', '--all'], capture_output=True, text=True).stdout)
        self.assertEqual(cpus, ['CPU'] + [str(i) for i in range(nproc)])
        self.assertEqual(p.ask('sys-select CPU'), 'ok')
        # Its picture: the chosen tree item highlighted, its rows written in the list.
        shot = os.path.join(self.home, 'system.ppm')
        self.assertEqual(p.ask(f'grab {shot} modal'), 'ok')
        w, h, px = read_ppm(shot)
        x, y, rw, rh = map(int, p.ask('dlg-itemrect 1007').split())
        r, g, b = px(x + 2, y + rh // 2)
        self.assertTrue(b > r + 60 and b > 120, (r, g, b))
        x, y, rw, rh = map(int, p.ask('dlg-rect 1006').split())
        self.assertGreater(sum(1 for xx in range(x, x + rw) for yy in range(y + 25, y + rh // 2)
                               if sum(px(xx, yy)) < 200), 200, 'rows written')
        rows = dict(r.split('=', 1) for r in p.ask('dlg-items 1006').split('|'))
        self.assertEqual(rows['Number of Processors'], str(nproc))
        self.assertEqual(rows['Page size'], str(os.sysconf('SC_PAGE_SIZE')))
        p.ask(f'sys-select CPU/{nproc - 1}')
        rows = dict(r.split('=', 1) for r in p.ask('dlg-items 1006').split('|'))
        self.assertEqual(list(rows), ['Identifier', 'Name', 'Clock Speed(MHz)', 'Vendor'])
        p.ask('sys-select Diskspace')
        self.assertEqual(p.ask('dlg-items 1006'), '')
        mounts = tree[1].split(',')[1:]
        self.assertTrue(mounts)
        for mount in mounts:
            p.ask('sys-select Diskspace/' + mount)
            rows = dict(r.split('=', 1) for r in p.ask('dlg-items 1006').split('|'))
            df = subprocess.run(['df', '-k', '--output=size,avail', mount], capture_output=True, text=True).stdout
            size, avail = map(int, df.splitlines()[1].split())
            # The rows count whole thousands of blocks (blocks / 1024 first), df whole KiB.
            slack = os.statvfs(mount).f_frsize // 1024 + 2
            self.assertAlmostEqual(int(rows['Total Diskspace'].split()[0]), size // 1024, delta=slack, msg=mount)
            self.assertAlmostEqual(int(rows['Free Diskspace'].split()[0]), avail // 1024, delta=slack + 64, msg=mount)
        p.ask('sys-select Memory')
        rows = dict(r.split('=', 1) for r in p.ask('dlg-items 1006').split('|'))
        with open('/proc/meminfo') as f:
            total = int(f.readline().split()[1])
        self.assertAlmostEqual(int(rows['Total Physical Memory'].split()[0]), total // 1024, delta=2)
        p.ask('dlg-click 1')
        p.wait(lambda: p.ask('modal') == '', 30)
        # Saved settings: the dialog's choices, written at exit.
        p.ask('answers 7')  # do not save the queue
        self.assertEqual(p.end(), 0)
        options = {v.get('name'): v.text for v in ET.parse(os.path.join(p.config, 'Tarnovalis', 'tnqueue.xml'))
                   .getroot().iter('value')}
        self.assertEqual((options['LimitCore'], options['LimitCoreCount'], options['RetrialMode']), ('1', '1', '2'))


class Recovery(Base):
    def test_kill_9_during_a_batch_then_autostart_resumes_it_untitled_and_modified(self):
        setups = [copy_demo('fill20', os.path.join(self.home, f'r{i}'), '20', '--run-mode', '1', '--cell-sizes',
                            '20,15,10') for i in range(2)]
        queue = os.path.join(self.home, 'r.qrd')
        queue_file(queue, [(s, 1) for s in setups])
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=1, AutoStart=1)
        p = self.start(queue)
        p.command('start')
        p.wait(lambda: any(t['state'] in (INITIALIZING, LOADING, RUNNING) for t in p.tasks()))
        # The machine goes down: tnqueue and its solvers die at once.
        os.killpg(p.proc.pid, signal.SIGKILL)
        p.proc.wait()
        entry = os.path.join(p.config, 'autostart', 'tnqueue.desktop')
        self.assertTrue(os.path.isfile(entry))
        check = subprocess.run(['desktop-file-validate', entry], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        with open(entry) as f:
            self.assertIn(f'Exec={TNQUEUE} -autostart', f.read())
        # The next login starts it with -autostart: no question, untitled, modified, running.
        q = self.start('-autostart')
        d = q.wait(lambda: q.doc() if q.doc()['timer'] else None, 30)
        self.assertEqual(d['title'], 'Untitled')
        self.assertEqual(d['path'], '')
        self.assertTrue(d['modified'])
        self.assertEqual(q.ask('rows'), '2')
        # Without a display it ends with the batch: 0 when every task finished.
        code = q.proc.wait(timeout=300)
        self.assertEqual(code, 0, q.errors())
        option = os.path.join(q.config, 'TarnovalisTnqueue', 'option.xml')
        self.assertEqual(ET.parse(option).getroot().find('tnqueue/LastDoc').get('path'), '')
        self.assertFalse(os.path.exists(entry))

    def lock_holder(self, setup):
        """The process that holds the run's result-folder lock (the solver), or None."""
        lock = os.path.join(os.path.dirname(setup), 'demo_Res', 'demo.lock')
        try:
            with open(lock) as f:
                pid = int(f.read().split()[0])
            os.kill(pid, 0)
            return pid
        except (OSError, ValueError, IndexError):
            return None

    @staticmethod
    def end_orphan(pid):
        for sig in (signal.SIGCONT, signal.SIGKILL):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                return

    def test_kill_9_of_the_queue_alone_leaves_a_solver_the_restarted_queue_waits_for(self):
        """tnqueue dies, its solver goes on: the restarted queue starts no second solver on that
        project, waits for the one it finds, and reports the run by its results."""
        setup = copy_demo('long', os.path.join(self.home, 'orphan'), '10', '--cell-sizes', '10,8,6', '--run-mode', '3')
        queue = os.path.join(self.home, 'o.qrd')
        queue_file(queue, [(setup, 1)])
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=1, AutoStart=1)
        p = self.start(queue)
        p.command('start')
        p.wait_state(0, RUNNING)
        solver = p.wait(lambda: self.lock_holder(setup), 30)
        # The solver waits (stopped) while its queue dies and the next one starts, so that it is
        # sure to be found still computing.
        os.kill(solver, signal.SIGSTOP)
        # Whatever the outcome, the orphan does not outlive the test (stopped, it would wait for good).
        self.addCleanup(self.end_orphan, solver)
        os.kill(p.proc.pid, signal.SIGKILL)
        p.proc.wait()
        q = self.start('-autostart')
        q.wait(lambda: 'computes it' in q.ask('log'), 60)
        self.assertEqual(q.tasks()[0]['state'], RUNNING)
        self.assertEqual(self.lock_holder(setup), solver, 'no second solver took the project')
        os.kill(solver, signal.SIGCONT)
        code = q.proc.wait(timeout=300)
        with open(os.path.join(self.home, 'stderr.txt'), errors='replace') as f:
            log = f.read()  # a batch without a display writes its log there
        self.assertEqual(code, 0, log[-3000:])
        self.assertIn('Processing %s: a solver this queue did not start (process %d) computes it' % (setup, solver), log)
        self.assertIn('%s was terminated: Finished: a solver this queue did not start, process %d.' % (setup, solver), log)
        self.assertNotIn('Processing %s...' % setup, log)
        self.assertTrue(glob.glob(os.path.join(os.path.dirname(setup), 'demo_Res', 'demo.rlt*')))

    def test_sigterm_stops_the_batch_and_its_solver_with_status_2_keeping_the_copy(self):
        """Offscreen and on a real display: no question asked, the solver stopped as Stop does,
        the recovery copy kept for the next start, and a status that tells a stop."""
        for on_display in (False, True):
            with self.subTest(display=on_display):
                folder = os.path.join(self.home, 'term%d' % on_display)
                setup = copy_demo('long', folder, '10', '--cell-sizes', '10,8,6', '--run-mode', '3')
                queue = os.path.join(folder, 't.qrd')
                queue_file(queue, [(setup, 1)])
                settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=1, AutoStart=1)
                session = xsession.XSession() if on_display else None
                try:
                    kw = dict(display=session.display, env={'XAUTHORITY': session.xauthority}) if session else {}
                    p = self.start('-autostart', queue, **kw)
                    p.wait_state(0, RUNNING)
                    solver = p.wait(lambda: self.lock_holder(setup), 30)
                    p.proc.send_signal(signal.SIGTERM)
                    code = p.proc.wait(timeout=90)
                finally:
                    if session:
                        session.close()
                self.assertEqual(code, 2, p.errors())
                with self.assertRaises(ProcessLookupError):
                    os.kill(solver, 0)
                if not on_display:  # only a batch without a display writes its log to stderr
                    self.assertIn('A termination request stops the batch', p.errors())
                    self.assertIn('Batch work was stopped by a termination request.', p.errors())
                option = os.path.join(p.config, 'TarnovalisTnqueue', 'option.xml')
                last = ET.parse(option).getroot().find('tnqueue/LastDoc').get('path')
                self.assertTrue(last and os.path.isfile(last), 'the recovery copy stays')
                self.assertTrue(os.path.isfile(os.path.join(p.config, 'autostart', 'tnqueue.desktop')))
                self.assertTrue(glob.glob(os.path.join(folder, 'demo_Res', 'demo*.mid')), 'a restart file to go on from')
                os.remove(last)

    def test_autostart_fails_for_files_it_could_not_add_naming_each_and_why(self):
        good = copy_demo('fill20', os.path.join(self.home, 'good'), '20', '--run-mode', '1', '--cell-sizes', '20,15,10')
        meshless = copy_demo('fill20', os.path.join(self.home, 'meshless'), '20', '--run-mode', '1', '--cell-sizes',
                             '20,15,10')
        os.remove(os.path.join(os.path.dirname(meshless), 'demo.mshx'))
        queue = os.path.join(self.home, 'a.qrd')
        queue_file(queue, [(good, 1), (meshless, 1)] + [(good, c) for c in ('-1', '-1e308', 'inf', '99999999999999999999')])
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
        p = self.start('-autostart', queue, driver=False)
        self.assertEqual(p.proc.wait(timeout=300), 1)
        with open(os.path.join(self.home, 'stderr.txt'), errors='replace') as f:
            err = f.read()
        # The set-up reader's own reason stands between the file and " Failure.".
        mesh = os.path.join(os.path.dirname(meshless), 'demo.mshx')
        self.assertTrue(re.search(re.escape('Adding %s...' % meshless) + r'[^\n]*\n' + re.escape('fail to open %s' % mesh) +
                                  r'\n Failure\.', err), err[:3000])
        most = min(os.cpu_count(), 128)
        for c in ('-1', '-1e308', 'inf', '99999999999999999999'):
            self.assertIn('Adding %s... Failure: the core count "%s" is not a whole number from 1 to %d.' % (good, c, most),
                          err[:3000])
        self.assertIn('1 file(s) added, 1 file(s) error.', err[:5000])
        self.assertIn('%s was terminated: Finished.' % good, err[-3000:])

    def test_options_chosen_are_kept_by_ok_even_when_the_queue_dies(self):
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, SingleSolverMode=1, LimitCore=0, AutoStart=1)
        p = self.start()
        p.ask('post %d' % CMD['option'])
        p.wait(lambda: p.ask('modal') == 'Option', 30)
        p.ask('dlg-check 1005 0')
        p.ask('dlg-check 1016 1')
        p.ask('dlg-select 1018 1')
        p.ask('dlg-click 1')
        p.wait(lambda: p.ask('modal') == '', 30)

        def kept():
            root = ET.parse(os.path.join(p.config, 'Tarnovalis', 'tnqueue.xml')).getroot()
            return {v.get('name'): v.text for v in root.iter('value')}
        # Written as the dialog closes, not at the program's end.
        p.wait(lambda: 'LimitCoreCount' in kept(), 10)
        os.kill(p.proc.pid, signal.SIGKILL)
        p.proc.wait()
        values = kept()
        self.assertEqual((values.get('SingleSolverMode'), values.get('LimitCore'), values.get('LimitCoreCount')),
                         ('0', '1', '2'), values)

    def test_a_solver_that_crashes_is_an_error_at_once_saying_how_it_ended(self):
        self.peer_options(SingleSolverMode=1)
        setup = golden_off(os.path.join(self.home, 'crash'))
        with open(os.path.join(os.path.dirname(setup), 'peer.script'), 'w') as f:
            f.write('run,sleep=1.5,crash')
        queue = os.path.join(self.home, 'c.qrd')
        queue_file(queue, [(setup, 1)])
        p = self.start(queue)
        p.command('start')
        p.wait_state(0, RUNNING, 30)
        # The next scheduler tick is far away: only the process's own end can tell the queue.
        p.ask('tick 30000')
        started = time.monotonic()
        p.wait_state(0, ERROR, 10)
        self.assertLess(time.monotonic() - started, 8)
        self.assertIn('%s was terminated: Error: the solver was ended by signal 11 (Segmentation fault) before it '
                      'reported its end.' % setup, p.ask('log'))

    def test_a_queue_file_that_cannot_be_opened_is_named_with_the_reason(self):
        folder = os.path.join(self.home, 'bad')
        os.makedirs(os.path.join(folder, 'folder.qrd'))
        cases = {
            'text.qrd': (b'not a queue at all', 'it is neither a queue file (line 1, column 19: No document element '
                                                'found) nor a queue of the older list form ('),
            'cut.qrd': (b'<?xml version="1.0"?>\n<Tarnovalis><TnqueueDocument><Task file="a.prpx"',
                        'it is neither a queue file (line 2, column '),
            'other.qrd': (b'<?xml version="1.0"?>\n<Tarnovalis><Queue/></Tarnovalis>\n',
                          'it is neither a queue file (it holds no TnqueueDocument element) nor'),
            'folder.qrd': (None, 'it is not a file'),
            'gone.qrd': (None, 'the file does not exist'),
        }
        for name, (data, _) in cases.items():
            if data is not None:
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(data)
        p = self.start()
        p.ask('answers 1')
        for name, (_, why) in cases.items():
            with self.subTest(name):
                path = os.path.join(folder, name)
                shown_before = [m for m in p.ask('messages').split('|') if m]
                p.ask('files ' + path)
                p.command('open')
                shown = p.wait(lambda: [m for m in p.ask('messages').split('|') if m][len(shown_before):], 20)[-1]
                self.assertTrue(shown.startswith('Failed to open document %s: %s' % (path, why)), shown)
                self.assertIn('The document was not loaded: %s: %s' % (path, why), p.ask('log'))
                self.assertEqual(p.doc()['title'], 'Untitled')
        self.assertEqual(p.end(), 0)

    def test_autostart_with_nothing_to_recover_starts_nothing(self):
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=1)
        p = self.start('-autostart', driver=False)
        self.assertEqual(p.proc.wait(timeout=60), 0)

    def test_without_a_home_folder_the_program_does_not_start(self):
        """Without HOME and without an entry in the user database there is no home folder: the
        program does not start rather than keep its lock, recovery entry and settings in a
        folder others share."""
        if os.geteuid() != 0:
            self.skipTest('needs root to run as a user without an entry')
        stranger = 54321
        while any(p.pw_uid == stranger for p in pwd.getpwall()):
            stranger += 1
        shared = os.path.join(self.home, 'shared')
        os.makedirs(shared)
        os.chmod(shared, 0o1777)  # like /tmp
        env = {'PATH': '/usr/bin:/bin', 'LC_ALL': 'C.UTF-8', 'QT_QPA_PLATFORM': 'offscreen'}
        r = subprocess.run([TNQUEUE, '-ignore_update', '-autostart'], env=env, cwd=shared, user=stranger,
                           group=stranger, extra_groups=[], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn('tnqueue cannot start: the user has no home folder', r.stderr)
        self.assertEqual(os.listdir(shared), [])

    def test_another_users_lock_on_the_lock_file_stops_nothing(self):
        """An older tnqueue left its lock file open to others (0644 in a 0755 folder): another
        user who opened it may hold a lock on it for ever. A plain user's tnqueue makes the
        folder private and locks a file of its own, so that lock keeps nothing from starting."""
        if os.geteuid() != 0:
            self.skipTest('needs root to act as two users')
        victim = victim_user()
        config = os.path.join(self.home, 'config')
        settings(config, SolverPath=TNCOMPUTE, AutoStart=1)
        folder = os.path.join(config, 'TarnovalisTnqueue')
        os.makedirs(folder, exist_ok=True)
        lock = os.path.join(folder, 'tnqueue.lock')
        open(lock, 'a').close()
        for root, dirs, files in os.walk(self.home):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, victim.pw_uid, victim.pw_gid)
        os.chmod(self.home, 0o755)
        os.chmod(folder, 0o755)
        os.chmod(lock, 0o644)
        hold = ('import fcntl, os, sys\n'
                'fd = os.open(sys.argv[1], os.O_RDONLY)\n'
                'fcntl.lockf(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)\n'
                'print("held", flush=True)\n'
                'sys.stdin.read()\n')
        # The system's interpreter: the one running the tests may lie where nobody else may look.
        holder = subprocess.Popen(['/usr/bin/python3', '-c', hold, lock], user=65534, group=65534, extra_groups=[],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(holder.stdout.readline(), b'held\n')
            env = {'PATH': '/usr/bin:/bin', 'LC_ALL': 'C.UTF-8', 'QT_QPA_PLATFORM': 'offscreen', 'HOME': self.home,
                   'XDG_CONFIG_HOME': config, 'OMP_WAIT_POLICY': 'passive'}
            r = subprocess.run([TNQUEUE, '-ignore_update', '-autostart'], env=env, cwd=self.home,
                               user=victim.pw_uid, group=victim.pw_gid, extra_groups=[], capture_output=True,
                               text=True, timeout=60)
        finally:
            holder.stdin.close()
            holder.wait(timeout=30)
        self.assertNotIn('tnqueue is running already.', r.stderr)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700)

    def test_a_second_instance_says_so_and_ends(self):
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
        first = self.start()
        second = Program(self.home, (), driver=False)
        self.programs.append(second)
        self.assertEqual(second.proc.wait(timeout=60), 1)
        self.assertIn('tnqueue is running already.', second.errors())
        self.assertEqual(first.ask('rows'), '0', 'the first one is untouched')
        self.assertEqual(first.end(), 0)

    def test_headless_batch_with_a_display_runs_as_on_screen(self):
        xvfb = shutil.which('Xvfb')
        if not xvfb:
            self.skipTest('no Xvfb')
        # Xvfb picks a free display and names it once it listens: a number of the test's own
        # could be another test's display, whose end would take this program's display with it.
        server = subprocess.Popen([xvfb, '-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            number = server.stdout.readline().strip()
            self.assertTrue(number.isdigit(), 'Xvfb gave no display')
            display = ':' + number
            setup = copy_demo('fill20', os.path.join(self.home, 'x'), '20', '--run-mode', '1', '--cell-sizes',
                              '20,15,10')
            queue = os.path.join(self.home, 'x.qrd')
            queue_file(queue, [(setup, 1)])
            settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
            p = self.start('-autostart', queue, display=display)
            p.wait(lambda: p.tasks()[0]['state'] == FINISHED, 120)
            p.wait_batch_end()
            time.sleep(0.5)
            self.assertIsNone(p.proc.poll(), 'on screen the program stays after its batch')
            self.assertEqual(p.end(), 0)
        finally:
            server.terminate()
            server.wait()
            server.stdout.close()

    def test_headless_batch_without_a_display_ends_with_its_batch(self):
        setup = copy_demo('fill20', os.path.join(self.home, 'y'), '20', '--run-mode', '1', '--cell-sizes', '20,15,10')
        queue = os.path.join(self.home, 'y.qrd')
        queue_file(queue, [(setup, 1), (os.path.join(self.home, 'missing.prpx'), 1)])
        # No solver named: the one beside tnqueue is taken and kept in the settings.
        settings(os.path.join(self.home, 'config'), AutoStart=0)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.home, 'config'), HOME=self.home,
                   OMP_WAIT_POLICY='passive')
        env.pop('DISPLAY', None)
        env.pop('QT_QPA_PLATFORM', None)
        r = subprocess.run([TNQUEUE, '-autostart', queue, '-ignore_update'], env=env, capture_output=True, text=True,
                           timeout=300)
        # A task that could not even be added is work not done.
        self.assertEqual(r.returncode, 1, r.stderr[-3000:])
        self.assertIn('Batch work is terminated.', r.stderr)
        self.assertIn('1 file(s) added, 1 file(s) error.', r.stderr)
        options = {v.get('name'): v.text for v in ET.parse(os.path.join(self.home, 'config', 'Tarnovalis',
                                                                         'tnqueue.xml')).getroot().iter('value')}
        self.assertEqual(options['SolverPath'], os.path.join(os.path.dirname(TNQUEUE), 'tncompute'))

    def test_the_updater_takes_over_the_start_unless_others_could_change_it(self):
        started = os.path.join(self.home, 'updater.log')
        program = self.private_bin()
        folder = os.path.dirname(program)
        updater = os.path.join(self.home, 'common', 'tnupdater')
        stand_in(updater, f'echo "$*" >> "{started}"')
        with open(os.path.join(self.home, 'common', 'config.xml'), 'w') as f:
            f.write('<config/>\n')
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=0)
        # Handed over: the updater gets the configuration and the program's path, and the
        # program ends at once with 0.
        handed = self.start(program=program, driver=False, ignore_update=False)
        self.assertEqual(handed.proc.wait(timeout=60), 0, handed.errors())
        handed.end()
        self.assertEqual(lines_of(started, 1), [os.path.join(folder, '../common/config.xml') + ' -app ' + program])
        # An updater its group may change is not run: the program says why and runs.
        os.chmod(updater, 0o720)
        p = self.start(program=program, ignore_update=False)
        self.assertEqual(p.ask('rows'), '0')
        self.assertIn('writable by its group', p.errors())
        self.assertEqual(p.end(), 0)
        self.assertEqual(len(lines_of(started, 1)), 1)

    def test_a_start_by_hand_after_an_abnormal_end_asks_and_forgets_the_copy(self):
        settings(os.path.join(self.home, 'config'), SolverPath=TNCOMPUTE, AutoStart=1)
        setup = copy_demo('fill20', os.path.join(self.home, 'z'), '20', '--run-mode', '1', '--cell-sizes', '20,15,10')
        folder = os.path.join(self.home, 'config', 'TarnovalisTnqueue')
        os.makedirs(folder)
        copy = os.path.join(folder, 'AutoSaved77.qrd')
        queue_file(copy, [(setup, 1)])
        ET.ElementTree(ET.fromstring(f'<Tarnovalis><tnqueue><LastDoc path="{copy}"/></tnqueue></Tarnovalis>')).write(
            os.path.join(folder, 'option.xml'))
        # Nobody answers without a display: the question's Cancel, a new queue, nothing runs.
        p = self.start()
        d = p.doc()
        self.assertEqual((d['title'], d['timer'], p.ask('rows')), ('Untitled', False, '0'))
        self.assertEqual(ET.parse(os.path.join(folder, 'option.xml')).getroot().find('tnqueue/LastDoc').get('path'), '')
        self.assertEqual(p.end(), 0)


if __name__ == '__main__':
    TNQUEUE, TNCOMPUTE, MAKEDEMO, GOLDEN, WORK = [os.path.abspath(a) for a in sys.argv[1:6]]
    del sys.argv[1:6]
    os.makedirs(WORK, exist_ok=True)
    unittest.main(verbosity=2)
