"""Export archives written by tn_view_zipwrite, read back by Python's zipfile, the raw bytes of
the headers, `zipinfo -v` and `unzip -t`."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

TOOL = sys.argv[1]
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL:", what)


def run(archive, *pairs):
    out = subprocess.run([TOOL, archive, *pairs], capture_output=True, text=True)
    return out.returncode, dict(
        (parts[1], int(parts[2], 16)) if parts[0] == "add" else (parts[0], int(parts[1], 16))
        for parts in (line.split(" ") for line in out.stdout.splitlines()))


def extra_fields(blob):
    fields, at = {}, 0
    while at + 4 <= len(blob):
        tag, size = struct.unpack_from("<HH", blob, at)
        fields[tag] = blob[at + 4:at + 4 + size]
        at += 4 + size
    return fields


def local_extra(path, info):
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        head = f.read(30)
        sig, *_rest = struct.unpack_from("<I", head)
        name_len, extra_len = struct.unpack_from("<HH", head, 26)
        f.seek(info.header_offset + 30 + name_len)
        return sig, extra_fields(f.read(extra_len))


def main():
    os.environ["TZ"] = "UTC"
    time.tzset()
    work = tempfile.mkdtemp(prefix="zipcheck")
    try:
        a = os.path.join(work, "a.txt")
        with open(a, "wb") as f:
            f.write(b"abc")
        mtime = 1700000000
        os.utime(a, (mtime + 60, mtime))
        late = os.path.join(work, "late.dat")
        with open(late, "wb") as f:
            f.write(b"x" * 1000)
        t2040 = 2208988800 + 3600 * 5 + 61  # 2040-01-01 05:01:01 UTC
        os.utime(late, (t2040, t2040))
        uni = os.path.join(work, "g.txt")
        with open(uni, "wb") as f:
            f.write(b"")

        archive = os.path.join(work, "out.tqres")
        rc, codes = run(archive, "a.txt", a, "gone.txt", os.path.join(work, "missing"),
                        "sub\\file.txt", a, "late.dat", late, "Gie\u00dfform.txt", uni)
        check(rc == 0 and codes.get("close") == 0, f"archive written: {rc} {codes}")
        check(codes.get("gone.txt") == 0x200, f"missing source gives 0x200: {codes}")
        check(codes.get("sub\\file.txt") == 0, "member after the missing source lands")

        with zipfile.ZipFile(archive) as z:
            names = z.namelist()
            check(names == ["a.txt", "sub/file.txt", "late.dat", "Gie\u00dfform.txt"], f"names {names}")
            check(z.testzip() is None, "zipfile CRC check")
            info = z.getinfo("a.txt")
            check(info.compress_type == zipfile.ZIP_STORED, "stored")
            check(info.CRC == zlib.crc32(b"abc") and info.file_size == 3 and info.compress_size == 3,
                  "CRC and sizes of a.txt")
            check(z.read("a.txt") == b"abc" and z.read("sub/file.txt") == b"abc", "member bytes")
            check(info.date_time == time.localtime(mtime)[:6], f"DOS time {info.date_time}")
            ut = extra_fields(info.extra).get(0x5455)
            check(ut is not None and len(ut) == 5 and ut[0] == 7
                  and struct.unpack_from("<I", ut, 1)[0] == mtime, f"central UT field {ut!r}")
            sig, lext = local_extra(archive, info)
            lut = lext.get(0x5455)
            check(sig == 0x04034B50 and lut is not None and len(lut) == 13 and lut[0] == 7,
                  f"local UT field {lut!r}")
            if lut:
                m, acc, _c = struct.unpack_from("<III", lut, 1)
                check(m == mtime and acc == mtime + 60, f"local UT times {m} {acc}")
            li = z.getinfo("late.dat")
            check(li.date_time[0] == 2040, f"DOS date follows the file: {li.date_time}")
            lut = extra_fields(li.extra).get(0x5455)
            year = time.gmtime(struct.unpack_from("<I", lut, 1)[0]) if lut else None
            check(year is not None and year[:6] == (2037, 12, 31, 5, 1, 1),
                  f"2040 clamped to 2037-12-31, time kept: {year}")
            gi = z.getinfo("Gie\u00dfform.txt")
            check(gi.flag_bits & 0x800, "UTF-8 flag on a non-ASCII name")
            mode = (info.external_attr >> 16) & 0o170000
            check(mode == 0o100000, f"Unix regular-file mode {oct(info.external_attr >> 16)}")

        if shutil.which("zipinfo"):
            out = subprocess.run(["zipinfo", "-v", archive], capture_output=True, text=True)
            check(out.returncode == 0, "zipinfo -v exit status")
            check("compression method:                             none (stored)" in out.stdout,
                  "zipinfo: stored")
            check("extended-timestamp" in out.stdout.lower() or "0x5455" in out.stdout,
                  "zipinfo: extended timestamp field")
            check("sub/file.txt" in out.stdout, "zipinfo: slash name")
        if shutil.which("unzip"):
            out = subprocess.run(["unzip", "-t", archive], capture_output=True, text=True)
            check(out.returncode == 0 and "No errors detected" in out.stdout, f"unzip -t: {out.stdout}")

        # An old file at the target stays until a new archive is complete; an archive with no
        # member leaves it alone.
        old = os.path.join(work, "old.tqres")
        with open(old, "wb") as f:
            f.write(b"previous export")
        rc, codes = run(old, "x", os.path.join(work, "missing"))
        with open(old, "rb") as f:
            check(f.read() == b"previous export", "old target kept when nothing was packed")
        check(sorted(os.listdir(work)).count("old.tqres") == 1
              and not [n for n in os.listdir(work) if n.startswith("old.tqres.")],
              f"no temporary left: {os.listdir(work)}")
        rc, codes = run(old, "a.txt", a)
        with zipfile.ZipFile(old) as z:
            check(z.namelist() == ["a.txt"], "old target replaced by the new archive")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if FAILS:
        sys.exit(1)
    print("all archive checks passed")


main()
