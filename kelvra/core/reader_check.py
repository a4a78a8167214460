#!/usr/bin/env python3
"""The result reader's solidus and liquidus against closed forms, on tables made here.

Lever rule: a binary with straight liquidus and solidus lines from the solvent's melting
point Tm (slopes -m and -m/k): an alloy of C0 has its liquidus at Tm - m C0 and its solidus at
Tm - m C0 / k; between them the liquid's weight fraction is (C0 - k C_L) / ((1 - k) C_L) with
C_L = (Tm - T) / m, so the fraction f is reached at C_L = C0 / (f (1 - k) + k).

Scheil: C_L = C0 (1 - f_S)^(k - 1), so the liquid fraction f is reached at
C_L = C0 f^(k - 1), the liquidus again at Tm - m C0; with no eutectic the fraction falls
below 0.01 within the table.

The reader puts the solidus at the liquid fraction 0.01 and the liquidus at 0.99, both by a
spline through the table's points, or at a table point when a neighbour is already past the
fraction: each must lie between the closed forms its rule allows (below), within a
twentieth of the table's step. Tables run downwards in kelvin, as the engine writes them, the
fraction at and above the liquidus 1 - 1e-10 (ten digits), below 0.01 down to 1e-9 of
residual liquid.

Usage: reader_check.py <tn_kelvra_readtable> <work folder>
"""
import os
import subprocess
import sys

tool, work = sys.argv[1:3]
os.makedirs(work, exist_ok=True)
failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += 0 if ok else 1


def table(name, fraction, start, end, step):
    path = os.path.join(work, name)
    with open(path, 'w') as f:
        f.write('T(K) WT-LIQUID D-TOTAL\n')
        t = start
        while t >= end - 1e-9:
            f.write(f'{t + 273.15:.10g} {fraction(t):.10g} 2.5\n')
            t -= step
    out = subprocess.run([tool, path], capture_output=True, text=True, check=True).stdout
    curves = {}
    for line in out.splitlines():
        kind = int(line.split()[0])
        points = [tuple(map(float, p.split(':'))) for p in line.split(']', 1)[1].split()]
        curves[kind] = points
    return curves


SOLIDUS, LIQUIDUS = 30, 31


def bracket(curves, kind, low, high, what):
    got = curves.get(kind, [(None, None)])[0][0]
    check(got is not None and low <= got <= high, f'{what}: {got} within [{low:.4f}, {high:.4f}]')


# Lever rule. The solidus rule takes the point below the first liquid when that liquid is
# under 0.01, so the solidus lies between a step below T(f=0) and T(f=0.01). The liquidus
# spline runs over the kink at T_L (f = 1 above it) and can overshoot it by up to the step
# (the spline's x is linear in its parameter, so it never leaves the segment): it lies
# between T(f=0.99) and T_L plus a step.
Tm, m, C0 = 660.0, 6.6, 7.0
for k in (0.13, 0.3, 0.6):
    for step in (2.0, 1.0, 0.5):
        liquidus, solidus = Tm - m * C0, Tm - m * C0 / k
        tol = 0.05 * step

        def lever(t):
            if t >= liquidus:
                return 1 - 1e-10
            if t <= solidus:
                return 1e-9
            cl = (Tm - t) / m
            return (C0 - k * cl) / ((1 - k) * cl)

        def at(f):
            return Tm - m * C0 / (f * (1 - k) + k)

        c = table(f'lever_{k}_{step}.out', lever, Tm - 20 + 0.37, solidus - 30, step)
        what = f'lever rule k={k} step {step}'
        bracket(c, SOLIDUS, solidus - step - tol, at(0.01) + tol, what + ': solidus')
        bracket(c, LIQUIDUS, at(0.99) - tol, liquidus + step, what + ': liquidus')

# Scheil with a eutectic where the liquid fraction has fallen to 0.05: the rest freezes at
# T_E, so the solidus (fraction 0.01) lies within a step below T_E, the liquidus as above.
Tm, m, C0, fE = 660.0, 3.0, 2.0, 0.05
for k in (0.3, 0.6, 0.8):
    for step in (2.0, 1.0, 0.5):
        liquidus, eutectic = Tm - m * C0, Tm - m * C0 * fE ** (k - 1)
        tol = 0.05 * step

        def scheil(t):
            if t >= liquidus:
                return 1 - 1e-10
            if t < eutectic:
                return 1e-9
            return ((Tm - t) / m / C0) ** (1 / (k - 1))

        c = table(f'scheil_{k}_{step}.out', scheil, Tm - 3 + 0.37, eutectic - 30, step)
        what = f'Scheil k={k} step {step}'
        bracket(c, SOLIDUS, eutectic - step - tol, eutectic + tol, what + ': solidus')
        bracket(c, LIQUIDUS, Tm - m * C0 * 0.99 ** (k - 1) - tol, liquidus + step, what + ': liquidus')

sys.exit(1 if failures else 0)
