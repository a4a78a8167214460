#!/usr/bin/env python3
"""Checks with the independent reader what the writers' test wrote: tnresults_check.py <folder>.
The folder holds case.mshx, case_Res/ and expect.json (values the writers were given)."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tnresults  # noqa: E402


def close(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(b))


def main(folder):
    exp = json.load(open(os.path.join(folder, "expect.json")))
    res = os.path.join(folder, "case_Res")
    mesh = tnresults.read_mesh(os.path.join(folder, "case.mshx"))
    cells = tnresults.cast_cells(mesh)
    assert len(cells) == exp["ncast"], (len(cells), exp["ncast"])
    assert close(sum(v for _, v in cells), exp["cast_volume"]), (sum(v for _, v in cells), exp["cast_volume"])
    nodes = mesh["ibar"] * mesh["jbar"] * mesh["kbar"]
    for name in ("case0001_001.tqr", "case0001_001.tqrx"):
        f = tnresults.read_frame(os.path.join(res, name), len(cells))
        p = sum(1 for s in f["selection"][1:] if s == 1)
        q = sum(1 for s in f["selection"][1:] if s == 2)
        assert f["size"] == 242 + 4 * (q * len(cells) + p * nodes), (name, f["size"])
        assert f["title"] == "plate" and f["run_mode"] == exp["run_mode"], name
        fill = tnresults.frame_block(f, 1)
        assert all(close(a, b) for a, b in zip(fill, exp["fill"])), (name, fill[:3], exp["fill"][:3])
        temp = tnresults.frame_block(f, 6)
        assert close(temp[0], exp["temperature0"]), (name, temp[0])
    rlt = tnresults.read_rlt(os.path.join(res, "case.rlt"))
    assert rlt["keys"]["$LIQUIDUS_TEMP"] == "6.15000e+02", rlt["keys"]
    assert rlt["keys"]["$FILL_END_TIME"] == "2.50000e+00", rlt["keys"]
    tvf = tnresults.read_records(os.path.join(res, "case0001.tvf"))
    assert [r[4] for r in tvf] == exp["tvf_flags"], tvf
    tlt = tnresults.read_records(os.path.join(res, "case.tlt"))
    assert len(tlt) == exp["steps"] and all(close(r[1], exp["time_step"]) for r in tlt), tlt
    sen = tnresults.read_sensor(os.path.join(res, "case.sen"))
    assert len(sen["records"]) == exp["steps"] and sen["sensors"][0]["quantities"] == [0, 1, 2, 3, 4, 5], sen
    hist = tnresults.read_frame(os.path.join(res, "case0001.tqf"), len(cells))
    assert close(tnresults.frame_block(hist, 1)[0], exp["fill_time0"]), tnresults.frame_block(hist, 1)[:2]
    print("tnresults: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
