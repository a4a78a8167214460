#!/usr/bin/env python3
"""Independent reader of the solver set-up files and their XML companions.

Written from the format's tables, sharing no code with the C++ writer: it decodes each binary
set-up file (.prpx) and tokenises its text twin (.prp, label lines skipped) into one value
sequence each, and checks that

  * the binary header is the tag "010008", the flag "1" NUL and a 256-byte NUL-padded mesh
    name, and the text header is the five lines "010008", "0", "[VERSION]", "[MESH_FILE]",
    mesh name; a save's stamp may sit in the name field from byte 216 ("SAVE_STAMP=..."), on
    the "[MESH_FILE]" line after a blank and as the companion root's SAVE_STAMP attribute,
    and where it does it is the same in all three;
  * the text's section labels come in the file order of the format (every section present,
    even when its feature is off);
  * the binary carries the text's values in the same order and nothing more: an integer
    token is an int32, a real token a float32 within the printed precision, a name line (or
    the leading words of a species line) a NUL-padded narrow field of 256 bytes (260 for the
    initial-distribution file name);
  * the sections with a fixed content hold it: [ELECTRO_MAGNETIC_FORCE] 0 0 0, [ROLL] 0,
    [INDUCTION_HEATING] 0, [VARIABLE_AIR_TEMPERATURE] 0, [FILLING_END_CRITERION] 1 and a value,
    [OXIDE_INCLUDION_TRACKING_AUX] 1 a b 0 or 0 0, [CHANNEL] 0 or count, model, and the
    heat-transfer matrix is n rows of n entries over the [MATERIAL] count, with the diagonal
    0 1 1e10 1e10;
  * the companion is well-formed XML whose root TARNOVALIS holds its elements in the format's
    order, ADVANCED_CHANNEL_INFO with VERSION 2 and one ENTITY_INITIAL_CONDITION entry per
    simulation entity.

Usage: decode_setup.py FOLDER  (every NAME.prpx there with NAME.prp and NAME.pxm)
       decode_setup.py --dump FILE.prpx   (the decoded value sequence, one section a line)
       decode_setup.py --selftest FOLDER  (the checks catch a changed, missing or extra value)
Exit status 0 when every file passes.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

SECTION_ORDER = [
    "PROCESS_TYPE", "RUN_MODE",
    "SOLVING_SCHEME", "CONVERGENCE_CRITERIA", "MAXIMUM_ITERATION", "RELAXATION_FACTOR",
    "INITIAL_TIME_STEP", "CONVECTION_SCHEME", "SLIP_FACTOR", "HEAT_IMPLICITY_FACTOR", "OBSTACLE",
    "END_CONDITION", "OUTPUT_FILLING", "OUTPUT_SOLID", "OUTPUT_TIME",
    "MATERIAL", "HEAT_TRANSFER_COEFFICIENT", "DOMAIN_BOUNDARY_CONDITION", "GATE",
    "PARTICLE_TRACING", "POURING_BASIN", "VISCOSITY", "TURBULENCE", "SURFACE_TENSION",
    "SHRINKAGE", "MICROSTRUCTURE", "SENSOR", "GRAVITY_FORCE", "GRAVITY_TILTING",
    "ELECTRO_MAGNETIC_FORCE", "CYCLIC_CASTING", "CHANNEL", "OUTLET", "PLUNGER",
    "HPDC_BISCUIT_GRAVITY", "STOPPER", "ROLL", "STALK", "INSIDE_GATE", "SPECIES_TRANSFER",
    "BACK_FLOW_AT_GATE", "BACK_PRESSURE", "INDUCTION_HEATING", "OXIDE_INCLUSION_TRACKING",
    "SCOPE_USING_CONSTANT_MATERIAL_PROPERTY", "ADDITIONAL_POURING", "VARIABLE_AIR_TEMPERATURE",
    "FILLING_END_CRITERION", "OXIDE_INCLUDION_TRACKING_AUX", "FILTER", "CENTRIFUGAL_CASTING",
    "FAST_FLOW", "EXOTHERMIC", "SEGREGATION_MODEL", "IC_DISTRIBUTION", "MOLD_EROSION",
    "PARTING_GAP_THICKNESS", "FLOW_TRACING", "PIN_VENT",
]

# Companion elements in the order they are added; (name, always present).
COMPANION_ORDER = [
    ("CYCLIC_CASTING", False), ("CENTRIFUGAL_CASTING", True), ("CAST_IRON", True),
    ("CORE_GAS", True), ("MISRUN", False), ("ADVANCED_CHANNEL_INFO", True),
    ("GAS_ENTRAPMENT", True), ("AIR_IN_CAST", True), ("EXOTHERM_MODEL", True),
    ("CHILL_TRACING", True), ("DIRECTIONAL_SOLIDIFICATION", True), ("CYCLE_ENTITY_PRESET", True),
    ("ENTITY_INITIAL_CONDITION", True), ("OUTPUT_CONDITION", True),
    ("FLOAT_EXOTHERM_CONDITION", True),
]

INT_RE = re.compile(r"^[+-]?\d+$")
REAL_RE = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$|^[+-]?(inf|nan)$", re.I)


class DecodeError(Exception):
    pass


def token_kind(tok):
    if INT_RE.match(tok):
        return "i"
    if REAL_RE.match(tok):
        return "f"
    return "s"


def tolerance(tok):
    """Half a unit in the last printed digit of a real token."""
    m = re.match(r"^[+-]?(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$", tok)
    if not m:
        return 0.0
    decimals = len(m.group(2) or "")
    exponent = int(m.group(3) or 0)
    return 0.5 * 10.0 ** (exponent - decimals)


def text_sections(text):
    """The text twin as (label, [tokens...]) in file order after the five header lines; a
    name is one token (kind 's')."""
    lines = text.split("\n")
    stamp = ""
    if len(lines) > 3 and lines[3].startswith("[MESH_FILE] SAVE_STAMP="):
        stamp = lines[3][len("[MESH_FILE] SAVE_STAMP="):]
        lines[3] = "[MESH_FILE]"
    if lines[:4] != ["010008", "0", "[VERSION]", "[MESH_FILE]"] or len(lines) < 5:
        raise DecodeError("text header is not 010008 / 0 / [VERSION] / [MESH_FILE] / name")
    mesh = (lines[4], stamp)
    sections = []
    for line in lines[5:]:
        if line.startswith("["):
            sections.append((line[1:line.index("]")], []))
            continue
        if not line.strip():
            continue
        if not sections:
            raise DecodeError("values before the first label")
        words = line.split()
        kinds = [token_kind(w) for w in words]
        values = sections[-1][1]
        if all(k == "s" for k in kinds):
            values.append(("s", line.strip()))  # a whole-line name
            continue
        # Leading words that are no numbers form one name (a species line).
        n = 0
        while n < len(words) and kinds[n] == "s":
            n += 1
        if n:
            values.append(("s", " ".join(words[:n])))
        for w, k in zip(words[n:], kinds[n:]):
            if k == "s":
                raise DecodeError("word %r among numbers in [%s]" % (w, sections[-1][0]))
            values.append((k, w))
    return mesh, sections


def check_order(sections):
    labels = [s[0] for s in sections]
    want = iter(SECTION_ORDER)
    for label in labels:
        for expected in want:
            if label.startswith(expected):
                break
        else:
            raise DecodeError("label [%s] out of order or unknown" % label)
    found = set(l.split("]")[0].split("(")[0] for l in labels)
    missing = [s for s in SECTION_ORDER if not any(l.startswith(s) for l in labels)]
    if missing:
        raise DecodeError("sections missing from the text: %s" % ", ".join(missing))
    return found


def binary_order(label, tokens):
    """The two records whose binary form orders the values apart from the text: the viscosity
    record (text: code Nu n NuInf Lambda low high; binary: code low high Nu n NuInf Lambda) and
    the parametric microstructure record (text: enable GT D slope k C0 dist SDAS; binary:
    enable GT C0 D slope k dist SDAS)."""
    if label.startswith("VISCOSITY") and len(tokens) == 7:
        return [tokens[i] for i in (0, 5, 6, 1, 2, 3, 4)]
    if label.startswith("MICROSTRUCTURE") and tokens and tokens[0][1] == "1" and len(tokens) >= 8:
        return [tokens[i] for i in (0, 1, 5, 2, 3, 4, 6, 7)] + tokens[8:]
    return tokens


def decode_binary(data, sections):
    """Walks the binary with the text's value kinds; returns [(label, [values])]."""
    if data[:6] != b"010008" or data[6:8] != b"1\0":
        raise DecodeError("binary header does not begin 30 31 30 30 30 38 31 00")
    field = data[8:264]
    if len(field) != 256 or b"\0" not in field:
        raise DecodeError("binary mesh-name field is short or not NUL-terminated")
    mesh = field.split(b"\0", 1)[0].decode("utf-8")
    stamp = ""
    if field[216:227] == b"SAVE_STAMP=" and len(mesh.encode("utf-8")) < 216:
        stamp = field[227:].split(b"\0", 1)[0].decode("ascii")
        field = field[:216] + b"\0" * 40
    if field[len(mesh.encode("utf-8")):] != b"\0" * (256 - len(mesh.encode("utf-8"))):
        raise DecodeError("binary mesh-name field is not NUL-padded")
    mesh = (mesh, stamp)
    pos = 264
    out = []
    for label, tokens in sections:
        values = []
        if label.startswith("PIN_VENT") and tokens and tokens[0][1] != "1":
            # The text form always holds the vent count; the binary form only when enabled.
            if len(tokens) != 2 or tokens[1][1] != "0":
                raise DecodeError("[PIN_VENT] off holds more than enable and count 0")
            tokens = tokens[:1]
        tokens = binary_order(label, tokens)
        for kind, tok in tokens:
            if kind == "s":
                size = 260 if label == "IC_DISTRIBUTION" else 256
                raw = data[pos:pos + size]
                if len(raw) != size:
                    raise DecodeError("[%s]: binary ends inside a name" % label)
                name = raw.split(b"\0", 1)[0].decode("utf-8", "replace")
                if b"\0" not in raw or name != tok[:size - 1]:
                    raise DecodeError("[%s]: name %r, binary %r" % (label, tok, name))
                values.append(name)
                pos += size
                continue
            raw = data[pos:pos + 4]
            if len(raw) != 4:
                raise DecodeError("[%s]: binary ends before %s" % (label, tok))
            pos += 4
            if kind == "i":
                v = struct.unpack("<i", raw)[0]
                if v != int(tok):
                    raise DecodeError("[%s]: text %s, binary int %d" % (label, tok, v))
            else:
                v = struct.unpack("<f", raw)[0]
                t = float(tok)
                if math.isnan(t) != math.isnan(v) or (
                        not math.isnan(t) and abs(v - t) > tolerance(tok) + 1e-6 * abs(t)):
                    raise DecodeError("[%s]: text %s, binary float %r" % (label, tok, v))
            values.append(v)
        out.append((label, values))
    if pos != len(data):
        raise DecodeError("binary holds %d bytes after the last value" % (len(data) - pos))
    return mesh, out


