#!/usr/bin/env python3
"""The cap triangulation checked by an independent reader: every result must tile the
rectangle exactly (rational areas, each inner edge shared by two triangles in opposite
directions), keep every unconstrained edge locally Delaunay by an exact in-circle test,
carry every inserted segment as constrained edges that no triangle crosses, and, without
constraints, give the same triangles as scipy's Delaunay.

Usage: subdivision_test.py <tn_view_realshape_cdt>
"""
import random
import subprocess
import sys
from fractions import Fraction as Fr

import numpy as np
from scipy.spatial import Delaunay

TOOL = sys.argv[1]
TOL = 1e-5
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def f32(x):
    return float(np.float32(x))


def run(rect, points=(), segments=()):
    lines = ['R %r %r %r %r' % rect]
    lines += ['P %r %r' % p for p in points]
    lines += ['S %r %r %r %r' % (a[0], a[1], b[0], b[1]) for a, b in segments]
    out = subprocess.run([TOOL], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True).stdout
    tris, cons = [], []
    for line in out.splitlines():
        w = line.split()
        if w[0] == 'T':
            v = [float(x) for x in w[1:7]]
            tris.append(((v[0], v[1]), (v[2], v[3]), (v[4], v[5])))
        elif w[0] == 'C':
            v = [float(x) for x in w[1:5]]
            cons.append(((v[0], v[1]), (v[2], v[3])))
    return tris, cons


def orient(a, b, c):
    return (Fr(b[0]) - Fr(a[0])) * (Fr(c[1]) - Fr(a[1])) - (Fr(b[1]) - Fr(a[1])) * (Fr(c[0]) - Fr(a[0]))


def in_circle(a, b, c, d):
    """> 0 when d is strictly inside the circle through counter-clockwise a, b, c (exact)."""
    rows = []
    for p in (a, b, c):
        dx, dy = Fr(p[0]) - Fr(d[0]), Fr(p[1]) - Fr(d[1])
        rows.append((dx, dy, dx * dx + dy * dy))
    (a1, a2, a3), (b1, b2, b3), (c1, c2, c3) = rows
    return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1)


def check_tiling(name, rect, tris):
    x0, y0, x1, y1 = rect
    area = Fr(0)
    directed = {}
    for t in tris:
        o = orient(*t)
        check(o > 0, f'{name}: triangle {t} not counter-clockwise with area')
        area += o / 2
        for i in range(3):
            e = (t[i], t[(i + 1) % 3])
            check(e not in directed, f'{name}: edge {e} used twice in one direction')
            directed[e] = t
    check(area == (Fr(x1) - Fr(x0)) * (Fr(y1) - Fr(y0)), f'{name}: areas sum to {float(area)}')
    for (a, b) in directed:
        if (b, a) in directed:
            continue
        on_border = (a[0] == b[0] and a[0] in (x0, x1)) or (a[1] == b[1] and a[1] in (y0, y1))
        check(on_border, f'{name}: inner edge {a}-{b} has one triangle only')
    return directed


def check_locally_delaunay(name, directed, cons):
    free = 0
    constrained = {frozenset(e) for e in cons}
    for (a, b), t in directed.items():
        if frozenset((a, b)) in constrained or (b, a) not in directed:
            continue
        free += 1
        far = [p for p in directed[(b, a)] if p not in (a, b)][0]
        near = [p for p in t if p not in (a, b)][0]
        check(in_circle(a, b, near, far) <= 0, f'{name}: edge {a}-{b} not Delaunay (far corner {far} in circle)')
    return free


def vertices(tris):
    return {p for t in tris for p in t}


def covered(seg, cons):
    """The constrained edges lying along seg join its two ends."""
    (ax, ay), (bx, by) = seg
    L = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
    def dist(p):
        return abs((bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax)) / L
    def along(p):
        return ((p[0] - ax) * (bx - ax) + (p[1] - ay) * (by - ay)) / L
    parts = sorted(sorted((along(p), along(q))) for p, q in cons if dist(p) <= TOL and dist(q) <= TOL)
    reach = 0.0
    for s, e in parts:
        if s > reach + 2 * TOL:
            break
        reach = max(reach, e)
    return reach >= L - 2 * TOL


