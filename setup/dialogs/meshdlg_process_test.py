#!/usr/bin/env python3
"""tnsetup's mesh dialogs as a program: "Build Variable Mesh" and "Build Uniform Mesh" driven by
command and control ids (TN_UI_SCRIPT) on the demo project that makedemo writes, offscreen.
What the dialogs leave in the saved project is compared with what meshdlg_headless makes from
the same inputs without windows: the mesh files through the independent reader tnresults.py,
the uniform-mesh record and the summary's mesh lines. The dialogs' pictures are checked pixel
by pixel.

  meshdlg_process_test.py <tnsetup> <makedemo> <meshdlg_headless> <tnresults.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

TNSETUP = os.path.abspath(sys.argv[1])
MAKEDEMO = os.path.abspath(sys.argv[2])
HEADLESS = os.path.abspath(sys.argv[3])
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[4])))
import tnresults  # noqa: E402

SAVE_AS = 57604
BUILD_VARIABLE = 32849
BUILD_UNIFORM = 32953
# The demo's domain: x -90..180, y -30..130, z -30..100 (mm). Blocks graded differently along
# each axis: two blocks on x, one on y, two on z.
BLOCKS = [(0, -90, 0, 9), (0, 0, 180, 24), (1, -30, 130, 16), (2, -30, 40, 10), (2, 40, 100, 5)]
AXIS_RADIOS = (1013, 1020, 1026)
VIEW = 0xE900  # the first pane of a project window


def needed_own_libraries(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    here = os.path.dirname(program)
    names = [l.split("[", 1)[1].split("]", 1)[0] for l in out.splitlines() if "(NEEDED)" in l]
    return [os.path.join(here, n) for n in names if os.path.exists(os.path.join(here, n))]


def block_steps(blocks):
    """The script that replaces every axis's blocks by `blocks` in the open dialog."""
    steps = []
    for axis in range(3):
        steps += ["click %d" % AXIS_RADIOS[axis], "answer 6", "click 1091", "popupcommand 32945"]
        for a, start, end, cells in blocks:
            if a == axis:
                steps += ["text 1109 %g" % start, "text 1110 %g" % end, "text 1111 %d" % cells, "click 1100"]
    return steps


def mesh_of(path):
    m = tnresults.read_mesh(path)
    return {k: m[k] for k in ("ibar", "jbar", "kbar", "dx", "dy", "dz", "cells", "origin")}


def summary_mesh_lines(path):
    keys = ("Total Mesh", "Number of", "Mesh size of", "Domain M")
    with open(path) as f:
        return [l.strip() for l in f if l.strip().startswith(keys)]


