#!/usr/bin/env python3
"""tnsetup's commands on the model and on the property bar's selections, sent by command id to
a makedemo project through a script (TN_UI_SCRIPT): the type commands (refused with a mesh, a
second SLEEVE refused), the pin-vent import and export through the script's file answers (the
written file read back here), the sensor export and an import that refuses 2 of 5, the display
switches in the menus, and the face-orientation display checked in the view's picture.

  modelcmds_process_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import sys
import unittest

from PIL import Image, ImageChops

import tnsetup_process_test as shell  # reads the same three arguments

VIEW = shell.VIEW
TYPE_CHANNEL, TYPE_MOLD, TYPE_SLEEVE = 33116, 33113, 33120
VENT_IMPORT, VENT_EXPORT, VENT_ADD, VENT_PROPERTIES = 33179, 33180, 33177, 33181
SENSOR_IMPORT, SENSOR_EXPORT = 33131, 33132
SENSOR_PROPERTIES, SENSOR_ADD = 33130, 33133
SENSOR_NAME, SENSOR_POSITION = 1566, 1810
MIRROR_YZ, MERGE = 33142, 33163
ONE_SLEEVE = "message SLEEVE/BASIN type entity must exist only one."


def entity_rows(lines):
    """name -> type text of the property list's entity rows."""
    rows = [l.split(" | ") for l in lines if l.startswith("cells ") and l.count(" | ") == 11]
    return {r[2]: r[3] for r in rows}


def between(log, start, end=None):
    i = log.index(start) + 1
    return log[i:log.index(end)] if end else log[i:]


def bluish(img):
    """Pixels of the orientation display's front-face blue (blue well above red and green)."""
    return sum(1 for r, g, b in img.getdata() if b > 120 and b - r > 60 and b > g + 20)