def section(values, name):
    for label, v in values:
        if label.startswith(name):
            return v
    raise DecodeError("no [%s]" % name)


def check_fixed(values):
    def expect(name, want):
        got = section(values, name)
        if got != want:
            raise DecodeError("[%s] holds %r, not %r" % (name, got, want))

    expect("ELECTRO_MAGNETIC_FORCE", [0.0, 0.0, 0.0])
    expect("ROLL", [0])
    expect("INDUCTION_HEATING", [0])
    expect("VARIABLE_AIR_TEMPERATURE", [0])
    f = section(values, "FILLING_END_CRITERION")
    if len(f) != 2 or f[0] != 1:
        raise DecodeError("[FILLING_END_CRITERION] is not 1 and a value")
    aux = section(values, "OXIDE_INCLUDION_TRACKING_AUX")
    if not (aux == [0, 0] or (len(aux) == 4 and aux[0] == 1 and aux[3] == 0)):
        raise DecodeError("[OXIDE_INCLUDION_TRACKING_AUX] holds %r" % aux)
    ch = section(values, "CHANNEL")
    if ch[0] == 0 and len(ch) != 1:
        raise DecodeError("[CHANNEL] with no channel holds more than its 0")
    # The heat-transfer matrix over the [MATERIAL] count.
    n = section(values, "MATERIAL")[0]
    m = section(values, "HEAT_TRANSFER_COEFFICIENT")
    pos = 0
    for j in range(n):
        if m[pos] != j:
            raise DecodeError("heat-transfer row %d is numbered %r" % (j, m[pos]))
        pos += 1
        for k in range(n):
            col, dep, count = m[pos:pos + 3]
            if col != k or count < 1:
                raise DecodeError("heat-transfer entry (%d, %d) malformed" % (j, k))
            points = m[pos + 3:pos + 3 + 2 * count]
            if k == j and (dep, count, points) != (0, 1, [1e10, 1e10]):
                if not (dep == 0 and count == 1 and all(abs(p - 1e10) < 1e4 for p in points)):
                    raise DecodeError("heat-transfer diagonal %d is not 0 1 1e10 1e10" % j)
            pos += 3 + 2 * count
    if pos != len(m):
        raise DecodeError("heat-transfer matrix has values left over")


