#!/usr/bin/env python3
"""tnsetup's display, measuring, section and transformation commands sent by id to a makedemo
project, the translate dialog driven by its control ids (TN_UI_SCRIPT):
- on the meshed demo: "Ascii Mesh File" (32828) writes the mesh in its plain form, read back
  here against the project's own mesh; sectioning on the XY plane (32871, 32865) and the
  Distance mode (32875) change the view's picture; the menus' states follow;
- after Undo Meshing: "&Relative" (32905, "Translate Entity") moves the plate 50 mm along x,
  "&Undo" (33137) takes it back and greys itself, a second move of 30 mm is saved; the saved
  summary holds the plate's box, and the pictures changed where the plate moved.

  display_process_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import struct
import sys
import unittest

from PIL import Image, ImageChops

import entitylist_process_test as entitylist
import tnsetup_process_test as shell  # reads the same three arguments
import tnresults  # noqa: E402  (found through the path the shell's test adds)

ASCII_MESH, SECTION_ACTIVE, SECTION_XY, SECTION_GRID, DISTANCE = 32828, 32871, 32865, 32868, 32875
RELATIVE, VECTOR, UNDO, ROTATE, UNDO_MESHING = 32905, 32904, 33137, 33074, 32827


def read_plain_mesh(path):
    """Tag, entity count, grid counts, cell sizes and the cell bytes of an uncompressed mesh file."""
    with open(path, "rb") as f:
        b = f.read()
    tag = b[:6].decode("ascii")
    _, entities, _unit = struct.unpack_from("<3i", b, 6)
    nx, ny, nz = struct.unpack_from("<3I", b, 18)
    p = 30
    sizes = struct.unpack_from("<%df" % (nx + ny + nz), b, p)
    p += 4 * (nx + ny + nz)
    cells = b[p:p + nx * ny * nz]
    return tag, entities, (nx, ny, nz), sizes, cells


def menus(lines):
    """command id -> (enabled, checked) of the last "menus" listing in `lines`."""
    out = {}
    for l in lines:
        if l.startswith("menu "):
            w = l.split()
            out[int(w[1])] = (w[2] == "enabled=1", w[3] == "checked=1")
    return out


def between(log, start, end=None):
    i = log.index(start) + 1
    return log[i:log.index(end)] if end else log[i:]


def changed_box(a, b, threshold=40):
    """Count and bounding box of the pixels that differ between two pictures."""
    with Image.open(a) as fa, Image.open(b) as fb:
        diff = ImageChops.difference(fa.convert("RGB"), fb.convert("RGB")).convert("L")
    mask = diff.point(lambda v: 255 if v > threshold else 0)
    return sum(1 for v in mask.getdata() if v), mask.getbbox()


def plate_offset(path):
    """How far right of the sprue the plate lies in a picture: the distance of the centres of the
    plate's yellow and the sprue's violet pixels over the square root of the sprue's pixels."""
    with Image.open(path) as f:
        im = f.convert("RGB")
    w = im.size[0]
    plate, sprue = [], []
    for i, (r, g, b) in enumerate(im.getdata()):
        if r > 100 and g > 100 and b < 60 and abs(r - g) < 40:
            plate.append(i % w)
        elif b > 180 and r > 150 and g < 185 and b - g > 30:
            sprue.append(i % w)
    return (sum(plate) / len(plate) - sum(sprue) / len(sprue)) / len(sprue) ** 0.5


def summary_box(path, name):
    """Min and Max of an entity in a project's summary text."""
    with open(path) as f:
        lines = [l.strip() for l in f]
    i = lines.index("Name : " + name)
    get = lambda key: tuple(float(v) for v in next(l for l in lines[i:] if l.startswith(key)).split(":")[1].split(","))
    return get("Min"), get("Max")


