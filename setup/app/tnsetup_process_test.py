#!/usr/bin/env python3
"""tnsetup as a program: a copy of it in a folder of its own (with a stub solver, and for the
updater cases a stub updater), started offscreen on a small demo project written by makedemo,
driven by command and control ids through a script (TN_UI_SCRIPT). The property lists are
compared with the mesh file read by the independent reader (tnresults.py), the window's
picture is checked pixel by pixel, and the settings file is read back.

  tnsetup_process_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops

TNSETUP = os.path.abspath(sys.argv[1])
MAKEDEMO = os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[3])))
import tnresults  # noqa: E402

PREFERENCE_ORDER = ["SectionLineSize", "Unit_System", "Unit_Measure", "Unit_Importer", "Path_UserDB",
                    "Default_Mat_Spec", "Background_color", "Background_gradient", "Pick_color",
                    "Pick_color_entity", "Entity_Cavity_Color", "Entity_Runner_Color",
                    "Entity_Overflow_Color", "Enable_Entity_Color", "Enable_Core_Adv"]


VIEW = 0xE900  # the first pane of a project window
CENTRE = (380, 270)  # a point on the demo model in the 1200 x 800 window's view


def stub(path, record):
    """A program that writes its arguments, one a line, into `record` and ends."""
    with open(path, "w") as f:
        f.write('#!/bin/sh\nfor a in "$@"; do echo "$a"; done > "%s"\n' % record)
    os.chmod(path, 0o755)


def cube_stl(path, x0):
    """A unit cube at x0 as ASCII STL."""
    v = [(x0 + dx, dy, dz) for dx in (0, 1) for dy in (0, 1) for dz in (0, 1)]
    faces = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
             (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)]
    with open(path, "w") as f:
        f.write("solid c\n")
        for tri in faces:
            f.write(" facet normal 0 0 0\n  outer loop\n")
            for i in tri:
                f.write("   vertex %g %g %g\n" % v[i])
            f.write("  endloop\n endfacet\n")
        f.write("endsolid c\n")


def entity_names(log):
    return [l.split(" | ")[2] for l in log if l.startswith("cells ") and l.count(" | ") == 11]


def needed_own_libraries(program):
    """The shared libraries of the build that `program` names, found beside it."""
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    here = os.path.dirname(program)
    names = [l.split("[", 1)[1].split("]", 1)[0] for l in out.splitlines() if "(NEEDED)" in l]
    return [os.path.join(here, n) for n in names if os.path.exists(os.path.join(here, n))]


class Tnsetup(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tn_tnsetup_")
        self.bin = os.path.join(self.dir, "bin")
        self.config = os.path.join(self.dir, "config")
        os.makedirs(self.bin)
        os.makedirs(self.config)
        shutil.copy(TNSETUP, self.bin)
        # The program finds its own shared libraries beside itself ($ORIGIN).
        for lib in needed_own_libraries(TNSETUP):
            shutil.copy(lib, self.bin)
        # The view's pictures (the rotation tool) lie beside the program.
        res = os.path.join(os.path.dirname(TNSETUP), "setupres")
        if os.path.isdir(res):
            shutil.copytree(res, os.path.join(self.bin, "setupres"))
        self.solverArgs = os.path.join(self.dir, "solver.args")
        stub(os.path.join(self.bin, "tncompute"), self.solverArgs)
        self.project = os.path.join(self.dir, "proj")
        subprocess.run([MAKEDEMO, "--sensors", self.project, "10"], check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_program(self, args, script, env=None, timeout=60):
        script_file = os.path.join(self.dir, "script.txt")
        log = os.path.join(self.dir, "script.log")
        if os.path.exists(log):
            os.remove(log)
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")
        e = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=self.config,
                 TN_UI_SCRIPT=script_file, TN_UI_SCRIPT_LOG=log)
        e.update(env or {})
        r = subprocess.run([os.path.join(self.bin, "tnsetup")] + args, env=e, timeout=timeout,
                           capture_output=True, text=True)
        lines = []
        if os.path.exists(log):
            with open(log) as f:
                lines = f.read().splitlines()
        return r.returncode, lines

    def settings(self):
        return ET.parse(os.path.join(self.config, "Tarnovalis", "tnsetup.xml")).getroot()

    def test_demo_project_window_lists_panes_and_picture(self):
        grab = os.path.join(self.dir, "main.png")
        gscx = os.path.join(self.project, "demo.gscx")
        code, log = self.run_program([gscx, "-IGNORE_UPDATE"], [
            "sleep 300", "resize 1200 800", "sleep 300", "title",
            "cells 111", "cells 119", "cells 120", "cells 397",
            "cellrect 111 0 1", "cellrect 111 4 1",
            "geometry 59434", "geometry 59435", "geometry 59436", "geometry 113",
            "items 594310", "items 594311", "items 594314",
            "grab " + grab,
            "end"])
        self.assertEqual(code, 0, log)
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        by_name = {e["name"]: (number, e) for number, e in mesh["entities"].items()}
        cell_counts = {}
        for v in mesh["cells"].values():
            cell_counts[v] = cell_counts.get(v, 0) + 1

        entity_rows = [l.split(" | ") for l in log if l.startswith("cells ") and l.count(" | ") == 11]
        names = [r[2] for r in entity_rows]
        self.assertEqual(sorted(names), sorted(by_name.keys()))
        for r in entity_rows:
            number, e = by_name[r[2]]
            self.assertEqual(int(r[11]), number, r)
            self.assertEqual(int(r[10]), cell_counts.get(number, 0), r)  # mesh number column
        # The sensors makedemo places, in the cavity, numbered from 1.
        seven = [l.split(" | ") for l in log if l.startswith("cells ") and l.count(" | ") == 6]
        sensor_rows = [r for r in seven if r[1].strip().isdigit()]
        self.assertEqual([r[2] for r in sensor_rows], ["Sensor01", "Sensor02", "Sensor03"])
        self.assertEqual([r[1] for r in sensor_rows], ["1", "2", "3"])
        # Contacts: never two CAST entities; the gate row is the top gate's velocity in CGS.
        contact_rows = [r for r in seven if not r[1].strip().isdigit()]
        self.assertTrue(contact_rows)
        for r in contact_rows:
            self.assertFalse(r[1].startswith("CAST") and r[3].startswith("CAST"), r)
        gate_rows = [l for l in log if l.startswith("cells ") and "Velocity:" in l]
        self.assertEqual(len(gate_rows), 1, log)
        self.assertIn("cm/s", gate_rows[0])

        # The switch bar's folders from the project menu, texts cleaned.
        items = [l[5:].split(" ", 1)[1] for l in log if l.startswith("item ")]
        for text in ["Set Entity", "Build Uniform Mesh", "Undo Meshing", "Mesh Information", "Task Design",
                     "Gravity Force", "Solution Method", "End/Output Condition", "Run"]:
            self.assertIn(text, items)

        # The picture: the swatch of each entity row is the entity's colour from the mesh file.
        shot = Image.open(grab).convert("RGB")
        self.assertEqual(shot.size, (1200, 800))
        rects = {}
        for row, l in zip((0, 4), [l for l in log if l.startswith("cellrect 111")]):
            rects[row] = tuple(map(int, l.split()[2:6]))
        for row, (x, y, w, h) in rects.items():
            name = entity_rows[row][2]
            colour = by_name[name][1]["colour"]
            want = (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)
            # The swatch's fill, inside its one-pixel border.
            fill = {shot.getpixel((xx, yy)) for xx in range(x + 8, x + w - 8) for yy in range(y + 5, y + h - 5)}
            self.assertIn(want, fill, name)
        # The panes where they dock: modules left, property at the bottom, viewpoint right, and
        # the tab strip at the bottom of the property pane.
        geo = {int(l.split()[1]): tuple(map(int, l.split()[2:6])) for l in log if l.startswith("geometry ")}
        modules, prop, viewpoint, tabs = geo[59434], geo[59435], geo[59436], geo[113]
        self.assertLess(modules[0] + modules[2], 600)
        self.assertGreater(viewpoint[0], 600)
        self.assertGreater(prop[1], 400)
        self.assertLess(modules[1] + modules[3], prop[1] + 5)
        self.assertGreaterEqual(tabs[1], prop[1] + prop[3] // 2)
        # The project's view shows the preferences' background at its top (0x996666, a gradient).
        view_x, view_y = modules[0] + modules[2] + 60, modules[1] + 40
        r, g, b = shot.getpixel((view_x, view_y))
        self.assertGreater(b, r)
        self.assertAlmostEqual(r, g, delta=6)

        # At exit the fifteen preferences, in their order, and the layout with its version.
        root = self.settings()
        pref = [v.get("name") for k in root.iter("key") if k.get("name") == "Preference" for v in k.iter("value")]
        self.assertEqual(pref, PREFERENCE_ORDER)
        settings = {v.get("name"): v for k in root.iter("key") if k.get("name") == "Settings" for v in k.iter("value")}
        for name in ("VersionUI", "CommandBar", "DockingPane", "WindowPlacement", "Folder", "OpenDir"):
            self.assertIn(name, settings)

    def test_user_viewport_key_goes_at_exit(self):
        os.makedirs(os.path.join(self.config, "Tarnovalis"))
        with open(os.path.join(self.config, "Tarnovalis", "tnsetup.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\n<TarnovalisSettings version="1">\n'
                    '<key name="UserViewport"><key name="a"><value name="x" type="dword">1</value></key></key>\n'
                    '</TarnovalisSettings>\n')
        code, log = self.run_program(["-ignore_update"], ["sleep 300", "title", "end"])
        self.assertEqual(code, 0, log)
        self.assertTrue(any(l.startswith("title tnsetup") for l in log), log)
        self.assertNotIn("UserViewport", [k.get("name") for k in self.settings().iter("key")])

    def test_updater_hand_off_and_a_broken_one(self):
        common = os.path.join(self.dir, "common")
        os.makedirs(common)
        record = os.path.join(self.dir, "updater.args")
        stub(os.path.join(common, "tnupdater"), record)
        with open(os.path.join(common, "config.xml"), "w") as f:
            f.write("<config/>\n")
        # Present and sound: it is started with the configuration and the program, which ends.
        code, log = self.run_program([], ["title", "end"], timeout=30)
        self.assertFalse(any(l.startswith("title tnsetup") for l in log), log)
        for _ in range(50):
            if os.path.exists(record) and open(record).read():
                break
            subprocess.run(["sleep", "0.1"])
        args = open(record).read().split()
        self.assertEqual(os.path.normpath(args[0]), os.path.join(common, "config.xml"))
        self.assertEqual(os.path.normpath(args[-1]), os.path.join(self.bin, "tnsetup"))
        # "ignore_update" in any case skips it.
        os.remove(record)
        code, log = self.run_program(["-Ignore_Update"], ["sleep 200", "title", "end"])
        self.assertEqual(code, 0)
        self.assertTrue(any(l.startswith("title tnsetup") for l in log), log)
        self.assertFalse(os.path.exists(record))
        # A broken updater (not executable) does not block the start.
        os.chmod(os.path.join(common, "tnupdater"), 0o644)
        code, log = self.run_program([], ["sleep 200", "title", "end"])
        self.assertEqual(code, 0, log)
        self.assertTrue(any(l.startswith("title tnsetup") for l in log), log)

    def test_help_follows_the_locale_and_reports_a_missing_manual(self):
        for lang in ("ko_KR.UTF-8", "C.UTF-8"):
            code, log = self.run_program(["-ignore_update"], ["sleep 200", "command 32983", "sleep 300", "end"],
                                         env={"LANG": lang, "LC_ALL": lang})
            self.assertEqual(code, 0)
            self.assertIn("message No help file was found. Install Tarnovalis again.", log)

    def test_splitter_panes_and_the_switch_bar_run(self):
        gscx = os.path.join(self.project, "demo.gscx")
        # Pane ids: 0xE900 + 16 a row + 1 a column.
        panes = [59648, 59649, 59664, 59665]
        script = ["sleep 300"]
        for command in (32846, 32847, 32848):  # "4", "2", "1"
            script += ["command %d" % command, "sleep 150"] + ["visible %d" % p for p in panes]
        # The launch folder's "Run" item sends 32934: the solver starts on the project.
        script += ["items 594314", "clickitem 594314 2", "sleep 500", "end"]
        code, log = self.run_program([gscx, "-ignore_update"], script)
        self.assertEqual(code, 0, log)
        visible = [int(l.split()[2]) for l in log if l.startswith("visible ")]
        self.assertEqual(visible, [1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0], log)
        self.assertIn("item 2 Run", log)
        for _ in range(50):
            if os.path.exists(self.solverArgs) and open(self.solverArgs).read():
                break
            subprocess.run(["sleep", "0.1"])
        self.assertIn("demo", open(self.solverArgs).read())

    def test_file_drops(self):
        a, b = os.path.join(self.dir, "a.stl"), os.path.join(self.dir, "b.stl")
        cube_stl(a, 0)
        cube_stl(b, 2)
        gscx = os.path.join(self.project, "demo.gscx")
        # Two STL files on the new project: two entities in drop order.
        code, log = self.run_program(["-ignore_update"], ["sleep 300", "drop %s %s" % (a, b), "sleep 300",
                                                          "cells 111", "end"])
        self.assertEqual(code, 0, log)
        self.assertEqual(entity_names(log), ["a", "b"])
        # An STL with a project file: the project opens, the STL is not imported.
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        demo_names = sorted(e["name"] for e in mesh["entities"].values())
        # Twice, apart: the project stays the current window (the new one does not take turns
        # with it).
        code, log = self.run_program(["-ignore_update"], ["sleep 300", "drop %s %s" % (a, gscx), "sleep 500",
                                                          "cells 111", "sleep 250", "cells 111", "end"])
        self.assertEqual(code, 0, log)
        self.assertEqual(sorted(entity_names(log)), sorted(demo_names * 2))
        # STL files on a meshed project: it takes no new geometry.
        code, log = self.run_program([gscx, "-ignore_update"], ["sleep 300", "drop %s %s" % (a, b), "sleep 300",
                                                               "cells 111", "end"])
        self.assertEqual(code, 0, log)
        self.assertEqual(sorted(entity_names(log)), demo_names)


    def test_panes_follow_the_active_project_when_one_closes(self):
        a = os.path.join(self.dir, "a.stl")
        cube_stl(a, 0)
        gscx = os.path.join(self.project, "demo.gscx")
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        demo_names = sorted(e["name"] for e in mesh["entities"].values())
        # A new project, then the demo project beside it; closing the demo's window hands the
        # panes back to the new project, which then takes a dropped STL file.
        code, log = self.run_program(["-ignore_update"], [
            "sleep 300", "drop " + gscx, "sleep 500", "cells 111", "command 57602", "sleep 300",
            "cells 111", "title", "drop " + a, "sleep 300", "cells 111",
            # Now modified: Cancel keeps it open, No closes it without saving.
            "answer 2", "command 57602", "sleep 300", "cells 111", "title",
            "answer 7", "command 57602", "sleep 300", "cells 111", "end"])
        self.assertEqual(code, 0, log)
        marks = [i for i, l in enumerate(log) if l.startswith("title ")]
        self.assertEqual(len(marks), 2, log)
        before = [l for l in log[:marks[0]] if l.startswith("cells ")]
        after = [l for l in log[marks[0]:marks[1]] if l.startswith("cells ")]
        last = [l for l in log[marks[1]:] if l.startswith("cells ")]
        self.assertEqual(sorted(entity_names(before)), demo_names)  # the closed project's rows are gone
        self.assertEqual(entity_names(after), ["a", "a"])
        self.assertEqual(last, [])
        self.assertNotIn("command 57602 refused", log)
        asked = [l for l in log if l.startswith("message Save changes to ")]
        self.assertEqual(len(asked), 2, log)

    def test_property_lists_in_every_unit_system(self):
        gscx = os.path.join(self.project, "demo.gscx")
        weights, gates = {}, {}
        for system in (0, 1, 2):  # MKS, CGS, BTU
            folder = os.path.join(self.config, "Tarnovalis")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "tnsetup.xml"), "w") as f:
                f.write('<?xml version="1.0"?>\n<TarnovalisSettings version="1">\n<key name="Preference">'
                        '<value name="Unit_System" type="dword">%d</value></key>\n</TarnovalisSettings>\n' % system)
            code, log = self.run_program([gscx, "-ignore_update"], ["sleep 300", "cells 111", "cells 119", "cells 120", "cells 397", "end"])
            self.assertEqual(code, 0, log)
            rows = {r[2]: r for r in (l.split(" | ") for l in log if l.startswith("cells ") and l.count(" | ") == 11)}
            weights[system] = float(rows["Plate"][8])
            gates[system] = [l for l in log if "Velocity:" in l][0].split(" | ")
        # The plate's weight: kg, g, lb.
        self.assertAlmostEqual(weights[1], weights[0] * 1000, delta=weights[1] * 1e-3)
        self.assertAlmostEqual(weights[2], weights[0] / 0.45359237, delta=weights[2] * 1e-3)
        # The top gate: its velocity and temperature in each system's units.
        velocity = {k: g[3] for k, g in gates.items()}
        temperature = {k: g[4] for k, g in gates.items()}
        self.assertEqual(velocity[0], "Velocity:0.5m/s")
        self.assertEqual(velocity[1], "Velocity:50cm/s")
        self.assertTrue(velocity[2].startswith("Velocity:1.640") and velocity[2].endswith("ft/s"), velocity[2])
        self.assertEqual(temperature[0], "Temperature:700C")
        self.assertEqual(temperature[2], "Temperature:1292F")


    def test_preference_sheet(self):
        gscx = os.path.join(self.project, "demo.gscx")
        shot = os.path.join(self.dir, "sheet.png")
        code, log = self.run_program([gscx, "-ignore_update"], [
            "sleep 300", "cells 111", "echo before",
            "command 32778", "wait Preference", "title", "state 12321",
            # Color: the background swatch pictured; a new highlight colour.
            "geometry 1103", "grab " + shot,
            "color 0x00FF00", "click 1150", "sleep 100", "state 12321",
            # Entity Color: the default colours are a change once, Apply takes them.
            "page 1", "click 12321", "sleep 100", "state 12321",
            "click 2073", "sleep 100", "state 12321", "click 12321", "sleep 100", "state 12321",
            "click 2073", "sleep 100", "state 12321",
            # Unit: MKS; Misc.: a sensor size out of range keeps the sheet open.
            "page 2", "choose 1643 MKS", "sleep 100",
            "page 4", "text 1055 11", "click 1", "sleep 200", "title",
            "text 1055 4", "click 1", "sleep 300",
            "echo after", "cells 111", "end"])
        self.assertEqual(code, 0, log)
        self.assertIn("title Preference", log)
        states = [l.split()[2] for l in log if l.startswith("state 12321")]
        # opened, highlight picked, applied, default colours, applied, default colours again
        self.assertEqual(states, ["enabled=0", "enabled=1", "enabled=0", "enabled=1", "enabled=0", "enabled=0"], log)
        # The sensor size 11 was refused with the range message, the sheet stayed.
        self.assertEqual(log.count("title Preference"), 2, log)
        self.assertTrue(any(l.startswith("message ") and "10" in l for l in log), log)
        # The background swatch shows the preference's colour (0x996666: blue 153).
        x, y, w, h = [int(v) for l in log if l.startswith("geometry 1103") for v in l.split()[2:6]]
        pixels = Image.open(shot).convert("RGB")
        self.assertIn((102, 102, 153), {pixels.getpixel((xx, yy)) for xx in range(x + 4, x + w - 4)
                                        for yy in range(y + 4, y + h - 4)})
        # The entity list followed the unit system at OK: the plate's weight from g to kg.
        rows = lambda part: {r[2]: r for r in (l.split(" | ") for l in part
                                               if l.startswith("cells ") and l.count(" | ") == 11)}
        cut = log.index("after")
        before, after = rows(log[:cut])["Plate"], rows(log[cut:])["Plate"]
        self.assertAlmostEqual(float(before[8]), float(after[8]) * 1000, delta=float(before[8]) * 1e-3)
        # At exit: the new highlight, default entity colours, MKS, the sensor size not stored.
        pref = {v.get("name"): v.text for k in self.settings().iter("key") if k.get("name") == "Preference"
                for v in k.iter("value")}
        self.assertEqual(int(pref["Pick_color"]), 0x00FF00)
        self.assertEqual(int(pref["Entity_Cavity_Color"]), 0x6600FF)
        self.assertEqual(int(pref["Entity_Runner_Color"]), 0x668099)
        self.assertEqual(int(pref["Entity_Overflow_Color"]), 0x998000)
        self.assertEqual(int(pref["Unit_System"]), 0)

    def test_menu_commands_of_the_project(self):
        a = os.path.join(self.dir, "a.stl")
        cube_stl(a, 0)
        saved = os.path.join(self.dir, "saved.gscx")
        # A new project: Save As waits for an entity; Import makes one; Save As writes it.
        code, log = self.run_program(["-ignore_update"], [
            "sleep 300", "command 57604", "sleep 100",
            "file " + a, "command 32818", "sleep 300", "cells 111",
            "file " + saved, "command 57604", "sleep 500", "title", "command 33048", "command 32985", "command 33171",
            "color 0x00FF00", "command 33147", "sleep 100", "end"])
        self.assertEqual(code, 0, log)
        self.assertEqual(log.count("command 57604 refused"), 1, log)
        self.assertEqual(entity_names(log), ["a"])
        self.assertTrue(os.path.exists(saved))
        # Without a mesh: no Import Mesh, no Mesh Information.
        self.assertIn("command 33048 refused", log)
        self.assertIn("command 32985 refused", log)
        self.assertIn("command 33171 refused", log)
        pref = {v.get("name"): v.text for k in self.settings().iter("key") if k.get("name") == "Preference"
                for v in k.iter("value")}
        self.assertEqual(int(pref["Background_color"]), 0x00FF00)
        # The demo project: its mesh information, and its own mesh imported again after the
        # question (Yes).
        gscx = os.path.join(self.project, "demo.gscx")
        editorArgs = os.path.join(self.dir, "tngrid.args")
        stub(os.path.join(self.bin, "tngrid"), editorArgs)
        code, log = self.run_program([gscx, "-ignore_update"], [
            "sleep 300", "command 33171", "sleep 300",
            "command 32985", "wait Mesh Information", "title", "close", "sleep 200",
            "answer 6", "file " + os.path.join(self.project, "demo.mshx"), "command 33048", "sleep 500",
            "cells 111", "end"])
        self.assertEqual(code, 0, log)
        self.assertIn("title Mesh Information", log)
        # The mesh editor was started on the project's mesh file.
        self.assertEqual(open(editorArgs).read().split(), [os.path.join(self.project, "demo.mshx")])
        self.assertIn("message Gate Conditions will be lost.\\nDo you really want to import?", log)
        mesh = tnresults.read_mesh(os.path.join(self.project, "demo.mshx"))
        self.assertEqual(sorted(entity_names(log)), sorted(e["name"] for e in mesh["entities"].values()))

    # ---- the 3-D view in the project window --------------------------------------------------

    def view_run(self, steps, env=None):
        """The demo project at 1200 x 800, `steps` run on its view (VIEW in a step is the view's
        control id); the log and the pictures grabbed (name -> image) back."""
        gscx = os.path.join(self.project, "demo.gscx")
        script = ["sleep 300", "resize 1200 800", "sleep 300", "geometry %d" % VIEW]
        pictures = []
        for step in steps:
            if step.startswith("shot "):
                name = step.split()[1]
                pictures.append(name)
                step = "grabcontrol %d %s" % (VIEW, os.path.join(self.dir, name + ".png"))
            script.append(step.replace("VIEW", str(VIEW)))
        code, log = self.run_program([gscx, "-IGNORE_UPDATE"], script + ["end"], env=env)
        self.assertEqual(code, 0, log)
        shots = {n: Image.open(os.path.join(self.dir, n + ".png")).convert("RGB") for n in pictures}
        return log, shots

    def test_view_camera_commands_mouse_wheel_and_timers(self):
        log, shots = self.view_run([
            "shot start",
            "command 32810", "sleep 220", "shot mid", "sleep 900", "shot south",
            "command 32802", "echo iso", "menus",
            "mouse VIEW press left 300 200", "mouse VIEW move left 360 230", "mouse VIEW release left 360 230",
            "sleep 100", "shot dragged", "echo dragged", "menus",
            "wheel VIEW -480 300 200", "sleep 100", "shot wheeled",
            "command 32815", "sleep 100", "shot previous",
            "command 32845",
            "mouse VIEW press left 300 200", "mouse VIEW move left 320 200", "mouse VIEW release left 320 200",
            "sleep 150", "shot spin1", "sleep 150", "shot spin2",
            "mouse VIEW press left 300 200", "mouse VIEW release left 300 200",
            "sleep 100", "shot still1", "sleep 150", "shot still2",
            "command 32806", "echo window", "menus",
            "keypress VIEW escape", "command 32801", "echo persp", "menus"])
        marks = {}
        mark = None
        for l in log:
            if l.startswith("echo ") or l in ("iso", "dragged", "window", "persp"):
                mark = l.split()[-1]
            elif l.startswith("menu ") and mark:
                marks.setdefault(mark, {})[int(l.split()[1])] = l
        self.assertIn("checked=1", marks["iso"][32802])
        self.assertIn("checked=0", marks["iso"][32801])
        self.assertIn("enabled=0", marks["iso"][32815])  # the standard view saves no previous view
        self.assertIn("enabled=1", marks["dragged"][32815])  # a drag does
        self.assertIn("checked=1", marks["window"][32806])
        self.assertIn("checked=1", marks["persp"][32801])

        def differs(a, b):
            return ImageChops.difference(shots[a], shots[b]).getbbox() is not None

        # The standard view's switch is animated: half-way differs from both ends.
        self.assertTrue(differs("start", "mid") and differs("mid", "south"))
        self.assertTrue(differs("south", "dragged"))
        # Wheel forward (negative) zooms in: the model covers more of the picture.
        self.assertGreater(self.model_pixels(shots["wheeled"]), 1.3 * self.model_pixels(shots["dragged"]))
        # Previous View goes back one step (the view before the drag's... wheel keeps none).
        self.assertTrue(differs("wheeled", "previous"))
        # Spinning goes on after the release and stops at the next press.
        self.assertTrue(differs("spin1", "spin2"))
        self.assertFalse(differs("still1", "still2"))
        w, h = shots["start"].size
        # Corners against the gradient: lighter at the top than at the bottom.
        self.assertGreater(sum(shots["start"].getpixel((2, 2))), sum(shots["start"].getpixel((2, h - 3))) + 60)

    def test_viewpoint_pane_add_apply_save_load_delete_and_rename(self):
        vp = os.path.join(self.dir, "vp.xml")
        tree = "treeitems 241"
        log, shots = self.view_run([
            "echo @fresh", tree, "state 32980", "state 33149",
            "mouse VIEW press left 300 200", "mouse VIEW move left 380 240", "mouse VIEW release left 380 240",
            "sleep 100", "shot user",
            "command 32980", "wait Add User View Point", "text 1639 Gate side", "click 1", "sleep 100",
            "echo @added", tree,
            "command 32810", "sleep 1300", "shot south",
            "treeselect 241 Gate side", "sleep 200", "shot back", "echo @chosen", "state 33149",
            "treeselect 241 West(-x)", "sleep 1300", "shot west", "echo @builtin", "state 33149",
            "mouse 241 context right 5 5", "popup",
            "file " + vp, "command 33145", "sleep 100",
            "treeselect 241 Gate side", "keypress 241 delete", "sleep 100", "echo @deleted", tree,
            "file " + vp, "command 33146", "sleep 100", "echo @loaded", tree,
            "treeselect 241 Gate side", "mouse 241 context right 5 2000", "popupcommand 61623", "wait",
            "text 1639 Gate north", "click 1", "sleep 100", "echo @renamed", tree,
            "command %d" % 57603, "sleep 300"])
        sections, mark = {}, None
        for l in log:
            if l.startswith("@"):
                mark = l[1:]
            elif mark:
                sections.setdefault(mark, []).append(l)

        def items(mark):
            return [l.split(" ", 4)[1:] for l in sections[mark] if l.startswith("treeitem ")]

        general = ["West(-x)", "East(+x)", "South(-y)", "North(+y)", "Backward(-z)", "Forward(+z)"]
        fresh = items("fresh")
        self.assertEqual(fresh[0], ["0", "data=0", "bold=1", "General Viewpoint"])
        self.assertEqual([i[3] for i in fresh[1:7]], general)
        self.assertTrue(all(i[:2] == ["1", "data=0"] for i in fresh[1:7]))
        self.assertEqual(fresh[7], ["0", "data=0", "bold=1", "User Viewpoint"])
        self.assertEqual(len(fresh), 8)
        self.assertTrue(any(l.startswith("state 32980 enabled=1") for l in sections["fresh"]))
        self.assertTrue(any(l.startswith("state 33149 enabled=0") for l in sections["fresh"]))
        self.assertEqual(items("added")[8], ["1", "data=1", "bold=0", "Gate side"])
        self.assertTrue(any(l.startswith("state 33149 enabled=1") for l in sections["chosen"]))
        self.assertTrue(any(l.startswith("state 33149 enabled=0") for l in sections["builtin"]))
        # The context menu over the root: Edit and Delete off.
        popup = [l for l in sections["builtin"] if l.startswith("popup ")]
        self.assertEqual([l.split()[1] for l in popup], ["32980", "33149", "61623"])
        self.assertIn("enabled=0", popup[2])

        def diff(a, b):
            d = ImageChops.difference(shots[a], shots[b])
            return sum(sum(p) for p in d.getdata()) / (d.size[0] * d.size[1])

        # Choosing the user viewpoint turns the view back to where it was added.
        self.assertGreater(diff("user", "south"), 1.0)
        self.assertLess(diff("user", "back"), 0.05)
        self.assertGreater(diff("back", "west"), 1.0)
        # Saved, deleted with the Delete key, loaded back, renamed; the project keeps it.
        self.assertEqual([v.findtext("name") for v in ET.parse(vp).getroot().iter("viewport")], ["Gate side"])
        self.assertEqual(len(items("deleted")), 8)
        self.assertEqual([i[3] for i in items("loaded")[8:]], ["Gate side"])
        self.assertEqual([i[3] for i in items("renamed")[8:]], ["Gate north"])
        with open(os.path.join(self.project, "demo.vpx"), encoding="utf-8", errors="replace") as f:
            self.assertIn("Gate north", f.read())

    def test_view_direction_glyphs_follow_their_conditions(self):
        log, shots = self.view_run([
            "shot plain", "command 61668", "sleep 100", "shot gravity", "command 61668", "sleep 100", "shot off",
            "command 61669", "command 61670", "sleep 100", "shot others"])
        refused = {int(l.split()[1]) for l in log if l.endswith(" refused")}

        def differs(a, b):
            return ImageChops.difference(shots[a], shots[b]).getbbox() is not None

        # The demo project defines gravity: its arrow comes and goes with the toggle.
        self.assertNotIn(61668, refused)
        self.assertTrue(differs("plain", "gravity"))
        self.assertFalse(differs("plain", "off"))
        # Tilting and centrifugal casting are not defined there: their toggles are disabled.
        self.assertEqual(refused & {61669, 61670}, {61669, 61670})
        self.assertFalse(differs("plain", "others"))

    def test_view_world_axis_toggle(self):
        log, shots = self.view_run([
            "shot plain", "command 33045", "sleep 100", "shot axis", "command 33045", "sleep 100", "shot back"])
        self.assertFalse([l for l in log if l.endswith(" refused")])

        def box(a, b):
            return ImageChops.difference(shots[a], shots[b]).getbbox()

        # The project's origin axes come and go with the toggle (drawn at the model origin).
        self.assertIsNotNone(box("plain", "axis"))
        self.assertIsNone(box("plain", "back"))

    @staticmethod
    def model_pixels(img):
        """Pixels that are not the vertical gradient of the background (the corner column's),
        outside the overlays: the summary text at the top, the logo at the lower left."""
        w, h = img.size
        px = img.load()
        count = 0
        for y in range(50, h, 2):
            back = px[w - 2, y]
            for x in range(150 if y >= h - 50 else 0, int(w * 0.8), 2):  # the triad lies at the lower right
                p = px[x, y]
                if abs(p[0] - back[0]) + abs(p[1] - back[1]) + abs(p[2] - back[2]) > 30:
                    count += 1
        return count

    def test_view_clip_plane_section_controls_and_keys(self):
        log, shots = self.view_run([
            "state 32872", "command 33189",
            "command 32871", "command 32865", "sleep 100",
            "state 32872", "state 32873", "state 32879",
            "click -110", "click -110", "sleep 50", "state 32872",
            "click 110", "sleep 50", "state 32872",
            "keypress VIEW z", "sleep 50", "state 32873", "state 32872",
            "keypress VIEW a", "sleep 50", "state 32873",
            "text 32872 1e3", "keypress 32872 enter", "sleep 50", "state 32872",
            "text 32872 +12.", "keypress 32872 enter", "sleep 100", "state 32872", "shot clipped",
            "text 32873 0", "keypress 32873 enter", "sleep 50", "state 32873",
            "echo menus", "menus"])
        states = [l for l in log if l.startswith("state ")]
        # Before sectioning: the position field empty and disabled, Move Backward refused.
        self.assertEqual(states[0], "state 32872 enabled=0 checked=0 text=")
        self.assertIn("command 33189 refused", log)
        position = states[1].split("text=")[1]
        self.assertIn("enabled=1", states[1])
        self.assertRegex(position, r"^-?\d+\.\d{4}$")
        cell, count = states[2].split("text=")[1], states[3].split("text=")[1]
        self.assertTrue(cell.isdigit() and count.isdigit() and int(count) >= 2, states)
        # Two steps down the spin raise the position (new = typed - s x step), one up lowers it.
        down = float(states[4].split("text=")[1])
        up = float(states[5].split("text=")[1])
        self.assertGreater(down, float(position))
        self.assertLess(up, down)
        # Z steps one cell (cell - 1), A one back.
        self.assertEqual(int(states[6].split("text=")[1]), int(cell) - 1 if int(cell) > 1 else int(cell))
        self.assertEqual(states[8].split("text=")[1], cell if int(cell) > 1 else states[8].split("text=")[1])
        # An exponent is refused with the message and leaves the text; "+0." is taken.
        self.assertIn("message The value of the input coordinate is invalid.", log)
        self.assertEqual(states[9].split("text=")[1], "1e3")
        self.assertEqual(states[10].split("text=")[1], "+12.")
        # Cell 0 does not exist: the edit shows the current cell again.
        self.assertTrue(states[11].split("text=")[1].isdigit())
        self.assertNotEqual(states[11].split("text=")[1], "0")
        menus = {int(l.split()[1]): l for l in log[log.index("menus"):]
                 if l.startswith("menu ")}
        self.assertIn("checked=1", menus[32871])
        self.assertIn("checked=1", menus[32865])
        self.assertIn("enabled=1", menus[33189])
        # The section's red lines where the plane cuts the model.
        px = shots["clipped"].load()
        w, h = shots["clipped"].size
        red = sum(1 for x in range(w) for y in range(h) if px[x, y][0] > 180 and px[x, y][1] < 60 and px[x, y][2] < 60)
        self.assertGreater(red, 20)

    def test_view_clipboard_and_image_export(self):
        bmp = os.path.join(self.dir, "view.bmp")
        jpg = os.path.join(self.dir, "view.jpg")
        log, shots = self.view_run([
            "shot view", "command 32940", "command 32819", "sleep 50", "clipboard " + os.path.join(self.dir, "clip.png"),
            "file " + bmp, "command 32982", "sleep 100", "file " + jpg, "command 32982", "sleep 100",
            "file /nonexistent/dir/x.bmp", "command 32982", "sleep 100",
            "command 57609", "sleep 300", "echo preview", "visible %d" % VIEW, "visible 58112", "visible 58116",
            "visible 58117", "visible 58118", "grab " + os.path.join(self.dir, "preview.png"),
            "click 58112", "sleep 200", "echo closed", "visible %d" % VIEW, "visible 58112"])
        # Nothing measured: "Measuring Info To Clipboard" is disabled.
        self.assertIn("command 32940 refused", log)
        geo = [l for l in log if l.startswith("geometry %d " % VIEW)][0].split()
        vw, vh = int(geo[4]), int(geo[5])
        clip_line = [l for l in log if l.startswith("clipboard ")][0]
        self.assertIn("image=%dx%d" % (vw // 4 * 4, vh), clip_line)
        clip = Image.open(os.path.join(self.dir, "clip.png")).convert("RGB")
        view = shots["view"]
        for at in ((3, 3), (3, vh - 4), (vw // 2, vh // 2)):
            a, b = clip.getpixel(at), view.getpixel(at)
            self.assertLess(sum(abs(p - q) for p, q in zip(a, b)), 12, at)
        for path in (bmp, jpg):
            img = Image.open(path)
            self.assertEqual(img.size, (vw // 4 * 4, vh), path)
            self.assertEqual(img.format, "BMP" if path.endswith(".bmp") else "JPEG")
            c = img.convert("RGB").getpixel((3, 3))
            self.assertLess(sum(abs(p - q) for p, q in zip(c, view.getpixel((3, 3)))), 24)
        # The print preview in place of the workspace, its toolbar Print, Zoom In, Zoom Out and
        # Close; the page: the header band white above the view's picture.
        at = log.index("preview")
        self.assertEqual(log[at + 1:at + 6], ["visible %d 0" % VIEW, "visible 58112 1", "visible 58116 1",
                                              "visible 58117 1", "visible 58118 1"])
        at = log.index("closed")
        self.assertEqual(log[at + 1:at + 3], ["visible %d 1" % VIEW, "visible 58112 0"])
        page = Image.open(os.path.join(self.dir, "preview.png")).convert("RGB")
        x0, y0 = int(geo[2]), int(geo[3])
        self.assertNotEqual(page.getpixel((x0 + vw // 2, y0 + vh // 2)), (255, 255, 255))
        self.assertEqual(page.getpixel((x0 + vw // 2, y0 + 45)), (255, 255, 255))
        # A picture that cannot be written is reported, not passed over.
        self.assertTrue([l for l in log if l.startswith("message ") and "x.bmp" in l], log)

    def test_view_entity_commands_and_context_menus(self):
        log, shots = self.view_run([
            "mouse VIEW context right 5 5", "popup",
            "mouse VIEW context right %d %d" % CENTRE, "popup",
            "cells 111",
            "command 32999", "command 32967",
            "mouse VIEW context right %d %d" % CENTRE, "popupcommand 32966", "sleep 100", "shot hidden",
            "command 33152", "sleep 100", "shot shown",
            "color 0x0000FF", "command 32965", "sleep 100",
            "cellrect 111 0 1", "grab " + os.path.join(self.dir, "main.png"),
            "answer 6", "command 32827", "sleep 500", "echo before", "cells 111",
            "mouse VIEW context right %d %d" % CENTRE, "answer 1", "popupcommand 32967", "sleep 300",
            "echo after", "cells 111"])
        popups = [l for l in log if l.startswith("popup ")]
        # Empty space: the view menu under the bold "View"; an entity: its own under its name.
        titles = [l for l in popups if "bold=1" in l]
        self.assertEqual(titles[0].split(" ", 5)[5], "View")
        self.assertRegex(titles[1].split(" ", 5)[5], r"^\S.* \(.+\)$")
        self.assertTrue(any(l.startswith("popup 32801 ") for l in popups))
        self.assertTrue(any(l.startswith("popup 32966 ") for l in popups))
        picked = titles[1].split(" ", 5)[5].rsplit(" (", 1)[0]
        self.assertTrue(any(l.startswith("message %s\\n\\nTriangle Number = " % picked) for l in log), log)
        # With the mesh Delete deletes nothing and says why.
        self.assertIn("message The entities cannot be deleted while the model has a mesh: undo meshing first (Mesh, "
                      "Undo Meshing).", log)
        self.assertTrue(ImageChops.difference(shots["hidden"], shots["shown"]).getbbox())
        # The entity's swatch in the property bar shows the chosen red (0x0000FF).
        x, y, w, h = map(int, [l for l in log if l.startswith("cellrect 111")][0].split()[2:6])
        main = Image.open(os.path.join(self.dir, "main.png")).convert("RGB")
        fill = {main.getpixel((xx, yy)) for xx in range(x + 8, x + w - 8) for yy in range(y + 5, y + h - 5)}
        self.assertIn((255, 0, 0), fill)
        # Without the mesh the selected entity is deleted after the question.
        deletes = [l for l in log if l.startswith("message Do you really want to delete ''")]
        self.assertEqual(len(deletes), 1, log)
        before = entity_names(log[log.index("before"):log.index("after")])
        after = entity_names(log[log.index("after"):])
        self.assertEqual(len(after), len(before) - 1)
        self.assertEqual(deletes[0], "message Do you really want to delete ''%s' '? " % picked)
        self.assertNotIn(picked, after)

    def test_property_bar_context_menus(self):
        log, _ = self.view_run([
            "select 111 0", "mouse 111 context right 300 30", "echo one", "popup",
            "select 111 1", "mouse 111 context right 300 30", "echo several", "popup",
            "tab 113 2", "sleep 100", "select 119 0", "mouse 119 context right 200 30", "echo sensor", "popup"])

        def menu(mark):
            at = log.index(mark) + 1
            end = next((i for i in range(at, len(log)) if not log[i].startswith("popup ")), len(log))
            return log[at:end]
        one, several, sensor = menu("one"), menu("several"), menu("sensor")
        # One entity: menu 201 under its name and type, a disabled bold title.
        self.assertEqual(one[0], "popup 0 enabled=0 checked=0 bold=1 Plate (CAST(CAVITY))")
        self.assertTrue(any(l.startswith("popup 33073 ") for l in one))
        # Several: menu 361 without a title; a sensor: 363 under the sensor's name.
        self.assertFalse(any("bold=1" in l for l in several))
        self.assertTrue(any(l.startswith("popup 32966 ") for l in several))
        self.assertFalse(any(l.startswith("popup 33073 ") for l in several))
        self.assertEqual(sensor[0], "popup 0 enabled=0 checked=0 bold=1 Sensor01")

    def test_view_rotation_tool_step_angle_dialog_under_a_display(self):
        if not shutil.which("Xvfb"):
            self.skipTest("no Xvfb")
        # Xvfb picks a free display and names it once it listens: a number of the test's own
        # could be another test's display.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1400x1000x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            number = xvfb.stdout.readline().strip()
            self.assertTrue(number.isdigit(), "Xvfb gave no display")
            display = ":" + number
            steps = ["shot without", "command 61634", "sleep 100", "shot with"]
            log, shots = self.view_run(steps, env={"DISPLAY": display})
            box = ImageChops.difference(shots["without"], shots["with"]).getbbox()
            self.assertIsNotNone(box, "the rotation tool is not drawn")
            # Lower left, 20 pixels in.
            self.assertLess(box[0], 40)
            self.assertGreater(box[3], shots["with"].size[1] - 60)
            cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
            log, shots = self.view_run(steps + [
                "mouse VIEW dblclick left %d %d" % (cx, cy), "wait Edit Angle Step", "text 1052 181",
                "click 1", "sleep 100", "title", "text 1052 90", "click 1", "sleep 100",
                "echo menus", "menus"], env={"DISPLAY": display})
            self.assertIn("title Edit Angle Step", log)  # 181 refused, the dialog stays
            self.assertTrue(any("61634 enabled=1 checked=1" in l for l in log), log)
        finally:
            xvfb.terminate()
            xvfb.wait()
            xvfb.stdout.close()

    def test_without_a_home_folder_the_program_does_not_start(self):
        """Without HOME and without an entry in the user database there is no home folder: the
        program does not start rather than keep its settings in a folder others share."""
        if os.geteuid() != 0:
            self.skipTest("needs root to run as a user without an entry")
        stranger = 54321
        while any(p.pw_uid == stranger for p in pwd.getpwall()):
            stranger += 1
        shared = os.path.join(self.dir, "shared")
        os.makedirs(shared)
        os.chmod(self.dir, 0o755)
        os.chmod(shared, 0o1777)  # like /tmp
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen"}
        r = subprocess.run([TNSETUP, "-ignore_update"], env=env, cwd=shared, user=stranger, group=stranger,
                           extra_groups=[], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("tnsetup cannot start: the user has no home folder", r.stderr)
        self.assertEqual(os.listdir(shared), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
