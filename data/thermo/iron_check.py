#!/usr/bin/env python3
"""The delivered iron-carbon data (ci.db, gs.db) against the published Fe-C diagram, and iron
alloys through the console driver kelvra as the material property module runs it.

Invariant reactions, through the engine's exports (tn_thermo_driver), each against
J. Chipman, Thermodynamics and phase diagram of the Fe-C system, Metall. Trans. 3 (1972)
55-64 (the diagram of the ASM Metals Handbook), within 5 K and 0.1 wt% (REACTIONS below
holds each published value beside the phases it is read from). Alloys through kelvra (a
material file, its table and Scheil result read as the module reads them): each run ends
with 0, its table keeps its contract (table_check.py), and its values stand against the
figures named in ALLOYS.

The delivered text dbs/thermo/FeC.txt is the one make_thermo_text.py writes from its
parameter lists (a hand edit of the text would leave the cited lists behind).

Usage: iron_check.py <tn_thermo_driver> <kelvra> <data folder/> <key file> <table_check.py> <work folder>
                     <data/thermo source folder>
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvrarun  # noqa: E402

driver, kelvra, data, keyfile, table_check, work, source = sys.argv[1:8]
failures = 0
env = dict(os.environ, TARNOVALIS_THERMO_CONFIG=keyfile, TARNOVALIS_THERMO_DATA=data)


def check(ok, what):
    global failures
    print(('ok   ' if ok else 'FAIL ') + what)
    failures += 0 if ok else 1


def blocks(path):
    """[START]..[END] blocks: key -> value, 'kind' the T line's mark (T, T*, T$)."""
    out, current = [], None
    for line in open(path):
        line = line.strip()
        if line == '[START]':
            current = {}
        elif line == '[END]':
            if current is not None:
                out.append(current)
            current = None
        elif current is not None and '=' in line:
            key, value = (s.strip() for s in line.split('=', 1))
            key = key.replace(' ', '')
            if key in ('T', 'T*', 'T$'):
                current['kind'], key = key, 'T'
            try:
                current[key] = float(value)
            except ValueError:
                pass
    return out


def engine(name, options, carbon):
    result = os.path.join(work, name) + '/'
    os.makedirs(result)
    run = subprocess.run([driver, data, result, 'General Steel'] + [f'{k}={v}' for k, v in options.items()] +
                         ['Fe', '0', 'C', str(carbon)], capture_output=True, text=True, timeout=120, env=env)
    check(run.returncode == 0 and run.stdout.endswith('runTmxCalc 0\n') and 'no equilibrium' not in run.stderr,
          f'{name}: the calculation ends with 0 and every point has its equilibrium: ' + run.stderr[-300:])
    return result


def meeting(bs, phases):
    """The first temperature of the starred blocks (a three-phase reaction is listed as two
    blocks, 0.01 K apart in a Scheil result) at which every phase of the reaction is listed: T
    in C and each phase's carbon, wt%."""
    for b in bs:
        if b.get('kind') != 'T*':
            continue
        same = [o for o in bs if o.get('kind') == 'T*' and abs(o['T'] - b['T']) < 0.02]
        listed = {p for o in same for p in phases if f'MP[{p}]' in o}
        if len(listed) < len(phases):
            continue
        carbon = {p: 100 * o[f'W[{p}:C]'] for o in same for p in phases if f'W[{p}:C]' in o}
        return b['T'] - 273.15, carbon
    return None, {}