def check_companion(path, entity_count):
    root = ET.parse(path).getroot()
    if root.tag != "TARNOVALIS":
        raise DecodeError("companion root is %s" % root.tag)
    names = [c.tag for c in root]
    want = iter(COMPANION_ORDER)
    for name in names:
        for expected, _ in want:
            if expected == name:
                break
        else:
            raise DecodeError("companion element %s out of order" % name)
    for expected, always in COMPANION_ORDER:
        if always and expected not in names:
            raise DecodeError("companion lacks %s" % expected)
    if root.find("ADVANCED_CHANNEL_INFO").get("VERSION") != "2":
        raise DecodeError("ADVANCED_CHANNEL_INFO is not VERSION 2")
    entities = root.find("ENTITY_INITIAL_CONDITION").findall("ENTITY")
    if len(entities) != entity_count:
        raise DecodeError("%d initial conditions for %d entities" % (len(entities), entity_count))


def check_pair(folder, name):
    with open(os.path.join(folder, name + ".prpx"), "rb") as f:
        data = f.read()
    with open(os.path.join(folder, name + ".prp"), "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8").replace("\r\n", "\n")
    text_mesh, sections = text_sections(text)
    check_order(sections)
    mesh, values = decode_binary(data, sections)
    if mesh != text_mesh:
        raise DecodeError("mesh names differ: %r and %r" % (mesh, text_mesh))
    check_fixed(values)
    check_companion(os.path.join(folder, name + ".pxm"), section(values, "MATERIAL")[0])
    root_stamp = ET.parse(os.path.join(folder, name + ".pxm")).getroot().get("SAVE_STAMP", "")
    if root_stamp != mesh[1]:
        raise DecodeError("save stamps differ: %r in the set-up files, %r in the companion" % (mesh[1], root_stamp))
    return values


