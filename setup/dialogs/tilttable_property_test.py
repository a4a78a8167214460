#!/usr/bin/env python3
"""Property test of the gravity tilting page's tables: random angle tables go angle -> speed ->
angle through the page's own conversions (tilttable_tool) and come back.

  tilttable_property_test.py <tilttable_tool>
"""
import random
import struct
import subprocess
import sys
import unittest

TOOL = sys.argv[1]


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def run(requests):
    out = subprocess.run([TOOL], input='\n'.join(requests) + '\n', capture_output=True, text=True, timeout=60,
                         check=True).stdout.splitlines()
    tables = []
    for line in out:
        v = line.split()
        n = int(v[0])
        tables.append([(f32(float(v[1 + 2 * i])), f32(float(v[2 + 2 * i]))) for i in range(n)])
    return tables


def request(verb, pairs, start=None):
    head = [verb] + ([repr(start)] if start is not None else []) + [str(len(pairs))]
    return ' '.join(head + ['%.9g %.9g' % p for p in pairs])


def random_table(rng, first_time=0.0):
    """2 to 12 points, strictly increasing times at least 0.01 s apart up to about 600 s, float
    values."""
    n = rng.randint(2, 12)
    t, table = first_time, []
    for i in range(n):
        if i:
            t += rng.choice([rng.uniform(0.01, 1.0), rng.uniform(1.0, 120.0)])
        table.append((f32(t), f32(rng.uniform(-180.0, 360.0))))
    return table


class TiltingTables(unittest.TestCase):
    def round_trip(self, tables):
        speeds = run([request('save', t) for t in tables])
        back = run([request('load', s, t[0][1]) for t, s in zip(tables, speeds)])
        return speeds, back

    def assertClose(self, got, want, span):
        self.assertEqual(len(got), len(want), (got, want))
        for (gt, ga), (wt, wa) in zip(got, want):
            self.assertEqual(gt, wt, (got, want))
            # Float speeds of float differences: a few float steps of the table's angle span.
            self.assertLessEqual(abs(ga - wa), 1e-5 * span + 1e-6, (got, want))

    def test_tables_from_time_zero_come_back(self):
        rng = random.Random(71)
        tables = [random_table(rng) for _ in range(400)]
        speeds, back = self.round_trip(tables)
        for t, s, b in zip(tables, speeds, back):
            self.assertEqual(len(s), 2 * len(t) - 1)
            self.assertEqual([p[0] for p in s], sorted(p[0] for p in s))
            span = max(abs(a) for _, a in t) + max(a for _, a in t) - min(a for _, a in t)
            self.assertClose(b, t, span)

    def test_a_later_first_time_starts_at_zero_with_the_first_angle(self):
        rng = random.Random(72)
        tables = [random_table(rng, first_time=rng.uniform(0.5, 30.0)) for _ in range(200)]
        speeds, back = self.round_trip(tables)
        for t, s, b in zip(tables, speeds, back):
            # The first stretch runs from 0 s: its speed is a0 / t0 / 6.
            self.assertAlmostEqual(s[0][1], f32(t[0][1] / t[0][0] / 6.0), delta=abs(s[0][1]) * 1e-6 + 1e-9)
            span = max(abs(a) for _, a in t) + max(a for _, a in t) - min(a for _, a in t)
            self.assertClose(b, [(0.0, t[0][1])] + t, span)

    def test_the_worked_example_and_the_single_point(self):
        speeds, back = self.round_trip([[(0.0, 0.0), (10.0, 90.0)], [(0.0, 0.0)]])
        self.assertEqual(speeds[0], [(0.0, 0.0), (f32(0.001), 1.5), (10.0, 1.5)])
        self.assertEqual(back[0], [(0.0, 0.0), (10.0, 90.0)])
        self.assertEqual(speeds[1], [(0.0, 0.0)])
        self.assertEqual(back[1], [(0.0, 0.0)])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
