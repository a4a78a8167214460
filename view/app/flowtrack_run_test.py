#!/usr/bin/env python3
"""A real flow-tracing run for the flow tracking window: makedemo --flow-tracing on a coarse
fixture, tncompute to its end, then per progress frame the melt volume per flow-tracking ID
summed here from the frame's fill (slot 1) and ID (slot 15) blocks with the independent
reader (compute/output/tnresults.py), and the solver's own total from FlowTracing.dat at the
frame's time. Writes expected.json beside the run for FlowTrackingRun.* (tn_view_app_tests).

Usage: flowtrack_run_test.py <bin folder> <tnresults.py> <work folder>
"""
import glob
import importlib.util
import json
import os
import shutil
import subprocess
import sys

ISO = 0.5


def main():
    bin_dir, reader, work = sys.argv[1], sys.argv[2], sys.argv[3]
    spec = importlib.util.spec_from_file_location("tnresults", reader)
    tn = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(tn)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    r = subprocess.run([os.path.join(bin_dir, "makedemo"), work, "15", "--flow-tracing"],
                       capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, r.stderr
    env = dict(os.environ, OMP_WAIT_POLICY="passive", XDG_CONFIG_HOME=os.path.join(work, "config"), HOME=work)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    r = subprocess.run([os.path.join(bin_dir, "tncompute"), "-ignore_update", "-file",
                        os.path.join(work, "demo.prpx"), "-core", "2"], env=env, cwd=work,
                       capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, "tncompute failed (%d): %s" % (r.returncode, r.stderr[-3000:])
    res = os.path.join(work, "demo_Res")
    mesh = tn.read_mesh(os.path.join(work, "demo.mshx"))
    cast = tn.cast_cells(mesh)
    solver = {}
    with open(os.path.join(res, "FlowTracing.dat")) as f:
        for line in f.read().splitlines()[1:]:
            values = [float(v) for v in line.split("\t")]
            solver[values[0]] = sum(values[1:]) * 1000.0  # cm3 -> mm3
    frames = {}
    for path in sorted(glob.glob(os.path.join(res, "*.tqrx"))):
        frame = tn.read_frame(path, len(cast))
        fill, ids = tn.frame_block(frame, 1), tn.frame_block(frame, 15)
        assert ids is not None, "no flow-tracking block in " + path
        volumes, total = {}, 0.0
        for ((i, j, k), _), f, g in zip(cast, fill, ids):
            v = mesh["dx"][i] * mesh["dy"][j] * mesh["dz"][k] * f
            if f >= 1e-4:
                total += v
            if f >= ISO:
                volumes[g] = volumes.get(g, 0.0) + v
        t = frame["total_time"]
        near = [s for s in solver if abs(s - t) <= 1e-5 * max(1.0, t)]
        frames[os.path.basename(path)] = {
            "time": t, "filled": frame["filling_ratio"], "iso": ISO, "volumes": [[g, v] for g, v in sorted(volumes.items())],
            "wet_total": total, "solver_total": solver[near[0]] if near else None}
    assert any(any(g >= 1 for g, _ in f["volumes"]) for f in frames.values()), "no frame holds a group"
    with open(os.path.join(work, "expected.json"), "w") as f:
        json.dump(frames, f)
    print("flow tracking fixture: %d frames" % len(frames))


if __name__ == "__main__":
    main()
