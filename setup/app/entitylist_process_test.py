#!/usr/bin/env python3
"""tnsetup's dialogs over the project's entities as a whole (the entity list, the entity
priority, merge and rotate dialogs), opened by their command ids on a makedemo project, driven
by control ids through a script (TN_UI_SCRIPT), the model checked through the property list
(also after the saved project is opened again) and the dialogs' and view's pictures checked
pixel by pixel.

  entitylist_process_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import sys
import unittest

from PIL import Image, ImageChops

import tnsetup_process_test as shell  # reads the same three arguments
import tnresults  # noqa: E402  (found through the path the shell's test adds)

UNDO_MESHING_FIRST = "message Please undo meshing first, before you change the domain."
ENTITY_LIST, PRIORITY, MERGE, ROTATE = 33111, 33046, 32817, 33074


def property_rows(lines):
    """The property list's entity rows: name, type, size text."""
    rows = [l.split(" | ") for l in lines if l.startswith("cells ") and l.count(" | ") == 11]
    return [(r[2], r[3], r[5].strip()) for r in rows]


def geometry(log, cid):
    return [tuple(map(int, l.split()[2:6])) for l in log if l.startswith("geometry %d " % cid)][-1]


def selection_band(path, box):
    """The mean row of the list's selection highlight (strongly blue pixels) inside box."""
    shot = Image.open(path).convert("RGB")
    x, y, w, h = box
    ys = [yy for yy in range(y, y + h) for xx in range(x + 2, x + w - 2, 4)
          if (lambda p: p[2] > 150 and p[2] - p[0] > 90)(shot.getpixel((xx, yy)))]
    return sum(ys) / len(ys) if ys else None