class MeshDialogs(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tn_meshdlg_")
        self.bin = os.path.join(self.dir, "bin")
        os.makedirs(self.bin)
        shutil.copy(TNSETUP, self.bin)
        for lib in needed_own_libraries(TNSETUP):
            shutil.copy(lib, self.bin)
        res = os.path.join(os.path.dirname(TNSETUP), "setupres")
        if os.path.isdir(res):
            shutil.copytree(res, os.path.join(self.bin, "setupres"))
        self.config = os.path.join(self.dir, "config")
        os.makedirs(self.config)
        self.project = os.path.join(self.dir, "proj")
        subprocess.run([MAKEDEMO, self.project, "10"], check=True, capture_output=True)
        self.gscx = os.path.join(self.project, "demo.gscx")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_program(self, script, timeout=120):
        script_file = os.path.join(self.dir, "script.txt")
        log = os.path.join(self.dir, "script.log")
        if os.path.exists(log):
            os.remove(log)
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=self.config,
                   TN_UI_SCRIPT=script_file, TN_UI_SCRIPT_LOG=log)
        r = subprocess.run([os.path.join(self.bin, "tnsetup"), self.gscx, "-IGNORE_UPDATE"], env=env,
                           timeout=timeout, capture_output=True, text=True)
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(r.returncode, 0, "\n".join(lines) + r.stderr)
        return lines

    def headless(self, *args):
        return subprocess.run([HEADLESS] + [str(a) for a in args], check=True, capture_output=True,
                              text=True).stdout

    def test_variable_mesh_equals_the_headless_mesh(self):
        out = os.path.join(self.dir, "gui", "v.gscx")
        os.makedirs(os.path.dirname(out))
        png = os.path.join(self.dir, "blocks.png")
        empty = os.path.join(self.dir, "empty.png")
        view_before = os.path.join(self.dir, "view0.png")
        view_after = os.path.join(self.dir, "view1.png")
        log = self.run_program(
            ["sleep 300", "grabcontrol %d %s" % (VIEW, view_before),
             "command %d" % BUILD_VARIABLE, "sleep 300", "state 1100", "text 2046 2",
             "click 1026", "answer 6", "click 1091", "popupcommand 32945", "grabcontrol 1113 " + empty]
            + block_steps(BLOCKS)
            + ["click 1026", "cells 1113", "grabcontrol 1113 " + png, "sleep 300",
               "grabcontrol %d %s" % (VIEW, view_after),
               # The demo has a mesh: replaced without a question (its gate kept); the report.
               "click 1", "wait Mesh Information", "click 1", "sleep 200",
               "visible 1100", "file " + out, "command %d" % SAVE_AS, "sleep 500", "end"])
        self.assertIn("state 1100 enabled=1 checked=0 text=&Set", log)
        self.assertFalse([l for l in log if l.startswith("message ") and "Gate" in l], log)
        self.assertNotIn("message Failed to generate mesh.", log)
        # The z axis's list: its blocks, the axis's cells and the product of all axes.
        cells = [l for l in log if l.startswith("cells ")]
        self.assertEqual(cells, ["cells 0 checked=0 1 | -30.000000 | 40.000000 | 10",
                                 "cells 1 checked=0 2 | 40.000000 | 100.000000 | 5",
                                 "cells 2 checked=0  | Sub Total | 15 | ",
                                 "cells 3 checked=0  | Total | %d | " % (33 * 16 * 15)], log)
        self.assertIn("visible 1100 0", log)  # closed after the mesh was built

        ref = os.path.join(self.dir, "headless", "h.gscx")
        self.headless("variable", self.gscx, ref, 2, *["%d:%g:%g:%d" % b for b in BLOCKS])
        gui_mesh = mesh_of(os.path.join(self.dir, "gui", "v.mshx"))
        self.assertEqual((gui_mesh["ibar"], gui_mesh["jbar"], gui_mesh["kbar"]), (33, 16, 15))
        self.assertEqual(gui_mesh, mesh_of(os.path.join(self.dir, "headless", "h.mshx")))
        self.assertEqual(gui_mesh["dz"][:10], [7.0] * 10)
        self.assertEqual(gui_mesh["dz"][10:], [12.0] * 5)

        # The list pictured: the empty list has no text below its header; the filled one has
        # a dark text band for each of its rows but the current block's, which is highlighted.
        def dark_rows(path):
            img = Image.open(path).convert("RGB")
            w, h = img.size
            px = img.load()
            return [y for y in range(h) if sum(1 for x in range(w) if sum(px[x, y]) < 200) > 2]

        def highlighted(path):
            img = Image.open(path).convert("RGB")
            w, h = img.size
            px = img.load()
            return sum(1 for y in range(h) for x in range(w)
                       if px[x, y][2] > 150 and px[x, y][2] - px[x, y][0] > 60)

        header = max(dark_rows(empty)) if dark_rows(empty) else 0
        bands = 0
        last = None
        for y in dark_rows(png):
            if y > header + 2 and (last is None or y > last + 1):
                bands += 1
            last = y
        self.assertEqual(bands, 3)
        self.assertEqual(highlighted(empty), 0)
        self.assertGreater(highlighted(png), 200)

        # The view draws the axis's blocks while the dialog is open: the user block that is not
        # the current one in its blue-grey (90, 120, 176).
        def block_blue(path):
            img = Image.open(path).convert("RGB")
            return sum(1 for p in img.getdata() if abs(p[0] - 90) < 16 and abs(p[1] - 120) < 16 and abs(p[2] - 176) < 16)

        self.assertEqual(Image.open(view_before).size, Image.open(view_after).size)
        self.assertGreater(block_blue(view_after), block_blue(view_before) + 50,
                           (block_blue(view_before), block_blue(view_after)))

    def test_two_picked_vertices_fill_start_and_end(self):
        # The sprue (x -60..-40 in the demo) as the view shows it while the dialog is open: the
        # leftmost and the rightmost pixel of its silhouette are two of its box's vertices.
        shot = os.path.join(self.dir, "view.png")
        self.run_program(["sleep 300", "command %d" % BUILD_VARIABLE, "sleep 400",
                          "grabcontrol %d %s" % (VIEW, shot), "end"])
        img = Image.open(shot).convert("RGB")
        w, h = img.size
        px = img.load()

        def sprue(p):
            return any(all(abs(p[i] - c[i]) < 12 for i in range(3)) for c in ((207, 168, 233), (152, 123, 171)))

        pts = [(x, y) for y in range(h) for x in range(w) if sprue(px[x, y])]
        self.assertGreater(len(pts), 100)
        picks = []
        for x, y in (max(pts), min(pts)):  # right first: the order of picking does not matter
            picks += ["mouse %d press left %d %d" % (VIEW, x, y), "mouse %d release left %d %d" % (VIEW, x, y),
                      "sleep 100"]
        log = self.run_program(["sleep 300", "command %d" % BUILD_VARIABLE, "sleep 400", "click 1013"] + picks
                               + ["state 1109", "state 1110", "text 1111 4", "click 1100", "cells 1113", "end"])
        self.assertIn("state 1109 enabled=1 checked=0 text=-60.000000", log)
        self.assertIn("state 1110 enabled=1 checked=0 text=-40.000000", log)
        self.assertIn("cells 0 checked=0 1 | -60.000000 | -40.000000 | 4", log)

    def test_failed_generation_keeps_the_old_mesh_and_the_dialog(self):
        before = mesh_of(os.path.join(self.project, "demo.mshx"))
        out = os.path.join(self.dir, "gui", "f.gscx")
        os.makedirs(os.path.dirname(out))
        # 1.4 million cells on each axis: a grid no allocation can hold.
        huge = [(0, -90, 180, 1400000), (1, -30, 130, 1400000), (2, -30, 100, 1400000)]
        log = self.run_program(
            # Without the grid drawn: the view would draw every one of the cells' lines.
            ["sleep 300", "command %d" % BUILD_VARIABLE, "sleep 300", "click 1114"] + block_steps(huge)
            + ["answer 6", "click 1", "sleep 1000", "visible 1100", "state 1113", "click 2", "sleep 200",
               "file " + out, "command %d" % SAVE_AS, "sleep 1000", "end"])
        self.assertIn("message Failed to generate mesh.", log)
        self.assertIn("visible 1100 1", log)  # the dialog stays for the user to change the blocks
        self.assertEqual(mesh_of(os.path.join(self.dir, "gui", "f.mshx")), before)

    def test_setup_mode_space_and_the_project_closed_while_open(self):
        # The section bar's up arrow (110) and the viewpoint pane (59436) stand for the main
        # frame's control bars: disabled while the dialog is open, enabled again after.
        shots = [os.path.join(self.dir, "spin%d.png" % i) for i in range(3)]
        log = self.run_program(
            ["sleep 300", "echo @before", "state 110", "state 59436", "grabcontrol 110 " + shots[0],
             "command %d" % BUILD_VARIABLE, "sleep 300", "echo @open", "state 110", "state 59436",
             "grabcontrol 110 " + shots[1],
             # Space in an edit of the dialog goes to the main window, not into the text.
             "text 1109 -90", "modeless 133 keypress 1109 space", "sleep 100", "state 1109", "visible 1100",
             "text 1110 0", "text 1111 9", "click 1100", "cells 1113",
             # The project goes (its changes not saved): the dialog with it.
             "answer 7", "command 57602", "sleep 300", "echo @closed", "visible 1100", "state 110", "state 59436",
             "grabcontrol 110 " + shots[2], "end"])

        def section(mark):
            i = log.index("echo " + mark) if ("echo " + mark) in log else log.index(mark)
            out = []
            for l in log[i + 1:]:
                if l.startswith("echo ") or l.startswith("@"):
                    break
                out.append(l)
            return out

        before, opened, closed = section("@before"), section("@open"), section("@closed")
        self.assertIn("state 110 enabled=1 checked=0 text=", before, log)
        self.assertIn("state 59436 enabled=1 checked=0 text=", before, log)
        self.assertIn("state 110 enabled=0 checked=0 text=", opened, log)
        self.assertIn("state 59436 enabled=0 checked=0 text=", opened, log)
        self.assertIn("state 1109 enabled=1 checked=0 text=-90", opened, log)
        self.assertIn("visible 1100 1", opened, log)
        self.assertIn("cells 0 checked=0 1 | -90.000000 | 0.000000 | 9", opened, log)
        self.assertIn("message Save changes to demo.gscx?", opened, log)  # the block set marked it
        self.assertIn("visible 1100 0", closed, log)
        self.assertIn("state 110 enabled=1 checked=0 text=", closed, log)
        self.assertIn("state 59436 enabled=1 checked=0 text=", closed, log)
        # The arrow pictured: greyed while the dialog is open, as before once it has gone.
        pix = [list(Image.open(p).convert("RGB").getdata()) for p in shots]
        self.assertNotEqual(pix[0], pix[1])
        self.assertEqual(pix[0], pix[2])

    def test_uniform_mesh_records_equal_the_headless_ones(self):
        out = os.path.join(self.dir, "gui", "u.gscx")
        os.makedirs(os.path.dirname(out))
        png = os.path.join(self.dir, "uniform.png")
        log = self.run_program(
            ["sleep 300", "command %d" % BUILD_UNIFORM, "wait Build Uniform Mesh", "title",
             "click 2021", "text 2023 4", "text 2024 5", "text 2025 6.25", "click 1051",
             "state 1039", "state 1012", "state 2023", "geometry 1012", "geometry 2023", "grab " + png,
             "click 1", "wait Mesh Information", "title", "click 1", "sleep 300",
             "file " + out, "command %d" % SAVE_AS, "sleep 500", "end"])
        self.assertIn("title Build Uniform Mesh", log)
        self.assertIn("title Mesh Information", log)  # the mesh built, the report after it
        self.assertIn("state 1039 enabled=0 checked=0 text=68", log)
        self.assertIn("state 2023 enabled=1 checked=0 text=3.97059", log)
        self.assertFalse([l for l in log if l.startswith("message ") and "Gate" in l], log)

        ref = os.path.join(self.dir, "headless", "u.gscx")
        self.headless("uniform", self.gscx, ref, 3, 4, 5, 6.25)
        gui_record = self.headless("record", out)
        self.assertEqual(gui_record, self.headless("record", ref))
        self.assertEqual(gui_record.split(), "scheme 3 total 45696 counts 68 32 21 spacings 3.97058821 5 "
                                             "6.19047642 unit 0".split())
        self.assertEqual(summary_mesh_lines(os.path.join(self.dir, "gui", "u.txt")),
                         summary_mesh_lines(os.path.join(self.dir, "headless", "u.txt")))

        # The picture: the total's edit is disabled (greyed), the spacing's enabled (white).
        img = Image.open(png).convert("RGB")
        geo = {int(l.split()[1]): [int(v) for v in l.split()[2:]] for l in log if l.startswith("geometry ")}

        def inside(id):
            x, y, w, h = geo[id]
            px = [img.getpixel((x + w - 4, y + h // 2)), img.getpixel((x + w - 3, y + 3))]
            return [sum(p) / 3 for p in px]

        self.assertTrue(all(v > 245 for v in inside(2023)), inside(2023))
        self.assertTrue(all(v < 245 for v in inside(1012)), inside(1012))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
