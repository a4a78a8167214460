#!/usr/bin/env python3
"""The 3-D view's triad letters, sensor spheres and its printing in tnsetup as a process: the demo project
(makedemo) at 1200 x 800, driven by command and control ids through the window script; the
view's pictures checked pixel by pixel, the printed PDF files read back by poppler's pdftotext
and pdfimages.

  tnsetup_viewprint_test.py <tnsetup> <makedemo> <tnresults.py>
"""
import os
import re
import subprocess
import sys
import unittest

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import tnsetup_process_test as base  # noqa: E402  (reads the same three arguments)

VIEW = base.VIEW


def letter_pixels(img, beyond):
    """The light pixels (the triad is white on the dark gradient) just past the end of the
    triad's arm that points right ("right") or up ("up"), where only its letter can be: the triad
    stands at 0.9 of the width across and 0.07 of the width up from the bottom, its arms 0.05 of
    the width long; the letter's bitmap starts at the arm's end and runs right and up."""
    w, h = img.size
    cx, cy, arm = 0.9 * w, h - 0.07 * w, 0.05 * w
    if beyond == "right":
        box = (int(cx + arm) + 2, int(cy) - 12, int(cx + arm) + 14, int(cy) + 2)
    else:
        box = (int(cx) - 1, int(cy - arm) - 14, int(cx) + 12, int(cy - arm) - 2)
    px = img.load()
    return sum(1 for x in range(box[0], box[2]) for y in range(box[1], box[3]) if min(px[x, y]) > 200)


def sensor_blobs(img):
    """The sensors' spheres: orange (255, 153, 51) or yellow (247, 240, 90) pixels, lit, grouped
    by their columns, away from the logo (lower left) and the triad (lower right); each
    as (kind, mean x, mean y, pixels)."""
    w, h = img.size
    px = img.load()
    found = []
    for x in range(60, int(w * 0.8)):
        for y in range(h):
            r, g, b = px[x, y]
            if r > 180 and b < 120 and g > 180:
                found.append((x, y, "yellow"))
            elif r > 180 and b < 110 and 90 < g < 200 and r - g > 50:
                found.append((x, y, "orange"))
    blobs = []
    for x, y, kind in found:
        if blobs and x - blobs[-1][-1][0] <= 3:
            blobs[-1].append((x, y, kind))
        else:
            blobs.append([(x, y, kind)])
    # A sphere's light spot runs towards white: its kind is that of most of its pixels.
    kind = lambda b: max(("orange", "yellow"), key=lambda k: sum(1 for p in b if p[2] == k))  # noqa: E731
    return [(kind(b), sum(p[0] for p in b) / len(b), sum(p[1] for p in b) / len(b), len(b)) for b in blobs]