def text_rows(path, box, header=20):
    """Lines of dark text inside the list below its header (a descender's gap of a pixel or
    two does not start a new line)."""
    shot = Image.open(path).convert("RGB")
    x, y, w, h = box
    dark = [yy for yy in range(y + header, y + h - 2)
            if any(sum(shot.getpixel((xx, yy))) < 200 for xx in range(x + 4, x + w // 2))]
    return sum(1 for i, yy in enumerate(dark) if i == 0 or yy - dark[i - 1] > 3)


class EntityListDialogs(unittest.TestCase):
    # The program copied into a folder of its own beside a makedemo project, as the shell's
    # own process test sets it up.
    setUp = shell.Tnsetup.setUp
    tearDown = shell.Tnsetup.tearDown

    def run_program(self, args, script, timeout=90):
        code, lines = shell.Tnsetup.run_program(self, args + ["-ignore_update"], script, timeout=timeout)
        self.assertEqual(code, 0, lines)
        return lines

    @property
    def gscx(self):
        return os.path.join(self.project, "demo.gscx")

    def colours(self):
        """Each demo entity's colour (0xBBGGRR) as the mesh file holds it."""
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        return {e["name"]: e["colour"] for e in mesh["entities"].values()}

    def shot(self, name):
        return os.path.join(self.dir, name + ".png")

    def test_a_meshed_model_keeps_its_entities(self):
        log = self.run_program([self.gscx], [
            "sleep 300", "menus", "cells 111", "echo @list",
            "command %d" % MERGE, "command %d" % PRIORITY, "command %d" % ROTATE,
            "command %d" % ENTITY_LIST, "wait Entity", "cells 1096", "grab " + self.shot("meshed"), "geometry 1096",
            # Delete and Delete All show 59603 and ask nothing.
            "select 1096 1", "answer 1", "click 1455", "click 1889", "echo @after", "cells 1096",
            "click 1", "sleep 100", "echo @bar", "cells 111",
            "end"])
        demo = property_rows(log[:log.index("@list")])
        self.assertEqual([r[0] for r in demo], ["Plate", "Ingate", "Runner", "Sprue", "Mold(Generated)"])
        for c in (MERGE, PRIORITY, ROTATE):
            self.assertIn("command %d refused" % c, log)
        # On the menu bar: Merge Entity and Priority in the Entity menu, greyed with a mesh.
        menu = {int(l.split()[1]): l for l in log if l.startswith("menu ")}
        self.assertTrue(menu[MERGE].startswith("menu %d enabled=0" % MERGE), menu[MERGE])
        self.assertTrue(menu[PRIORITY].startswith("menu %d enabled=0" % PRIORITY), menu[PRIORITY])
        self.assertTrue(menu[ENTITY_LIST].startswith("menu %d enabled=1" % ENTITY_LIST), menu[ENTITY_LIST])
        self.assertEqual(log.count(UNDO_MESHING_FIRST), 2, log)
        self.assertNotIn("message Do you want to delete 'Ingate'", log)
        listed = [l for l in log[log.index("@list"):log.index("@after")] if l.startswith("cells ")]
        again = [l for l in log[log.index("@after"):log.index("@bar")] if l.startswith("cells ")]
        self.assertEqual(listed, again)
        self.assertEqual(listed[1], "cells 1 checked=0 2 | Ingate | CAST | INGATE | 2")
        self.assertEqual(property_rows(log[log.index("@bar"):]), demo)
        # Five rows of text in the list's picture.
        self.assertEqual(text_rows(self.shot("meshed"), geometry(log, 1096)), 5)

    def test_priority_merge_delete_and_rotate_without_a_mesh(self):
        saved = os.path.join(self.dir, "saved.gscx")
        log = self.run_program([self.gscx], [
            "sleep 300", "resize 1200 800", "answer 6", "command 32827", "sleep 200", "menus",
            # Priority: Sprue above Runner on the CAST tab.
            "command %d" % PRIORITY, "wait Entity Priority", "echo @main", "cells 1614",
            "tab 1855 1", "echo @cast", "cells 1614", "select 1614 3", "geometry 1614",
            "grab " + self.shot("prio0"), "click 1849", "grab " + self.shot("prio1"),
            "echo @moved", "cells 1614", "click 1", "sleep 100", "echo @sorted", "cells 111",
            # Merge: Runner into Sprue.
            "command %d" % MERGE, "wait Merge Entity", "geometry 1096", "grab " + self.shot("merge"),
            "rowcheck 1096 2 1", "rowcheck 1096 3 1", "select 1096 2", "answer 1", "click 1097", "sleep 100",
            "echo @merged", "cells 111",
            # The entity list: Ingate deleted after the question.
            "command %d" % ENTITY_LIST, "wait Entity", "geometry 1096", "grab " + self.shot("list0"),
            "select 1096 1", "answer 1", "click 1455", "grab " + self.shot("list1"), "echo @deleted",
            "cells 1096", "click 1", "sleep 100",
            # Rotate the plate a quarter turn about z.
            "select 111 0", "sleep 100", "grab " + self.shot("view0"),
            "command %d" % ROTATE, "wait Rotate Entity", "state 1580", "check 1030 1", "text 1179 90",
            "click 1", "sleep 300", "grab " + self.shot("view1"), "echo @rotated", "cells 111",
            "file " + saved, "command 57604", "sleep 300", "end"])
        def after(mark):
            return log[log.index(mark) + 1:]
        menu = {int(l.split()[1]): l for l in log if l.startswith("menu ")}
        for c in (MERGE, PRIORITY):
            self.assertTrue(menu[c].startswith("menu %d enabled=1" % c), menu[c])
        main = [l for l in after("@main") if l.startswith("cells ")][:6]
        self.assertEqual([l.split(" ", 3)[3].split(" | ")[0] for l in main],
                         ["INSERTED", "CAST", "CHANNEL", "EXOTHERMIC", "ATTACHED", "MOLD"])
        cast = [l.split(" ", 3)[3] for l in after("@cast") if l.startswith("cells ")][:4]
        self.assertEqual(cast, ["Plate | CAST(CAVITY)", "Ingate | CAST(INGATE)", "Runner | CAST(RUNNER)",
                                "Sprue | CAST(RUNNER)"])
        moved = [l.split(" ", 3)[3] for l in after("@moved") if l.startswith("cells ")][:4]
        self.assertEqual(moved[2:], ["Sprue | CAST(RUNNER)", "Runner | CAST(RUNNER)"])
        # The highlight followed the moved row one row up.
        box = geometry(log, 1614)
        band0, band1 = selection_band(self.shot("prio0"), box), selection_band(self.shot("prio1"), box)
        self.assertIsNotNone(band0)
        self.assertIsNotNone(band1)
        self.assertGreater(band0 - band1, 8)
        # Close sorted the pool: the property list's order.
        self.assertEqual([r[0] for r in property_rows(after("@sorted"))[:4]], ["Plate", "Ingate", "Sprue", "Runner"])

        # The merge dialog's colour column shows each entity's colour.
        colours = self.colours()
        shot = Image.open(self.shot("merge")).convert("RGB")
        x, y, w, h = geometry([l for l in log[:log.index("@merged")] if l.startswith("geometry 1096")], 1096)
        seen = {shot.getpixel((xx, yy)) for xx in range(x, x + 60) for yy in range(y, y + h)}
        # (The current row, the first, is drawn under the highlight's tint.)
        for name in ("Ingate", "Runner", "Sprue"):
            c = colours[name]
            self.assertIn((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), seen, name)
        self.assertIn("message Do you really want to 1 selected entity to 'Sprue'?", log)
        merged = property_rows(after("@merged"))[:3]
        self.assertEqual([r[0] for r in merged], ["Plate", "Ingate", "Sprue(Merged)"])
        self.assertEqual(merged[2][2], "40.00 x 20.00 x 100.00")

        # Delete: the row is gone from the list and from its picture.
        self.assertIn("message Do you want to delete 'Ingate'", log)
        rows = [l for l in after("@deleted") if l.startswith("cells ")][:2]
        self.assertEqual(rows, ["cells 0 checked=0 1 | Plate | CAST | CAVITY | 1",
                                "cells 1 checked=0 2 | Sprue(Merged) | CAST | RUNNER | 2"])
        box = geometry([l for l in log[:log.index("@deleted")] if l.startswith("geometry 1096")], 1096)
        self.assertEqual(text_rows(self.shot("list0"), box), 3)
        self.assertEqual(text_rows(self.shot("list1"), box), 2)

        # Rotate: the origin starts "0,0,0"; the plate's 150 x 100 footprint turns to 100 x 150.
        self.assertIn("state 1580 enabled=1 checked=0 text=0,0,0", log)
        rotated = property_rows(after("@rotated"))[:2]
        self.assertEqual(rotated, [("Plate", "CAST(CAVITY)", "100.00 x 150.00 x 20.00"),
                                   ("Sprue(Merged)", "CAST(RUNNER)", "40.00 x 20.00 x 100.00")])
        diff = ImageChops.difference(Image.open(self.shot("view0")).convert("RGB"),
                                     Image.open(self.shot("view1")).convert("RGB"))
        changed = sum(1 for p in diff.getdata() if max(p) > 40)
        self.assertGreater(changed, 5000)

        # The saved project, opened again, holds what the dialogs made; Delete All empties it
        # after a cancelled first question and marks it modified (closing asks to save).
        log = self.run_program([saved], [
            "sleep 300", "cells 111", "echo @opened",
            "command %d" % ENTITY_LIST, "wait Entity", "answer 2", "click 1889", "cells 1096",
            "answer 1", "click 1889", "sleep 100", "echo @emptied", "cells 111", "answer 7", "command 57602", "sleep 200", "end"])
        self.assertEqual(property_rows(log[:log.index("@opened")]), rotated)
        self.assertEqual(log.count("message Do you really want to delete all entities?"), 2, log)
        kept = [l for l in after("@opened") if l.startswith("cells ")]
        self.assertEqual(len(kept), 2, log)
        self.assertEqual(property_rows(after("@emptied")), [])
        self.assertTrue(any(l.startswith("message Save changes to") for l in log), log)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