def crosses(e, seg):
    """e's ends lie clearly on both sides of seg's line and seg's ends on both sides of e's."""
    def side(p, q, r):
        L = ((q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2) ** 0.5
        return ((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / L
    s1, s2 = side(*seg, e[0]), side(*seg, e[1])
    t1, t2 = side(*e, seg[0]), side(*e, seg[1])
    return s1 * s2 < 0 and min(abs(s1), abs(s2)) > 1e-7 and t1 * t2 < 0 and min(abs(t1), abs(t2)) > 1e-7


def check_constraints(name, directed, cons, segments):
    for seg in segments:
        check(covered(seg, cons), f'{name}: segment {seg} not made of constrained edges')
        hit = [e for e in directed if crosses(e, seg)]
        check(not hit, f'{name}: edges {hit[:3]} cross segment {seg}')


def random_points(rng, rect, n):
    x0, y0, x1, y1 = rect
    return [(f32(rng.uniform(x0, x1)), f32(rng.uniform(y0, y1))) for _ in range(n)]


RECT = (-3.0, -1.5, 5.0, 4.25)

# 1. Random points, no constraints: exact empty circles against every vertex and the same
#    triangles as scipy.
for seed in range(4):
    rng = random.Random(seed)
    pts = random_points(rng, RECT, 150)
    tris, cons = run(RECT, pts)
    name = f'points seed {seed}'
    directed = check_tiling(name, RECT, tris)
    check_locally_delaunay(name, directed, cons)
    verts = sorted(vertices(tris))
    check(len(verts) == len(pts) + 4, f'{name}: {len(verts)} vertices for {len(pts) + 4} points')
    vx = np.array(verts)
    for t in tris:
        # Exact test for the vertices near the circle; the float circle only picks them.
        (ax, ay), (bx, by), (cx, cy) = t
        d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
        ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
        uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
        r = np.hypot(ax - ux, ay - uy)
        near = np.nonzero(np.hypot(vx[:, 0] - ux, vx[:, 1] - uy) <= r * (1 + 1e-9) + 1e-9)[0]
        for v in (verts[i] for i in near):
            if v not in t and in_circle(*t, v) > 0:
                failures.append(f'{name}: {v} inside the circle of {t}')
                break
    corners = [(RECT[0], RECT[1]), (RECT[2], RECT[1]), (RECT[2], RECT[3]), (RECT[0], RECT[3])]
    allpts = np.array(pts + corners)
    ref = {frozenset(map(tuple, allpts[s])) for s in Delaunay(allpts).simplices}
    ours = {frozenset(t) for t in tris}
    check(ref == ours, f'{name}: {len(ours ^ ref)} triangles differ from scipy')

# 2. Random segments, crossing each other, among random points.
for seed in range(6):
    rng = random.Random(100 + seed)
    pts = random_points(rng, RECT, 30)
    ends = random_points(rng, RECT, 24)
    segments = [(ends[2 * i], ends[2 * i + 1]) for i in range(12)]
    tris, cons = run(RECT, pts, segments)
    name = f'segments seed {seed}'
    directed = check_tiling(name, RECT, tris)
    check(check_locally_delaunay(name, directed, cons) > 0, f'{name}: no free edge checked')
    check_constraints(name, directed, cons, segments)

# 3. A closed polygon, a cross, a chain through existing vertices, and segments on the border.
poly = [(0.0, 0.0), (3.0, 0.5), (2.0, 3.0), (-1.0, 2.5)]
cases = {
    'polygon': (RECT, random_points(random.Random(7), RECT, 40), [(poly[i], poly[(i + 1) % 4]) for i in range(4)]),
    'cross': (RECT, [], [((-2.0, -1.0), (4.0, 3.0)), ((-2.0, 3.0), (4.0, -1.0))]),
    'through vertices': (RECT, [(0.0, 1.0), (1.0, 1.0), (2.0, 1.0)], [((-2.0, 1.0), (4.0, 1.0))]),
    'on the border': (RECT, [(1.0, 1.0)], [((-3.0, 0.0), (-3.0, 2.0)), ((0.0, -1.5), (1.0, -1.5))]),
    'overlapping collinear': (RECT, [], [((-2.0, 0.5), (2.0, 0.5)), ((0.0, 0.5), (4.0, 0.5))]),
    'star of segments': (RECT, [], [((1.0, 1.0), (1.0 + 2 * np.cos(a), 1.0 + 2 * np.sin(a))) for a in np.arange(0, 6.2, 0.7)]),
}
for name, (rect, pts, segments) in cases.items():
    segments = [((f32(a[0]), f32(a[1])), (f32(b[0]), f32(b[1]))) for a, b in segments]
    tris, cons = run(rect, pts, segments)
    directed = check_tiling(name, rect, tris)
    check_locally_delaunay(name, directed, cons)
    check_constraints(name, directed, cons, segments)
    if name == 'cross':
        x = (1.0, 1.0)
        at = [e for e in cons if abs(e[0][0] - x[0]) + abs(e[0][1] - x[1]) < TOL or abs(e[1][0] - x[0]) + abs(e[1][1] - x[1]) < TOL]
        check(len(at) == 4, f'cross: {len(at)} constrained edges meet at the crossing')

# 4. Degenerate point sets: all collinear, duplicates and near-duplicates, points on the border.
line = [(f32(-2.0 + 0.5 * i), f32(0.25 + 0.25 * i)) for i in range(12)]
dups = [(1.0, 1.0), (1.0, 1.0), (1.0 + 4e-6, 1.0), (2.0, 2.0), (2.0, 2.0 - 3e-6), (-3.0, 1.0), (-3.0 + 1e-6, 1.0)]
border = [(x, -1.5) for x in (-2.0, -1.0, 0.0, 1.0)] + [(5.0, y) for y in (0.0, 1.0)]
for name, pts, expect in (('collinear', line, 12 + 4), ('duplicates', dups, 3 + 4), ('border', border, 6 + 4)):
    tris, cons = run(RECT, pts)
    directed = check_tiling(name, RECT, tris)
    check_locally_delaunay(name, directed, cons)
    check(len(vertices(tris)) == expect, f'{name}: {len(vertices(tris))} vertices, expected {expect}')
    if name == 'border':
        check(len(cons) == 4 + 6, f'border: {len(cons)} constrained edges, expected 10 border pieces')

for f in failures[:40]:
    print(f)
print(f'{len(failures)} failures')
sys.exit(1 if failures else 0)
