#!/usr/bin/env python3
"""LINGLD and the sparse solver against numpy.linalg.solve, by residual.

Systems written here with numpy (the engine's code shares nothing with this script) are
solved by tn_thermo_linsolve_probe; each solution's componentwise backward error
    omega = max_i |b - A x|_i / (|A| |x| + |b|)_i
must stay within a small multiple of numpy's own (LAPACK, partial pivoting) on the same
system. The sparse path solves the system with every exact zero of the diagonal set to 5e-8
(the engine's rule): its residual is taken against that matrix, and numpy solves that one
too. Without pivoting, a pivot of 5e-8 can grow entries by about 2e7, so the sparse path is
held to ten digits' worth (omega <= 1e-11) where numpy does better; measured, it stays below
1e-12. Families:
  - random dense systems, 2 to 9 unknowns (LINGLD's dense elimination) and 20, 100, 348 in
    the driving-force mode (dense at any size);
  - random diagonally dominant sparse systems up to 348 unknowns (the sparse path);
  - Newton-shaped systems: site-fraction curvatures RT/y over twelve decades, zero
    diagonals on the site-sum, Gibbs-energy and mass-balance rows (sparse and dense);
  - ill-conditioned systems: Hilbert matrices and rows scaled over 1e-8 .. 1e8.
Usage: linsolve_check.py <probe> <work folder>
"""
import os
import struct
import subprocess
import sys

import numpy as np

probe, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
rng = np.random.default_rng(20240611)
systems = []  # (name, solver, A, b)


def add(name, solver, A, b):
    systems.append((name, solver, np.asarray(A, dtype=float), np.asarray(b, dtype=float)))


def newton_shaped(phases, species, components=3, decades=12.0):
    per = species + 2
    n = phases * per + components
    A = np.zeros((n, n))
    for p in range(phases):
        base = p * per
        total, gibbs = base + species, base + species + 1
        for s in range(species):
            r = base + s
            y = 10.0 ** (-decades * rng.random())
            A[r, r] = 8.31451 * 1000.0 / y
            for t in range(species):
                if t != s:
                    A[r, base + t] = 2000.0 * (rng.random() - 0.5)
            A[r, total] = A[total, r] = 1.0
            A[r, gibbs] = A[gibbs, r] = 1000.0 * (rng.random() - 0.5)
            c = phases * per + s % components
            A[r, c] = -1.0
            A[c, r] = 0.3 * rng.random()
        for c in range(components):
            A[gibbs, phases * per + c] = -rng.random()
    return A, rng.random(n) - 0.5


for n in range(2, 10):
    for k in range(3):
        add(f'dense {n}/{k}', 0, rng.standard_normal((n, n)), rng.standard_normal(n))
for n in (20, 100, 348):
    add(f'dense {n}, driving-force mode', 1, rng.standard_normal((n, n)), rng.standard_normal(n))
for n in (10, 20, 100, 348):
    A = np.where(rng.random((n, n)) < 8.0 / n, rng.standard_normal((n, n)), 0.0)
    A[np.diag_indices(n)] = np.abs(A).sum(axis=1) + 1.0 + rng.random(n)
    b = rng.standard_normal(n)
    add(f'sparse dominant {n}', 0, A, b)
    add(f'sparse dominant {n}, solver', 2, A, b)
for phases, species in ((2, 4), (5, 10), (10, 20), (30, 9)):
    A, b = newton_shaped(phases, species)
    add(f'newton {A.shape[0]}', 0, A, b)
    add(f'newton {A.shape[0]}, driving-force mode', 1, A, b)
for n in (6, 8):
    H = 1.0 / (np.arange(1, n + 1)[:, None] + np.arange(1, n + 1)[None, :] - 1.0)
    add(f'hilbert {n}', 0, H, H @ np.ones(n))
for n in (12, 60):
    A = np.where(rng.random((n, n)) < 0.2, rng.standard_normal((n, n)), 0.0)
    A[np.diag_indices(n)] = np.abs(A).sum(axis=1) + 1.0
    scale = 10.0 ** rng.uniform(-8, 8, n)
    add(f'row-scaled {n}', 0, scale[:, None] * A, scale * rng.standard_normal(n))

path_in, path_out = os.path.join(work, 'systems.bin'), os.path.join(work, 'solutions.bin')
with open(path_in, 'wb') as f:
    for _, solver, A, b in systems:
        n = A.shape[0]
        f.write(struct.pack('<ii', n, solver))
        f.write(np.hstack([A, b[:, None]]).astype('<f8').tobytes())
subprocess.run([probe, path_in, path_out], check=True)
data = open(path_out, 'rb').read()


def omega(A, x, b):
    return (np.abs(b - A @ x) / (np.abs(A) @ np.abs(x) + np.abs(b))).max()


def sparse_path(A, solver):
    return solver == 2 or (solver == 0 and A.shape[0] >= 10)


def solved_matrix(A, solver):
    """The matrix the solver works on: the sparse path fills exact diagonal zeros with 5e-8."""
    if sparse_path(A, solver):
        A = A.copy()
        d = A.diagonal().copy()
        d[d == 0.0] = 5e-8
        A[np.diag_indices(A.shape[0])] = d
    return A


failures = 0
offset = 0
for name, solver, A, b in systems:
    n = A.shape[0]
    status = struct.unpack_from('<i', data, offset)[0]
    x = np.frombuffer(data, dtype='<f8', count=n, offset=offset + 4)
    offset += 4 + 8 * n
    M = solved_matrix(A, solver)
    mine, reference = omega(M, x, b), omega(M, np.linalg.solve(M, b), b)
    bound = 100.0 * max(reference, 1e-16)
    if sparse_path(A, solver):
        bound = max(bound, 1e-11)
    ok = status == 0 and mine <= bound
    print(f'{"ok  " if ok else "FAIL"} {name:40s} status {status}  omega {mine:.2e}  numpy {reference:.2e}')
    failures += not ok
if offset != len(data):
    print('FAIL: the probe wrote', len(data), 'bytes, expected', offset)
    failures += 1
print(f'{len(systems) - failures} of {len(systems)} systems within bounds')
sys.exit(1 if failures else 0)
