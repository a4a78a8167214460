#!/usr/bin/env python3
"""tnview's command line, its headless state batch and its window, started as a process on a
result of its own: makedemo at cells graded differently along x, y and z, run through
tncompute. The batch runs with DISPLAY set to an Xvfb of the test's, as on a desktop; the window
is driven there by its script (TN_UI_SCRIPT). Pictures and movies are read back by independent
tools (ffprobe/ffmpeg, python's zipfile).

Usage: tnview_batch_test.py <bin folder> <pptx_readback.py> <work folder>
"""
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "gl"))
import pngread  # noqa: E402

BIN = READBACK = WORK = None
PROJECT = None  # the result project, absolute
FRAMES = 0      # its progress frames

# The example state of view/README.md, made to name a project, a range and a size.
EXAMPLE_STATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata", "example.sta")


def write_state(path, project, begin, end, width=320, height=240):
    tree = ET.parse(EXAMPLE_STATE)
    state = tree.getroot().find("PostState")
    state.find("DocState").set("path", project)
    state.find("WinState").attrib.update(width=str(width), height=str(height))
    state.find("AniState").attrib.update(frameBegin=str(begin), frameEnd=str(end))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tree.write(path, encoding="UTF-8", xml_declaration=True)
    return path


def env():
    e = dict(os.environ, XDG_CONFIG_HOME=os.path.join(WORK, "config"), OMP_WAIT_POLICY="passive", LC_ALL="C.UTF-8")
    e.pop("QT_QPA_PLATFORM", None)
    return e


def tnview(args, cwd=None, timeout=240):
    return subprocess.run([os.path.join(BIN, "tnview")] + args, env=env(), cwd=cwd or WORK, capture_output=True,
                          text=True, timeout=timeout)


def probe_frames(movie):
    r = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=width,height,nb_read_frames", "-of", "default=nw=1", movie],
                       capture_output=True, text=True, timeout=60)
    return dict(line.split("=", 1) for line in r.stdout.split())


