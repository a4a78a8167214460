#!/usr/bin/env python3
"""tnview's command line and its headless state batch, started as a process on a result of its
own: makedemo at cells graded differently along x, y and z, run through tncompute. The batch
runs with DISPLAY set to an Xvfb of the test's, as on a desktop. Pictures and movies are read
back by independent tools (ffprobe/ffmpeg, python's zipfile).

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


class Window(unittest.TestCase):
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
