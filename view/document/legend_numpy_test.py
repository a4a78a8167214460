#!/usr/bin/env python3
"""The legend's colours recomputed with numpy in single precision from the rules of the
colour legend (maps, normalisation, curve, banding, interpolation, texel table) and compared
with what the program computes.

Usage: legend_numpy_test.py <tn_view_legend_dump>
"""
import ctypes
import ctypes.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

DUMP = None
F = np.float32

# Single-precision powers as the C library gives them (numpy's float32 power is not
# correctly rounded: 0.8f ** 2 gives 0.64, powf 0.64000005).
_libm = ctypes.CDLL(ctypes.util.find_library("m"))
_libm.powf.restype = ctypes.c_float
_libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]


def powf(x, y):
    return F(_libm.powf(float(F(x)), float(F(y))))

BUILT_IN = [
    [(0.0, 0xFFFFFF), (0.1, 0x00FFFF), (0.5, 0x0000FF), (1.0, 0xFF0000)],
    [(0.0, 0x0000FF), (0.33333, 0x00FFFF), (0.66666, 0x00FF00), (1.0, 0xFF0000)],
    [(0.0, 0xEBEBEB), (1.0, 0x1E1E1E)],
    [(0.0, 0x000080), (0.3, 0x0000FF), (0.9, 0x00FFFF), (1.0, 0xFFFFFF)],
    [(0.0, 0x0415FF), (0.15, 0x00C2FD), (0.3, 0x00EAE8), (0.45, 0x00F8B7), (0.6, 0x00FE11),
     (0.7, 0xABFB00), (0.8, 0xEAEB01), (0.9, 0xF4C900), (1.0, 0xFD4500)],
    [(0.0, 0xC6B5E8), (0.125, 0x5346D4), (0.25, 0x165DD5), (0.375, 0x14AAE1), (0.5, 0x10F5C2),
     (0.625, 0x9DE944), (0.75, 0xEDB640), (0.875, 0xF13A29), (1.0, 0x61031C)],
]

ABOVE = 0xFFFFFF


def user_map_xml(path):
    """A map of 40 stops (more than the legend once had room for), a second plain map, a third
    written falling (refused by the program), and a lower-case root."""
    rng = np.random.default_rng(7)
    stops = [(i / 39.0, int(rng.integers(0, 256)), int(rng.integers(0, 256)), int(rng.integers(0, 256)))
             for i in range(40)]
    lines = ['<?xml version="1.0"?>', "<tarnovalis>", "<ColorMapRoot>", '<ColorMap title="Many stops">']
    for p, r, g, b in stops:
        lines.append('<ColorValue red="%d" green="%d" blue="%d" value="%r"/>' % (r, g, b, float(F(p))))
    lines += ["</ColorMap>", '<ColorMap title="Two">',
              '<ColorValue red="250" green="0" blue="7" value="0"/>',
              '<ColorValue red="0" green="10" blue="200" value="1"/>', "</ColorMap>",
              '<ColorMap title="Falling">', '<ColorValue red="1" green="1" blue="1" value="1"/>',
              '<ColorValue red="2" green="2" blue="2" value="0"/>', "</ColorMap>",
              "</ColorMapRoot>", "</tarnovalis>"]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return [[(F(p), r | (g << 8) | (b << 16)) for p, r, g, b in m]
            for m in (stops, [(0.0, 250, 0, 7), (1.0, 0, 10, 200)])]


def curve(t, kind, p):
    t = F(t)
    if kind == 0:
        return t
    e = F(abs(F(p))) + F(1)
    if F(p) >= 0:
        return powf(t, e)
    return F(1) - powf(F(abs(t - F(1))), e)


def banded_pos(t, n):
    if n < 2:
        return F(1)
    for k in range(n):
        if t <= F(k + 1) / F(n):
            return F(k) / F(n - 1)
    return F(1)


def color_at(stops, value, mx, mn, banded, n, kind, p):
    c = F(value)
    mx, mn = F(mx), F(mn)
    if c < mn:
        c = mn
    if c > mx:
        c = mx
    t = F(1) - (c - mn) / (mx - mn)
    t = min(max(t, F(0)), F(1))
    t = curve(t, kind, p)
    if banded == 1:
        t = banded_pos(t, n)
    if len(stops) <= 1:
        return ABOVE
    for i in range(1, len(stops)):
        p1 = F(stops[i][0])
        if p1 >= t:
            p0 = F(stops[i - 1][0])
            tc = max(t, p0)
            a, b = stops[i - 1][1], stops[i][1]
            out = 0
            for shift in (0, 8, 16):
                ca, cb = F((a >> shift) & 255), F((b >> shift) & 255)
                v = ca + (cb - ca) * (tc - p0) / (p1 - p0)
                out |= (int(v) & 255) << shift
            return out
    return ABOVE


class LegendAgainstNumpy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        xml = os.path.join(cls.tmp, "colormap.xml")
        cls.user = user_map_xml(xml)
        out = subprocess.run([DUMP, xml], capture_output=True, text=True, check=True).stdout
        cls.data = json.loads(out)
        cls.maps = [[(F(p), c) for p, c in m] for m in BUILT_IN] + cls.user

    def test_user_maps_are_read_with_room_for_more_than_twenty_stops(self):
        self.assertEqual(self.data["user_maps"], 2)

    def test_color_at_matches_for_every_map_curve_and_banding(self):
        checked = 0
        for case in self.data["cases"]:
            stops = self.maps[case["map"]]
            kind, p = case["curve"]
            for v, got in zip(case["values"], case["colors"]):
                want = color_at(stops, v, case["max"], case["min"], case["banded"], case["divisions"], kind, p)
                self.assertEqual(got, want, "map %d banded %d n %d curve %s value %r: %06x != %06x" % (
                    case["map"], case["banded"], case["divisions"], case["curve"], v, got, want))
                checked += 1
        self.assertGreater(checked, 10000)

    def test_texel_table_holds_the_boundary_and_the_end_colours(self):
        for tab in self.data["tables"]:
            table = tab["table"]
            stops = self.maps[tab["map"]]
            self.assertEqual(len(table), 1024)
            self.assertEqual(table[0], tab["below"])
            self.assertEqual(table[1023], tab["above"])
            for i in range(1, 1023):
                want = color_at(stops, i - 1, 1021, 0, tab["banded"], 10, 0, 0)
                self.assertEqual(table[i], want, "map %d banded %d texel %d" % (tab["map"], tab["banded"], i))
            # Texel 1 is the minimum's colour (scale end 1), texel 1022 the maximum's (end 0).
            self.assertEqual(table[1], color_at(stops, 0, 1, 0, 0, 10, 0, 0))
            self.assertEqual(table[1022], color_at(stops, 1, 1, 0, 0, 10, 0, 0))


if __name__ == "__main__":
    DUMP = sys.argv.pop(1)
    unittest.main()