def rgb(path, width, height):
    """Every frame of a movie or the pixels of a picture, RGB rows top first, one bytes per frame."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True, timeout=60).stdout
    n = width * height * 3
    return [out[i:i + n] for i in range(0, len(out) - n + 1, n)]


def difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / max(1, len(a))


class Xvfb:
    def __enter__(self):
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp"], stdout=subprocess.PIPE)
        number = self.proc.stdout.readline().decode().strip()
        self.proc.stdout.close()
        if not number:
            raise AssertionError("Xvfb gave no display")
        self.old = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = ":" + number
        return self

    def __exit__(self, *exc):
        self.proc.kill()
        self.proc.wait()
        if self.old is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.old


class CommandLine(unittest.TestCase):
    def test_help_unknown_switches_and_missing_project(self):
        usage_words = ["-statebatch", "-slides", "-report", "<project.rltx>"]
        cases = [  # arguments, exit status, stream holding the usage
            (["--help"], 0, "out"),
            (["-h"], 0, "out"),
            (["-H"], 0, "out"),  # switches are case-blind
            (["-nosuchswitch"], 2, "err"),
            ([PROJECT, "-statebatch"], 2, "err"),  # no state named
            ([PROJECT, "-report"], 2, "err"),
        ]
        for args, status, stream in cases:
            with self.subTest(args=args):
                r = tnview(args, timeout=30)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                text = r.stdout if stream == "out" else r.stderr
                for word in usage_words:
                    self.assertIn(word, text)
        for args in (["missing.rltx"], ["missing.rltx", "-statebatch", "a.sta"], ["missing.rltx", "-report", "a.arf"]):
            with self.subTest(args=args):
                r = tnview(args, timeout=30)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn("cannot open missing.rltx: No such file or directory", r.stderr)


class ColourMaps(unittest.TestCase):
    def test_a_user_map_whose_stops_do_not_rise_is_refused_by_name(self):
        global BIN
        # The program reads colormap.xml beside itself: a copy of it in a folder of the test's,
        # its libraries linked there.
        prog = os.path.join(WORK, "prog")
        shutil.rmtree(prog, ignore_errors=True)
        os.makedirs(prog)
        for name in os.listdir(BIN):
            if ".so" in name:
                os.symlink(os.path.join(BIN, name), os.path.join(prog, name))
        shutil.copy2(os.path.join(BIN, "tnview"), prog)
        colormap = os.path.join(prog, "colormap.xml")
        with open(colormap, "w") as f:
            f.write('<TARNOVALIS><ColorMapRoot>'
                    '<ColorMap title="Good"><ColorValue red="255" value="0"/><ColorValue blue="255" value="1"/></ColorMap>'
                    '<ColorMap title="Twice at 0"><ColorValue red="255" value="0"/><ColorValue blue="255" value="0"/>'
                    '<ColorValue green="255" value="1"/></ColorMap>'
                    '</ColorMapRoot></TARNOVALIS>')
        saved, BIN = BIN, prog
        try:
            # Its settings apart: it would store its own folder's (missing) slide template.
            r, log = run_script(["echo up"], PROJECT, config=os.path.join(prog, "config"))
        finally:
            BIN = saved
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('message %s: the colour map "Twice at 0" is left out: its stop 2 (value 0) does not come after '
                      'stop 1 (value 0).' % colormap, log)
        self.assertIn("up", log)


class Convert(unittest.TestCase):
    def test_convert_goes_to_a_copy_unless_asked_and_leaves_the_result_set_as_it_was(self):
        copy = os.path.join(WORK, "convert")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(os.path.dirname(os.path.dirname(PROJECT)), copy)
        folder = os.path.join(copy, "demo_Res")
        before = {n: read_bytes(os.path.join(folder, n)) for n in os.listdir(folder)}
        project = os.path.join(folder, "demo.rltx")
        # Yes to the conversion, No to rewriting in place (the button Enter presses).
        r, log = run_script(["answer 6", "answer 7", "command 61585", "waittitle demo_Res_plain", "title"], project)
        self.assertEqual(r.returncode, 0, r.stderr)
        after = {n: read_bytes(os.path.join(folder, n)) for n in os.listdir(folder)}
        self.assertEqual(after, before)
        plain = os.path.join(copy, "demo_Res_plain")
        names = sorted(os.listdir(plain))
        self.assertIn("demo.rlt", names)
        self.assertFalse([n for n in names if n.endswith("x") and not n.endswith(".sen")], names)
        self.assertEqual(len([n for n in names if n.endswith(".tqr")]), FRAMES)
        self.assertTrue(any(line.startswith("title ") and "demo_Res_plain" in line for line in log), log)
        messages = [line for line in log if line.startswith("message ")]
        self.assertEqual(len(messages), 2, messages)
        self.assertIn("old format", messages[0])
        self.assertIn("a copy in %s." % plain, messages[1])


class Help(unittest.TestCase):
    def test_help_contents_opens_the_shipped_help_file(self):
        # The desktop's opener is a stand-in that notes what it was asked to open.
        tools = os.path.join(WORK, "opener")
        os.makedirs(tools, exist_ok=True)
        asked = os.path.join(tools, "asked.txt")
        if os.path.exists(asked):
            os.remove(asked)
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" > "%s"\n' % asked)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        path = os.environ["PATH"]
        os.environ["PATH"] = tools + os.pathsep + path
        try:
            r, log = run_script(["command 32867", "sleep 300"], PROJECT)  # Help > Contents
        finally:
            os.environ["PATH"] = path
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([line for line in log if line.startswith("message ")], [])
        with open(asked) as f:
            pdf = f.read().strip()
        self.assertEqual(os.path.realpath(pdf), os.path.realpath(os.path.join(BIN, "..", "help", "eng", "tnview.pdf")))
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, timeout=60).stdout
        self.assertIn("-statebatch", text)  # the page the README names for the command line and files


class ToolbarPictures(unittest.TestCase):
    def test_the_toolbar_buttons_show_the_pictures_of_our_generator(self):
        # The committed pictures are the generator's (PNGs compared by their pixels: another
        # zlib may pack the same pixels otherwise).
        scripts = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
        made = os.path.join(WORK, "pictures")
        subprocess.run([sys.executable, os.path.join(scripts, "make_view_images.py"), made], check=True, timeout=120)
        res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
        for name in sorted(os.listdir(made)):
            with self.subTest(picture=name):
                if name.endswith(".png"):
                    self.assertEqual(pngread.read_png(os.path.join(made, name), alpha=True),
                                     pngread.read_png(os.path.join(res, name), alpha=True))
                else:
                    self.assertEqual(read_bytes(os.path.join(made, name)), read_bytes(os.path.join(res, name)))
        sys.path.insert(0, scripts)
        import toolbar_pictures
        # The main window's picture holds the opaque pixels of enabled buttons' pictures.
        grab = os.path.join(WORK, "toolbars.png")
        r, _ = run_script(["sleep 200", "grab " + grab], PROJECT)
        self.assertEqual(r.returncode, 0, r.stderr)
        width, height, rows = pngread.read_png(grab, alpha=True)
        for name in ("open", "refresh", "zoom-in", "rotate-left"):
            icon = toolbar_pictures.picture(name)
            opaque = [(x, y, tuple(icon.px[y * 16 + x][:3])) for y in range(16) for x in range(16)
                      if icon.px[y * 16 + x][3] == 255]
            x0, y0, first = opaque[0]
            found = any(all(rows[ty + y - y0][tx + x - x0][:3] == colour for x, y, colour in opaque)
                        for ty in range(y0, min(height - 16 + y0, 140)) for tx in range(x0, width - 16 + x0)
                        if rows[ty][tx][:3] == first)
            with self.subTest(button=name):
                self.assertTrue(found, "the %s picture is not on a toolbar" % name)
        # Within a bar no two commands share a picture.
        import make_view_images
        for bar, (buttons, _) in make_view_images.TOOLBARS.items():
            names = [make_view_images.PICTURE_OF[b] for b in buttons if b and b not in make_view_images.CONTROLS]
            pictures = [toolbar_pictures.picture(n).png() for n in names]
            self.assertEqual(len(set(pictures)), len(pictures), bar)


class WindowStart(unittest.TestCase):
    def test_result_window_on_a_display_starts_without_qt_warnings(self):
        # On a display with GL the view is a GL widget whose context handler must connect.
        with Xvfb():
            proc = subprocess.Popen([os.path.join(BIN, "tnview"), PROJECT, "-ignore_update"], env=env(), cwd=WORK,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            # Up once its main window is mapped on the display; then a moment for the GL view.
            deadline = time.monotonic() + 60
            while proc.poll() is None and time.monotonic() < deadline:
                tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
                if re.search(r'"[^"]*(tnview|Tarnovalis)[^"]*"', tree, re.I):
                    break
                time.sleep(0.1)
            else:
                self.fail("tnview ended or showed no window")
            time.sleep(1)
            self.assertIsNone(proc.poll(), "tnview ended by itself")
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, 0, err)
        self.assertNotIn("QObject::connect", err)


def run_script(lines, project, timeout=60, config=None):
    """tnview on `project` under an Xvfb (no window manager), driven by the script `lines`
    (platform/ui/windowscript.h, view/app/tnviewscript.h), which ends the program; the
    completed process and the script's log lines. `config`: a settings folder of its own."""
    script, log = os.path.join(WORK, "script.txt"), os.path.join(WORK, "script.log")
    with open(script, "w") as f:
        f.write("\n".join(lines + ["end"]) + "\n")
    if os.path.exists(log):
        os.remove(log)
    with Xvfb():
        e = dict(env(), TN_UI_SCRIPT=script, TN_UI_SCRIPT_LOG=log)
        if config:
            e["XDG_CONFIG_HOME"] = config
        r = subprocess.run([os.path.join(BIN, "tnview"), project, "-ignore_update"], env=e, cwd=WORK,
                           capture_output=True, text=True, timeout=timeout)
    with open(log) as f:
        return r, f.read().splitlines()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def menu_blocks(log):
    """The 'menus' logs after each 'echo <name>': {name: {id: state}}, the state 'e' enabled,
    '-' disabled, 'c' enabled and checked, 'x' disabled and checked."""
    blocks, name = {}, None
    for line in log:
        m = re.match(r"menu (\d+) enabled=(\d) checked=(\d)", line)
        if m:
            code = {("1", "0"): "e", ("1", "1"): "c", ("0", "0"): "-", ("0", "1"): "x"}[m.group(2, 3)]
            blocks[name][int(m.group(1))] = code
        elif not line.startswith("message "):
            name = line
            blocks[name] = {}
    return blocks