class ViewLettersAndPrinting(unittest.TestCase):
    setUp = base.Tnsetup.setUp
    tearDown = base.Tnsetup.tearDown
    run_program = base.Tnsetup.run_program
    view_run = base.Tnsetup.view_run

    def test_triad_letters_at_the_arm_ends_in_every_new_target(self):
        # 32812 looks along -z (x right, y up), 32810 along y (x right, z up): the letters X and
        # Y, then Z, stand past the ends of arms pointing right and up.
        log, shots = self.view_run([
            "command 32812", "sleep 800", "shot xy", "command 32810", "sleep 800", "shot xz",
            "command 32812", "sleep 800", "command 33045", "sleep 100", "shot world",
            "resize 1000 700", "sleep 300", "shot smaller", "command 32810", "sleep 800", "shot smallxz",
            "command 32812", "sleep 800", "resize 1200 800", "sleep 300", "shot again"])
        self.assertFalse([l for l in log if l.endswith(" refused")], log)
        for xy, xz in (("xy", "xz"), ("smaller", "smallxz")):
            for name, beyond in ((xy, "right"), (xy, "up"), (xz, "up")):
                # A letter is a dozen pixels or more.
                self.assertGreater(letter_pixels(shots[name], beyond), 8, (name, beyond))
        self.assertLess(shots["smaller"].size[0], shots["xy"].size[0])
        # Back at the first size, in a target made anew: every letter, the world axis's too,
        # drawn again from lists of the new context, pixel for pixel as before.
        self.assertIsNotNone(ImageChops.difference(shots["xy"], shots["world"]).getbbox())
        self.assertIsNone(ImageChops.difference(shots["world"], shots["again"]).getbbox())

    def test_sensor_spheres_on_the_section_in_their_colours(self):
        # makedemo's three sensors stand half-way up the plate (z = 10), 45 mm apart along x; the
        # section at z = 10 seen from its cut side (32813, along +z) shows their halves there.
        log, shots = self.view_run([
            "command 32871", "command 32865", "sleep 100", "text 32872 10.", "keypress 32872 enter",
            "sleep 100", "command 32813", "sleep 800", "shot plain", "command 32908", "sleep 500", "shot sensors"])
        self.assertFalse([l for l in log if l.endswith(" refused") or l.startswith("message ")], log)
        self.assertEqual(sensor_blobs(shots["plain"]), [])
        blobs = sensor_blobs(shots["sensors"])
        # Lit spheres in their own colours: the current sensor yellow, the others orange, each a
        # dot of 0.012 of the view's half height in radius (a few pixels across), on one line.
        self.assertEqual(sorted(b[0] for b in blobs), ["orange", "orange", "yellow"], blobs)
        for kind, x, y, n in blobs:
            self.assertGreaterEqual(n, 6, blobs)
            self.assertLess(n, 80, blobs)
            self.assertLess(abs(y - blobs[0][2]), 2, blobs)
        xs = sorted(b[1] for b in blobs)
        self.assertLess(abs((xs[1] - xs[0]) - (xs[2] - xs[1])), 3, blobs)

    def pdf_page(self, pdf):
        """The PDF's text and its one picture."""
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
        listing = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True, check=True).stdout
        rows = [l.split() for l in listing.splitlines()[2:]]
        stem = pdf[:-4] + "-img"
        subprocess.run(["pdfimages", "-png", pdf, stem], check=True)
        return text, [(int(r[3]), int(r[4])) for r in rows], Image.open(stem + "-000.png").convert("RGB")

    def test_print_and_the_previews_print_to_pdf_files(self):
        printed, previewed = os.path.join(self.dir, "printed.pdf"), os.path.join(self.dir, "previewed.pdf")
        log, shots = self.view_run([
            "shot view", "file " + printed, "command 57607", "sleep 300",
            "command 57609", "sleep 300", "file " + previewed, "click 58116", "sleep 300",
            "echo closed", "visible %d" % VIEW, "visible 58116",
            "file /nonexistent/dir/x.pdf", "command 57607", "sleep 200", "echo unanswered", "command 57607",
            "sleep 200"])
        geo = [l for l in log if l.startswith("geometry %d " % VIEW)][0].split()
        vw, vh = int(geo[4]), int(geo[5])
        view = shots["view"]
        for pdf in (printed, previewed):
            with self.subTest(pdf=os.path.basename(pdf)):
                text, sizes, picture = self.pdf_page(pdf)
                # The header: the project's title, then the local time.
                self.assertIn("demo", text)
                self.assertRegex(text, r"[A-Z][a-z]{2}, [A-Z][a-z]{2} \d\d, \d{4} \d\d:\d\d:\d\d")
                # The page's one picture is the view's, its width cut to a multiple of 4.
                self.assertEqual(sizes, [(vw // 4 * 4, vh)])
                for at in ((3, 3), (3, vh - 4), (vw // 2, vh // 2), (vw // 4, vh // 3)):
                    a, b = picture.getpixel(at), view.getpixel(at)
                    self.assertLess(sum(abs(p - q) for p, q in zip(a, b)), 30, at)
        # Printing from the preview closes it.
        at = log.index("closed")
        self.assertEqual(log[at + 1:at + 3], ["visible %d 1" % VIEW, "visible 58116 0"])
        # A file that cannot be written is reported; no file answer prints nothing, silently.
        failed = [l for l in log if l.startswith("message ")]
        self.assertEqual(len(failed), 1, log)
        self.assertIn("/nonexistent/dir/x.pdf", failed[0])
        self.assertLess(log.index(failed[0]), log.index("unanswered"))
        self.assertEqual(sorted(f for f in os.listdir(self.dir) if f.endswith(".pdf")),
                         ["previewed.pdf", "printed.pdf"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
