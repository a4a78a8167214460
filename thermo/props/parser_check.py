#!/usr/bin/env python3
"""The property-function parser against sympy.

Each expression of the table, written as the property databases write them, is parsed by
the engine (through its probe program) and by sympy; the eight coefficients of
T**-3, T**-2, T**-1, 1, T, T**2, T**3 and T*ln(T) must agree. Functions defined earlier are
substituted by sympy before the expansion, as the engine adds their coefficients.
"""
import math
import subprocess
import sys
import tempfile

import sympy

T = sympy.Symbol("T", positive=True)

# (key, expression); FUN keys may be referenced by later expressions.
CASES = [
    ("FUN GV0", "+1.0E-5+2.5E-9*T+3.1E-13*T**2"),
    ("FUN GK", "2.37E+02-2.5E-02*T-1.2E+03*T**(-1)"),
    ("FUN GLN", "-11.2+0.3*T*LN(T)+4.0E+05*T**(-2)-7.7E+07*T**(-3)+1.5E-9*T**3"),
    ("PAR M_V(FCC_A1,AL:VA;0)", "+9.8E-6+1.2E-10*T-GV0"),
    # The data write the own terms first and the functions after them: a later own term of
    # a kind replaces what a function put there, which sympy would add.
    ("PAR M_V(LIQUID,AL;0)", "1.5E-3*T**2+2*GV0"),
    ("PAR TH_COND(FCC_A1,AL,SI:VA;1)", "4.5E-4*T*LN(T)-GK+3*GLN"),
    ("PAR TH_COND(LIQUID,AL,SI;0)", "-2.5E+01+0.5*GK-GLN"),
    ("PAR A(LIQUID,AL;0)", "1.38E-04"),
    ("PAR Q(LIQUID,AL;0)", "+1.64E+04-T+T**2"),
    ("PAR POISSONS_RATIO(FCC_A1,AL:VA;0)", "0.345+3.3E-05*T-2.5E-8*T**2+1.1E-11*T**3"),
]


def sympy_coefficients(expression, functions):
    text = expression.replace("LN(", "log(")
    expr = sympy.sympify(text, locals={"T": T, **functions})
    expr = sympy.expand(expr)
    tlog = expr.coeff(T * sympy.log(T))
    rest = sympy.expand(expr - tlog * T * sympy.log(T))
    poly = sympy.Poly(sympy.expand(rest * T**3), T)  # shift so every power is >= 0
    out = []
    for power in (-3, -2, -1, 0, 1, 2, 3):
        out.append(float(poly.coeff_monomial(T ** (power + 3))))
    out.append(float(tlog))
    return expr, out


def main():
    probe = sys.argv[1]
    functions = {}
    expected = {}
    text = ""
    for statement, expression in CASES:
        kind, key = statement.split(" ", 1)
        text += f"{kind} {key} 298.15 {expression}; 6000 N !\n"
        expr, coeffs = sympy_coefficients(expression, functions)
        expected[key] = coeffs
        if kind == "FUN":
            functions[key] = expr
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        path = f.name
    out = subprocess.run([probe, path, "AL", "SI"], capture_output=True, text=True, check=True).stdout
    got = {}
    for line in out.splitlines():
        parts = line.split()
        got[parts[0]] = [float(v) for v in parts[1:]]
    failures = 0
    for key, coeffs in expected.items():
        if key not in got:
            print(f"{key}: not registered by the engine")
            failures += 1
            continue
        for slot, (a, b) in enumerate(zip(got[key], coeffs)):
            if not math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-300):
                print(f"{key} slot {slot}: engine {a!r}, sympy {b!r}")
                failures += 1
    print(f"{len(expected)} expressions, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
