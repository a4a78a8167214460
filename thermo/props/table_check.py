#!/usr/bin/env python3
"""The property table's contract, read as the material property module reads it.

Written from the table's description alone (it shares no code with the engine):
  - the first token of the first line is "T(K)";
  - every line has as many blank-separated tokens as the header;
  - every token is a decimal number, and a missing value is the integer text -123456789
    (a value that reads as that number in another form would not be skipped);
  - AT-LIQUID (when present) lies in [0, 1], and is 1 on every line at or above the liquidus,
    the highest temperature of the Scheil result whose block lists a phase other than the
    liquid (the phase boundary where the first solid appears lists it with amount 0).

Usage: table_check.py <zidoduzu.out> <scheil.out>
Prints one line per failed rule and exits 1 when any failed.
"""
import re
import sys

MISSING = -123456789


def liquidus(scheil_path):
    best = None
    temperature = None
    for line in open(scheil_path, encoding="ascii", errors="replace"):
        line = line.strip()
        if line.startswith("T") and "=" in line:
            temperature = float(line.split("=", 1)[1])
        m = re.match(r"MP\[\s*([^\]]*?)\s*\]\s*=\s*(\S+)", line)
        if m and m.group(1) != "LIQUID" and temperature is not None:
            best = temperature if best is None else max(best, temperature)
    return best


def main():
    table_path, scheil_path = sys.argv[1:3]
    lines = [l for l in open(table_path, encoding="ascii").read().split("\n") if l.strip()]
    failures = []
    if not lines:
        print("the table is empty")
        return 1
    header = lines[0].split()
    if header[0] != "T(K)":
        failures.append(f"the first tag is {header[0]!r}")
    at_liquid = header.index("AT-LIQUID") if "AT-LIQUID" in header else None
    top = liquidus(scheil_path)
    for number, line in enumerate(lines[1:], start=2):
        tokens = line.split()
        if len(tokens) != len(header):
            failures.append(f"line {number}: {len(tokens)} tokens, header {len(header)}")
            continue
        values = []
        for t in tokens:
            try:
                v = float(t)
            except ValueError:
                failures.append(f"line {number}: {t!r} is not a number")
                v = float("nan")
            if v == MISSING and t != "-123456789":
                failures.append(f"line {number}: missing value written as {t!r}")
            if v != v or v in (float("inf"), float("-inf")):
                failures.append(f"line {number}: {t!r} is not finite")
            values.append(v)
        if at_liquid is not None and values[at_liquid] != MISSING:
            f = values[at_liquid]
            if not 0.0 <= f <= 1.0:
                failures.append(f"line {number}: AT-LIQUID {f} outside [0, 1]")
            if top is not None and values[0] >= top and f != 1.0:
                failures.append(f"line {number}: AT-LIQUID {f} at {values[0]} K, at or above the liquidus {top} K")
    for f in failures:
        print(f)
    print(f"{len(lines) - 1} table lines, liquidus {top} K, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
