#!/usr/bin/env python3
"""The triangle/box overlap test checked against an exact separating-axis test: thirteen
axes (three box axes, the triangle's normal, nine edge-by-box-axis cross products) in exact
rational arithmetic, touching counting as overlap. Inputs are small dyadic numbers, so the
single-precision test computes them exactly and must agree on every case, touching ones too.

Usage: triboxoverlap_test.py <tn_view_realshape_tribox>
"""
import random
import subprocess
import sys
from fractions import Fraction as Fr

TOOL = sys.argv[1]


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def exact_overlap(c, h, tri):
    v = [sub(p, c) for p in tri]
    edges = [sub(v[1], v[0]), sub(v[2], v[1]), sub(v[0], v[2])]
    axes = [[1, 0, 0], [0, 1, 0], [0, 0, 1], cross(edges[0], edges[1])]
    for e in edges:
        for b in ([1, 0, 0], [0, 1, 0], [0, 0, 1]):
            axes.append(cross(e, b))
    for a in axes:
        if all(x == 0 for x in a):
            continue
        p = [dot(a, q) for q in v]
        r = sum(abs(a[i]) * h[i] for i in range(3))
        if min(p) > r or max(p) < -r:
            return 0
    return 1


def dy(rng, lo, hi):
    return Fr(rng.randint(lo * 8, hi * 8), 8)


rng = random.Random(118)
cases = []
# Random boxes and triangles around them.
for _ in range(4000):
    c = [dy(rng, -2, 2) for _ in range(3)]
    h = [Fr(rng.randint(1, 16), 8) for _ in range(3)]
    tri = [[c[i] + dy(rng, -4, 4) for i in range(3)] for _ in range(3)]
    cases.append((c, h, tri))
# Touching and near-touching cases on the unit box at the origin: a triangle in a face plane
# inside its outline, a corner exactly on a face and just outside it, a triangle enclosing
# the box's cross-section but wholly beside it, degenerate triangles inside and outside.
u = [Fr(0)] * 3
one = [Fr(1)] * 3
e = Fr(1, 64)
cases += [
    (u, one, [[1, 0, 0], [1, Fr(1, 2), 0], [1, 0, Fr(1, 2)]]),
    (u, one, [[1, 0, 0], [3, 1, 0], [3, 0, 1]]),
    (u, one, [[1 + e, 0, 0], [3, 1, 0], [3, 0, 1]]),
    (u, one, [[2, -8, -8], [2, 8, -8], [2, 0, 8]]),
    (u, one, [[-8, -8, -3], [8, -8, -3], [0, 8, -3]]),
    (u, one, [[0, 0, 0], [0, 0, 0], [0, 0, 0]]),
    (u, one, [[2, 2, 2], [2, 2, 2], [2, 2, 2]]),
    (u, one, [[1, 1, 1], [1, 1, 1], [1, 1, 1]]),
    (u, one, [[2, 0, 0], [0, 2, 0], [0, 0, 2]]),
    (u, one, [[3, 0, 0], [0, 3, 0], [0, 0, 3]]),
    (u, one, [[3 + e, 0, 0], [0, 3 + e, 0], [0, 0, 3 + e]]),
    (u, one, [[2, 0, -5], [0, 2, -5], [0, 2, 5]]),
    (u, one, [[2 + e, 0, -5], [0, 2 + e, -5], [0, 2 + e, 5]]),
]
text = '\n'.join(' '.join(str(float(x)) for x in c + h + [x for p in t for x in p]) for c, h, t in cases)
out = subprocess.run([TOOL], input=text + '\n', capture_output=True, text=True, check=True).stdout.split()
assert len(out) == len(cases), 'tool answered %d of %d' % (len(out), len(cases))
bad = [(i, out[i]) for i, (c, h, t) in enumerate(cases) if int(out[i]) != exact_overlap(c, h, [[Fr(x) for x in p] for p in t])]
touch = cases[-13:]
want_touch = [1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0]
got_touch = [exact_overlap(c, h, [[Fr(x) for x in p] for p in t]) for c, h, t in touch]
if got_touch != want_touch:
    print('exact reference disagrees with the stated touching cases:', got_touch)
    sys.exit(1)
overlaps = sum(int(x) for x in out[:4000])
if not 400 < overlaps < 3600:
    print('random cases are too one-sided: %d of 4000 overlap' % overlaps)
    sys.exit(1)
if bad:
    print('%d disagreements, first: %s' % (len(bad), bad[:5]))
    for i, got in bad[:5]:
        print(cases[i], 'tool', got)
    sys.exit(1)
print('%d cases agree' % len(cases))
