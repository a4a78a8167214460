#!/usr/bin/env python3
"""Four aluminium alloys through the whole chain of their properties: a material file (.kmf)
through the property module's console driver kelvra to its property table, the table's curves
applied to the cast of a makedemo cube as the material dialog applies the module's curves
(makedemo --alloy-table), and a solver run of the cube's solidification in sand. The cube is
60 mm of alloy at 750 C in 60 mm of sand on every side, meshed 12, 10 and 8 mm along x, y and
z; a run takes about a third of a second.

For each alloy the run ends with exit status 0 and records its end of solidification; the
solver's input holds the module's liquidus, solidus and latent heat and its viscosity in
kg/(m s), the unit the solver's table names (before, the module handed over mPa s read as Pa s
a thousand times too small, and an eutectic's latent heat was missing). The same run with the
handbook's liquidus, solidus and latent heat in place of the module's (the rest of the table
kept, so that only what the thermodynamics gives differs) solidifies within the alloy's
tolerance of it, and the difference of the times is the difference of the latent heats
within 3 %: no property but the latent heat moves the time.

The handbook values:
  - AlSi7Mg0.3 (A356, hypoeutectic): liquidus 615 C, solidus 555 C (ASM Handbook vol. 2,
    1990, A356.0); latent heat 464 J/g, the fit Y = 13.14 x + 372.05 J/g (x wt% Si) that
    J. Xu et al., Mater. Sci. Forum 787 (2014) 6-10, measured by DTA on binary Al-Si alloys.
  - Al-12.6Si (eutectic): the eutectic at 577 C (J. L. Murray, A. J. McAlister, Bull. Alloy
    Phase Diagrams 5 (1984) 74), taken from 576 to 578 C since the solver's heat model needs a
    freezing range; latent heat 537.6 J/g (Xu 2014's hypoeutectic fit at 12.6 %).
  - Al-18Si (hypereutectic): liquidus about 660 C on the assessed diagram (Murray and
    McAlister 1984), solidus the eutectic 577 C; latent heat 514 J/g, Xu 2014's hypereutectic
    fit Y = -4.72 x + 599.01 J/g.
  - AlCu4: liquidus about 650 C and the eutectic L -> (Al) + Al2Cu at 548.2 C, where a Scheil
    solidification ends (J. L. Murray, Int. Met. Rev. 30 (1985) 211); latent heat 389.5 J/g,
    the heats of fusion of Al (10.71 kJ/mol) and Cu (13.26 kJ/mol, CRC Handbook of Chemistry
    and Physics) mixed by mass.
The tolerances: 5 % where the handbook's latent heat and the thermodynamics agree (A356:
449 against 464 J/g, AlCu4: 399 against 389.5 J/g); 10 % for the eutectic, whose measured
latent heats scatter (Xu 2014 537.6 J/g; 560 J/g in the heat-storage literature) above the
module's 505 J/g (the heats of fusion of Al and Si brought to 577 C, less the liquid's heat of
mixing, give about 500 J/g); 15 % for the hypereutectic, where Xu's fit falls with silicon while every other
gram of primary silicon adds its 1.8 kJ of fusion (the module: 566 J/g).

Usage: demo_alloy_chain_test.py <bin folder> <tnresults.py> <demo_run_test.py> <key file> <work folder>
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demoload import load_module  # noqa: E402

# name, composition (element index in the material file, wt%; the base element first),
# handbook liquidus C, solidus C, latent heat J/g, tolerance of the solidification time
ALLOYS = [
    ("AlSi12.6", [(0, 87.4), (12, 12.6)], 578.0, 576.0, 537.6, 0.10),
    ("A356", [(0, 92.7), (12, 7.0), (7, 0.3)], 615.0, 555.0, 464.0, 0.05),
    ("AlSi18", [(0, 82.0), (12, 18.0)], 660.0, 577.0, 514.0, 0.15),
    ("AlCu4", [(0, 96.0), (4, 4.0)], 650.0, 548.2, 389.5, 0.05),
]
# Liquid aluminium at 700 C: 1.24 mPa s (M. J. Assael et al., J. Phys. Chem. Ref. Data 35
# (2006) 285: log10(mu / mPa s) = -0.7324 + 803.49 / T).
VISCOSITY_700 = 1.24e-3


def material_file(path, composition):
    rows = "".join('   <MatCompo element="%d" base="%s" compo="%g" />\n' % (e, "true" if i == 0 else "false", v)
                   for i, (e, v) in enumerate(composition))
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Tarnovalis>\n'
                ' <ThermixMaterial allPhases="true" pearlitic="false" pbSearch="true" fastInterStitial="false"'
                ' graphiteType="-1" materialType="0">\n'
                '  <AlloyTempCon tempStart="1073.15" tempEnd="300.15" tempStep="-5" fractionLimit="0.01" />\n'
                '  <Phases />\n  <Compositions>\n' + rows + '  </Compositions>\n </ThermixMaterial>\n</Tarnovalis>\n')


def echoed(log, label, lines=1):
    """The cast entity's (the first) echoed value (one line) or table (two) after `label` in
    the run log."""
    at = log.index(label)
    return [[float(v) for v in line.split()] for line in log[at:].splitlines()[1:1 + lines]]


class AlloyChain(unittest.TestCase):
    def solve(self, name, *options):
        out = os.path.join(WORK, name)
        shutil.rmtree(out, ignore_errors=True)
        made = subprocess.run([os.path.join(BIN, "makedemo"), out, "10", "--cube", "60", "--cell-sizes", "12,10,8",
                               "--cube-temperature", "750", *options], capture_output=True, text=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        env = load_module("demo_run_test", RUN_TEST).solver_env(out)
        run = subprocess.run([os.path.join(BIN, "tncompute"), "-ignore_update", "-file",
                              os.path.join(out, "demo.prpx"), "-core", "2"], env=env, cwd=out, capture_output=True,
                             text=True, timeout=300)
        self.assertEqual(run.returncode, 0, "%s: exit status %d\n%s" % (name, run.returncode, run.stderr[-2000:]))
        res = os.path.join(out, "demo_Res")
        info = load_module("tnresults", RESULTS).read_container(
            os.path.join(res, next(f for f in os.listdir(res) if f.startswith("demo.rlt")))).decode("utf-8", "replace")
        found = re.search(r"^\$SOLD_END_TIME\s*=\s*(\S+)", info, re.M)
        self.assertIsNotNone(found, "%s: the run records no end of solidification" % name)
        with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
            return float(found.group(1)), f.read()

    def test_each_alloy_from_its_material_file_to_its_solidification(self):
        env = dict(os.environ, TARNOVALIS_THERMO_CONFIG=KEYFILE, TARNOVALIS_THERMO_DATA=BIN + "/")
        for name, composition, liquidus, solidus, latent, tolerance in ALLOYS:
            with self.subTest(name):
                folder = os.path.join(WORK, "module_" + name)
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                material_file(os.path.join(folder, name + ".kmf"), composition)
                module = subprocess.run([os.path.join(BIN, "kelvra"), name + ".kmf"], cwd=folder, env=env,
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(module.returncode, 0, module.stdout[-1000:] + module.stderr[-1000:])
                table = os.path.join(folder, "zidoduzu.out")
                chain, log = self.solve("chain_" + name, "--alloy-table", table)
                # What the solver took: the module's liquidus, solidus and latent heat, and the
                # viscosity in kg/(m s).
                tl, ts, lh = (echoed(log, label)[0][0] for label in ("d. Liquidus Temperature",
                                                                      "e. Solidus Temperature", "f. Latent Heat"))
                self.assertGreater(tl, ts)
                self.assertLess(abs(tl - liquidus), 10.0, "%s: liquidus %g C" % (name, tl))
                self.assertLess(abs(ts - solidus), 10.0, "%s: solidus %g C" % (name, ts))
                x, mu = echoed(log, "g. Dynamic Viscosity", 2)
                at700 = min(range(len(x)), key=lambda i: abs(x[i] - 700.0))
                self.assertAlmostEqual(x[at700], 700.0, delta=3.0)
                self.assertLess(abs(mu[at700] / VISCOSITY_700 - 1.0), 0.1, "%s: %g kg/(m s) at 700 C" % (name, mu[at700]))
                handbook, _ = self.solve("handbook_" + name, "--alloy-table", table, "--alloy",
                                         "liquidus=%g,solidus=%g,latent-heat=%g" % (liquidus, solidus, latent * 1000))
                time_change, heat_change = chain / handbook - 1.0, lh / (latent * 1000) - 1.0
                print("\n%s: liquidus %.1f C, solidus %.1f C, latent heat %.1f J/g (handbook %g, %g, %g): solid after "
                      "%.1f s against %.1f s with the handbook's (%+.1f %%; latent heat %+.1f %%)"
                      % (name, tl, ts, lh / 1000, liquidus, solidus, latent, chain, handbook, 100 * time_change,
                         100 * heat_change), file=sys.stderr)
                self.assertLess(abs(time_change), tolerance, "%s: %.1f s against %.1f s" % (name, chain, handbook))
                self.assertLess(abs(time_change - heat_change), 0.03,
                                "%s: the times differ by %+.1f %%, the latent heats by %+.1f %%"
                                % (name, 100 * time_change, 100 * heat_change))


if __name__ == "__main__":
    if len(sys.argv) < 6:
        print(__doc__)
        sys.exit(2)
    BIN, RESULTS, RUN_TEST, KEYFILE, WORK = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
