#!/usr/bin/env python3
"""Aluminium casting alloys from the delivered aluminium data, through the driver's whole run.

AlSi7Mg0.3 (A356) is held against:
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

AlCu4 against the Al-Cu diagram (J. L. Murray, Int. Met. Rev. 30 (1985) 211): the liquidus
about 650 C (between 644 and 656 C) and the eutectic L -> (Al) + Al2Cu at 548.2 C, where
ALCU_THETA joins (between 544 and 552 C). AlFe1 against the Al-Fe diagram (U. R. Kattner,
in T. B. Massalski (ed.), Binary Alloy Phase Diagrams, 2nd ed., ASM 1990): the eutectic
L -> (Al) + Al13Fe4 at 655 C, where AL13FE4 joins (between 650 and 658 C). Both tables keep
their contract, and in every table line the density times the molar volume is the alloy's
mean molar mass (a phase that forms without a molar volume would break it). Their eutectic
liquids are printed (Al-Cu: about 33 wt% Cu as the diagram is drawn; no assessed composition of
either was at hand to hold them to).

Al-10Si against the Al-Si diagram of Murray and McAlister (1984): its Scheil path ends on the
eutectic at 577 C (within 5 K); the eutectic liquid is printed beside their 12.2 +- 0.1 at. % Si
(12.64 wt%): the data give 12.50 wt%, outside the 0.1 wt% (data/thermo/README.md).

Al-Zn against J. L. Murray, The Al-Zn (aluminum-zinc) system, Bull. Alloy Phase Diagrams 4
(1983) 55-73: the eutectic L -> (Al) + (Zn) at 381 C with the liquid at 88.7 at. % Zn (95.0 wt%),
read where HCP_A3 joins the Scheil path of Al-90Zn, and the monotectoid (Al)' -> (Al) + (Zn) at
277 C, where HCP_A3 appears in a stepping of Al-40Zn through the fcc miscibility gap; each within
5 K. The eutectic liquid's zinc is printed beside the published 95.0 wt%: the data give 94.84,
outside the 0.1 wt% the other reactions are held to (data/thermo/README.md).

Through kelvra as the material property module runs it (a material file, its table and Scheil
result), against the melting ranges of the handbooks: AlSi12 (EN AC-44100, LM6: 567-579 C,
Table A.3 of the BS EN / ANSI cast alloy designations as printed at hssco.ru, "principal alloy
designations, cast products") with its liquidus within 5 K of 579 C and its Scheil end within the
range; 319.0 (Al-6Si-3.5Cu, its Fe, Mn and Zn left out: Mn is not in the data) with its liquidus
between the 600 C of makeitfrom.com (319.0 cast aluminium) and the 615 C of LM4 in Table A.3,
within 5 K, its Scheil end between their solidus figures (504 and 540 C) within 5 K, and its
latent heat within 15 % of makeitfrom's 480 J/g.

Usage: alloy_check.py <driver> <data folder/> <key file> <table_check.py> <work folder> [<kelvra>]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvrarun  # noqa: E402

driver, data, keyfile, table_check, work = sys.argv[1:6]
kelvra = sys.argv[6] if len(sys.argv) > 6 else None
failures = 0
MASS = {'Al': 26.98154, 'Si': 28.0855, 'Mg': 24.305, 'Cu': 63.546, 'Fe': 55.847, 'Zn': 65.39}


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += 0 if ok else 1


def engine(name, composition, options):
    result = os.path.join(work, name, 'result') + '/'
    os.makedirs(result)
    run = subprocess.run([driver, data, result, 'Aluminium Alloy'] + options + ['Al', '0'] + composition,
                         capture_output=True, text=True, cwd=os.path.join(work, name), timeout=120,
                         env=dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile))
    check(run.returncode == 0 and run.stdout.endswith('runTmxCalc 0\n'), f'{name}: the run ends with 0: ' + run.stderr[-300:])
    return result


def run(name, composition, end, start=973.15, identity=True):
    """Runs one alloy to its property table; returns the Scheil blocks with a phase boundary
    (T* blocks) and the table's columns and rows."""
    result = engine(name, composition, [f'start={start}', f'end={end}', 'step=-1'])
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
    contract = subprocess.run([sys.executable, table_check, result + 'zidoduzu.out', result + 'scheil.out'],
                              capture_output=True, text=True)
    check(contract.returncode == 0, f'{name}: the table keeps its contract: ' + contract.stdout[-800:])
    table = [l.split() for l in open(result + 'zidoduzu.out') if l.strip()]
    col, rows = {tag: i for i, tag in enumerate(table[0])}, [[float(v) for v in r] for r in table[1:]]
    # Density times molar volume is the alloy's mean molar mass only when every phase that
    # forms has a molar volume (a phase without one drops out of both mixtures).
    weights = dict(zip(composition[::2], map(float, composition[1::2])))
    weights['Al'] = 100 - sum(weights.values())
    molar_mass = 100 / sum(w / MASS[e] for e, w in weights.items())
    worst = max(abs(r[col['D-TOTAL']] * r[col['MV-TOTAL']] / molar_mass - 1) for r in rows)
    check(worst < 2e-4 or not identity, f'{name}: density times molar volume is the molar mass {molar_mass:.3f} g/mol '
                        f'(largest deviation {worst:.1e}{"" if identity else ", not held for this alloy"})')
    return [b for b in blocks if 'T*' in b], col, rows


