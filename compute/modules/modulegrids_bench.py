#!/usr/bin/env python3
"""The modules demo (makedemo --modules) on uniform grids of 10, 7.5, 5 and 2.5 mm, each run
through tncompute to 90 s (every module's total is settled by then), and the table of the
README's module section with the 2.5 mm row that CI cannot afford (about an hour on 4 threads,
nearly all of it the 2.5 mm run's core gas, whose sub-steps shrink with the square of the cell).
Run by hand from the top of a build:

    python3 compute/modules/modulegrids_bench.py build/bin [work folder] [--cores N]
                                                 [--grids 10,7.5,5,2.5] [--end-time S]

It prints the table, then each quantity's difference between each grid and the next finer
one (where the totals converge the differences shrink), and ends with exit status 1 when a total
that the README says converges by 2.5 mm (the core gas in the melt and its share of the gas given
off) differs by more than 10 % between 5 and 2.5 mm. `--grids` takes other cells, uniform (a size
in mm) or graded (x/y/z in mm, e.g. 5/4/4.5), separated by commas, coarse to fine; the README's
1.25 mm row is `--grids 1.25 --cores 8`. The air, film, inclusion and sand totals are settled once
the flow stops (about 2 s into the pour), so `--end-time 4` gives them in a tenth of the time (and
no core gas check); the core gas needs the 90 s.
"""
import importlib.util
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = ("10", "7.5", "5", "2.5")


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run(bin_dir, work, size, cores, end_time):
    folder = os.path.join(work, "grid" + size.replace("/", "_"))
    shutil.rmtree(folder, ignore_errors=True)
    cells = ["10", "--cell-sizes", size.replace("/", ",")] if "/" in size else [size]
    subprocess.run([os.path.join(bin_dir, "makedemo"), folder] + cells + ["--modules", "--end-time", end_time],
                   check=True, capture_output=True)
    env = dict(os.environ, OMP_WAIT_POLICY="passive")
    env.pop("DISPLAY", None)
    subprocess.run([os.path.join(bin_dir, "tncompute"), "-file", os.path.join(folder, "demo.prpx"), "-core",
                    str(cores)], check=True, capture_output=True, env=env, cwd=folder)
    return folder


def totals(results, loops, folder):
    res = os.path.join(folder, "demo_Res")
    with open(os.path.join(res, "demo.inf"), encoding="utf-8", errors="replace") as f:
        rows = loops.step_table(f.read())
    given, melt = float(rows[-1][-4]), float(rows[-1][-2])
    mesh = results.read_mesh(os.path.join(folder, "demo.mshx"))
    cells = results.cast_cells(mesh)
    last_filling = last = None
    air_max = 0.0
    for name in sorted(os.listdir(res)):
        if not name.endswith(".tqrx"):
            continue
        blocks = dict((s, v) for s, _, v in results.read_frame(os.path.join(res, name), len(cells))["blocks"])
        if "module1" in blocks:
            last_filling = blocks
            air_max = max(air_max, max(blocks["module1"]))
        last = blocks

    def total(values):
        return sum(v * vol for v, (_, vol) in zip(values, cells))

    sand = loops.read_bulk(os.path.join(res, "demo0001.sdp"))[-1][3]
    return {"core gas in the melt (g)": melt, "core gas share": melt / given, "air max %": air_max,
            "air % cm3": total(last_filling["module1"]), "pockets % cm3": total(last_filling["module2"]),
            "oxide film": total(last[16]), "inclusions": total(last[17]), "sand grains": sand}


def main(argv):
    bin_dir = os.path.abspath(argv[1])
    work = os.path.abspath(argv[2]) if len(argv) > 2 and not argv[2].startswith("--") else os.path.join(
        os.getcwd(), "modulegrids")
    cores = int(argv[argv.index("--cores") + 1]) if "--cores" in argv else 4
    sizes = argv[argv.index("--grids") + 1].split(",") if "--grids" in argv else SIZES
    end_time = argv[argv.index("--end-time") + 1] if "--end-time" in argv else "90"
    results = load("tnresults", os.path.join(HERE, "..", "output", "tnresults.py"))
    loops = load("demo_loops_test", os.path.join(HERE, "..", "..", "examples", "demo", "demo_loops_test.py"))
    table = {size: totals(results, loops, run(bin_dir, work, size, cores, end_time)) for size in sizes}
    keys = list(table[sizes[0]])
    print("| cell | " + " | ".join(keys) + " |")
    for size in sizes:
        print("| %s mm | " % size + " | ".join("%.4g" % table[size][k] for k in keys) + " |")
    # Each grid against the next finer one: the totals converge where the differences shrink.
    for coarse, fine in zip(sizes, sizes[1:]):
        print("%s mm against %s mm: " % (coarse, fine) + ", ".join(
            "%s %.1f %%" % (k, 100 * difference(table[coarse][k], table[fine][k])) for k in keys))
    if "5" not in table or "2.5" not in table or float(end_time) < 90:
        return 0
    failed = False
    for k in ("core gas in the melt (g)", "core gas share"):
        diff = difference(table["5"][k], table["2.5"][k])
        print("%-26s 5 mm %.4g, 2.5 mm %.4g: %.1f %% (held to 10 %%)" % (k, table["5"][k], table["2.5"][k], 100 * diff))
        failed = failed or diff > 0.10
    return 1 if failed else 0


def difference(a, b):
    return abs(a - b) / max(abs(a), abs(b), 1e-30)

if __name__ == "__main__":
    sys.exit(main(sys.argv))
