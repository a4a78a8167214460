#!/usr/bin/env python3
"""The entity's property dialog (a tabbed dialog of the tab layer) in tnsetup as a process:
started offscreen on the demo project that makedemo writes, opened by its command (33073) on
the entity selected in the property bar, driven by control ids through a script
(TN_UI_SCRIPT), its picture checked, and the document's modified flag seen through the close
question and Save All.

  dialogframe_process_test.py <tnsetup> <makedemo>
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
ID_FILE_CLOSE = 57602
ID_FILE_SAVE_ALL = 32774


def dark_columns(picture, rect):
    """The x of the pixels inside `rect` (x, y, w, h; two pixels in from its edge) darker than grey."""
    x, y, w, h = rect
    return [xx for xx in range(x + 2, x + w - 2) for yy in range(y + 2, y + h - 2)
            if sum(picture.getpixel((xx, yy))) < 300]


class EntityPropertyTabs(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tn_dialogframe_")
        self.config = os.path.join(self.dir, "config", "Tarnovalis")
        os.makedirs(self.config)
        # English units: the initial temperature is shown in Fahrenheit.
        with open(os.path.join(self.config, "tnsetup.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\n<TarnovalisSettings version="1">\n<key name="Preference">'
                    '<value name="Unit_System" type="dword">2</value></key>\n</TarnovalisSettings>\n')
        self.project = os.path.join(self.dir, "proj")

    def make_project(self):
        shutil.rmtree(self.project, ignore_errors=True)
        subprocess.run([MAKEDEMO, "--sensors", self.project, "10"], check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_program(self, script):
        script_file = os.path.join(self.dir, "script.txt")
        log = os.path.join(self.dir, "script.log")
        if os.path.exists(log):
            os.remove(log)
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                   TN_UI_SCRIPT=script_file, TN_UI_SCRIPT_LOG=log)
        r = subprocess.run([TNSETUP, os.path.join(self.project, "demo.gscx"), "-ignore_update"], env=env,
                           timeout=120, capture_output=True, text=True)
        with open(log) as f:
            return r.returncode, f.read().splitlines()

    def test_ok_writes_and_marks_the_project_cancel_does_neither(self):
        cases = [  # button, the name in the list afterwards, the close question asked
            (1, "Renamed", True),
            (2, "Plate", False),
        ]
        gscx = os.path.join(self.project, "demo.gscx")
        for button, name, asked in cases:
            with self.subTest(button=button):
                self.make_project()
                with open(gscx, "rb") as f:
                    stored = f.read()
                before = os.path.join(self.dir, "before%d.png" % button)
                after = os.path.join(self.dir, "after%d.png" % button)
                code, log = self.run_program([
                    "sleep 300", "select 111 0", "command %d" % 33073, "wait Plate's Properties",
                    "state 1566", "state 1953", "geometry 1566", "grab " + before,
                    "text 1566 Renamed", "sleep 50", "title", "grab " + after,
                    "page 1", "state 1309", "text 1309 212", "click %d" % button, "sleep 300",
                    "echo @list", "cells 111",
                    # Opened again: the temperature as stored, in the same units.
                    "select 111 0", "command 33073", "sleep 300", "page 1", "state 1309", "click 2", "sleep 300",
                    # Close asks about a modified project (Cancel keeps it open); Save All saves it,
                    # after which close asks nothing.
                    "answer 2", "command %d" % ID_FILE_CLOSE, "sleep 300", "command %d" % ID_FILE_SAVE_ALL,
                    "sleep 500", "answer 7", "command %d" % ID_FILE_CLOSE, "sleep 300", "end"])
                self.assertEqual(code, 0, log)
                self.assertIn("state 1566 enabled=1 checked=0 text=Plate", log)
                self.assertIn("state 1953 enabled=1 checked=0 text=CAST(CAVITY)", log)
                # Typing the name retitles the dialog.
                self.assertIn("title Renamed's Properties", log)
                temps = [l.split("text=")[1] for l in log if l.startswith("state 1309")]
                self.assertEqual(float(temps[0]), 1292.0)  # 700 C in Fahrenheit
                self.assertAlmostEqual(float(temps[1]), 212.0 if button == 1 else 1292.0, places=3)
                rows = [l.split(" | ") for l in log[log.index("@list"):] if l.startswith("cells 0 ")]
                self.assertEqual(rows[0][2], name)
                questions = [l for l in log if l.startswith("message Save changes to")]
                self.assertEqual(len(questions), 1 if asked else 0, log)
                with open(gscx, "rb") as f:
                    self.assertEqual(f.read() != stored, asked)
                # The name field pictured: the text at its left on white, longer once retyped.
                rect = [int(v) for l in log if l.startswith("geometry 1566") for v in l.split()[2:6]]
                one, two = (Image.open(p).convert("RGB") for p in (before, after))
                self.assertEqual(one.getpixel((rect[0] + rect[2] - 6, rect[1] + rect[3] // 2)), (255, 255, 255))
                plate, renamed = dark_columns(one, rect), dark_columns(two, rect)
                self.assertTrue(plate and renamed)
                self.assertLess(min(plate), rect[0] + 12)
                self.assertGreater(max(renamed), max(plate) + 10)
                self.assertLess(max(renamed), rect[0] + rect[2] // 2)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