# name, calculation (Scheil 3 or stepping 1), phases, carbon wt%, range K, reaction's phases,
# published temperature C, published carbon wt% per phase
REACTIONS = [
    ('stable eutectic L -> austenite + graphite', 3, 'LIQUID,AUSTENITE,FERRITE,GRAPHITE', 3.0, (1700, 1300),
     ('LIQUID', 'AUSTENITE', 'GRAPHITE'), 1153, {'LIQUID': 4.26, 'AUSTENITE': 2.08}),
    ('metastable eutectic L -> austenite + cementite', 3, 'LIQUID,AUSTENITE,FERRITE,CEMENTITE', 3.0, (1700, 1300),
     ('LIQUID', 'AUSTENITE', 'CEMENTITE'), 1147, {'LIQUID': 4.30, 'AUSTENITE': 2.11}),
    ('stable eutectoid austenite -> ferrite + graphite', 1, 'AUSTENITE,FERRITE,GRAPHITE', 0.5, (1150, 950),
     ('AUSTENITE', 'FERRITE', 'GRAPHITE'), 738, {'AUSTENITE': 0.68, 'FERRITE': 0.02}),
    ('metastable eutectoid austenite -> ferrite + cementite', 1, 'AUSTENITE,FERRITE,CEMENTITE', 0.5, (1150, 950),
     ('AUSTENITE', 'FERRITE', 'CEMENTITE'), 727, {'AUSTENITE': 0.77, 'FERRITE': 0.02}),
    ('peritectic L + delta ferrite -> austenite', 1, 'LIQUID,AUSTENITE,FERRITE', 0.3, (1800, 1700),
     ('LIQUID', 'FERRITE', 'AUSTENITE'), 1495, {'LIQUID': 0.53, 'FERRITE': 0.09, 'AUSTENITE': 0.17}),
]

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
subprocess.run([sys.executable, os.path.join(source, 'make_thermo_text.py'), work], check=True)
check(open(os.path.join(work, 'FeC.txt')).read() == open(os.path.join(source, 'dbs/thermo/FeC.txt')).read(),
      'dbs/thermo/FeC.txt is the text make_thermo_text.py writes')
for i, (name, calc, phases, carbon, (start, end), meet, T_pub, C_pub) in enumerate(REACTIONS):
    options = dict(calc=calc, start=start, end=end, step=-1 if calc == 3 else -2, limit=0.001, phases=phases)
    result = engine(f'reaction{i}', options, carbon)
    bs = blocks(result + ('scheil.out' if calc == 3 else 'summary.out'))
    T, found = meeting(bs, meet)
    check(T is not None and abs(T - T_pub) <= 5, f'{name}: {T} C (published {T_pub} C)')
    for phase, published in C_pub.items():
        value = found.get(phase)
        check(value is not None and abs(value - published) <= 0.1,
              f'{name}: {phase} {value if value is None else round(value, 3)} wt% C (published {published})')

# The pure iron transformations (Chipman 1972; Dinsdale 1991): alpha/gamma 912 C, gamma/delta
# 1394 C, melting 1538 C, from a stepping of Fe with a trace of carbon.
result = engine('iron', dict(calc=1, start=1850, end=1150, step=-2, phases='LIQUID,AUSTENITE,FERRITE'), 1e-4)
bounds = [(l.split('[')[1].split(']')[0].replace(' ', ''), float(l.split('=')[1]) - 273.15)
          for l in open(result + 'phase_bound.out') if l.startswith('T_ph_bound[')]
for label, published in (('+FERRITE', 1538), ('+AUSTENITE', 1394), ('-AUSTENITE', 912)):
    # the first boundary of that kind below the previous one
    values = [t for l, t in bounds if l == label]
    near = min(values, key=lambda t: abs(t - published)) if values else None
    check(near is not None and abs(near - published) <= 5, f'pure iron: {label} at {near} C (published {published} C)')


def kelvra_run(name, material_type, composition, start, end, extra=''):
    """Writes the material file as the module does, runs kelvra on it, returns the result
    folder's Scheil blocks with a boundary, the table's columns and rows."""
    failure, result, col, rows = kelvrarun.run(kelvra, env, table_check, os.path.join(work, name), name,
                                               material_type, [(e, i == 0, v) for i, (e, v) in enumerate(composition)],
                                               start, end, extra)
    check(failure is None, failure or '')
    if failure:
        return [], col, rows
    return [b for b in blocks(result + 'scheil.out') if b.get('kind') == 'T*'], col, rows


