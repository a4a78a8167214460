#!/usr/bin/env python3
"""Adds progress frames to a result folder the way the solver does: each frame is written
under a temporary name beside its final name and then renamed to it.

Usage: write_progress.py <template frame> <result folder> <name> <first frame> <count> <pause s>

The template is a packed progress frame of cycle 1; frame n gets the name
<name><n:04d>_001.tqrx and the time of the template plus n seconds, so the new frames sort
after the existing ones.
"""

import os
import struct
import sys
import time
import zlib

TIME_AT = 6 + 4 + 100 + 100 + 4  # version, slot count, flags, title, int32


def unpack(data):
    if data[:8] != b"_zifile_":
        return data
    out, pos = bytearray(), 24
    while pos + 24 <= len(data) and data[pos:pos + 8] == b"_z_head_":
        size, packed, _ = struct.unpack("<IIq", data[pos + 8:pos + 24])
        out += zlib.decompress(data[pos + 24:pos + 24 + packed])
        pos += 24 + packed + 24
    return bytes(out)


def pack(data, block=4 * 1024 * 1024):
    body, last_tail, offset = bytearray(), 0, 0
    while offset < len(data):
        chunk = data[offset:offset + block]
        packed = zlib.compress(chunk)
        frame = struct.pack("<IIq", len(chunk), len(packed), offset)
        body += b"_z_head_" + frame + packed
        last_tail = 24 + len(body)
        body += b"_z_tail_" + frame
        offset += len(chunk)
    return b"_zifile_" + struct.pack("<q", last_tail) + b"_zifile_" + bytes(body)


def main(argv):
    template, folder, name, first, count, pause = argv[1], argv[2], argv[3], int(argv[4]), int(argv[5]), float(argv[6])
    with open(template, "rb") as f:
        frame = bytearray(unpack(f.read()))
    (t0,) = struct.unpack_from("<f", frame, TIME_AT)
    for n in range(first, first + count):
        struct.pack_into("<f", frame, TIME_AT, t0 + n)
        final = os.path.join(folder, "%s%04d_001.tqrx" % (name, n))
        temp = final + ".tmp"
        with open(temp, "wb") as f:
            f.write(pack(bytes(frame)))
        os.replace(temp, final)
        time.sleep(pause)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
