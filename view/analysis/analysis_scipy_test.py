#!/usr/bin/env python3
"""The labelling against scipy.ndimage.label (26-connected) on random fields, for several
worker counts and slab axes; the combined defect and the probabilistic ranking against numpy
with their edge cases; the .prd, .mch and .mpf files read back with struct.
Usage: analysis_scipy_test.py <tn_view_analysis_dump> <work folder>"""
import os
import subprocess
import sys

import numpy as np
from scipy import ndimage

DUMP, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print('FAIL:', what)


def path(name):
    return os.path.join(WORK, name)


def run(args, threads=None):
    env = dict(os.environ)
    if threads is not None:
        env['OMP_NUM_THREADS'] = str(threads)
    return subprocess.run([DUMP] + [str(a) for a in args], check=True, env=env,
                          capture_output=True, text=True).stdout


def cut_axis(nx, ny, nz):
    if nx > ny and nx > nz:
        return 0
    return 1 if ny > nz else 2


def reference_labels(mask):
    """scipy's bodies, renumbered by their first cell with the cut axis outermost."""
    lab, count = ndimage.label(mask, structure=np.ones((3, 3, 3), dtype=int))
    axis = cut_axis(*mask.shape)
    order = [axis] + [a for a in range(3) if a != axis]
    flat = np.transpose(lab, order).ravel()
    seen = flat[flat > 0]
    _, first = np.unique(seen, return_index=True)
    firsts = seen[np.sort(first)]
    remap = np.full(count + 1, -1, dtype=np.int32)
    remap[firsts] = np.arange(len(firsts), dtype=np.int32)
    return remap[lab], count


rng = np.random.default_rng(20261217)
shapes = [(23, 9, 7), (8, 19, 6), (6, 7, 21), (10, 4, 4), (5, 5, 5)]
for shape in shapes:
    for density in (0.2, 0.35):
        values = rng.random(shape, dtype=np.float32)
        values.tofile(path('v.f32'))
        # direction 0: v > t; direction 1: v <= t.
        for direction, t in ((0, np.float32(1 - density)), (1, np.float32(density))):
            mask = values > t if direction == 0 else values <= t
            want, want_count = reference_labels(mask)
            for threads in (1, 2, 7, 16):
                out = run(['label', *shape, repr(float(t)), direction, path('v.f32'), path('l.i32')], threads)
                got = np.fromfile(path('l.i32'), dtype=np.int32).reshape(shape)
                tag = f'label {shape} d={density} dir={direction} threads={threads}'
                check(int(out) == want_count, f'{tag}: count {out.strip()} != {want_count}')
                check(np.array_equal(got, want), f'{tag}: labels differ')

# A body that winds through three slabs and meets itself only in the last, cut along x.
snake = np.zeros((12, 4, 3), dtype=np.float32)
snake[0:12, 0, 0] = 1
snake[0:12, 3, 0] = 1
snake[11, 0:4, 0] = 1
snake.tofile(path('v.f32'))
for threads in (1, 3, 16):
    out = run(['label', 12, 4, 3, 0.5, 0, path('v.f32'), path('l.i32'), threads])
    check(int(out) == 1, f'snake through {threads} slabs: {out.strip()} bodies')

# Combined defect: P = (A^a B^b C^c)^d K on cells whose gate reaches the threshold.
shape = (7, 5, 4)
A = rng.uniform(0.1, 3.0, shape).astype(np.float32)
B = rng.uniform(0.1, 3.0, shape).astype(np.float32)
C = rng.uniform(0.1, 3.0, shape).astype(np.float32)
C[0, 0, :] = 0.0  # a zero C gives 0 even with a negative exponent
gate = rng.uniform(0.0, 1.0, shape).astype(np.float32)
gate[1, 1, 1] = 0.5  # exactly the threshold: computed
gate[2, 2, 2] = np.nan  # never passes
gate[0, 0, :] = 1.0
for name, arr in (('A', A), ('B', B), ('C', C), ('g', gate)):
    arr.tofile(path(name + '.f32'))
