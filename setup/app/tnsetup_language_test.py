#!/usr/bin/env python3
"""The language chooser (command 33141) of tnsetup as a process: the dialog "Language" driven by
its control ids through the window script, its picture checked pixel by pixel, and the choice
read back from the settings file after the program ended.

  tnsetup_language_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import sys
import unittest

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tnsetup_process_test as base  # noqa: E402  (reads the same three arguments)

LANGUAGE, PROMPT = 1001, 1002


def geometry(log, cid):
    line = next(l for l in log if l.startswith("geometry %d " % cid))
    return tuple(int(v) for v in line.split()[2:6])


def dark_pixels(img, box):
    x, y, w, h = box
    return sum(1 for px in img.crop((x, y, x + w, y + h)).convert("L").getdata() if px < 96)


class LanguageChooser(unittest.TestCase):
    # The start-up, script runner and settings reader of tnsetup's process test.
    setUp = base.Tnsetup.setUp
    tearDown = base.Tnsetup.tearDown
    run_program = base.Tnsetup.run_program
    settings = base.Tnsetup.settings

    def language_setting(self):
        return [v.text for k in self.settings().iter("key") if k.get("name") == "Settings"
                for v in k.iter("value") if v.get("name") == "Language"]

    def test_choice_offered_pictured_stored_and_kept_on_cancel(self):
        lang = os.path.join(self.dir, "lang")  # beside the program's folder
        os.makedirs(lang)
        for name in ("Korean.lng", "German.lng", "notes.txt"):
            open(os.path.join(lang, name), "w").close()
        gscx = os.path.join(self.project, "demo.gscx")
        first = os.path.join(self.dir, "first.png")
        chosen = os.path.join(self.dir, "chosen.png")
        code, log = self.run_program([gscx, "-IGNORE_UPDATE"], [
            "sleep 300", "command 33141", "wait Language", "title",
            "state %d" % PROMPT, "state %d" % LANGUAGE, "geometry %d" % LANGUAGE, "geometry 1",
            "grab " + first,
            "choose %d notes" % LANGUAGE,  # not a language file
            "choose %d Korean" % LANGUAGE, "sleep 100", "state %d" % LANGUAGE, "grab " + chosen,
            "click 1", "sleep 300", "end"])
        self.assertEqual(code, 0, log)
        self.assertIn("title Language", log)
        self.assertIn("state %d enabled=1 checked=0 text=Language of the program:" % PROMPT, log)
        # Nothing stored yet: the built-in English is shown first.
        states = [l for l in log if l.startswith("state %d " % LANGUAGE)]
        self.assertEqual(states, ["state %d enabled=1 checked=0 text=English" % LANGUAGE,
                                  "state %d enabled=1 checked=0 text=Korean" % LANGUAGE])
        self.assertIn("no entry notes in %d" % LANGUAGE, log)
        self.assertEqual(self.language_setting(), ["Korean"])

        # The picture: the list shows the entry's text, dark on light; the choice changes the
        # list's pixels and nothing outside the list and the buttons.
        a, b = Image.open(first).convert("RGB"), Image.open(chosen).convert("RGB")
        self.assertEqual(a.size, b.size)
        box, ok = geometry(log, LANGUAGE), geometry(log, 1)
        self.assertGreater(box[2], 100)
        self.assertGreater(dark_pixels(a, box), 10)
        self.assertGreater(dark_pixels(b, box), 10)
        x, y, w, h = box
        self.assertIsNotNone(ImageChops.difference(a.crop((x, y, x + w, y + h)), b.crop((x, y, x + w, y + h))).getbbox())
        above = (0, 0, a.size[0], y)  # the prompt's band
        self.assertIsNone(ImageChops.difference(a.crop(above), b.crop(above)).getbbox())
        self.assertGreater(dark_pixels(a, (0, 0, a.size[0], y)), 10)  # the prompt's text
        self.assertGreater(dark_pixels(a, ok), 10)  # the OK button's frame and text
        corner = a.getpixel((1, a.size[1] - 2))
        self.assertGreater(sum(corner), 3 * 150)  # a light dialog face

        # A second start shows the stored choice first; Cancel keeps it.
        code, log = self.run_program([gscx, "-IGNORE_UPDATE"], [
            "sleep 300", "command 33141", "wait Language", "state %d" % LANGUAGE,
            "choose %d German" % LANGUAGE, "click 2", "sleep 300", "end"])
        self.assertEqual(code, 0, log)
        self.assertIn("state %d enabled=1 checked=0 text=Korean" % LANGUAGE, log)
        self.assertEqual(self.language_setting(), ["Korean"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