def joins(boundaries, phase):
    """Celsius temperature of the first phase boundary at which the phase takes part."""
    return next((float(b['T*']) - 273.15 for b in boundaries if f'MP[{phase}]' in b), 0)


def liquid_at(boundaries, celsius, element):
    """The liquid's wt% of the element at a reaction (its blocks lie within 0.05 K), or None."""
    return next((100 * float(b[f'W[LIQUID:{element}]']) for b in boundaries
                 if f'W[LIQUID:{element}]' in b and abs(float(b['T*']) - 273.15 - celsius) < 0.05), None)


shutil.rmtree(work, ignore_errors=True)
boundaries, col, rows = run('AlSi7Mg0.3', ['Si', '7', 'Mg', '0.3'], 773.15)
liquidus = float(boundaries[0]['T*']) - 273.15 if boundaries else 0
check(610 <= liquidus <= 620, f'AlSi7Mg0.3: liquidus {liquidus:.1f} C')
eutectic = joins(boundaries, 'DIAMOND_A4')
check(572 <= eutectic <= 580, f'AlSi7Mg0.3: Al-Si eutectic {eutectic:.1f} C')
at_liquidus = min(rows, key=lambda r: abs(r[0] - (liquidus + 273.15)))
density = at_liquidus[col['D-LIQUID']]
check(2.35 <= density <= 2.45, f'AlSi7Mg0.3: liquid density at the liquidus {density:.4f} g/cm3')
latent = max(r[col['LH-WT']] for r in rows)
check(380 <= latent <= 500, f'AlSi7Mg0.3: latent heat {latent:.1f} J/g')
print(f'AlSi7Mg0.3: viscosity of the liquid at the liquidus {at_liquidus[col["VISC-LIQUID"]]:.3f} mPa s, '
      f'conductivity of the alloy at 300 C {min(rows, key=lambda r: abs(r[0] - 573.15))[col["TC-TOTAL"]]:.1f} W/(m K)')

# The binary Al-Si eutectic, where a hypoeutectic alloy's Scheil path ends: 577 C (Murray and
# McAlister 1984), within 5 K. The eutectic liquid is printed beside their 12.2 +- 0.1 at. % Si
# (12.64 +- 0.10 wt%): the data give 12.50 wt%, 0.14 off, outside the 0.1 wt% the other
# reactions are held to (data/thermo/README.md).
boundaries, col, rows = run('AlSi10', ['Si', '10'], 773.15)
eutectic = joins(boundaries, 'DIAMOND_A4')
check(abs(eutectic - 577) <= 5, f'AlSi10: Al-Si eutectic {eutectic:.1f} C (577 C)')
silicon = liquid_at(boundaries, eutectic, 'Si')
check(silicon is not None, 'AlSi10: the eutectic liquid has a composition')
print(f'AlSi10: the eutectic liquid {silicon or 0:.2f} wt% Si (published 12.64)')

boundaries, col, rows = run('AlCu4', ['Cu', '4'], 773.15)
liquidus = float(boundaries[0]['T*']) - 273.15 if boundaries else 0
check(644 <= liquidus <= 656, f'AlCu4: liquidus {liquidus:.1f} C')
eutectic = joins(boundaries, 'ALCU_THETA')
check(544 <= eutectic <= 552, f'AlCu4: Al-Cu eutectic {eutectic:.1f} C')
copper = liquid_at(boundaries, eutectic, 'Cu')
print(f'AlCu4: the eutectic liquid {copper or 0:.2f} wt% Cu (about 33 in the drawn diagrams)')

