"""A real X display for the programs' process tests: Xvfb on a free display with the openbox
window manager, our programs started on it with a HOME of their own that is kept from one start
to the next, real key and mouse events through the X server (xdotool, XTEST), and pictures of
the screen or a window.

    import sys; sys.path.insert(0, '<source>/platform/ui')
    import xsession

    with xsession.XSession() as x:                      # Xvfb + openbox; all ended on exit
        home = x.home('user')                           # a HOME kept across starts
        app = x.start([tnqueue], home)                  # HOME, XDG_CONFIG_HOME set to it
        win = x.wait_window(pid=app.pid, name='tnqueue')
        x.click(win, 40, 12)                            # window-relative, left button
        x.key('alt+f', 'x', window=win)                 # chords and keys, to that window
        x.type('demo', window=win)
        shot = x.grab(win)                              # a Picture: size, pixels, save()
        assert app.wait() == 0                          # its exit status (-11: SIGSEGV)
        app = x.start([tnqueue], home)                  # the second start, same HOME

The programs' id scripts (TN_UI_SCRIPT, platform/ui/uiscript.h) run alongside: start(...,
script=[lines]) writes the script and its log, app.wait_log(pattern) waits for a line of it.
To put script commands between real keys, give them as steps: each runs when the test says so
and hands back what it logged.

        app = x.start([tngrid, mesh], home, script=['native'], steps=[['view state'], ['tabs']])
        x.key('r', window=win)
        lines = app.step()                              # ['view ... mode=2 ...']
        x.key('alt+t', 'f', window=win)                 # a property sheet opens
        strip = xsession.TabStrip(app.step())           # its tabs, from the script's "tabs"
        for index, text, page in x.tab_pages(dialog, strip, by='keys'): ...   # or 'pagekeys', 'click'

The script's "native" gives the program its user back (a script alone makes its message boxes
and file dialogs answer themselves): they show, and the test answers them with keys. Pictures
that a key changes are waited for: x.wait_still(win, box=(x, y, w, h), until=lambda p: ...).
Any other environment goes in start(..., env={...}); TN_XSESSION_KEEP=1 keeps the session's
folder (the programs' output, the scripts and their logs).

Everything the session starts (Xvfb, openbox, the programs, their children) ends with it, and
with this process if it dies first. Only the X server's own cookie admits clients (no TCP).
Xvfb, openbox, xdotool and ImageMagick come from scripts/bootstrap.
"""
import ctypes
import os
import re
import secrets
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time

__all__ = ['XSession', 'Program', 'Picture', 'TabStrip', 'wait_for']

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # PR_SET_PDEATHSIG: a test killed by its runner takes its display and programs with it.
    _libc.prctl(1, signal.SIGTERM)


def wait_for(what, check, timeout, interval=0.05):
    """check()'s first true result, asked every `interval` seconds; TimeoutError after
    `timeout` seconds (`what` names what did not come)."""
    end = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise TimeoutError('xsession: no %s after %g s' % (what, timeout))
        time.sleep(interval)


