#!/usr/bin/env python3
"""A real sensor file from a whole solver run read back: makedemo --sensors on a coarse
fixture (filling with heat, so every component is recorded), tncompute to its end, then the file decoded here with struct from
the layout and compared, value for value, with what tn_view_sensor_dump took from it.

Usage: sensor_run_test.py <bin folder> <work folder>
"""
import glob
import os
import shutil
import struct
import subprocess
import sys


def decode(data):
    assert data[:6] == b"010002", data[:6]
    n = struct.unpack_from("<i", data, 106)[0]
    sensors, flagged = [], []
    for s in range(n):
        num, i, j, k, c = struct.unpack_from("<5i", data, 110 + 120 * s)
        flags = [k2 for k2 in range(min(c, 100)) if data[110 + 120 * s + 20 + k2]]
        sensors.append((num - 1, i, j, k, flags))
        flagged.append(len(flags))
    pos, size = 110 + 120 * n, 14 + 4 * sum(flagged)
    records = []
    while pos + size <= len(data):
        head = struct.unpack_from("<3f", data, pos)
        values = struct.unpack_from("<%df" % sum(flagged), data, pos + 14)
        records.append(head + values)
        pos += size
    assert pos == len(data), "a partial record at the end of a finished run"
    return sensors, records


def main():
    bin_dir, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    r = subprocess.run([os.path.join(bin_dir, "makedemo"), work, "15", "--sensors", "--run-mode", "2"],
                       capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, r.stderr
    env = dict(os.environ, OMP_WAIT_POLICY="passive", XDG_CONFIG_HOME=os.path.join(work, "config"), HOME=work)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    r = subprocess.run([os.path.join(bin_dir, "tncompute"), "-ignore_update", "-file",
                        os.path.join(work, "demo.prpx"), "-core", "2"], env=env, cwd=work,
                       capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, "tncompute failed (%d): %s" % (r.returncode, r.stderr[-3000:])
    files = glob.glob(os.path.join(work, "demo_Res", "*.sen"))
    assert len(files) == 1, os.listdir(os.path.join(work, "demo_Res"))
    with open(files[0], "rb") as f:
        sensors, records = decode(f.read())
    assert len(sensors) == 3 and len(records) > 5, (sensors, len(records))
    # The three sensors stand at different cells along the plate.
    assert len({s[1] for s in sensors}) == 3, sensors
    dump = subprocess.run([os.path.join(bin_dir, "tn_view_sensor_dump"), files[0]], capture_output=True,
                          text=True, timeout=120)
    assert dump.returncode == 0, dump.stderr
    lines = dump.stdout.splitlines()
    assert lines[0] == "sensors 3", lines[0]
    for s, line in zip(sensors, lines[1:4]):
        assert line.split()[1:] == [str(x) for x in s[:4]] + [str(k) for k in s[4]], (line, s)
    got = [[float(w) for w in line.split()[1:]] for line in lines if line.startswith("record ")]
    assert len(got) == len(records), (len(got), len(records))
    for r_, (a, b) in enumerate(zip(got, records)):
        assert len(a) == len(b) and all(struct.pack("<f", x) == struct.pack("<f", y) for x, y in zip(a, b)), r_
    # The melt reaches the sensors: filling fraction rises to 1 and each sensor sees fluid.
    assert records[-1][1] > 0.99, records[-1]
    per = len(sensors[0][4])
    for s in range(3):
        assert max(rec[3 + s * per] for rec in records) > 0.5, s
    curves = [line for line in lines if line.startswith("curve ")]
    assert all(line.endswith(" %d" % len(records)) for line in curves), curves
    print("%d records of 3 sensors read back" % len(records))


if __name__ == "__main__":
    main()
