#!/usr/bin/env python3
"""T0, critical driving force and stacking-fault energy through whole driver runs.

On the ideal Cu-Ni fixture, where G(LIQUID) - G(FCC_A1) = x_Cu (13000 - 9.6 T) +
x_Ni (17500 - 10.1 T) exactly (both phases mix ideally), the closed forms are
  dG = 15250 - 9.85 T and dH = 15250 J/mol at x_Ni = 0.5, so T0 = 15250 / 9.85 K;
  type 8 with dG - (a + b T): T0 = (15250 - a) / (9.85 + b);
  type 7: SFE = 2 (10 - 0.032 dG), 20 where dG = 0 (a point placed exactly at T0).
Checks the console lines, temp/dg.out of the result folder (with the T0 point listed once in
its place) and the refusal of a listing that would never end. On the Au-Ni fixture of two identical phases dG
is 0 at every temperature: the secant's slope is 0, and the search gives up as at the lower
bound (T0 = 300.00, no T0 point in the listing).

Usage: t0_check.py <driver> <fixture folder> <key file> <work folder>
"""
import os
import shutil
import subprocess
import sys

from runcheck import check, work_folders
import runcheck

driver, fixtures, keyfile, work = sys.argv[1:5]
data, result = work_folders(work, 'CUNI')
os.makedirs(os.path.join(work, 'inits'))
shutil.copy(os.path.join(fixtures, 'CUNI.db'), data + 'dbs/thermo/Al.db')
gap = os.path.join(work, 'REGGAP') + '/'
os.makedirs(gap + 'dbs/thermo')
shutil.copy(os.path.join(fixtures, 'REGGAP.db'), gap + 'dbs/thermo/Al.db')
env = dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile)


def drive(calc, start, end, step, folder=data, phases='LIQUID,FCC_A1', elements=('Cu', 'Ni')):
    run = subprocess.run([driver, folder, result, 'Aluminium Alloy', f'calc={calc}', f'start={start}', f'end={end}',
                          f'step={step}', 'weight=0', f'phases={phases}', elements[0], '0', elements[1], '50'],
                         capture_output=True, text=True, env=env, cwd=work, timeout=60)
    # Beside the other result files, never in the working folder.
    listing = os.path.join(result, 'temp/dg.out')
    dg = open(listing).read() if os.path.exists(listing) else ''
    if os.path.exists(listing):
        os.remove(listing)
    return run, dg


def close(a, b, tol):
    return abs(a - b) <= tol


T0 = 15250 / 9.85
run, dg = drive(6, 1600, 1500, -20)
lines = dg.splitlines()
check(run.returncode == 0 and run.stdout.endswith('runTmxCalc 0\n'), 'type 6 runs: ' + run.stdout[-300:] + run.stderr)
check(len(lines) >= 3 and lines[0].startswith('T0 = ') and close(float(lines[0][5:]), T0, 0.01)
      and lines[1].strip() == 'LIQUID' and lines[2].strip() == 'FCC_A1', f'T0 = {T0:.2f} K in dg.out: {lines[:3]}')
rows = [[float(v) for v in l.split()] for l in lines[3:]]
temps = [r[0] for r in rows]
expected = [1600, 1580, 1560, round(T0, 2), 1540, 1520, 1500]
check([round(t, 2) for t in temps] == expected, f'the T0 point listed once in its place: {temps}')
molar = rows[0][3] / rows[0][4] if rows else 0
mean = (63.546 + 58.6934) / 2
check(all(close(r[1], 15250 - 9.85 * r[0], 0.1) and close(r[3], 15250, 0.1) and close(r[2], r[1] / mean, 0.06)
          for r in rows) and close(molar, mean, 0.05),
      f'dG = 15250 - 9.85 T, dH = 15250, per mass by the mean molar mass {molar:.3f}')
check(f'T0 = {T0:<7.2f}\nLIQUID' in run.stdout and '1600.00 -510.0 \n' in run.stdout, 'the console lines')

# A T0 above the start is listed first; below the last regular point, not at all.
run, dg = drive(6, 1540, 1500, -20)
temps = [round(float(l.split()[0]), 2) for l in dg.splitlines()[3:]]
check(temps == [round(T0, 2), 1540, 1520, 1500], f'a T0 above tempStart comes first: {temps}')
run, dg = drive(6, 1600, 1550, -30)
temps = [round(float(l.split()[0]), 2) for l in dg.splitlines()[3:]]
check(temps == [1600, 1570], f'a T0 below the last point above tempEnd is not listed: {temps}')

for a, b in ((0, 0), (1000, -0.5)):
    with open(os.path.join(work, 'inits/ms_factor.in'), 'w') as f:
        f.write(f'{a} {b}\n')
    run, dg = drive(8, 1600, 1500, -20)
    t0 = float(dg.splitlines()[0][5:]) if dg else 0
    check(close(t0, (15250 - a) / (9.85 + b), 0.01), f'type 8 with a = {a}, b = {b}: T0 {t0}')
os.remove(os.path.join(work, 'inits/ms_factor.in'))
run, dg = drive(8, 1600, 1500, -20)
check(run.returncode == 1 and run.stdout.endswith("Couldn't open ms_factor.in\n"), 'type 8 without ms_factor.in ends with 1')

run, dg = drive(7, 1600, 1500, -25)
rows = [[float(v) for v in l.split()] for l in dg.splitlines()]
check(len(rows) == 5 and all(close(r[1], 2 * (10 - 0.032 * (15250 - 9.85 * r[0])), 0.06) for r in rows),
      f'type 7: SFE = 2 (10 - 0.032 dG) at every point: {rows}')
check(', dg = ' in run.stdout and 'sfe = ' in run.stdout, 'type 7 console lines')
run, dg = drive(7, repr(T0), 1500, -25)
first = dg.splitlines()[0].split() if dg else []
check(first == [f'{T0:.2f}', '20.0'] and f'T = {T0:<6.2f}, dg = ' in run.stdout and 'sfe = 20.0\n' in run.stdout,
      f'type 7 at T0 itself: SFE 20.0: {first}')

run, dg = drive(6, 1600, 1500, -50, gap, 'FCC_A1,FCC_B1', ('Au', 'Ni'))
lines = dg.splitlines()
temps = [round(float(l.split()[0]), 2) for l in lines[3:]]
# Given up at the first slope, before any search line.
check(run.returncode == 0 and lines[:1] == ['T0 = 300.00    '] and 'T0 = 300.00 \nFCC_A1' in run.stdout
      and ' DG = ' not in run.stdout and temps == [1600, 1550, 1500],
      f'a zero slope ends the search as at the bound: {lines[:1]} {temps}')

run, dg = drive(6, 1500, 1600, 20)
check('runTmxCalc -2' in run.stdout and 'needs a negative temperature step' in run.stderr,
      'a rising listing is refused: ' + run.stderr)

sys.exit(1 if runcheck.failures else 0)