f32 = np.float32
for (a, b, c, d, K), inputs in (((1.5, -0.5, -2.0, 0.7, 2.5), 'ABC'), ((1, 1, 1, 1, 1), 'ABC'),
                                ((0.8, 1.2, 5.0, 1.3, 0.1), 'AB'), ((2.0, 1.0, 1.0, 0.5, 3.0), 'A')):
    files = [path(x + '.f32') if x in inputs else '-' for x in 'ABC']
    run(['combined', *shape, 0.5, a, b, c, d, K, path('g.f32'), *files, path('o.f32')])
    got = np.fromfile(path('o.f32'), dtype=np.float32).reshape(shape)
    pa = np.power(A, f32(a)) if 'A' in inputs else f32(1)
    pb = np.power(B, f32(b)) if 'B' in inputs else f32(1)
    base = pb * pa
    if 'C' in inputs:
        with np.errstate(divide='ignore'):
            want = np.power(base * np.power(C, f32(c)), f32(d)) * f32(K)
        want = np.where(C == 0, f32(0), want)
    else:
        want = np.power(base, f32(d)) * f32(K)
    want = np.where(gate >= f32(0.5), want, f32(-1)).astype(np.float32)
    tag = f'combined {(a, b, c, d, K)} {inputs}'
    check(np.allclose(got, want, rtol=2e-6, atol=0), f'{tag}: max diff {np.nanmax(np.abs(got - want))}')
    check(got[2, 2, 2] == -1 and got[1, 1, 1] != -1, f'{tag}: gate edges')
    if 'C' in inputs:
        check(np.all(got[0, 0, :] == 0), f'{tag}: zero C')

# Probabilistic ranking on a graded grid with cast, mould and a hidden cast entity.
shape = (6, 5, 4)
nx, ny, nz = shape
dx = (1 + f32(0.1) * np.arange(nx, dtype=np.float32)).astype(np.float32)
dy = (2 + f32(0.05) * np.arange(ny, dtype=np.float32)).astype(np.float32)
dz = (f32(0.5) + f32(0.2) * np.arange(nz, dtype=np.float32)).astype(np.float32)
# The dump builds nodes by summing sizes, so take the sizes back from those nodes.
def sizes(s):
    nodes = np.concatenate([[f32(0)], np.cumsum(s, dtype=np.float32)]).astype(np.float32)
    return np.diff(nodes).astype(np.float32)
dx, dy, dz = sizes(dx), sizes(dy), sizes(dz)
entity = rng.choice([1, 2, 3], size=shape, p=[0.6, 0.25, 0.15]).astype(np.int32)
values = rng.permutation(np.arange(nx * ny * nz, dtype=np.float32)).reshape(shape) * f32(0.37)
fraction = rng.uniform(0, 1, shape).astype(np.float32)
values.tofile(path('q.f32'))
fraction.tofile(path('fr.f32'))
entity.tofile(path('e.i32'))


def curve(B, g):
    g = f32(g)
    h = f32(1) - g
    pi = f32(3.141592)
    if g > B:
        return np.float32(g + h * np.cos(np.float64(f32(B * pi)) / (2.0 * g)))
    if h == 0:
        return f32(0)
    return np.float32(g - g * np.sin(np.float64(f32((B - g) * pi)) / (2.0 * h)))