class DisplayCommands(unittest.TestCase):
    # The program beside a makedemo project, run as the entity-list dialogs' test runs it.
    setUp = shell.Tnsetup.setUp
    tearDown = shell.Tnsetup.tearDown
    run_program = entitylist.EntityListDialogs.run_program

    def shot(self, name):
        return os.path.join(self.dir, name + ".png")

    def test_ascii_mesh_section_and_measuring_on_the_meshed_demo(self):
        plain = os.path.join(self.dir, "plain.msh")
        log = self.run_program([os.path.join(self.project, "demo.gscx")], [
            "sleep 300", "resize 1000 700", "sleep 200", "menus", "echo @meshed", "grabcontrol %d %s" % (shell.VIEW, self.shot("plain")),
            "file " + plain, "command %d" % ASCII_MESH, "sleep 100",
            "command %d" % SECTION_ACTIVE, "command %d" % SECTION_XY, "sleep 200", "grabcontrol %d %s" % (shell.VIEW, self.shot("section")),
            "menus", "echo @section",
            "command %d" % DISTANCE, "sleep 200", "grabcontrol %d %s" % (shell.VIEW, self.shot("measure")), "menus", "echo @measure",
            "command %d" % DISTANCE, "sleep 200", "grabcontrol %d %s" % (shell.VIEW, self.shot("off")), "menus", "echo @off",
            "end"])
        self.assertEqual([l for l in log if l.startswith("message ")], [])
        # With a mesh no transformation is offered; the mesh commands are.
        m = menus(log[:log.index("@meshed")])
        for c in (ROTATE, RELATIVE, VECTOR, UNDO):
            self.assertEqual(m[c][0], False, c)
        for c in (ASCII_MESH, SECTION_ACTIVE, DISTANCE):
            self.assertEqual(m[c][0], True, c)
        self.assertEqual(m[SECTION_XY][0], False)  # sectioning is off

        # The plain mesh file: the project's grid and cells, uncompressed.
        tag, entities, counts, sizes, cells = read_plain_mesh(plain)
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        self.assertEqual(tag, "010003")
        self.assertEqual(entities, len(mesh["entities"]))
        nx, ny, nz = counts
        self.assertEqual(len(cells), nx * ny * nz)
        self.assertEqual({(i, j, k): cells[(i * ny + j) * nz + k] for i in range(nx) for j in range(ny)
                          for k in range(nz)}, mesh["cells"])
        self.assertTrue(all(s > 0 for s in sizes))

        s = menus(between(log, "@meshed", "@section"))
        self.assertEqual(s[SECTION_ACTIVE], (True, True))
        self.assertEqual(s[SECTION_XY], (True, True))
        self.assertTrue(s[SECTION_GRID][0])  # a mesh: the grid may be shown
        count, _ = changed_box(self.shot("plain"), self.shot("section"))
        self.assertGreater(count, 500)

        # Distance: ticked, its prompt drawn in the view's upper left; again: off and gone.
        self.assertEqual(menus(between(log, "@section", "@measure"))[DISTANCE], (True, True))
        self.assertEqual(menus(between(log, "@measure", "@off"))[DISTANCE], (True, False))
        # (The picked-vertex points show as well, all over the model.)
        with Image.open(self.shot("section")) as a, Image.open(self.shot("measure")) as b:
            w, h = a.size
            corner = (0, 0, w // 3, h // 12)
            diff = ImageChops.difference(a.convert("RGB").crop(corner), b.convert("RGB").crop(corner))
        self.assertGreater(sum(1 for p in diff.getdata() if max(p) > 40), 100)
        count, _ = changed_box(self.shot("section"), self.shot("off"))
        self.assertLess(count, 30)

    def test_translate_by_relative_and_undo_then_save(self):
        saved = os.path.join(self.dir, "saved.gscx")
        log = self.run_program([os.path.join(self.project, "demo.gscx")], [
            "sleep 300", "resize 1000 700", "answer 6", "command %d" % UNDO_MESHING, "sleep 300",
            "select 111 0", "sleep 200", "menus", "echo @selected", "grabcontrol %d %s" % (shell.VIEW, self.shot("t0")),
            "command %d" % RELATIVE, "wait Translate Entity",
            "state 1270", "state 1052", "state 1053", "grab " + self.shot("dialog"),
            "text 1270 x", "click 1", "text 1270 50", "click 1", "sleep 300",
            "grabcontrol %d %s" % (shell.VIEW, self.shot("t1")), "menus", "echo @moved",
            "command %d" % UNDO, "sleep 300", "grabcontrol %d %s" % (shell.VIEW, self.shot("t2")), "menus", "echo @undone",
            "command %d" % RELATIVE, "wait Translate Entity", "text 1270 30", "click 1", "sleep 300",
            "file " + saved, "command 57604", "sleep 300", "end"])
        sel = menus(log[:log.index("@selected")])
        for c in (ROTATE, RELATIVE, VECTOR):
            self.assertEqual(sel[c][0], True, c)
        self.assertEqual(sel[UNDO][0], False)
        # The dialog opens at 0 in its three fields; a letter is refused and the dialog stays.
        for cid in (1270, 1052, 1053):
            self.assertIn("state %d enabled=1 checked=0 text=0" % cid, log)
        self.assertEqual(len([l for l in log if l.startswith("message ")]), 2, log)  # Undo Meshing's question, the refusal
        self.assertTrue(menus(between(log, "@selected", "@moved"))[UNDO][0])
        self.assertFalse(menus(between(log, "@moved", "@undone"))[UNDO][0])
        # The yellow plate moved away from the violet sprue in the picture and came back (Undo
        # also re-centres the view, so the spacing is taken in units of the sprue's size).
        before, after, undone = (plate_offset(self.shot(n)) for n in ("t0", "t1", "t2"))
        self.assertGreater(after - before, 0.5)
        self.assertAlmostEqual(undone, before, delta=0.15)
        # The dialog's picture: light face with dark text in it.
        with Image.open(self.shot("dialog")) as f:
            dialog = f.convert("L")
        self.assertGreater(sum(1 for v in dialog.getdata() if v < 80), 50)
        # The saved project: the plate 30 mm along x, the other entities where they were.
        txt = os.path.splitext(saved)[0] + ".txt"
        mn, mx = summary_box(txt, "Plate")
        self.assertEqual(mn, (30.0, 0.0, 0.0))
        self.assertEqual(mx, (180.0, 100.0, 20.0))
        self.assertEqual(summary_box(txt, "Sprue"), summary_box(os.path.join(self.project, "demo.txt"), "Sprue"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