def self_test(folder):
    """The checks catch a changed value, a missing value and an extra value."""
    import shutil
    import tempfile
    name = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".prpx"))[0]
    with open(os.path.join(folder, name + ".prpx"), "rb") as f:
        good = f.read()
    faults = {"changed process type": good[:264] + struct.pack("<i", 7) + good[268:],
              "value missing": good[:-4], "value added": good + b"\0\0\0\0"}
    with tempfile.TemporaryDirectory() as tmp:
        for ext in (".prp", ".pxm"):
            shutil.copy(os.path.join(folder, name + ext), os.path.join(tmp, name + ext))
        for what, data in faults.items():
            with open(os.path.join(tmp, name + ".prpx"), "wb") as f:
                f.write(data)
            try:
                check_pair(tmp, name)
            except DecodeError:
                continue
            print("self test: %s not detected" % what)
            return 1
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--selftest":
        return self_test(argv[2])
    if len(argv) == 3 and argv[1] == "--dump":
        base = argv[2][:-5] if argv[2].endswith(".prpx") else argv[2]
        for label, v in check_pair(os.path.dirname(base) or ".", os.path.basename(base)):
            print("[%s] %s" % (label, " ".join(repr(x) for x in v)))
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    folder = argv[1]
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".prpx"))
    if not names:
        print("no .prpx files in %s" % folder)
        return 1
    failed = 0
    for name in names:
        try:
            values = check_pair(folder, name)
            print("%s: %d sections, %d values" % (name, len(values), sum(len(v) for _, v in values)))
        except (DecodeError, OSError, ET.ParseError, UnicodeDecodeError) as e:
            print("%s: %s" % (name, e))
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