boundaries, col, rows = run('AlFe1', ['Fe', '1'], 873.15)
eutectic = joins(boundaries, 'AL13FE4')
check(650 <= eutectic <= 658, f'AlFe1: Al-Fe eutectic {eutectic:.1f} C')
print(f'AlFe1: the eutectic liquid {liquid_at(boundaries, eutectic, "Fe") or 0:.2f} wt% Fe')

# Al-90Zn's Scheil solid holds from 2 to 50 at. % Zn, and the property job weighs the solid's
# molar mass at the composition of its last layer, so its density and molar volume disagree by
# up to 4E-4 of the molar mass: the identity is not held here.
boundaries, col, rows = run('AlZn90', ['Zn', '90'], 573.15, start=773.15, identity=False)
eutectic = joins(boundaries, 'HCP_A3')
check(abs(eutectic - 381) <= 5, f'AlZn90: Al-Zn eutectic {eutectic:.1f} C (381 C)')
# The eutectic is written as two blocks 0.01 K apart: the liquid's is the one before HCP_A3's.
last = max((b for b in boundaries if 'W[LIQUID:Zn]' in b and float(b['T*']) - 273.15 < eutectic + 0.05),
           key=lambda b: -float(b['T*']), default={})
print(f'AlZn90: the eutectic liquid {100 * float(last.get("W[LIQUID:Zn]", 0)):.2f} wt% Zn (published 95.0)')
result = engine('AlZn40', ['Zn', '40'], ['calc=1', 'start=570', 'end=530', 'step=-1'])
bounds = [(l.split('[')[1].split(']')[0].replace(' ', ''), float(l.split('=')[1]) - 273.15)
          for l in open(result + 'phase_bound.out') if l.startswith('T_ph_bound[')]
monotectoid = next((t for label, t in bounds if label == '+HCP_A3'), 0)
check(abs(monotectoid - 277) <= 5, f'AlZn40: Al-Zn monotectoid {monotectoid:.1f} C (277 C)')

# The element numbers of the material file's table: Al 0, Cu 4, Si 12.
ELEMENT = {'Al': 0, 'Cu': 4, 'Si': 12}


def kelvra_run(name, composition):
    """Writes the material file as the module does (Aluminium Alloy, its default range), runs
    kelvra on it and returns the liquidus, the Scheil end (C) and the latent heat (J/g)."""
    base = 100 - sum(v for _, v in composition)
    failure, result, col, rows = kelvrarun.run(
        kelvra, dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile, TARNOVALIS_THERMO_DATA=data), table_check,
        os.path.join(work, name), name, 0, [(ELEMENT[e], e == 'Al', v) for e, v in [('Al', base)] + composition],
        973.15, 673.15, 'graphiteType="-1"')
    check(failure is None, failure or '')
    if failure:
        return 0, 0, 0
    liquid = [r for r in rows if r[col['WT-LIQUID']] > 1e-6]
    liquidus = max((r[0] for r in rows if r[col['WT-LIQUID']] < 1 - 1e-6), default=273.15) - 273.15
    end = min(r[0] for r in liquid) - 273.15 if liquid else 0
    latent = max(r[col['LH-WT']] for r in rows)
    print(f'{name}: liquidus {liquidus:.1f} C, Scheil end {end:.1f} C, latent heat {latent:.1f} J/g')
    return liquidus, end, latent


if kelvra:
    liquidus, end, latent = kelvra_run('AlSi12', [('Si', 12)])
    check(abs(liquidus - 579) <= 5, f'AlSi12: liquidus {liquidus:.1f} C (579 C)')
    check(567 - 5 <= end <= 579, f'AlSi12: Scheil end {end:.1f} C (melting range 567-579 C)')
    liquidus, end, latent = kelvra_run('Al319', [('Si', 6), ('Cu', 3.5)])
    check(600 - 5 <= liquidus <= 615 + 5, f'319.0: liquidus {liquidus:.1f} C (600-615 C)')
    check(504 - 5 <= end <= 540 + 5, f'319.0: Scheil end {end:.1f} C (solidus 504-540 C)')
    check(abs(latent - 480) <= 0.15 * 480, f'319.0: latent heat {latent:.1f} J/g (480)')
sys.exit(1 if failures else 0)