# Every command of the result window's menus, as its update rules give it with no result shown
# (the project just opened), with a progress result (temperature, frame 4) and with a final
# result (solidification time) on the demo: command id, the three states ('e' enabled, '-'
# disabled, 'c' enabled and checked, 'x' disabled and checked). The recent files are left out.
MENU_STATES = """
    32771 e e e  # Open Project
    61638 - e e  # Export Result...
    61585 e e e  # Convert
    32866 e e e  # Refresh Project
    32962 c c c  # Auto Refreshing
    57607 e e e  # Print...
    57609 e e e  # Print Preview
    57606 e e e  # Print Setup...
    32981 e e e  # Auto Report...
    32974 e e e  # State Batchwork...
    32976 - e e  # Save State...
    32977 e e e  # Load State...
    32797 e e e  # Preference...
    57665 e e e  # Exit
    32879 - - -  # Enable RealShape
    32884 e e e  # Build RealShape
    33139 - - -  # Die Casting Machine
    33146 - - -  # Install Eject-Pin
    33138 - - -  # Import...
    33141 - - -  # Delete All
    33143 - e -  # Contact Area
    33145 e e e  # Show/Hide Eject-Pin
    32782 e e e  # Active
    32773 x x x  # Cross-Section YZ
    32774 - - -  # Cross-Section XZ
    32775 - - -  # Cross-Section XY
    32791 - - -  # Flip
    32772 x x x  # Section Plane
    32794 - - -  # Section Contour Only
    32837 - - -  # Section Mesh
    32792 - - -  # Reset
    32877 - - -  # Free Mode
    32975 - - -  # Show Subdivision
    32924 - - -  # Section Detail
    32848 - - -  # Data Tracking
    32964 - - -  # Measure Distance
    32963 - - -  # Scan Line Data
    32806 - e e  # Play
    32809 - e e  # Stop
    32830 - e e  # Record
    32810 - e e  # Rewind
    32811 - e e  # Forward
    32808 - e e  # Previous Step
    32807 - e e  # Next Step
    32812 e e e  # Loop
    32839 e e e  # Option
    32785 - e e  # Contour Setting...
    61675 - e e  # Contour Curve...
    32796 - e e  # Vector Setting...
    32853 e e e  # Inverse Contour
    32922 c c c  # Contour Segmentation
    32984 - e e  # Trim Result Below Range
    32815 - e e  # Trim Result Above Range
    32793 - - -  # Show Vector
    32824 - - -  # Show Vector/Streamline with Contour
    61582 - - -  # Toggle Streamline Animation
    32795 - - -  # Show Streamline
    32908 - - -  # Pick Streamline Seeds
    32925 e e e  # Setup Streamline Seeds
    32907 - - -  # Clear Streamline Seeds
    32978 c c c  # Legend Auto-scale
    32996 - - -  # Particle Setting...
    32788 e e e  # Combined Defect Parameter...
    32818 - - -  # Microstructure Parameter...
    32819 - - -  # Mechanical Property Parameter...
    32789 e e e  # Probabilistic Defect Parameter...
    32864 - - -  # Save Probabilistic Defect Parameter...
    33148 - e e  # Quantitative Analysis
    32950 e e e  # Flow Tracking
    32980 - - -  # Clear Filter
    32843 - e e  # Save Result As Filter
    32783 e e e  # Apply Result Filter
    32865 x x x  # Toggle Leak Parts
    32825 e e e  # Sensor
    32816 e e e  # Isometric
    32817 c c c  # Perspective
    32939 e e e  # Select Rotation Center
    32923 e e e  # Reset Rotation Center
    32961 e e e  # Fit to Window
    32959 e e e  # Previous View
    32960 e e e  # Reset View
    32958 e e e  # Zoom Window
    33149 e e e  # Zoom In
    33150 e e e  # Zoom Out
    32842 e e e  # Axial Rotate
    32846 e e e  # Rotate Right
    32845 e e e  # Rotate Left
    32966 - - -  # Centrifugal
    32965 - e e  # Gravity Direction
    32813 e e e  # Spining
    32790 c c c  # Fast Moving
    32805 c c c  # Legend
    32857 c c c  # Title
    32861 c c c  # Axis
    32856 c c c  # Logo
    33137 x x x  # Scale
    61648 e e e  # Rotation Tool
    32915 e e e  # Fullscreen
    32989 e e e  # Custom Window Size...
    57648 e e e  # New Window
    57600 e e e  # New Result
    57650 e e e  # Cascade
    57651 e e e  # Tile Horizontal
    57652 e e e  # Tile Vertical
    57649 e e e  # Arrange Icons
    59393 c c c  # Status Bar
    59392 c c c  # Toolbar
    32935 - e e  # Isolated Volume
    32947 c c c  # Final Result Window
    32948 c c c  # Progress Result Window
    32946 c c c  # Entity Window
    32949 c c c  # Viewpoint Window
    32967 e e e  # Language...
    32867 e e e  # Contents
    57664 e e e  # About tnview
    32854 e e e  # Calculate Surface Folding
    32855 e e e  # Calculate Retained Cavity Modules
    32991 - e e  # Calculate Quantitative Defect
    32852 e e e  # Copy to Clipboard
    61678 e e e  # Export to MS-PPT
    32829 e e e  # Save to Image File
    32814 - e e  # Scan Line Data
    32870 e e e  # Export to FEM Data
    32799 e e e  # West (-x)
    32798 e e e  # East (+x)
    32801 e e e  # South (-y)
    32800 e e e  # North (+y)
    32803 e e e  # Backward (-z)
    32802 e e e  # Forward (+z)
    32804 e e e  # Add User Viewpoint...
    32834 c c c  # Result
    32835 e e e  # Mesh
    32836 e e e  # Outline
    32851 c c c  # Geometry
    32979 e e e  # Portrait
    32990 e e e  # Landscape
    61653 e e e  # Show
    61654 e e e  # Hide
    61666 e e e  # Toggle
    61658 e e e  # Show
    61659 e e e  # Hide
    61667 e e e  # Toggle
    61663 e e e  # Show
    61664 e e e  # Hide
    61665 e e e  # Toggle
    61668 e e e  # Show
    61669 e e e  # Hide
    61670 e e e  # Toggle
    61655 e e e  # Show
    61656 e e e  # Hide
    61671 e e e  # Toggle
    61672 e e e  # Show
    61673 e e e  # Hide
    61674 e e e  # Toggle
"""


