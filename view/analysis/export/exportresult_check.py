"""Result export archives of the generated three-cycle project, read back by outside readers:
Python's zipfile and `unzip -t` for the archive, xmllint for the description, and the
independent result reader (compute/output/tnresults.py) for the packed mesh, cut cells,
direction series and filling events, compared with the project's own files."""
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

TOOL, TNRESULTS, PROJECT = sys.argv[1:4]
spec = importlib.util.spec_from_file_location("tnresults", TNRESULTS)
tnresults = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tnresults)

FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL:", what)


def export(archive, rtype, main, *extra):
    out = subprocess.run([TOOL, PROJECT, archive, str(rtype), str(main), *extra], capture_output=True, text=True)
    print(out.stdout.strip(), out.stderr.strip())
    return out.returncode


res_dir = os.path.dirname(PROJECT)
top = os.path.dirname(res_dir)
work = tempfile.mkdtemp(prefix="tn_export_check_")
try:
    archive = os.path.join(work, "demo result.tqres")
    tvf = os.path.join(res_dir, "cast0001.tvf")
    check(export(archive, 29, 0, tvf) == 0, "export of a final result with events succeeds")
    check(subprocess.run(["unzip", "-t", archive], capture_output=True).returncode == 0, "unzip -t")
    with zipfile.ZipFile(archive) as z:
        check(z.testzip() is None, "zipfile CRCs")
        names = z.namelist()
        print(names)
        check(names[:4] == ["tarnovalis.jpg", "tarnovalis.xml", "tarnovalis.rltx", "tarnovalis.sta"],
              "members in list order")
        for n in ("tarnovalis.mshx", "tarnovalis.mif6x", "tarnovalis.tlt", "tarnovalis.ctf",
                  "tarnovalis.res", "tarnovalis.tvf"):
            check(n in names, n + " present")
        check(all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist()), "members stored")
        z.extractall(work)
    xml = os.path.join(work, "tarnovalis.xml")
    lint = subprocess.run(["xmllint", "--noout", xml], capture_output=True, text=True)
    check(lint.returncode == 0, "xmllint: " + lint.stderr)
    xpath = subprocess.run(["xmllint", "--xpath", "string(/TARNOVALIS/ExportResultInfo/DocType/@sub)", xml],
                           capture_output=True, text=True)
    check(xpath.stdout.strip() == "event", "sub is event: " + xpath.stdout)
    xpath = subprocess.run(["xmllint", "--xpath", "string(/TARNOVALIS/ExportResultInfo/DocType/@result_type)",
                            xml], capture_output=True, text=True)
    check(xpath.stdout.strip() == "Filling Sequence", "result type name: " + xpath.stdout)

    # The packed mesh and cut cells are the project's, byte for byte once unpacked.
    mesh = [os.path.join(top, f) for f in os.listdir(top) if f.lower().endswith((".mshx", ".msh"))][0]
    a, b = tnresults.read_mesh(mesh), tnresults.read_mesh(os.path.join(work, "tarnovalis.mshx"))
    check(a == b, "packed mesh reads as the project's")
    check(open(os.path.join(work, "tarnovalis.mshx"), "rb").read(8) == b"_zifile_", "mesh is a container")
    cut = [os.path.join(top, f) for f in os.listdir(top) if f.lower().endswith((".mif6x", ".mif6"))][0]
    check(tnresults.read_container(cut) == tnresults.read_container(os.path.join(work, "tarnovalis.mif6x")),
          "cut cells as the project's")
    check(tnresults.read_rlt(PROJECT)["lines"] == tnresults.read_rlt(os.path.join(work, "tarnovalis.rltx"))["lines"],
          "project file copied")
    # Series are written with their six-digit tag; the reader knows it for ".tlt" only, so
    # ".ctf" records are taken after the tag here.
    def series(path):
        b = tnresults.read_container(path)
        if not b[:6].isdigit():  # the text form: six numbers a record
            v = [float(x) for x in b.split()]
            return [struct.unpack("<6f", struct.pack("<6f", *v[o:o + 6])) for o in range(0, len(v) - 5, 6)]
        b = b[6:]
        return [struct.unpack_from("<6f", b, o) for o in range(0, len(b) - len(b) % 24, 24)]

    ours = tnresults.read_records(os.path.join(work, "tarnovalis.tlt"))
    check(len(ours) > 0 and ours == series(os.path.join(res_dir, "cast.tlt")), "tlt records as the project's")
    ours = series(os.path.join(work, "tarnovalis.ctf"))
    check(len(ours) > 0 and ours == series(os.path.join(res_dir, "cast.ctf")), "ctf records as the project's")
    events = tnresults.read_records(os.path.join(work, "tarnovalis.tvf"))
    raw = tnresults.read_container(tvf)[6:]  # the fixture ends in a partial record
    source = [struct.unpack_from("<f4i", raw, o) for o in range(0, len(raw) - 35, 36)]
    # The document keeps the events of cells inside the grid; those come back in order.
    check(len(events) > 0 and [e[:5] for e in events] == [e[:5] for e in source if e[:5] in events],
          "filling events as the project's: %s / %s" % (events, source))

    # A progress result: the field only, no series; an older archive is replaced.
    check(export(archive, 0, 1) == 0, "progress export")
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
    check("tarnovalis.res" in names and "tarnovalis.tlt" not in names and "tarnovalis.tvf" not in names,
          "progress members: " + str(names))
    xml_text = zipfile.ZipFile(archive).read("tarnovalis.xml").decode()
    check('main="progress" sub="single"' in xml_text, "progress description")
    check(sorted(os.listdir(work)) == sorted(["demo result.tqres"] + [n for n in os.listdir(work) if n.startswith("tarnovalis.")]),
          "nothing left beside the archive: " + str(os.listdir(work)))
finally:
    shutil.rmtree(work)

print("FAILED:" if FAILS else "all checks passed", len(FAILS))
sys.exit(1 if FAILS else 0)
