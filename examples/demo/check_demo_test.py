#!/usr/bin/env python3
"""check_demo.py against small demo folders written here byte by byte from the file layouts:
a consistent run passes (frames plain and packed), and each kind of fault is caught."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_demo.py")

# 2 x 1 x 3 cells of 10 mm: a column of cast cells at i = 0 (k = 0..2, the top one the gate),
# sand at i = 1.
IBAR, JBAR, KBAR = 2, 1, 3
SPEED = 2.0  # cm/s through the 1 cm2 gate


def pack(data):
    """The compressed container with one block."""
    z = zlib.compress(data)
    head = struct.pack("<8sIIq", b"_z_head_", len(data), len(z), 0)
    tail = struct.pack("<8sIIq", b"_z_tail_", len(data), len(z), 0)
    last_tail = 24 + 24 + len(z)
    return b"_zifile_" + struct.pack("<q", last_tail) + b"_zifile_" + head + z + tail


def mesh(stamp=""):
    b = b"010002" + struct.pack("<3i", 0, 2, 1) + struct.pack("<3i", IBAR, JBAR, KBAR)
    b += struct.pack("<%df" % (IBAR + JBAR + KBAR), *([10.0] * (IBAR + JBAR + KBAR)))
    for i in range(IBAR):
        for j in range(JBAR):
            b += bytes([1 if i == 0 else 2] * KBAR)
    b += struct.pack("<2i", 2, 2)
    for e, m in ((1, 1), (2, 2)):
        b += struct.pack("<3i", e, m, 0) + bytes(512) + struct.pack("<i", 0)
    return b + (b"SAVE_STAMP=" + stamp.encode() if stamp else b"")


def frame(time, filling, F, T, drop=0):
    sel = bytearray(100)
    sel[0] = 2  # slot 1 per cast cell
    sel[5] = 1  # slot 6 per node
    b = b"010002" + struct.pack("<i", 100) + bytes(sel) + bytes(100)
    b += struct.pack("<i4f", 5, time, 0.1, filling, 0.0) + struct.pack("<3i", IBAR, JBAR, KBAR)
    b += struct.pack("<%df" % len(F), *F) + struct.pack("<%df" % len(T), *T)
    return b[:len(b) - drop]


def history(fill, solid):
    sel = bytearray(100)
    sel[0] = 2
    sel[4] = 2
    b = b"010002" + struct.pack("<i", 100) + bytes(sel) + bytes(100)
    b += struct.pack("<i4f", 5, 9.0, 0.1, 1.0, 1.0) + struct.pack("<3i", IBAR, JBAR, KBAR)
    return b + struct.pack("<3f", *fill) + struct.pack("<3f", *solid)


def write_demo(folder, packed=False, **faults):
    res = os.path.join(folder, "demo_Res")
    os.makedirs(res)
    json_stamp, mesh_stamp = faults.get("stamps", ("20260101T000000Z-00000001",) * 2)
    with open(os.path.join(folder, "demo.json"), "w") as f:
        json.dump({"project": "demo", "save_stamp": json_stamp, "gate_speed_cm_s": SPEED,
                   "pouring_temperature_c": 700.0, "ambient_temperature_c": 25.0}, f)
    wrap = pack if packed else (lambda b: b)
    with open(os.path.join(folder, "demo.mshx"), "wb") as f:
        f.write(wrap(mesh(mesh_stamp)))
    # The gate pours 2 cm3/s into 3 cm3: 1.5 s, or 1.25 s when the fill-up adds 0.5 cm3.
    added = faults.get("fill_up", 0.0)
    fill_end = faults.get("fill_end", (3.0 - added) / 2.0)
    with open(os.path.join(res, "demo.rltx" if packed else "demo.rlt"), "wb") as f:
        f.write(wrap(b"// Variables\n$FILL_END_TIME= %.5e\n" % fill_end))
    if added:
        with open(os.path.join(res, "demo.inf"), "w") as f:
            f.write("End of filling at %.5f s with the cavity 83.333 %% full: the cells left unfilled were filled up "
                    "from the melt around them with %.4f cm3 of melt (16.667 %% of the cavity) and 0.0000 cm3 were "
                    "taken from pockets no melt could reach; the melt balance counts the difference, %.4f cm3, as "
                    "poured.\n" % (fill_end, added, added))
    T = [700.0, 25.0] * 3
    frames = [
        (0.5, 1 / 3, [0.0, 0.0, 1.0]),
        (1.0, 2 / 3, [0.0, 1.0, 1.0]),
        (faults.get("late_time", 1.5), 1.0, [1.0, 1.0, 1.0]),
    ]
    for n, (t, fill, F) in enumerate(frames, start=1):
        if faults.get("falls") and n == 2:
            fill = 0.2
        if faults.get("lost_melt") and n == 3:
            F = [1.0, 0.9, 1.0]
        TT = list(T)
        if faults.get("hot") and n == 1:
            TT[0] = 702.0
        b = frame(t, fill, F, TT, drop=4 if faults.get("short") and n == 2 else 0)
        with open(os.path.join(res, "demo%04d_001.tqr%s" % (n, "x" if packed else "")), "wb") as f:
            f.write(wrap(b))
    solid = faults.get("solid", [3.0, 2.0, faults.get("early_solid", 4.0)])
    with open(os.path.join(res, "demo0001.tqf%s" % ("x" if packed else "")), "wb") as f:
        f.write(wrap(history([1.5, 1.0, 0.5], solid)))
    # One rise past the critical solid fraction per cast cell (cast list k outermost: cells
    # (2, 2, 2..4) in one-based padded indices), or a rise per cell at every step.
    steps = faults.get("rises_per_cell", 1)
    records = b"".join(struct.pack("<f4i", t, 2, 2, k, 1) for t in (3.0, 4.0, 5.0)[:steps] for k in (2, 3, 4))
    with open(os.path.join(res, "demo0001.tcs"), "wb") as f:
        f.write(b"010002" + records)


def run(**kw):
    with tempfile.TemporaryDirectory() as d:
        write_demo(d, **kw)
        p = subprocess.run([sys.executable, CHECKER, d], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    failed = 0
    cases = [
        ("consistent plain run", {}, 0, "all checks hold"),
        ("consistent packed run", {"packed": True}, 0, "all checks hold"),
        ("a truncated frame", {"short": True}, 1, "bytes, expected"),
        ("a falling filling ratio", {"falls": True}, 1, "filling ratio fell"),
        ("melt lost after filling", {"lost_melt": True}, 1, "below F 0.9999"),
        ("a temperature above the pour", {"hot": True}, 1, "temperatures"),
        ("solidified before filled", {"early_solid": 0.25}, 1, "solidification times not after"),
        ("filling time within the melt the fill-up added", {"fill_up": 0.5}, 0, "all checks hold"),
        ("filling ended early without a fill-up", {"fill_end": 1.25}, 1, "filling ended at"),
        ("every cell solid at the run's end time", {"solid": [9.0, 9.0, 9.0]}, 1, "not spread over the run"),
        ("a solidification record per solid cell and step", {"rises_per_cell": 3}, 1, "solidification records"),
        ("demo.json of another save", {"stamps": ("20260101T000000Z-00000001", "20260102T000000Z-00000002")}, 1,
         "demo.json is of another save than demo.mshx"),
    ]
    for name, kw, want_rc, want_text in cases:
        rc, out = run(**kw)
        if rc != want_rc or want_text not in out:
            failed += 1
            print("FAIL %s: rc %d\n%s" % (name, rc, out))
        else:
            print("ok   %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
