#!/usr/bin/env python3
"""Whole solver runs the criteria tests read: a cyclic gravity casting in a steel die with
its SPRAY event (two cycles), two die-casting shots in a row and a gravity casting with the
parametric microstructure model and shrinkage (length scales, arm spacing), on cells graded
differently along x, y and z.

Usage: make_runs.py <bin folder> <work folder>
"""
import os
import shutil
import subprocess
import sys


def run(bin_dir, work, name, options):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    r = subprocess.run([os.path.join(bin_dir, "makedemo"), folder, "10"] + options,
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stderr
    env = dict(os.environ, OMP_WAIT_POLICY="passive", XDG_CONFIG_HOME=os.path.join(folder, "config"),
               HOME=folder)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    r = subprocess.run([os.path.join(bin_dir, "tncompute"), "-ignore_update", "-file",
                        os.path.join(folder, "demo.prpx"), "-core", "2"], env=env, cwd=folder,
                       capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, "tncompute failed (%d): %s" % (r.returncode, r.stderr[-3000:])


def main():
    bin_dir, work = sys.argv[1], sys.argv[2]
    run(bin_dir, work, "cyclic", ["--cycles", "2", "--cell-sizes", "10,8,6"])
    run(bin_dir, work, "plunger", ["--plunger", "--cycles", "2", "--cell-sizes", "10,8,6"])
    run(bin_dir, work, "micro", ["--microstructure", "--shrinkage", "--cell-sizes", "10,8,6"])
    print("runs written to", work)


if __name__ == "__main__":
    main()
