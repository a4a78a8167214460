#!/usr/bin/env python3
"""AlSi7Mg0.3 (A356) from the delivered aluminium data, through the driver's whole run.

Published values it is held against:
  - liquidus about 615 C (ASM Handbook vol. 2, A356.0: liquidus 615 C): the first phase
    boundary of the Scheil result lies between 610 and 620 C;
  - the Al-Si eutectic at 577 C (J. L. Murray and A. J. McAlister, Bull. Alloy Phase Diagrams
    5 (1984) 74): the boundary where Si (DIAMOND_A4) joins the solidification lies between
    572 and 580 C (the 0.3 % Mg lowers it a little);
  - the liquid's density at the liquidus between 2.35 and 2.45 g/cm3 (liquid Al 2.377 g/cm3 at
    933 K, M. J. Assael et al., J. Phys. Chem. Ref. Data 35 (2006) 285; Al-Si casting alloys
    about 2.39-2.42 g/cm3 near their liquidus, K. C. Mills, Recommended values of
    thermophysical properties for selected commercial alloys, 2002);
  - the latent heat between 380 and 500 J/g (Mills 2002: about 390-430 J/g for A356; the heats
    of fusion of Al, 397 J/g, and Si, 1787 J/g, mixed by mass give about 490 J/g);
  - the table keeps its contract (table_check.py).

Usage: alloy_check.py <driver> <data folder/> <key file> <table_check.py> <work folder>
"""
import os
import shutil
import subprocess
import sys

driver, data, keyfile, table_check, work = sys.argv[1:6]
failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += 0 if ok else 1


shutil.rmtree(work, ignore_errors=True)
result = os.path.join(work, 'result') + '/'
os.makedirs(result)
run = subprocess.run([driver, data, result, 'Aluminium Alloy', 'start=973.15', 'end=773.15', 'step=-1',
                      'Al', '0', 'Si', '7', 'Mg', '0.3'], capture_output=True, text=True, cwd=work, timeout=120,
                     env=dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile))
check(run.returncode == 0 and run.stdout.endswith('runTmxCalc 0\n'), 'the run ends with 0: ' + run.stderr[-300:])

blocks, current = [], None
for line in open(result + 'scheil.out'):
    line = line.strip()
    if line == '[START]':
        current = {}
    elif line == '[END]' and current is not None:
        blocks.append(current)
        current = None
    elif current is not None and '=' in line:
        key, value = line.split('=', 1)
        current.setdefault(key.replace(' ', ''), value.strip())
boundaries = [b for b in blocks if 'T*' in b]
liquidus = float(boundaries[0]['T*']) - 273.15 if boundaries else 0
check(610 <= liquidus <= 620, f'liquidus {liquidus:.1f} C')
eutectic = next((float(b['T*']) - 273.15 for b in boundaries if 'MP[DIAMOND_A4]' in b), 0)
check(572 <= eutectic <= 580, f'Al-Si eutectic {eutectic:.1f} C')

contract = subprocess.run([sys.executable, table_check, result + 'zidoduzu.out', result + 'scheil.out'],
                          capture_output=True, text=True)
check(contract.returncode == 0, 'the table keeps its contract: ' + contract.stdout[-800:])
table = [l.split() for l in open(result + 'zidoduzu.out') if l.strip()]
head, rows = table[0], [[float(v) for v in r] for r in table[1:]]
col = {tag: i for i, tag in enumerate(head)}
at_liquidus = min(rows, key=lambda r: abs(r[0] - (liquidus + 273.15)))
density = at_liquidus[col['D-LIQUID']]
check(2.35 <= density <= 2.45, f'liquid density at the liquidus {density:.4f} g/cm3')
latent = max(r[col['LH-WT']] for r in rows)
check(380 <= latent <= 500, f'latent heat {latent:.1f} J/g')
print(f'viscosity of the liquid at the liquidus {at_liquidus[col["VISC-LIQUID"]] * 1000:.3f} mPa s, '
      f'conductivity of the alloy at 300 C {min(rows, key=lambda r: abs(r[0] - 573.15))[col["TC-TOTAL"]]:.1f} W/(m K)')
sys.exit(1 if failures else 0)