class Window(unittest.TestCase):
    def test_every_menu_command_follows_its_update_rule_whatever_has_the_focus(self):
        # The menus are read as the window is, never activated by the script first; the
        # modeless seed dialog then takes the focus.
        r, log = run_script(["echo none", "menus", "result progress 0 3", "echo progress", "menus",
                             "command 32925", "sleep 300", "echo progress, the seed dialog focused", "menus",
                             "result final 1", "echo final", "menus"], PROJECT)
        self.assertEqual(r.returncode, 0, r.stderr)
        blocks = menu_blocks(log)
        expected = {int(row.split()[0]): row.split()[1:4] for row in MENU_STATES.strip().splitlines()}
        for column, name in enumerate(["none", "progress", "progress, the seed dialog focused", "final"]):
            seen = {i: s for i, s in blocks.get(name, {}).items() if not 57616 <= i <= 57631}
            want = {i: states[[0, 1, 1, 2][column]] for i, states in expected.items()}
            wrong = sorted("%d: %s, not %s" % (i, seen.get(i), want[i]) for i in want if seen.get(i) != want[i])
            with self.subTest(shown=name):
                self.assertEqual(wrong, [])
                self.assertEqual(sorted(set(seen) - set(want)), [], "commands not in the table")

class StateBatch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = os.path.join(WORK, "batch")
        shutil.rmtree(cls.dir, ignore_errors=True)
        os.makedirs(cls.dir)

    def test_states_by_relative_paths_make_every_frame_and_their_own_pictures(self):
        # Saved by the window with the absolute project path, and one written by hand with a
        # path relative to its own folder; the batch names project and states relatively.
        relative_project = os.path.relpath(PROJECT, self.dir)
        states = os.path.join(self.dir, "guistate")
        write_state(os.path.join(states, "whole.sta"), PROJECT, 1, FRAMES)
        write_state(os.path.join(states, "byhand.sta"), os.path.relpath(PROJECT, states), 2, 4)
        # A range starting at 0 (older states) is held to the first frame.
        write_state(os.path.join(states, "fromzero.sta"), PROJECT, 0, 2, width=900, height=300)
        with Xvfb():
            r = tnview([relative_project, "-statebatch", "guistate/whole.sta", "guistate/byhand.sta",
                        "guistate/fromzero.sta", "-slides", "out.pptx"], cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("Svt[", r.stderr)
        for name in ("whole", "byhand", "fromzero"):
            self.assertIn("movie: guistate/%s.avi" % name, r.stdout)
        for name, frames, size in (("whole", FRAMES, (320, 240)), ("byhand", 3, (320, 240)),
                                   ("fromzero", 2, (900, 300))):
            with self.subTest(movie=name):
                facts = probe_frames(os.path.join(states, name + ".avi"))
                self.assertEqual(int(facts["nb_read_frames"]), frames, facts)
                self.assertEqual((int(facts["width"]), int(facts["height"])), size)

        # The state's picture is the state as applied (its first frame), not the movie's last.
        movie = rgb(os.path.join(states, "whole.avi"), 320, 240)
        poster = rgb(os.path.join(states, "whole.jpg"), 320, 240)
        self.assertEqual(len(poster), 1)
        self.assertGreater(difference(movie[-1], movie[0]), 1.0, "the movie's frames do not change")
        self.assertLess(difference(poster[0], movie[0]), difference(poster[0], movie[-1]))
        # Nothing but the plain background in the top right corner of a wide window, right of
        # the title line, where the window-size read-out of a resize would stand.
        wide = rgb(os.path.join(states, "fromzero.jpg"), 900, 300)[0]
        for y in range(2, 40):
            for x in range(700, 896):
                at = (y * 900 + x) * 3
                pixel = tuple(wide[at:at + 3])
                self.assertTrue(all(abs(a - b) < 40 for a, b in zip(pixel, (40, 60, 200))), (x, y, pixel))

        # The slides: one per movie, titled with the result, the picture at its own proportions.
        facts = subprocess.run([sys.executable, READBACK, os.path.join(self.dir, "out.pptx")], capture_output=True,
                               text=True, timeout=60).stdout
        self.assertIn("slides 3\n", facts)
        for slide, ratio in ((1, 240 / 320), (2, 240 / 320), (3, 300 / 900)):
            with self.subTest(slide=slide):
                self.assertRegex(facts, r"para %d 1 1 Temperature\n" % slide)
                boxes = re.findall(r"shape %d \d+ pic(?: ph=\d+)? box=([-\d.e,]+)" % slide, facts)
                self.assertEqual(len(boxes), 1, facts)
                _, _, w, h = (float(v) for v in boxes[0].split(","))
                self.assertAlmostEqual(h / w, ratio, delta=0.01)

    def test_a_range_without_frames_fails_the_state(self):
        write_state(os.path.join(self.dir, "empty", "empty.sta"), PROJECT, 5, 3)
        write_state(os.path.join(self.dir, "empty", "good.sta"), PROJECT, 1, 2)
        with Xvfb():
            r = tnview([PROJECT, "-statebatch", "empty/empty.sta", "empty/good.sta"], cwd=self.dir)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("failed: empty/empty.sta", r.stdout)
        self.assertIn("movie: empty/good.avi", r.stdout)
        self.assertIn("empty/empty.sta made no movie: its frame range 5 to 3", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "empty", "empty.avi")))


