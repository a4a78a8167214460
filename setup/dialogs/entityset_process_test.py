#!/usr/bin/env python3
"""The entity set-up dialog and the transparency pop-up in tnsetup as a process: started
offscreen on the meshed demo project written by makedemo, driven through its window script by
command and control ids (the modeless dialogs reached by their ids), the model read back from
the property list, the saved project's summary and mesh file (the independent reader
tnresults.py), and the window's picture checked pixel by pixel (pngread.py).

  entityset_process_test.py <tnsetup> <makedemo> <tnresults.py> <pngread.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TNSETUP, MAKEDEMO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
for helper in sys.argv[3:5]:
    sys.path.insert(0, os.path.dirname(os.path.abspath(helper)))
import pngread  # noqa: E402
import tnresults  # noqa: E402

ENTITY_DLG, POPUP = 129, 202
# Rows of the demo's entity list, in pool order.
PLATE, INGATE, RUNNER, SPRUE, MOLD = range(5)


def row_click(row):
    """A click on a row of the entity list (its viewport's coordinates; rows 13.5 pixels high
    in the offscreen font), which selects that row alone as the user's click does."""
    y = int(7 + 13.5 * row)
    return ["modeless 129 mouse 1096 press left 30 %d" % y, "modeless 129 mouse 1096 release left 30 %d" % y,
            "sleep 100"]


def states(log, control):
    return [l for l in log if l.startswith("state %d " % control)]


def entity_rows(log):
    """Name -> type of the property bar's entity list (12 columns)."""
    rows = [l.split(" | ") for l in log if l.startswith("cells ") and l.count(" | ") == 11]
    return {r[2]: r[3] for r in rows}