class Picture:
    """Pixels of the screen or a window: `width`, `height`, `rgb` (bytes, 3 a pixel, rows from
    the top); pixel(x, y) -> (r, g, b)."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def crop(self, left, top, width, height):
        """The part of `width` x `height` at (left, top), cut to the picture."""
        left, top = max(left, 0), max(top, 0)
        width, height = max(min(width, self.width - left), 0), max(min(height, self.height - top), 0)
        rows = [self.rgb[3 * ((top + y) * self.width + left):3 * ((top + y) * self.width + left + width)]
                for y in range(height)]
        return Picture(width, height, b''.join(rows))

    def colours(self):
        """How many pixels of each (r, g, b) colour the picture has."""
        counts = {}
        rgb = self.rgb
        for at in range(0, len(rgb), 3):
            c = rgb[at:at + 3]
            counts[c] = counts.get(c, 0) + 1
        return {tuple(c): n for c, n in counts.items()}

    def ink(self):
        """The share of pixels that differ from the picture's commonest colour (0 for a blank
        area, more the more is drawn on it)."""
        counts = self.colours()
        total = self.width * self.height
        return 1.0 - max(counts.values()) / total if total else 0.0

    def likeness(self, other):
        """The share of pixel rows that are the same in `other`, a picture of the same size (0
        when the sizes differ): near 1 for the same page drawn twice with a focus mark moved."""
        if (self.width, self.height) != (other.width, other.height) or not self.height:
            return 0.0
        row = 3 * self.width
        same = sum(1 for at in range(0, len(self.rgb), row) if self.rgb[at:at + row] == other.rgb[at:at + row])
        return same / self.height

    def save(self, path):
        """Writes the picture as PNG (or PPM when the name ends in .ppm)."""
        ppm = b'P6 %d %d 255\n' % (self.width, self.height) + self.rgb
        if path.endswith('.ppm'):
            with open(path, 'wb') as f:
                f.write(ppm)
        else:
            subprocess.run(['convert', 'ppm:-', 'png:' + path], input=ppm, check=True)
        return path

    @staticmethod
    def from_ppm(data):
        m = re.match(rb'P6\s+(\d+)\s+(\d+)\s+(\d+)\s', data)
        if not m:
            raise ValueError('xsession: not a PPM picture')
        width, height = int(m.group(1)), int(m.group(2))
        return Picture(width, height, data[m.end():m.end() + 3 * width * height])


class Program:
    """A program started on the display: `pid`, `home`, `returncode` once ended; its stdout and
    stderr and the id script's log kept in files of the session."""

    def __init__(self, popen, home, out, err, log, flags=()):
        self.popen, self.pid, self.home = popen, popen.pid, home
        self.out_path, self.err_path, self.log_path = out, err, log
        self._flags, self._steps_done, self._logged = list(flags), 0, 0

    def step(self, timeout=60):
        """Lets the next of the script's steps run and returns the lines it logged."""
        k = self._steps_done
        if k >= len(self._flags):
            raise RuntimeError('xsession: the script has no step %d' % (k + 1))
        with open(self._flags[k], 'w'):
            pass
        self.wait_log('^xsession step %d$' % k, timeout, self._logged)
        lines = self.log_lines()
        end = lines.index('xsession step %d' % k, self._logged)
        taken, self._logged, self._steps_done = lines[self._logged:end], end + 1, k + 1
        return taken

    @property
    def returncode(self):
        return self.popen.poll()

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout=60):
        """The exit status (negative: the signal that ended it); a program still running after
        `timeout` seconds is killed and TimeoutError raised."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise TimeoutError('xsession: %s still running after %g s' % (self.popen.args[0], timeout))

    def kill(self):
        """Ends the program and what it started that is still in its process group."""
        def group_alive():
            # A process group's number is not given to another process while the group lives.
            try:
                os.killpg(self.pid, 0)
                return True
            except (ProcessLookupError, PermissionError):
                return False
        if self.popen.poll() is None or group_alive():
            try:
                os.killpg(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            end = time.monotonic() + 5
            while self.popen.poll() is None and time.monotonic() < end:
                time.sleep(0.05)
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.popen.wait()

    def stdout(self):
        with open(self.out_path, errors='replace') as f:
            return f.read()

    def stderr(self):
        with open(self.err_path, errors='replace') as f:
            return f.read()

    def log_lines(self):
        """The lines the id script logged so far."""
        if not self.log_path or not os.path.exists(self.log_path):
            return []
        with open(self.log_path, errors='replace') as f:
            return f.read().splitlines()

    def wait_log(self, pattern, timeout=30, start=0):
        """The first line of the script's log from line `start` on that matches the regular
        expression; TimeoutError when none comes (or the program ends first)."""
        regex = re.compile(pattern)

        def found():
            for line in self.log_lines()[start:]:
                if regex.search(line):
                    return line
            if not self.running():
                raise TimeoutError('xsession: the program ended (%s) before logging %r' %
                                   (self.returncode, pattern))
            return None
        return wait_for('log line %r' % pattern, found, timeout)


class XSession:
    """Xvfb on a free display with openbox on it; `display` is its name (":5"), `env` what a
    client needs to reach it, `folder` the session's own temporary folder."""

    def __init__(self, size=(1280, 1024), window_manager=True, keep=False):
        self.keep = keep or bool(os.environ.get('TN_XSESSION_KEEP'))
        self.folder = tempfile.mkdtemp(prefix='tn-xsession-')
        self.programs = []
        self._xvfb = self._wm = None
        self._count = 0
        try:
            self._start_server(size)
            if window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise

    # ---- the server and the window manager ----

    def _start_server(self, size):
        # One cookie for any display number: the server takes every entry of its file, a client
        # an entry of family Wild with no number for every display.
        cookie = secrets.token_bytes(16)
        self.xauthority = os.path.join(self.folder, 'Xauthority')
        name = b'MIT-MAGIC-COOKIE-1'
        with open(self.xauthority, 'wb') as f:
            f.write(struct.pack('>HH', 0xFFFF, 0) + struct.pack('>H', 0) + struct.pack('>H', len(name)) + name +
                    struct.pack('>H', len(cookie)) + cookie)
        read, write = os.pipe()
        log = open(os.path.join(self.folder, 'Xvfb.log'), 'wb')
        self._xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-nolisten', 'tcp', '-auth', self.xauthority, '-noreset',
             '-screen', '0', '%dx%dx24' % size],
            pass_fds=(write,), stdout=log, stderr=log, stdin=subprocess.DEVNULL, start_new_session=True,
            preexec_fn=_die_with_parent)
        log.close()
        os.close(write)
        number = b''
        deadline = time.monotonic() + 30
        try:
            # The server writes its display number when it is ready for clients.
            while not number.endswith(b'\n') and time.monotonic() < deadline:
                if select.select([read], [], [], max(deadline - time.monotonic(), 0))[0]:
                    chunk = os.read(read, 16)
                    if not chunk:
                        break
                    number += chunk
        finally:
            os.close(read)
        if not number.strip().isdigit():
            raise RuntimeError('xsession: Xvfb did not start: ' + self._read('Xvfb.log'))
        self.display = ':' + number.decode().strip()
        self.env = {'DISPLAY': self.display, 'XAUTHORITY': self.xauthority}

    def _start_window_manager(self):
        wm = os.path.join(self.folder, 'openbox')
        os.makedirs(wm)
        env = dict(os.environ, HOME=wm, XDG_CONFIG_HOME=wm, **self.env)
        log = open(os.path.join(self.folder, 'openbox.log'), 'wb')
        self._wm = subprocess.Popen(['openbox', '--sm-disable'], env=env, stdout=log, stderr=log,
                                    stdin=subprocess.DEVNULL, start_new_session=True, preexec_fn=_die_with_parent)
        log.close()
        wait_for('window manager', lambda: self._wm.poll() is not None or
                  b'window id' in self._x(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], check=False), 30)
        if self._wm.poll() is not None:
            raise RuntimeError('xsession: openbox did not start: ' + self._read('openbox.log'))

    def _read(self, name):
        with open(os.path.join(self.folder, name), errors='replace') as f:
            return f.read()

    def _x(self, argv, check=True, input=None):
        env = dict(os.environ, **self.env)
        run = subprocess.run(argv, env=env, input=input, capture_output=True)
        if check and run.returncode != 0:
            raise RuntimeError('xsession: %s failed: %s' % (' '.join(argv), run.stderr.decode(errors='replace')))
        return run.stdout

    def close(self):
        """Ends the programs still running, the window manager and the server."""
        for p in self.programs:
            p.kill()
        for proc in (self._wm, self._xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self._wm = self._xvfb = None
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- programs ----

    def home(self, name='home'):
        """A HOME folder in the session (made when missing); pass it to every start that should
        find what the one before it kept."""
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start(self, argv, home, env=None, script=None, steps=None, cwd=None):
        """Starts `argv` on the display with HOME and XDG_CONFIG_HOME (`home`/.config) of `home`,
        on the xcb platform. `script`: the lines of an id script (TN_UI_SCRIPT), its log in
        Program.log_path; `steps`: lists of script lines after those, each run by one
        Program.step(). `env` adds or replaces variables."""
        self._count += 1
        n = self._count
        runtime = os.path.join(home, '.runtime')
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        full = dict(os.environ)
        full.update(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'), XDG_RUNTIME_DIR=runtime,
                    QT_QPA_PLATFORM='xcb')
        log, flags = None, []
        if script is not None or steps:
            lines = list(script or [])
            for k, step in enumerate(steps or []):
                flags.append(os.path.join(self.folder, 'script%d.step%d' % (n, k)))
                lines += ['waitfile ' + flags[-1]] + list(step) + ['echo xsession step %d' % k]
            path = os.path.join(self.folder, 'script%d.txt' % n)
            log = os.path.join(self.folder, 'script%d.log' % n)
            with open(path, 'w') as f:
                f.write('\n'.join(lines) + '\n')
            full.update(TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=log)
        full.update(env or {})
        out, err = (os.path.join(self.folder, 'program%d.%s' % (n, s)) for s in ('out', 'err'))
        with open(out, 'wb') as o, open(err, 'wb') as e:
            popen = subprocess.Popen(argv, env=full, cwd=cwd, stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                                     start_new_session=True, preexec_fn=_die_with_parent)
        program = Program(popen, home, out, err, log, flags)
        self.programs.append(program)
        return program

    # ---- windows ----

    def windows(self, name=None, pid=None):
        """The visible top-level windows, by title (a regular expression) and process."""
        argv = ['xdotool', 'search', '--onlyvisible']
        if pid is not None:
            argv += ['--pid', str(pid)]
        if name is not None:
            argv += (['--all'] if pid is not None else []) + ['--name', '--', name]
        elif pid is None:
            argv += ['--name', '--', '.']
        return [int(w) for w in self._x(argv, check=False).split()]

    def wait_window(self, name=None, pid=None, timeout=30, program=None, besides=()):
        """The first visible window of that title and process but those `besides`, once it is
        mapped; with `program`, a TimeoutError at once when that program ends meanwhile."""
        def found():
            if program is not None and not program.running():
                raise TimeoutError('xsession: the program ended (%s) before its window %r showed' %
                                   (program.returncode, name))
            ws = [w for w in self.windows(name, pid) if w not in besides]
            return ws[0] if ws else None
        return wait_for('window %r' % name, found, timeout)

    def wait_gone(self, window, timeout=30):
        wait_for('end of window %d' % window, lambda: window not in self.windows(), timeout)

    def title(self, window):
        return self._x(['xdotool', 'getwindowname', str(window)], check=False).decode(errors='replace').strip()

    def geometry(self, window):
        """(x, y, width, height) of the window's inside, in screen coordinates."""
        out = self._x(['xwininfo', '-id', str(window)]).decode()
        v = [int(re.search(r'%s:\s*(-?\d+)' % k, out).group(1))
             for k in ('Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height')]
        return tuple(v)

    def active(self):
        """The window that has the input focus (None when none)."""
        out = self._x(['xdotool', 'getactivewindow'], check=False).split()
        return int(out[0]) if out else None

    def activate(self, window):
        self._x(['xdotool', 'windowactivate', '--sync', str(window)], check=False)
        wait_for('focus on window %d' % window, lambda: self.active() == window, 10)

    # ---- input: real events through the server ----

    def key(self, *keys, window=None, delay=40):
        """Presses keys or chords in turn ("ctrl+s", "alt+f", "Return", "Tab", "F1"; X key
        names), to `window` made active first, else to the active window."""
        if window is not None:
            self.activate(window)
        self._x(['xdotool', 'key', '--delay', str(delay)] + list(keys))

    def type(self, text, window=None, delay=20):
        if window is not None:
            self.activate(window)
        # '--': a text that starts with '-' (a negative number) is typed, not read as an option.
        self._x(['xdotool', 'type', '--delay', str(delay), '--', text])

    def pointer(self):
        """Where the mouse pointer is, in screen coordinates."""
        out = self._x(['xdotool', 'getmouselocation', '--shell']).decode()
        v = dict(line.split('=', 1) for line in out.split())
        return int(v['X']), int(v['Y'])

    def move(self, x, y, window=None):
        """Moves the pointer to (x, y) of the window's inside (of the screen without one)."""
        if window is not None:
            wx, wy, _, _ = self.geometry(window)
            x, y = wx + x, wy + y
        # Not xdotool's --sync: it waits for ever for a move to where the pointer is already.
        self._x(['xdotool', 'mousemove', str(x), str(y)])
        wait_for('pointer at %d,%d' % (x, y), lambda: self.pointer() == (x, y), 10, 0.01)

    def click(self, window, x, y, button=1, double=False):
        """A click of `button` (1 left, 2 middle, 3 right) at (x, y) of the window's inside
        (of the screen when `window` is None)."""
        self.move(x, y, window)
        self._x(['xdotool', 'click'] + (['--repeat', '2'] if double else []) + [str(button)])

    def drag(self, window, start, end, button=1, steps=8):
        """Presses the button at `start`, moves in steps to `end` and lets go (window-relative)."""
        (x0, y0), (x1, y1) = start, end
        self.move(x0, y0, window)
        self._x(['xdotool', 'mousedown', str(button)])
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, window)
            time.sleep(0.03)
        self._x(['xdotool', 'mouseup', str(button)])

    def frame_extents(self, window):
        """(left, right, top, bottom): the window manager's frame around the window."""
        out = self._x(['xprop', '-id', str(window), '_NET_FRAME_EXTENTS'], check=False).decode()
        m = re.search(r'=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)', out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def close_box(self, window):
        """Clicks the close box at the right end of the window's title bar."""
        x, y, w, _ = self.geometry(window)
        left, right, top, _ = self.frame_extents(window)
        if top == 0:
            raise RuntimeError('xsession: window %d has no title bar' % window)
        # The title bar's buttons are squares as high as the bar less its border; the close box
        # is the last of them.
        self.click(None, x + w + right - top // 2 - 1, y - top // 2)

    # ---- pictures ----

    def grab(self, window=None):
        """The picture of the screen, or of the inside of `window` as the screen shows it (a
        window on top: what covers it is in its picture)."""
        return Picture.from_ppm(self._x(['import', '-silent', '-window', 'root' if window is None else str(window),
                                         '-depth', '8', 'ppm:-']))

    def wait_still(self, window=None, timeout=20, interval=0.2, box=None, until=None, settle=0.0):
        """The picture (of `box`, (x, y, w, h) of it, when given) once two grabs in a row
        (`interval` apart) are the same: the window has finished drawing. With `settle`, once
        the grabs have stayed the same for that many seconds (a frame still on its way on a
        loaded machine). With `until`, a still picture for which until(picture) holds; when none
        comes in `timeout` seconds, the last still one (the caller's check then tells what it
        shows)."""
        last, settled, since = [None], [None], [time.monotonic()]

        def still():
            shot = self.grab(window)
            if box is not None:
                shot = shot.crop(*box)
            same = last[0] is not None and shot.rgb == last[0].rgb and shot.width == last[0].width
            if not same:
                since[0] = time.monotonic()
            same = same and time.monotonic() - since[0] >= settle
            last[0] = shot
            if same:
                settled[0] = shot
            return shot if same and (until is None or until(shot)) else None
        try:
            return wait_for('still picture', still, timeout, interval)
        except TimeoutError:
            if until is None or settled[0] is None:
                raise
            return settled[0]

    # ---- tabbed dialogs ----

    TAB_KEYS = {'keys': ('ctrl+Tab', 'ctrl+shift+Tab'), 'pagekeys': ('ctrl+Next', 'ctrl+Prior')}

    def tab_pages(self, window, strip, by='click', backward=False):
        """Chooses each tab of `strip` (a TabStrip of `window`, which is active) in turn, from the
        current one on, to the right (to the left when `backward`): by a click on the tab, or by
        the keyboard: by='keys' Ctrl+Tab (Ctrl+Shift+Tab back), by='pagekeys' Ctrl+PgDn
        (Ctrl+PgUp back). For each: (index, text, picture of the page shown)."""
        pages = []
        step = -1 if backward else 1
        order = [(strip.current + step * i) % len(strip.tabs) for i in range(len(strip.tabs))]
        for i, index in enumerate(order):
            if i:
                if by == 'click':
                    tx, ty, tw, th, _ = strip.tabs[index]
                    self.click(window, tx + tw // 2, ty + th // 2)
                else:
                    self.key(self.TAB_KEYS[by][1 if backward else 0], window=window)
            before = pages[-1][2].rgb if pages else None
            page = self.wait_still(window, box=strip.page, timeout=10, until=lambda p: p.rgb != before)
            pages.append((index, strip.tabs[index][4], page))
            strip.current = index
        return pages


    def check_tab_pages(self, test, window, strip, title, every_key=False):
        """Asserts, through the unittest case `test`, that each tab of `strip` in `window` shows a
        page of its own with its controls on it, chosen by a click on its tab and by Ctrl+Tab
        wherever the focus is; with `every_key` also by Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp,
        each key's page most like the page its tab's click showed (the key went the right way)."""
        ways = [('click', False), ('keys', False)]
        if every_key:
            ways += [('keys', True), ('pagekeys', False), ('pagekeys', True)]
        clicked = {}
        for by, backward in ways:
            way = '%s%s' % (by, ' backwards' if backward else '')
            pages = self.tab_pages(window, strip, by=by, backward=backward)
            test.assertEqual(sorted(p[0] for p in pages), list(range(len(strip.tabs))), title)
            for index, text, page in pages:
                test.assertGreater(page.ink(), 0.01, '%s, %s: page %r shows its controls' % (title, way, text))
            pictures = [p[2].rgb for p in pages]
            test.assertEqual(len(set(pictures)), len(pictures), '%s, %s: every page its own' % (title, way))
            if by == 'click':
                clicked = {index: page for index, _, page in pages}
            elif len(clicked) > 2:
                for index, text, page in pages:
                    nearest = max(clicked, key=lambda i: page.likeness(clicked[i]))
                    test.assertEqual(nearest, index, '%s, %s: page %r' % (title, way, text))


class TabStrip:
    """The tab strip a script's "tabs" command logged (platform/ui/windowscript.h): `current`
    index, `page` (x, y, w, h) where the page shows, `tabs` [(x, y, w, h, text)], in the
    window's coordinates."""

    def __init__(self, lines):
        head = [line for line in lines if line.startswith('tabs ')]
        if not head:
            raise ValueError('xsession: no tabs in %r' % (lines,))
        v = head[-1].split()
        count, self.current = int(v[1]), int(v[2])
        self.page = tuple(int(a) for a in v[3:7])
        self.tabs = []
        for line in lines[lines.index(head[-1]) + 1:]:
            m = re.match(r'tab (\d+) (-?\d+) (-?\d+) (\d+) (\d+) ?(.*)$', line)
            if m:
                self.tabs.append(tuple(int(g) for g in m.groups()[1:5]) + (m.group(6),))
        if len(self.tabs) != count:
            raise ValueError('xsession: %d tabs announced, %d listed' % (count, len(self.tabs)))