class ModelCommands(unittest.TestCase):
    setUp = shell.Tnsetup.setUp
    tearDown = shell.Tnsetup.tearDown

    def run_program(self, script, timeout=90):
        gscx = os.path.join(self.project, "demo.gscx")
        code, lines = shell.Tnsetup.run_program(self, [gscx, "-ignore_update"],
                                                ["sleep 300", "resize 1200 800", "sleep 300"] + script + ["end"],
                                                timeout=timeout)
        self.assertEqual(code, 0, lines)
        return lines

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_types_pin_vents_and_switches(self):
        with open(self.path("in.csv"), "w") as f:
            f.write("A,1,2,3,0.785398\nB,4,5,6,0.785398\n,,,,\nC,7,8,9,0.785398\n")
        out = self.path("out.csv")
        log = self.run_program([
            # With the mesh the type items and Export (no vents yet) are refused.
            "select 111 3", "command %d" % TYPE_CHANNEL, "command %d" % VENT_EXPORT, "command %d" % VENT_ADD,
            "command %d" % MIRROR_YZ, "command %d" % MERGE,
            "echo @menus0", "menus",
            "grabcontrol %d %s" % (VIEW, self.path("plain.png")),
            "command 33169", "sleep 200", "grabcontrol %d %s" % (VIEW, self.path("oriented.png")),
            "command 33169", "command 33139", "command 33135", "echo @continuity", "command 33135",
            "echo @menus1", "menus",
            # Pin vents: no question while there are none; the written file read back below.
            "file " + self.path("in.csv"), "command %d" % VENT_IMPORT, "sleep 100", "echo @vents", "cells 376",
            "file " + out, "answer 7", "command %d" % VENT_EXPORT,
            "answer 2", "command %d" % VENT_IMPORT, "echo @kept", "cells 376",
            # The first vent's page (the script's two selects leave the first vent selected): it
            # stores the area of the typed radius.
            "select 376 0", "select 376 1", "command %d" % VENT_PROPERTIES, "wait Pin-Vent's Properties",
            "grab " + self.path("ventpage.png"), "text 1054 Top", "text 1052 10,20,30", "text 1053 2",
            "click 1", "sleep 100", "echo @edited", "cells 376",
            "file " + self.path("edited.csv"), "answer 7", "command %d" % VENT_EXPORT,
            # Without the mesh: Sprue becomes a CHANNEL, then a MOLD; a second SLEEVE is refused.
            "answer 6", "command 32827", "sleep 300",
            # (A type keeps the rows where they are, and their selection: each select is alone.)
            "select 111 3 only", "sleep 50", "command %d" % TYPE_CHANNEL, "sleep 50", "echo @channel", "cells 111",
            "select 111 3 only", "sleep 50", "command %d" % TYPE_MOLD, "sleep 50",
            "select 111 0 only", "sleep 50", "command %d" % TYPE_SLEEVE,
            "select 111 1 only", "sleep 50", "command %d" % TYPE_SLEEVE, "sleep 50", "echo @types", "cells 111",
            # Mirroring the plate on the YZ plane moves it in the picture.
            "select 111 0", "sleep 100", "grabcontrol %d %s" % (VIEW, self.path("unmirrored.png")),
            "command %d" % MIRROR_YZ, "sleep 200", "grabcontrol %d %s" % (VIEW, self.path("mirrored.png")),
        ])
        for c in (TYPE_CHANNEL, VENT_EXPORT, VENT_ADD, MIRROR_YZ, MERGE):
            self.assertIn("command %d refused" % c, log[:log.index("@menus0")])
        # The demo's closed surfaces: the continuity check finds nothing, and switching it off says nothing.
        self.assertEqual([l for l in log if l.startswith("message ") and "continuity" in l],
                         ["message There is no error of surface continuity."])
        self.assertEqual([l for l in between(log, "@continuity", "@menus1") if l.startswith("message ")], [])
        menus0 = {l.split()[1]: l for l in between(log, "@menus0", "@continuity") if l.startswith("menu ")}
        menus1 = {l.split()[1]: l for l in between(log, "@menus1", "@vents") if l.startswith("menu ")}
        self.assertTrue(menus0["33139"].startswith("menu 33139 enabled=1 checked=1"), menus0["33139"])
        self.assertTrue(menus1["33139"].startswith("menu 33139 enabled=1 checked=0"), menus1["33139"])
        self.assertTrue(menus0["61587"].startswith("menu 61587 enabled=1"), menus0["61587"])

        # The orientation display paints the model's front faces blue.
        plain, oriented = Image.open(self.path("plain.png")).convert("RGB"), Image.open(self.path("oriented.png")).convert("RGB")
        self.assertGreater(bluish(oriented), 2000)
        self.assertGreater(bluish(oriented), 4 * bluish(plain) + 500)

        # Three vents from four lines (",,,," adds none), named by position.
        self.assertIn("message 3 Pin-Vents are successfully imported.", log)
        vents = [l for l in between(log, "@vents", "@kept") if l.startswith("cells ")]
        self.assertEqual([l.split(" | ")[2] for l in vents], ["Pin-Vent01", "Pin-Vent02", "Pin-Vent03"])
        self.assertIn("message Do you want see \\'%s\\' now?" % out, log)
        with open(out) as f:
            rows = [l.split(",") for l in f.read().splitlines()]
        self.assertEqual(rows, [["Pin-Vent0%d" % (i + 1), "%.6f" % (3 * i + 1), "%.6f" % (3 * i + 2),
                                 "%.6f" % (3 * i + 3), "0.785398"] for i in range(3)])
        # Importing again asks first; Cancel keeps the vents.
        self.assertIn("message All vents will be deleted before importing\\nAre your really want to import?", log)
        self.assertEqual([l for l in between(log, "@kept", "@edited") if l.startswith("cells ")][:3],
                         vents[:3])
        # The vent page, then the vent as the page stored it (the list and the file written after).
        edited = [l for l in between(log, "@edited", "@channel") if l.startswith("cells ")]
        self.assertEqual(edited[0].split(" | ")[2:], ["Top", "10, 20, 30", "12.5664", "2"], edited)
        self.assertEqual(edited[1].split(" | ")[2:], ["Pin-Vent02", "4, 5, 6", "0.785398", "0.5"], edited)
        with open(self.path("edited.csv")) as f:
            self.assertEqual(f.read().splitlines()[0], "Top,10.000000,20.000000,30.000000,12.566371")
        page = Image.open(self.path("ventpage.png")).convert("RGB")
        self.assertGreater(page.width, 100)
        self.assertGreater(sum(1 for p in page.getdata() if sum(p) < 150), 200)  # its labels and texts

        # The type commands on the property list's selection.
        self.assertEqual(entity_rows(between(log, "@channel", "@types"))["Sprue"], "CHANNEL")
        types = entity_rows(between(log, "@types"))
        self.assertEqual((types["Sprue"], types["Plate"], types["Ingate"]), ("MOLD", "CAST(SLEEVE)", "CAST(INGATE)"))
        self.assertEqual(log.count(ONE_SLEEVE), 1, log)
        self.assertNotIn("command %d refused" % MIRROR_YZ, log[log.index("@types"):])
        before = Image.open(self.path("unmirrored.png")).convert("RGB")
        after = Image.open(self.path("mirrored.png")).convert("RGB")
        self.assertIsNotNone(ImageChops.difference(before, after).getbbox())

    def test_sensor_import_refuses_two_of_five(self):
        exported = self.path("sensors.csv")
        log = self.run_program(["command %d" % SENSOR_EXPORT, "select 119 1", "select 119 0", "file " + exported,
                                "command %d" % SENSOR_EXPORT, "sleep 100"])
        self.assertIn("command %d refused" % SENSOR_EXPORT, log)  # nothing selected yet
        with open(exported) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "NAME, X, Y, Z")
        points = [tuple(float(v) for v in l.split(",")[1:4]) for l in lines[1:]]
        self.assertEqual(len(points), 3)
        # Three new points just beside the sensors, one on a sensor, one far outside.
        rows = ["S%d,%g,%g,%g" % (i, x + 0.01, y, z) for i, (x, y, z) in enumerate(points)]
        rows += ["On,%g,%g,%g" % points[0], "Far,1e6,1e6,1e6"]
        with open(self.path("import.csv"), "w") as f:
            f.write("NAME, X, Y, Z\n" + "\n".join(rows) + "\n")
        log = self.run_program(["file " + self.path("import.csv"), "command %d" % SENSOR_IMPORT, "sleep 100",
                                "cells 119"])
        self.assertIn("message 2/5 sensor(s) have been overlapped or out-of-ranged.", log)
        listed = [l.split(" | ")[2] for l in log if l.startswith("cells ")]
        self.assertEqual(listed, ["Sensor01", "Sensor02", "Sensor03", "S0", "S1", "S2"])

    def test_sensor_properties_and_add(self):
        log = self.run_program([
            "command %d" % SENSOR_PROPERTIES,  # no sensor selected: refused
            "select 119 1", "select 119 0", "command %d" % SENSOR_PROPERTIES, "wait Sensor Properties",
            "state %d" % SENSOR_NAME, "grab " + self.path("props.png"), "text %d Renamed" % SENSOR_NAME, "click 1", "sleep 100",
            "echo @renamed", "cells 119",
            # Add, cancelled: nothing is added.
            "command %d" % SENSOR_ADD, "wait Sensor Properties", "state %d" % SENSOR_NAME, "close", "sleep 100",
            "echo @cancelled",
            "cells 119",
            "command %d" % SENSOR_ADD, "wait Sensor Properties", "state %d" % SENSOR_POSITION,
            "click 1", "sleep 100", "echo @added", "cells 119", "answer 7", "command 57602",
            "sleep 100"])
        self.assertIn("command %d refused" % SENSOR_PROPERTIES, log)
        # The dialog opens on the selected sensor, and on "Sensor%02d" with the next number for Add.
        self.assertIn("state %d enabled=1 checked=0 text=Sensor02" % SENSOR_NAME, log)
        self.assertIn("state %d enabled=1 checked=0 text=Sensor04" % SENSOR_NAME, log)
        names = lambda part: [l.split(" | ")[2] for l in part if l.startswith("cells ")]
        self.assertEqual(names(between(log, "@renamed", "@cancelled")),
                         ["Sensor01", "Renamed", "Sensor03"])
        self.assertEqual(names(between(log, "@cancelled", "@added")), ["Sensor01", "Renamed", "Sensor03"])
        self.assertIn("Sensor04", names(between(log, "@added")))
        # The dialog's picture: its name field shows the sensor's name on a white edit.
        img = Image.open(self.path("props.png")).convert("RGB")
        self.assertGreater(sum(1 for p in img.getdata() if p == (255, 255, 255)), 100)
        self.assertTrue(any(l.startswith("message Save changes") for l in log), log[-5:])

    def test_contact_properties_tabs(self):
        log = self.run_program([
            "command 33168",  # no contact selected: nothing opens
            "tab 113 3", "sleep 100", "select 120 0", "mouse 120 context right 200 30", "popupcommand 33168",
            "sleep 300", "title", "grab " + self.path("htc.png"),
            "page 1", "sleep 200", "grab " + self.path("coating.png"), "click 2", "sleep 200", "echo @closed"])
        titles = [l for l in log if l.startswith("title ")]
        self.assertEqual(len(titles), 1, log)
        self.assertRegex(titles[0], r"^title .+'s Properties$", log)
        self.assertIn("@closed", log)
        # The two pages draw differently, each on the dialog's light face.
        htc = Image.open(self.path("htc.png")).convert("RGB")
        coating = Image.open(self.path("coating.png")).convert("RGB")
        self.assertEqual(htc.size, coating.size)
        self.assertIsNotNone(ImageChops.difference(htc, coating).getbbox())
        light = sum(1 for r, g, b in htc.getdata() if min(r, g, b) > 200)
        self.assertGreater(light, htc.size[0] * htc.size[1] // 4)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