def solidification(name, boundaries, col, rows):
    liquidus = boundaries[0]['T'] - 273.15 if boundaries else None
    liquid = [r for r in rows if r[col['WT-LIQUID']] > 1e-6]
    solidus = min(r[0] for r in liquid) - 273.15 if liquid else None
    latent = max(r[col['LH-WT']] for r in rows)  # J/g
    print(f'{name}: liquidus {liquidus:.1f} C, Scheil end {solidus:.1f} C, latent heat {latent:.1f} kJ/kg')
    return liquidus, solidus, latent


# Cast iron (Fe 5, C 20 in the material file's element table), lamellar graphite, ferritic:
# the Scheil path of a hypoeutectic iron ends on the stable eutectic (1153 C, Chipman 1972);
# its latent heat is that of grey iron, about 230 kJ/kg (ASM Handbook vol. 15, Casting, 2008),
# within 15 %; the liquid's density at the liquidus 6.9-7.1 g/cm3 (Fe-3.5C at 1250-1300 C,
# Jimbo and Cramb 1993: 6.94-6.98).
boundaries, col, rows = kelvra_run('FeC3.5-ferritic', 2, [(5, 96.5), (20, 3.5)], 1673.15, 1273.15,
                                   'pearlitic="false" graphiteType="2"')
liquidus, solidus, latent = solidification('Fe-3.5C ferritic', boundaries, col, rows)
check(solidus is not None and abs(solidus - 1153) <= 5, f'Fe-3.5C ferritic: the Scheil end {solidus} C (1153 C)')
check(abs(latent - 230) <= 0.15 * 230, f'Fe-3.5C ferritic: latent heat {latent:.1f} kJ/kg (about 230)')
at = min(rows, key=lambda r: abs(r[0] - (liquidus + 273.15)))
check(6.9 <= at[col['D-LIQUID']] <= 7.1, f'Fe-3.5C: liquid density at the liquidus {at[col["D-LIQUID"]]:.4f} g/cm3')
solid = min(rows, key=lambda r: abs(r[0] - 298.15))
check(6.9 <= solid[col['D-TOTAL']] <= 7.4,
      f'Fe-3.5C ferritic: density at 25 C {solid[col["D-TOTAL"]]:.4f} g/cm3 (grey iron 7.0-7.3, EN 1561)')

# Pearlitic: the same solidification; below the eutectoid the matrix is ferrite and cementite.
boundaries, col, rows = kelvra_run('FeC3.5-pearlitic', 2, [(5, 96.5), (20, 3.5)], 1673.15, 1273.15,
                                   'pearlitic="true" graphiteType="2"')
liquidus_p, solidus_p, latent_p = solidification('Fe-3.5C pearlitic', boundaries, col, rows)
check(solidus_p is not None and abs(solidus_p - 1153) <= 5, f'Fe-3.5C pearlitic: the Scheil end {solidus_p} C (1153 C)')

# Cast carbon steel at 0.25 % C (WCB's carbon; its Mn and Si are not in the data), carbon as a
# fast interstitial: liquidus on the delta liquidus of the diagram, between the melting of
# iron (1538 C) and the peritectic (1495 C at 0.53 % C); latent heat within 5 % of iron's
# heat of fusion, 13.81 kJ/mol or 247 kJ/kg (CRC Handbook of Chemistry and Physics).
boundaries, col, rows = kelvra_run('FeC0.25', 9, [(5, 99.75), (20, 0.25)], 1873.15, 1573.15,
                                   'fastInterStitial="true" graphiteType="-1"')
liquidus, solidus, latent = solidification('Fe-0.25C', boundaries, col, rows)
check(liquidus is not None and 1495 < liquidus < 1538, f'Fe-0.25C: liquidus {liquidus} C (between 1495 and 1538 C)')
check(abs(latent - 247) <= 0.05 * 247, f'Fe-0.25C: latent heat {latent:.1f} kJ/kg (247)')
sys.exit(1 if failures else 0)
