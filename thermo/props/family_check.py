#!/usr/bin/env python3
"""The post-processing of an alloy family through a whole driver run.

The ideal Cu-Ni lens, its solid phase named GAMMA, serves as the database of a nickel
superalloy. The run solidifies by Scheil, re-runs the matrix in the solid state, extends the
result below the Scheil end with "T&" blocks down to 1123.15 K, recomputes the heat
capacities and ends in the property table:
  - runTmxCalc returns 0 and reports the family stage (50 %);
  - modscheil.out, summarya.out, summaryb.out, modscheilb.out, modscheil.out4 and
    modscheil.out5 exist; scheil_out.mec is identical to modscheil.out5;
  - modscheil.out4 ends with "T&" blocks that step down through 1123.15 K (the frozen
    cooling of the stepping follows), each with no liquid; every "HM " line of modscheil.out5 is followed by exactly one "CpM = " line;
  - zidoduzu.in names the family and the phases; the table keeps its contract and its last
    lines run down to the last solid-state block.

Usage: family_check.py <driver> <CUNI.txt> <thermo-cipher> <key file> <property data> <table_check.py> <work>
"""
import os
import re
import shutil
import subprocess
import sys

from runcheck import check, work_folders
import runcheck

driver, cuni, cipher, keyfile, property_data, table_check, work = sys.argv[1:8]
# The database's header tag (CUNI) must stand in its folder's path.
data, result = work_folders(work, 'CUNI')
env = dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile)
plain = os.path.join(work, 'GAMMA.txt')
open(plain, 'w').write(open(cuni).read().replace('FCC_A1', 'GAMMA'))
subprocess.run([cipher, 'enc', plain, data + 'dbs/thermo/nis.db'], check=True, env=env)
shutil.copytree(os.path.join(property_data, 'dbs/property'), data + 'dbs/property')
shutil.copytree(os.path.join(property_data, 'inits'), data + 'inits')

run = subprocess.run([driver, data, result, 'Nickel Based Superalloy', 'start=1750', 'end=1300', 'step=-5',
                      'Ni', '0', 'Cu', '30'], capture_output=True, text=True, env=env, cwd=work, timeout=120)
check(run.returncode == 0 and run.stdout.endswith('runTmxCalc 0\n') and 'progress 50 3\n' in run.stdout,
      'the family run ends with 0: ' + run.stdout[-500:] + run.stderr[-500:])
for name in ('modscheil.out', 'summarya.out', 'summaryb.out', 'modscheilb.out', 'modscheil.out4', 'modscheil.out5'):
    check(os.path.exists(result + name), name + ' written')


def read(name):
    return open(result + name).read() if os.path.exists(result + name) else ''


out5 = read('modscheil.out5')
check(out5 != '' and read('scheil_out.mec') == out5, 'scheil_out.mec is identical to modscheil.out5')
out4 = read('modscheil.out4').splitlines()
solid = [l for l in out4 if l.startswith('T&')]
last = float(solid[-1].split('=')[1]) if solid else 0
temps = [float(l.split('=')[1]) for l in solid]
check(len(solid) > 10 and any(abs(t - 1123.15) < 1e-6 for t in temps) and temps == sorted(temps, reverse=True),
      f'{len(solid)} solid-state blocks through 1123.15 K (then the frozen cooling to {last} K)')
first = out4.index(solid[0]) if solid else 0
check(all('MP[LIQUID]=0.0' in out4[i + 1:i + 8] for i, l in enumerate(out4) if l.startswith('T&')),
      'every solid-state block has no liquid')
lines5 = out5.splitlines()
hm = [i for i, l in enumerate(lines5) if l.startswith('HM ')]
check(hm and all(lines5[i + 1].startswith('CpM = ') for i in hm) and
      sum(l.startswith('CpM') for l in lines5) == len(hm), 'one new heat capacity after every HM line')
cps = [float(lines5[i + 1].split('=')[1]) for i in hm]
check(sum(c > 0 for c in cps) > len(cps) // 2, 'the heat capacities are positive where computed')
zin = read('zidoduzu.in')
check(zin.startswith('Screen temperature unit = C\nCalculation type = 1\nType = Nickel Based Superalloy\n')
      and re.search(r'^Phases = LIQUID GAMMA$', zin, re.M) is not None, 'zidoduzu.in from modscheil.out5')
contract = subprocess.run([sys.executable, table_check, result + 'zidoduzu.out', result + 'modscheil.out'],
                          capture_output=True, text=True)
check(contract.returncode == 0, 'the table keeps its contract: ' + contract.stdout[-1500:])
table = read('zidoduzu.out').splitlines()
check(len(table) > 20 and abs(float(table[-1].split()[0]) - last) < 1e-6,
      f'the table runs down to the last solid-state block ({table[-1].split()[0] if table else None})')
sys.exit(1 if runcheck.failures else 0)