class DamagedResult(unittest.TestCase):
    def test_a_frame_cut_in_half_is_named_and_fails_the_batch(self):
        copy = os.path.join(WORK, "damaged")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(os.path.dirname(os.path.dirname(PROJECT)), copy)
        project = os.path.join(copy, "demo_Res", "demo.rltx")
        cut = os.path.join(copy, "demo_Res", "demo0007_001.tqrx")
        with open(cut, "rb") as f:
            data = f.read()
        with open(cut, "wb") as f:
            f.write(data[:len(data) // 2])
        state = write_state(os.path.join(copy, "states", "all.sta"), project, 1, FRAMES)
        with Xvfb():
            r = tnview([project, "-statebatch", state], cwd=copy)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(cut, r.stderr)
        self.assertIn("did not load and are left out", r.stderr)
        # The movie of the frames there are is still made.
        self.assertIn("movie: ", r.stdout)
        self.assertEqual(int(probe_frames(os.path.join(copy, "states", "all.avi"))["nb_read_frames"]), FRAMES - 1)


class DamagedFiles(unittest.TestCase):
    """Each result file that does not load is named once in the window, whichever file it is."""

    def damaged_copy(self, name, member, keep):
        copy = os.path.join(WORK, "damaged_" + name)
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(os.path.dirname(os.path.dirname(PROJECT)), copy)
        path = os.path.join(copy, "demo_Res", member)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(data[:keep(len(data))])
        return os.path.join(copy, "demo_Res", "demo.rltx"), path

    def test_each_damaged_file_is_named_once_in_the_window(self):
        cases = [  # file cut, bytes kept, exit status (a project that does not open ends the program)
            ("demo0007_001.tqrx", lambda n: n // 2, 0),
            ("demo0001.tqfx", lambda n: n // 2, 0),
            ("demo.tlt", lambda n: n - 7, 0),
            ("demo.rltx", lambda n: 40, 1),
        ]
        for member, keep, status in cases:
            with self.subTest(member=member):
                project, cut = self.damaged_copy(member.split(".")[1], member, keep)
                # A refresh and a second result read the lists again: still one message.
                r, log = run_script(["result final 1", "command 32866", "result progress 0 2", "sleep 100"], project)
                self.assertEqual(r.returncode, status, r.stderr)
                messages = [line for line in log if line.startswith("message ")]
                self.assertEqual(messages, ["message %s is not correct result file." % cut])

    def test_a_sensor_file_cut_inside_its_last_record_is_named_when_the_sensor_window_reads_it(self):
        spec = importlib.util.spec_from_file_location("demo_run_test", DEMO_RUN_TEST)
        runner = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(runner)
        project = runner.make_and_run(BIN, os.path.join(WORK, "sensors"), "10", "--cell-sizes", "10,8,6", "--sensors")
        sensors = os.path.join(os.path.dirname(project), "demo.sen")
        script = ["command 32825", "sleep 300"]  # Sensor: the window reads the file
        r, log = run_script(script, project)
        self.assertEqual([line for line in log if line.startswith("message ")], [], r.stderr)
        with open(sensors, "rb") as f:
            data = f.read()
        with open(sensors, "wb") as f:
            f.write(data[:-5])
        r, log = run_script(script, project)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([line for line in log if line.startswith("message ")],
                         ["message %s is not correct result file." % sensors])

    def test_a_state_cut_in_half_is_named_in_the_window_and_the_batch(self):
        state = write_state(os.path.join(WORK, "cutstate", "cut.sta"), PROJECT, 1, 2)
        with open(state, "rb") as f:
            data = f.read()
        with open(state, "wb") as f:
            f.write(data[:len(data) // 2])
        said = "The state %s does not load: it is no state file of this program or it is damaged." % state
        r, log = run_script(["file " + state, "command 32977", "sleep 200"], PROJECT)  # Load State
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([line for line in log if line.startswith("message ")], ["message " + said])
        with Xvfb():
            r = tnview([PROJECT, "-statebatch", state])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(said, r.stderr)

    def test_a_damaged_tilt_series_fails_the_batch(self):
        project, cut = self.damaged_copy("tltbatch", "demo.tlt", lambda n: n - 7)
        state = write_state(os.path.join(os.path.dirname(project), "states", "a.sta"), project, 1, 2)
        with Xvfb():
            r = tnview([project, "-statebatch", state])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(cut, r.stderr)


class Report(unittest.TestCase):
    def test_the_example_report_runs_on_the_result(self):
        # The README's example report and state, beside the project as a user keeps them.
        run = os.path.dirname(os.path.dirname(PROJECT))
        here = os.path.dirname(EXAMPLE_STATE)
        for name in ("example.arf", "example.sta"):
            shutil.copy(os.path.join(here, name), run)
        with Xvfb():
            r = tnview([os.path.relpath(PROJECT, run), "-report", "example.arf"], cwd=run)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        m = re.search(r"^slides: (.*overview\.pptx)$", r.stdout, re.M)
        self.assertIsNotNone(m, r.stdout)
        facts = subprocess.run([sys.executable, READBACK, os.path.join(run, m.group(1))], capture_output=True,
                               text=True, timeout=60).stdout
        self.assertIn("slides 2\n", facts)
        self.assertIn("para 1 1 1 Demo plate\n", facts)
        self.assertIn("para 2 1 1 Temperature while it solidifies\n", facts)
        self.assertRegex(facts, r"movie 2 \d+ ppt/media/")
        movie = os.path.join(os.path.dirname(os.path.join(run, m.group(1))), "state_000.avi")
        self.assertEqual(int(probe_frames(movie)["nb_read_frames"]), min(15, FRAMES))


# The whole-demo test's solver run (its environment: no display, settings in the folder).
DEMO_RUN_TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "demo",
                             "demo_run_test.py")


def solve(folder):
    """makedemo at 10 mm cells graded differently along x, y and z, run through tncompute."""
    spec = importlib.util.spec_from_file_location("demo_run_test", DEMO_RUN_TEST)
    runner = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(runner)
    return runner.make_and_run(BIN, folder, "10", "--cell-sizes", "10,8,6")


def make_result():
    global PROJECT, FRAMES
    PROJECT = solve(os.path.join(WORK, "d"))
    FRAMES = len([f for f in os.listdir(os.path.dirname(PROJECT)) if re.match(r"demo\d{4}_\d{3}\.tqrx$", f)])


if __name__ == "__main__":
    BIN, READBACK, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WORK, exist_ok=True)
    make_result()
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