for g, inverse in ((0.3, 0), (0.3, 1), (0.0, 0), (1.0, 0), (0.75, 1)):
    out = run(['qsp', *shape, g, inverse, 0.5, path('q.f32'), path('fr.f32'), path('e.i32'), path('o.f32')])
    got = np.fromfile(path('o.f32'), dtype=np.float32).reshape(shape)
    total = f32(0)
    excluded = f32(0)
    cand = []
    for e in (1, 2, 3):
        if e == 2:
            continue
        for k in range(nz):
            for j in range(ny):
                for i in range(nx):
                    if entity[i, j, k] != e or not fraction[i, j, k] >= f32(0.5):
                        continue
                    vol = f32(f32(dy[j] * dx[i]) * dz[k])
                    total = f32(total + vol)
                    if e == 1:
                        cand.append((values[i, j, k], i, j, k, vol))
                    else:
                        excluded = f32(excluded + vol)
    cand.sort(key=lambda c: c[0])
    want = np.full(shape, -1, dtype=np.float32)
    S = f32(0)
    for _, i, j, k, vol in cand:
        S = f32(S + vol)
        B = f32(S / total) if inverse == 0 else f32(f32(1) - f32(f32(S + excluded) / total))
        want[i, j, k] = curve(B, g)
    tag = f'qsp g={g} inverse={inverse}'
    check(np.allclose(got, want, rtol=0, atol=2e-6), f'{tag}: max diff {np.max(np.abs(got - want))}')
    check(not np.any(np.isnan(got)), f'{tag}: NaN in the result')
    tv, ev = (float(x) for x in out.split())
    check(abs(tv - total) <= 1e-5 * total and abs(ev - excluded) <= 1e-5 * max(excluded, 1), f'{tag}: volumes')

# The binary files read back by struct, independently of the readers.
import struct
run(['files', 2, 3, 4, WORK])
with open(path('a.prd'), 'rb') as f:
    b = f.read()
check(len(b) == 16 + 4 * 24 + 12, f'.prd size {len(b)}')
crit, g, inv, cvf = struct.unpack_from('<ifif', b, 0)
check((crit, inv) == (7, 1) and abs(g - 0.25) < 1e-7 and abs(cvf - 0.4) < 1e-7, '.prd header')
cells = struct.unpack_from('<24f', b, 16)
want = [100 * i + 10 * j + k for i in range(2) for j in range(3) for k in range(4)]  # k fastest
check(list(cells) == want, '.prd cell order')
check(all(abs(x - y) < 1e-6 for x, y in zip(struct.unpack_from('<3f', b, 16 + 96), (0.06, 0.7, 0.9))), '.prd tail')


def read_lists(b, layouts):
    """layouts: struct formats of the records after the 80-byte title, one list each."""
    version, = struct.unpack_from('<i', b, 0)
    pos = 4
    lists = []
    for fmt in layouts:
        n, = struct.unpack_from('<i', b, pos)
        pos += 4
        recs = []
        for _ in range(n):
            title = b[pos:pos + 80]
            nums = struct.unpack_from('<' + fmt, b, pos + 80)
            pos += 80 + struct.calcsize('<' + fmt)
            recs.append((title, nums))
        lists.append(recs)
    return version, lists, pos


with open(path('a.mch'), 'rb') as f:
    b = f.read()
version, (hv, ys, el), end = read_lists(b, ['3f', '3f', '3f'])
check(version == 2 and end == len(b), '.mch version and size')
check(len(hv) == 1 and len(ys) == 0 and len(el) == 2, '.mch counts')
check(hv[0][0] == b'h' * 79 + b'\0' and hv[0][1] == (1.0, 2.0, 3.0), '.mch title cut to 79 bytes')
check(el[1][0].rstrip(b'\0') == 'elong\u00e9'.encode() and el[1][1] == (4.0, 5.0, 6.0), '.mch elongation')
with open(path('a.mpf'), 'rb') as f:
    b = f.read()
version, (mls, sdas), end = read_lists(b, ['6f', '2f'])
check(version == 2 and end == len(b), '.mpf version and size')
check(mls[0][0].rstrip(b'\0') == b'mls' and all(abs(x - y) < 1e-7 for x, y in zip(mls[0][1], (2, 0.2, 0.3, 0.5, 0.8, 0.1))),
      '.mpf length scale')
check(sdas[0][1] == (2.0, 0.5), '.mpf SDAS: b before n')

if failures:
    print(f'{len(failures)} failure(s)')
    sys.exit(1)
print('all comparisons agree')
