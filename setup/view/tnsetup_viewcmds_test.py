#!/usr/bin/env python3
"""The 3-D view's display commands, keys and entity dialogs in tnsetup as a process: the demo
project (makedemo) at 1200 x 800, driven by command and control ids through the window script,
the view's pictures compared pixel by pixel.

  tnsetup_viewcmds_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import shutil
import subprocess
import sys
import unittest

from PIL import ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import tnsetup_process_test as base  # noqa: E402  (reads the same three arguments)


def changed(shots, a, b):
    """The box of the pixels that differ between two pictures, None when they are equal."""
    return ImageChops.difference(shots[a], shots[b]).getbbox()


class ViewCommands(unittest.TestCase):
    # The start-up, script runner and view driver of tnsetup's process test.
    setUp = base.Tnsetup.setUp
    tearDown = base.Tnsetup.tearDown
    run_program = base.Tnsetup.run_program
    view_run = base.Tnsetup.view_run

    def refused(self, log):
        return {int(l.split()[1]) for l in log if l.startswith("command ") and l.endswith(" refused")}

    def test_overlay_flags_scale_bar_and_axis_types(self):
        log, shots = self.view_run([
            "shot plain", "command 32944", "sleep 100", "shot nologo", "command 32944",
            "command 33162", "sleep 100", "shot notext", "command 33162",
            "command 32906", "sleep 100", "shot aux", "command 32906", "sleep 100", "shot back",
            "command 33184", "command 32802", "sleep 100", "shot iso", "command 33184", "sleep 100", "shot scale",
            "command 33155", "sleep 100", "shot type0", "command 33157", "sleep 100", "shot type2",
            "command 33156", "sleep 100", "shot type1"])
        w, h = shots["plain"].size
        # The logo (on by default) sits at the lower left, 10 pixels in from the corner.
        x0, y0, x1, y1 = changed(shots, "plain", "nologo")
        self.assertLessEqual(x0, 20, (x0, y0, x1, y1))
        self.assertGreaterEqual(y1, h - 30, (x0, y0, x1, y1))
        self.assertLess(x1, w // 2)
        # The model summary (on by default) at the upper left.
        x0, y0, x1, y1 = changed(shots, "plain", "notext")
        self.assertLess(x0, 40)
        self.assertLess(y0, 40)
        self.assertLess(x1, w // 2)
        self.assertLess(y1, h // 2)
        # The auxiliary axis comes and goes; the toggles leave the picture as it was.
        self.assertIsNotNone(changed(shots, "plain", "aux"))
        self.assertIsNone(changed(shots, "plain", "back"))
        # The scale bar needs the orthographic projection: refused in perspective.
        self.assertIn(33184, self.refused(log))
        self.assertEqual(sum(1 for l in log if l == "command 33184 refused"), 1)
        self.assertIsNotNone(changed(shots, "iso", "scale"))
        # The three triad types draw differently, type 1 being the triad drawn before.
        self.assertIsNotNone(changed(shots, "type0", "type2"))
        self.assertIsNotNone(changed(shots, "type0", "type1"))
        self.assertIsNone(changed(shots, "scale", "type1"))

    def test_section_fields_follow_the_clip_plane_modes(self):
        log, shots = self.view_run([
            "command 32871", "sleep 100", "state 32872", "state 32873", "state 32879",
            "command 32870", "sleep 100", "state 32872", "state 32873", "state 32879",
            "command 32870", "sleep 100", "state 32872"])
        states = [l for l in log if l.startswith("state ")]
        # Sectioning: the position, the cell and the cell count on show.
        for line in states[0:3]:
            self.assertIn("enabled=1", line)
            self.assertNotEqual(line.split("text=")[1], "")
        # Free mode: all three empty and disabled; back out of it, the position again.
        for line, cid in zip(states[3:6], (32872, 32873, 32879)):
            self.assertEqual(line, "state %d enabled=0 checked=0 text=" % cid)
        self.assertEqual(states[6], states[0])

    def test_view_keys_of_the_menu_items(self):
        log, shots = self.view_run([
            "shot plain", "command 33187", "command 33187", "sleep 100", "shot zoomed",
            "keypress VIEW f", "sleep 100", "shot fitted",
            "command 32990", "sleep 100", "shot turned", "keypress VIEW r", "sleep 100", "shot reset",
            "keypress VIEW pagedown", "sleep 100", "shot pagedown", "keypress VIEW alt+i", "sleep 100",
            "keypress VIEW shift+g", "echo keys", "menus"])
        self.assertIsNotNone(changed(shots, "plain", "zoomed"))
        # F fits the model again; R resets the rotation too.
        self.assertIsNotNone(changed(shots, "zoomed", "fitted"))
        self.assertIsNotNone(changed(shots, "fitted", "turned"))
        self.assertIsNone(changed(shots, "plain", "reset"))
        # PgDn zooms in as Zoom In does; Alt+I turns to the isometric projection.
        self.assertIsNotNone(changed(shots, "reset", "pagedown"))
        after = log[log.index("keys"):]
        self.assertTrue(any(l.startswith("menu 32802 enabled=1 checked=1 ") for l in after), after)
        self.assertTrue(any(l.startswith("menu 32801 enabled=1 checked=0 ") for l in after), after)
        self.assertTrue(any(l.startswith("menu 32822 enabled=1 checked=1 ") for l in after), after)

    def test_repair_face_and_properties_dialogs(self):
        log, shots = self.view_run([
            "command 33134", "select 111 0", "sleep 100", "shot plain",
            "command 33134", "sleep 300", "title", "close", "sleep 300", "shot cancelled",
            "command 33134", "sleep 300", "check 1927 1", "click 1", "sleep 300", "shot reversed",
            "select 111 0", "sleep 100", "command 33073", "sleep 300", "title", "click 2", "sleep 300",
            "command 33134"])
        titles = [l for l in log if l.startswith("title ")]
        # Without a selection the command is refused; with one it opens the entity's sheets.
        self.assertIn("command 33134 refused", log[:log.index(titles[0])])
        self.assertRegex(titles[0], r"^title Repair .+'s Surface$")
        self.assertRegex(titles[1], r"^title .+'s Properties$")
        self.assertEqual(titles[0][len("title Repair "):-len("'s Surface")], titles[1][len("title "):-len("'s Properties")])
        self.assertIsNone(changed(shots, "plain", "cancelled"))
        # Reversed normals turn the lit side away from the light: the entity's shading changes.
        self.assertIsNotNone(changed(shots, "plain", "reversed"))
        # Properties empties the selection: Repair Face is refused afterwards.
        self.assertEqual(log[-1], "command 33134 refused")

    def test_smash_splits_a_merged_entity(self):
        names = lambda part: base.entity_names(part)  # noqa: E731
        log, shots = self.view_run([
            "select 111 2", "sleep 100", "command 33043",
            "answer 6", "command 32827", "sleep 200",
            "command 32817", "wait Merge Entity", "rowcheck 1096 2 1", "rowcheck 1096 3 1", "select 1096 2",
            "answer 1", "click 1097", "sleep 100", "echo @merged", "cells 111", "shot merged",
            "select 111 2", "sleep 100", "answer 7", "command 33043", "sleep 200", "echo @kept", "cells 111",
            "select 111 2", "sleep 100", "answer 6", "command 33043", "sleep 300", "echo @smashed", "cells 111",
            "shot smashed"])
        # With the mesh, Smash is refused.
        self.assertEqual(log[1], "command 33043 refused")
        merged = names(log[log.index("@merged"):log.index("@kept")])
        kept = names(log[log.index("@kept"):log.index("@smashed")])
        smashed = names(log[log.index("@smashed"):])
        self.assertTrue(merged[2].endswith("(Merged)"), merged)
        asked = [l for l in log if l.startswith("message Do you want to smash ")]
        self.assertEqual(asked, ["message Do you want to smash %s ?  " % merged[2]] * 2)
        # No keeps the merged entity; Yes gives back the two it was merged from.
        self.assertEqual(kept, merged)
        self.assertEqual(len(smashed), len(merged) + 1)
        self.assertNotIn(merged[2], smashed)
        self.assertTrue({"Runner", "Sprue"} <= set(smashed), smashed)
        self.assertIsNotNone(changed(shots, "merged", "smashed"))

    def test_cyclic_event_preview_fades_and_restores(self):
        shutil.rmtree(self.project)
        subprocess.run([base.MAKEDEMO, self.project, "10", "--cycles", "1"], check=True, capture_output=True)
        log, shots = self.view_run([
            "shot before", "command 33081", "sleep 4300", "shot fading", "sleep 6000", "shot after",
            "command 33081", "sleep 4300", "command 32778", "sleep 300", "close", "sleep 300", "shot stopped"])
        self.assertNotIn(33081, self.refused(log))
        # The cast entities fade while "Remove" plays (after "Die Open" of the hidden die), and
        # every entity stands as it was at the end.
        self.assertIsNotNone(changed(shots, "before", "fading"))
        self.assertIsNone(changed(shots, "before", "after"))
        # A sheet opened over the view stops the preview midway, the entities given back.
        self.assertIsNone(changed(shots, "before", "stopped"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