def greenish(rows, box):
    """Pixels in box (x0, y0, x1, y1) whose green clearly dominates."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if rows[y][x][1] > 90 and rows[y][x][1] > 2 * rows[y][x][0] and rows[y][x][1] > 2 * rows[y][x][2])


class EntitySetup(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tn_entityset_")
        self.project = os.path.join(self.dir, "demo")
        subprocess.run([MAKEDEMO, self.project], check=True, capture_output=True, timeout=240)
        self.gscx = os.path.join(self.project, "demo.gscx")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_program(self, script):
        script_file, log = os.path.join(self.dir, "script.txt"), os.path.join(self.dir, "script.log")
        with open(script_file, "w") as f:
            f.write("\n".join(["sleep 300", "resize 1200 800", "sleep 300"] + script + ["end"]) + "\n")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                   TN_UI_SCRIPT=script_file, TN_UI_SCRIPT_LOG=log)
        r = subprocess.run([TNSETUP, self.gscx, "-IGNORE_UPDATE"], env=env, capture_output=True, text=True,
                           timeout=120)
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(r.returncode, 0, (r.stderr, lines))
        return lines

    def test_rename_and_colour_reach_the_model_picture_and_saved_project(self):
        before, after = os.path.join(self.dir, "before.png"), os.path.join(self.dir, "after.png")
        dlg = os.path.join(self.dir, "dialog.png")
        log = self.run_program(
            # Nothing selected: the dialog opens on the first entity; away from it the view
            # shows the plate in its own colour.
            ["command 32820", "sleep 200", "modeless 129 state 1034"] + row_click(MOLD) +
            ["grab " + before] + row_click(PLATE) +
            ["modeless 129 text 1034 Casting", "modeless 129 key 1034 enter", "sleep 100",
             "color 0x00FF00", "modeless 129 click 1037", "sleep 100",
             "modeless 129 grab " + dlg, "modeless 129 geometry 1037"] +
            row_click(MOLD) + ["sleep 200", "grab " + after, "cells 111",
                               "modeless 129 click 1", "sleep 200", "modeless 129 title",
                               "command 57603", "sleep 500"])
        self.assertEqual(states(log, 1034)[0], "state 1034 enabled=1 checked=0 text=Plate")
        self.assertIn("no modeless 129", log)  # OK closed it
        types = entity_rows(log)
        self.assertEqual(types.get("Casting"), "CAST(CAVITY)", log)
        self.assertNotIn("Plate", types)
        # The colour picker shows the chosen colour.
        x, y, w, h = map(int, next(l for l in log if l.startswith("geometry 1037")).split()[2:6])
        _, _, drows = pngread.read_png(dlg)
        self.assertEqual(drows[y + h // 2][x + w // 2], (0, 255, 0))
        # The plate, drawn green now, fills a good part of the view's middle.
        view = (300, 150, 950, 550)
        _, _, brows = pngread.read_png(before)
        _, _, arows = pngread.read_png(after)
        self.assertLess(greenish(brows, view), 50)
        self.assertGreater(greenish(arows, view), 5000)
        # The saved project: its summary and its mesh file (read by the independent reader).
        with open(os.path.join(self.project, "demo.txt")) as f:
            summary = f.read()
        self.assertIn("Name : Casting", summary)
        self.assertNotIn("Name : Plate", summary)
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        casting = [e for e in mesh["entities"].values() if e["name"] == "Casting"]
        self.assertEqual(len(casting), 1, mesh["entities"])
        self.assertEqual(casting[0]["colour"] & 0xFFFFFF, 0x00FF00)

    def test_escape_is_swallowed_and_a_meshed_model_refuses_delete_with_59603(self):
        log = self.run_program(
            ["command 32820", "sleep 200", "modeless 129 key 1096 escape", "sleep 200", "modeless 129 title",
             "modeless 129 click 1041", "sleep 100", "modeless 129 keypress 1096 delete", "sleep 200",
             "modeless 129 rows 1096", "cells 111"])
        self.assertIn("title Set Entity", log)
        self.assertEqual([l for l in log if l.startswith("message ")],
                         ["message Please undo meshing first, before you change the domain."] * 2)
        self.assertEqual(len([l for l in log if l.startswith("row ")]), 5)
        self.assertEqual(len(entity_rows(log)), 5)

    def test_type_change_after_undo_meshing_and_the_dialog_outlives_the_view(self):
        log = self.run_program(
            ["answer 6", "command 32827", "sleep 300", "command 32820", "sleep 200"] + row_click(INGATE) +
            ["modeless 129 choose 1036 MOLD", "sleep 200", "modeless 129 state 1134", "cells 111",
             # The project window goes (its changes not saved): the entity dialog stays open.
             "answer 7", "command 57602", "sleep 400", "modeless 129 title", "modeless 129 state 1034"])
        self.assertEqual(entity_rows(log).get("Ingate"), "MOLD", log)
        self.assertEqual(states(log, 1134)[0], "state 1134 enabled=0 checked=0 text=")
        self.assertIn("title Set Entity", log)
        # With no project left its controls are disabled.
        self.assertEqual(states(log, 1034)[-1], "state 1034 enabled=0 checked=0 text=")

    def test_transparency_popup_changes_both_selected_entities_only_when_moved(self):
        popup = os.path.join(self.dir, "popup.png")
        before, after = os.path.join(self.dir, "before.png"), os.path.join(self.dir, "after.png")
        shown = []
        for row, value in ((PLATE, 30), (SPRUE, 60)):
            shown += row_click(row) + ["modeless 129 text 1048 %d" % value, "modeless 129 key 1048 enter",
                                       "sleep 100"]
        both = ["modeless 129 select 1096 %d" % PLATE, "sleep 100"]  # added to the row selected
        read_back = []
        for row in (PLATE, SPRUE, RUNNER):
            read_back += row_click(row) + ["modeless 129 state 1048"]
        log = self.run_program(
            ["menus", "command 32820", "sleep 200"] + shown + both +
            # Opened and repainted without a move: nothing changes.
            ["command 32973", "sleep 300", "modeless 202 grab " + popup, "modeless 202 key 1638 escape",
             "sleep 200"] + read_back +
            # The view's picture with neither entity selected (a highlight hides transparency),
            # taken again once the main window is active (its activation closes the pop-up).
            row_click(MOLD) + ["grab " + before, "sleep 200", "grab " + before] + row_click(SPRUE) + both +
            # A click on the slider's groove left of the handle: one page down from 100.
            ["command 32973", "sleep 300",
             "modeless 202 mouse 1638 press left 3 7", "modeless 202 mouse 1638 release left 3 7", "sleep 200"] +
            row_click(MOLD) + ["grab " + after, "sleep 200", "grab " + after, "modeless 202 title"] + read_back)
        # The Entity menu offers the pop-up (and Set Entity, with entities in the project).
        self.assertTrue(any(l.startswith("menu 32973 enabled=1") and l.endswith("&Transparency") for l in log), log)
        self.assertTrue(any(l.startswith("menu 32820 enabled=1") for l in log), log)
        values = [l.split("text=")[1] for l in states(log, 1048)]
        self.assertEqual(values, ["30", "60", "100", "90", "90", "100"], log)
        self.assertEqual([l for l in log if l.startswith("no modeless")], ["no modeless 202"])
        # The plate (30 %) and the sprue (60 %) are drawn at 90 % now: the view's middle changed.
        _, _, brows = pngread.read_png(before)
        _, _, arows = pngread.read_png(after)
        changed = sum(1 for y in range(150, 550) for x in range(300, 950)
                      if sum(abs(a - b) for a, b in zip(brows[y][x], arows[y][x])) > 30)
        self.assertGreater(changed, 3000)
        w, h, prows = pngread.read_png(popup)
        self.assertGreater(w, 50)
        self.assertLess(h, 60)  # a one-slider strip without a caption


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
