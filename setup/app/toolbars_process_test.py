#!/usr/bin/env python3
"""tnsetup's command bars as a program shows them, offscreen on a makedemo project (TN_UI_SCRIPT):
the six toolbars in their order, the View bar opening a second row with Section beside it; the
Display bar's "Entity Extent" button ticks itself and draws the extent box in the view; the View
bar's "Cast" split button hides the cast entities and its drop-down's "Show" brings them back. The grabbed pictures show the bars' buttons.

  toolbars_process_test.py <tnsetup> <makedemo>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops

TNSETUP = os.path.abspath(sys.argv[1])
MAKEDEMO = os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tnsetup_script import run_script  # noqa: E402

ORDER = [121, 126, 187, 185, 186, 140]  # Standard, Build, Display, Measure, View, Section
ENTITY_EXTENT, CAST, CAST_SHOW = 32952, 413, 61642
VIEW = 0xE900


def parse(log, tag):
    return [l.split() for l in log if l.startswith(tag + " ")]


def box(words):
    return tuple(int(v) for v in words[:4])


def drawn_pixels(im, rect):
    """Pixels of `rect` that stand out from its most common shade (a bar's face)."""
    x, y, w, h = rect
    shades = list(im.crop((x, y, x + w, y + h)).convert("L").getdata())
    face = max(set(shades), key=shades.count)
    return sum(1 for v in shades if abs(v - face) > 40)


def changed(a, b, rect, threshold=40):
    x, y, w, h = rect
    diff = ImageChops.difference(a.crop((x, y, x + w, y + h)), b.crop((x, y, x + w, y + h))).convert("L")
    return sum(1 for v in diff.getdata() if v > threshold)


class ToolBars(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tn_toolbars_")
        self.project = os.path.join(self.dir, "proj")
        subprocess.run([MAKEDEMO, self.project, "10"], check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_bars_in_order_and_buttons_run_their_commands(self):
        shots = [os.path.join(self.dir, n + ".png") for n in ("before", "extent", "cast", "shown")]
        run, log = run_script(TNSETUP, self.dir, self.project, [
            "sleep 300", "resize 1400 800", "sleep 300",
            "toolbars", "geometry %d" % VIEW,
            "toolbutton 187 %d" % ENTITY_EXTENT, "grab " + shots[0],
            "toolbutton 187 %d click" % ENTITY_EXTENT, "sleep 300",
            "toolbutton 187 %d" % ENTITY_EXTENT, "grab " + shots[1],
            "toolbutton 186 %d click" % CAST, "sleep 300", "grab " + shots[2],
            "toolbutton 186 %d" % CAST,
            # The Cast drop-down's "Show" brings them back.
            "toolbutton 186 %d menu" % CAST, "popupcommand %d" % CAST_SHOW, "sleep 300", "grab " + shots[3],
            "end"])
        self.assertEqual(run.returncode, 0, run.stderr)

        bars = parse(log, "toolbar")
        self.assertEqual([int(b[1]) for b in bars], ORDER, log)
        rects = {int(b[1]): box(b[2:6]) for b in bars}
        self.assertTrue(all(b[6] == "visible=1" for b in bars), bars)
        # The first four on one row, left to right; View starts the row below, Section beside it.
        first, second = [rects[i] for i in ORDER[:4]], [rects[i] for i in ORDER[4:]]
        self.assertEqual(len({r[1] for r in first}), 1, first)
        self.assertEqual(len({r[1] for r in second}), 1, second)
        self.assertGreaterEqual(second[0][1], first[0][1] + first[0][3])
        for row in (first, second):
            for a, b in zip(row, row[1:]):
                self.assertGreaterEqual(b[0], a[0] + a[2])
        self.assertEqual(second[0][0], first[0][0])
        # The view lies below both rows.
        view = box(parse(log, "geometry")[0][2:6])
        self.assertGreaterEqual(view[1], second[0][1] + second[0][3])

        # Each toolbutton line logs the button before any click it asks for.
        extent = [l for l in parse(log, "toolbutton") if l[2] == str(ENTITY_EXTENT)]
        cast = [l for l in parse(log, "toolbutton") if l[2] == str(CAST)]
        self.assertEqual(extent[0][7:9], ["enabled=1", "checked=0"], extent[0])
        self.assertEqual(extent[-1][7:9], ["enabled=1", "checked=1"], extent[-1])
        self.assertEqual(" ".join(extent[0][9:]), "text=Entity Extent")
        self.assertEqual(" ".join(cast[-1][9:]), "text=Cast")

        with Image.open(shots[0]) as f0, Image.open(shots[1]) as f1, Image.open(shots[2]) as f2, \
                Image.open(shots[3]) as f3:
            before, after, cast, shown = (f.convert("RGB") for f in (f0, f1, f2, f3))
        # Every bar shows its buttons' texts.
        for i in ORDER:
            self.assertGreater(drawn_pixels(before, rects[i]), 150, i)
        # The ticked button is drawn differently, and the view now shows the extent box; the bars
        # elsewhere stay as they were.
        self.assertGreater(changed(before, after, box(extent[0][3:7])), 20)
        self.assertGreater(changed(before, after, view), 200)
        self.assertEqual(changed(before, after, rects[121]), 0)
        # The cast entities go from the view (the Cast button toggles their visibility).
        self.assertGreater(changed(after, cast, view), 1000)
        self.assertLess(changed(after, shown, view), 50)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
