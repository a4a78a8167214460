#!/usr/bin/env python3
"""Damaged inputs never end with a quiet success: tncompute over a few dozen fixed damaged
variants of a coarse makedemo project (set-up file, its text twin, packed and plain mesh,
companion, restart file). Each run ends with a non-zero status and a message naming the
damaged file, or with exit status 0 and the results of the clean run.

Usage: demo_damaged_test.py <bin folder> <tnresults.py> <work folder> [unittest arguments]
"""
import importlib.util
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import unittest
import zlib

BIN = RESULTS = WORK = None
CELL = "15"
RUN_LIMIT = 120


def env_for(folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["HOME"] = folder
    # The solver chooses how its threads wait; the caller's choice would hide that.
    env.pop("OMP_WAIT_POLICY", None)
    env.pop("GOMP_SPINCOUNT", None)
    env.setdefault("LC_ALL", "C")
    return env


def solver(folder, setup, *switches):
    return [os.path.join(BIN, "tncompute"), "-ignore_update", "-file", os.path.join(folder, setup), "-core", "2",
            *switches]


def run(folder, setup="demo.prpx", *switches):
    r = subprocess.run(solver(folder, setup, *switches), env=env_for(folder), cwd=folder, capture_output=True,
                       text=True, timeout=RUN_LIMIT)
    return r.returncode, r.stderr


def results(folder):
    res = os.path.join(folder, "demo_Res")
    out = {}
    for n in sorted(os.listdir(res)):
        if n in ("demo.inf", "demo.lock"):
            continue
        with open(os.path.join(res, n), "rb") as f:
            out[n] = f.read()
    return out


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def flip(data, at):
    b = bytearray(data)
    b[at] ^= 0x5A
    return bytes(b)


# ---- restart file: its trailer, so a damaged value can keep valid checksums --------------

def trailer(data):
    length = struct.unpack_from("<I", data, len(data) - 8)[0]
    t = data[len(data) - length:]
    count = struct.unpack_from("<I", t, 8)[0]
    segments = []
    for i in range(count):
        at = 12 + 32 * i
        name = t[at:at + 12].split(b"\0")[0].decode()
        offset, size, crc = struct.unpack_from("<QQI", t, at + 12)
        segments.append((name, offset, size, at))
    return len(data) - length, segments


def with_valid_sums(data):
    """The file's trailer recomputed for its present bytes."""
    start, segments = trailer(data)
    t = bytearray(data[start:])
    for name, offset, size, at in segments:
        struct.pack_into("<I", t, at + 28, zlib.crc32(data[offset:offset + size]))
    crc_at = len(t) - 12
    struct.pack_into("<I", t, crc_at, zlib.crc32(bytes(t[:crc_at])))
    return data[:start] + bytes(t)


def nan_in_block(data, block):
    _, segments = trailer(data)
    offset = [s for s in segments if s[0] == block][0][1]
    b = bytearray(data)
    struct.pack_into("<f", b, offset, float("nan"))
    return with_valid_sums(bytes(b))


def swap_blocks(data, size=3072):
    start, _ = trailer(data)
    a, b = start // 3, 2 * start // 3
    d = bytearray(data)
    d[a:a + size], d[b:b + size] = data[b:b + size], data[a:a + size]
    return bytes(d)


class DamagedInputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.clean = os.path.join(WORK, "clean")
        shutil.rmtree(cls.clean, ignore_errors=True)
        r = subprocess.run([os.path.join(BIN, "makedemo"), cls.clean, CELL, "--text-setup"], capture_output=True,
                           text=True, timeout=600)
        assert r.returncode == 0, r.stderr
        cls.pristine = os.path.join(WORK, "pristine")
        shutil.rmtree(cls.pristine, ignore_errors=True)
        shutil.copytree(cls.clean, cls.pristine)
        code, err = run(cls.clean)
        assert code == 0, err[-2000:]
        cls.reference = results(cls.clean)
        # A run stopped with a restart file, and one of another set-up.
        cls.stopped = cls.stop(os.path.join(WORK, "stopped"), [])
        cls.other = cls.stop(os.path.join(WORK, "other"), ["--run-mode", "3"])
        loader = importlib.util.spec_from_file_location("tnresults", RESULTS)
        cls.tnresults = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(cls.tnresults)

    @classmethod
    def stop(cls, folder, options):
        shutil.rmtree(folder, ignore_errors=True)
        if options:
            r = subprocess.run([os.path.join(BIN, "makedemo"), folder, CELL, *options], capture_output=True,
                               timeout=600)
            assert r.returncode == 0
        else:
            shutil.copytree(cls.pristine, folder)
        proc = subprocess.Popen(solver(folder, "demo.prpx", "-save_restart"), env=env_for(folder), cwd=folder,
                                stderr=subprocess.PIPE, text=True)
        for line in proc.stderr:
            m = re.match(r"^Iteration : (\d+),", line)
            if m and int(m.group(1)) >= 20:
                os.kill(proc.pid, signal.SIGSTOP)
                os.kill(proc.pid, signal.SIGTERM)
                os.kill(proc.pid, signal.SIGCONT)
                break
        proc.stderr.read()
        proc.stderr.close()
        assert proc.wait(timeout=RUN_LIMIT) == 2
        assert os.path.exists(os.path.join(folder, "demo_Res", "demo.mid"))
        return folder

    def variants(self):
        mesh = "demo.mshx"
        unpacked = self.tnresults.read_container(os.path.join(self.pristine, mesh))
        ibar, jbar, kbar = struct.unpack_from("<3i", unpacked, 18)
        widths = 30  # tag, three words, three counts
        cells = widths + 4 * (ibar + jbar + kbar)

        def width(axis, index, value):
            at = widths + 4 * ([0, ibar, ibar + jbar][axis] + index)
            b = bytearray(unpacked)
            struct.pack_into("<f", b, at, value)
            return ("demo.mshx", bytes(b))

        def word(at, value):
            b = bytearray(unpacked)
            struct.pack_into("<i", b, at, value)
            return ("demo.mshx", bytes(b))

        def packed(change):
            return ("demo.mshx", change(read(os.path.join(self.pristine, mesh))))

        def setup(change, name="demo.prpx"):
            return (name, change(read(os.path.join(self.pristine, name))))

        def text_count(label, delta):
            def change(data):
                text = data.decode("utf-8")
                at = text.index("[%s]" % label)
                line_end = text.index("\n", at)
                m = re.compile(r"-?\d+").search(text, line_end)
                return (text[:m.start()] + str(int(m.group(0)) + delta) + text[m.end():]).encode("utf-8")
            return setup(change, "demo.prp")

        def restart(change, source=None):
            return ("demo_Res/demo.mid", change(read(os.path.join(source or self.stopped, "demo_Res", "demo.mid"))))

        return [
            # name, (file, new bytes), set-up file to run, switches
            ("set-up file empty", setup(lambda d: b""), "demo.prpx", ()),
            ("set-up file cut after its tag", setup(lambda d: d[:6]), "demo.prpx", ()),
            ("set-up file cut in its header", setup(lambda d: d[:200]), "demo.prpx", ()),
            ("set-up file cut after its header", setup(lambda d: d[:268]), "demo.prpx", ()),
            ("set-up file cut in half", setup(lambda d: d[:len(d) // 2]), "demo.prpx", ()),
            ("set-up file missing its last word", setup(lambda d: d[:-4]), "demo.prpx", ()),
            ("set-up file with bytes after its end", setup(lambda d: d + b"\0\0\0\0"), "demo.prpx", ()),
            ("set-up file tag flipped", setup(lambda d: flip(d, 2)), "demo.prpx", ()),
            ("set-up file process type flipped", setup(lambda d: d[:264] + struct.pack("<i", 7) + d[268:]), "demo.prpx",
             ()),
            ("text set-up material count + 1", text_count("MATERIAL", 1), "demo.prp", ()),
            ("text set-up material count - 1", text_count("MATERIAL", -1), "demo.prp", ()),
            ("text set-up gate count + 1", text_count("GATE", 1), "demo.prp", ()),
            ("text set-up sensor count + 3", text_count("SENSOR", 3), "demo.prp", ()),
            ("text set-up cut in half", setup(lambda d: d[:len(d) // 2], "demo.prp"), "demo.prp", ()),
            ("packed mesh cut in half", packed(lambda d: d[:len(d) // 2]), "demo.prpx", ()),
            ("packed mesh cut to its header", packed(lambda d: d[:24]), "demo.prpx", ()),
            ("packed mesh data flipped", packed(lambda d: flip(d, len(d) // 2)), "demo.prpx", ()),
            ("packed mesh header flipped", packed(lambda d: flip(d, 3)), "demo.prpx", ()),
            ("packed mesh frame size flipped", packed(lambda d: flip(d, 24 + 9)), "demo.prpx", ()),
            ("mesh width not a number (x)", width(0, 3, float("nan")), "demo.prpx", ()),
            ("mesh width infinite (y)", width(1, 2, float("inf")), "demo.prpx", ()),
            ("mesh width zero (z)", width(2, 1, 0.0), "demo.prpx", ()),
            ("mesh width negative (x)", width(0, 0, -15.0), "demo.prpx", ()),
            ("mesh width absurd (y)", width(1, 4, 1.0e9), "demo.prpx", ()),
            ("mesh width tiny (z)", width(2, 5, 1.0e-9), "demo.prpx", ()),
            ("mesh cell count flipped", word(18, ibar + 100000), "demo.prpx", ()),
            ("mesh cell count zero", word(22, 0), "demo.prpx", ()),
            ("mesh entity count flipped", word(cells + ibar * jbar * kbar, 99999), "demo.prpx", ()),
            ("mesh material count largest int", word(cells + ibar * jbar * kbar + 4, 2**31 - 1), "demo.prpx", ()),
            ("mesh material count smallest int", word(cells + ibar * jbar * kbar + 4, -2**31), "demo.prpx", ()),
            ("mesh material count -1", word(cells + ibar * jbar * kbar + 4, -1), "demo.prpx", ()),
            ("mesh cell entity outside the table", word(unpacked.index(b"_ADVMSH_") + 8, 200), "demo.prpx", ()),
            ("mesh cut in half", ("demo.mshx", unpacked[:len(unpacked) // 2]), "demo.prpx", ()),
            ("mesh unpacked, nothing changed", ("demo.mshx", unpacked), "demo.prpx", ()),
            ("companion cut in half", setup(lambda d: d[:len(d) // 2], "demo.pxm"), "demo.prpx", ()),
            ("companion empty", setup(lambda d: b"", "demo.pxm"), "demo.prpx", ()),
            ("companion of binary junk", setup(lambda d: bytes(range(256)) * 4, "demo.pxm"), "demo.prpx", ()),
            ("restart blocks swapped", restart(swap_blocks), "demo.prpx", ("-restart",)),
            ("restart cut in half", restart(lambda d: d[:len(d) // 2]), "demo.prpx", ("-restart",)),
            ("restart without its checksums", restart(lambda d: d[:trailer(d)[0]]), "demo.prpx", ("-restart",)),
            ("restart body byte flipped", restart(lambda d: flip(d, trailer(d)[0] // 2)), "demo.prpx",
             ("-restart",)),
            ("restart checksum record flipped", restart(lambda d: flip(d, len(d) - 40)), "demo.prpx",
             ("-restart",)),
            ("restart value not a number, sums valid", restart(lambda d: nan_in_block(d, "B5")), "demo.prpx",
             ("-restart",)),
            ("restart tag of a newer solver", restart(lambda d: with_valid_sums(b"010099" + d[6:])), "demo.prpx",
             ("-restart",)),
            ("restart of another set-up", restart(lambda d: d, self.other), "demo.prpx", ("-restart",)),
        ]

    def test_every_variant_is_refused_naming_its_file_or_runs_as_the_clean_one(self):
        for name, (file, data), setup, switches in self.variants():
            with self.subTest(name):
                folder = os.path.join(WORK, "variant")
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(self.stopped if "-restart" in switches else self.pristine, folder)
                write(os.path.join(folder, file), data)
                code, err = run(folder, setup, *switches)
                if code == 0:
                    self.assertEqual(results(folder), self.reference, "exit status 0 with other results")
                else:
                    shown = os.path.basename(file)
                    self.assertIn(shown, err, "the message does not name %s:\n%s" % (shown, err[-1500:]))
                    self.assertNotIn("Segmentation", err)
                    self.assertGreater(code, 0, err[-1500:])  # an error status, not a signal

    def test_a_module_switch_other_than_0_or_1_is_refused_naming_file_element_and_attribute(self):
        # Every on/off switch of the companion's modules. An element the demo's companion does
        # not hold is added; a switch of a module's option is read only with the module on.
        flags = [
            ("CAST_IRON", "ENABLE", None),
            ("CORE_GAS", "ENABLE", None),
            ("GAS_ENTRAPMENT", "ENABLE", None),
            ("AIR_IN_CAST", "ENABLE", None),
            ("AIR_IN_CAST", "CALCULATE_TEMPERATURE", None),
            ("EXOTHERM_MODEL", "ENABLE", None),
            ("CHILL_TRACING", "ENABLE", None),
            ("MULTI_CRITICAL_SOLID_FRACTION", "ENABLE", None),
            ("SOLID_FRACTION", "ENABLE", None),
            ("SAND_TRACING", "ENABLE", None),
            ("VENTING", "ESCAPE_GAS_AT_CONTACT", "CORE_GAS"),
            ("OPTION", "ENABLE_GAS_BUBBLE_TRACKING", "CORE_GAS"),
            ("OPTION", "ENABLE_SOLID_SHELL_CHECK", "CORE_GAS"),
            ("SOLVER_CONTROL", "IMPLICIT_METHOD", "CORE_GAS"),
        ]
        pristine = read(os.path.join(self.pristine, "demo.pxm")).decode("utf-8")

        def set_attribute(text, element, attribute, value, after=0):
            at = text.find("<" + element + " ", after)
            if at < 0:
                at = text.index("</TARNOVALIS>")
                return text[:at] + '<%s %s="%s"/>\n' % (element, attribute, value) + text[at:]
            end = text.index(">", at)
            tag = text[at:end]
            m = re.search(r'\b%s="[^"]*"' % attribute, tag)
            tag = tag[:m.start()] + '%s="%s"' % (attribute, value) + tag[m.end():] if m else \
                tag + ' %s="%s"' % (attribute, value)
            return text[:at] + tag + text[end:]

        for element, attribute, module in flags:
            for value in ("2", "-1"):
                with self.subTest(element=element, attribute=attribute, value=value):
                    text = pristine
                    after = 0
                    if module:
                        text = set_attribute(text, module, "ENABLE", "1")
                        after = text.index("<" + module + " ")
                    text = set_attribute(text, element, attribute, value, after)
                    folder = os.path.join(WORK, "switch")
                    shutil.rmtree(folder, ignore_errors=True)
                    shutil.copytree(self.pristine, folder)
                    write(os.path.join(folder, "demo.pxm"), text.encode("utf-8"))
                    code, err = run(folder)
                    self.assertGreater(code, 0, err[-1500:])
                    self.assertIn("demo.pxm: element %s: attribute %s: the switch is %s" % (element, attribute, value),
                                  err)

    def test_packed_result_files_claiming_gigabytes_are_refused_within_512_mb(self):
        # A packed file's length comes from its last tail frame; these tail frames claim 4 GB
        # (1 GiB for the result project) on files of about a hundred bytes. The post-processor's
        # loading of each, as a process under a 512 MB address-space limit, ends with a refusal.
        import resource

        def packed(payload, claim):
            data = zlib.compress(payload)
            frame = lambda tag, usize: tag + struct.pack("<IIq", usize, len(data), 0)
            body = frame(b"_z_head_", len(payload)) + data
            last_tail = 24 + len(body)
            body += frame(b"_z_tail_", claim)
            return b"_zifile_" + struct.pack("<q", last_tail) + b"_zifile_" + body

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (512 << 20, 512 << 20))

        mesh = packed(b"010003" + struct.pack("<3i", 0, 5, 0) + struct.pack("<3i", 1600, 1600, 1600) + bytes(24),
                      0xFFFFFFFF)
        project = packed(b"010002\n// damaged\n" + b"demo\n" * 4, (1 << 30) - 1)
        frx = packed(struct.pack("<3i", 1000, 1000, 1000) + bytes(512) + struct.pack("<3fi", 0, 0, 0, 1), 0xFFFFFFFF)
        results_dump = os.path.join(BIN, "tn_view_results_dump")
        cases = [
            ("mesh", "demo.mshx", mesh, [results_dump, "demo_Res/demo.rltx"]),
            ("result project", "demo_Res/demo.rltx", project, [results_dump, "demo_Res/demo.rltx"]),
            ("saved filter result", "filter.frx", frx,
             [os.path.join(BIN, "tn_view_doc_dump"), "--frx-read", "filter.frx", "1", "0", "0", "0"]),
        ]
        for name, file, data, command in cases:
            with self.subTest(name):
                folder = os.path.join(WORK, "packed")
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(self.clean, folder)
                write(os.path.join(folder, file), data)
                self.assertLess(len(data), 128)
                r = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=60,
                                   preexec_fn=limited)
                self.assertEqual(r.returncode, 1, r.stderr[-1500:])
                if command[0] == results_dump:
                    self.assertIn("the project does not open", r.stderr)

    def test_values_that_are_no_numbers_are_dumped_as_json_reads_them(self):
        # The post-processor's reader prints what it loaded as JSON for the tests; NaN and
        # infinity in a frame must not make that output undecodable.
        folder = os.path.join(WORK, "nan")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.clean, folder)
        res = os.path.join(folder, "demo_Res")
        for n, name in enumerate(sorted(f for f in os.listdir(res) if f.endswith(".tqrx"))):
            data = bytearray(self.tnresults.read_container(os.path.join(res, name)))
            for at in range(len(data) - 4, len(data) - 400, -4):
                struct.pack_into("<f", data, at, (float("nan"), float("inf"), float("-inf"))[(at + n) % 3])
            write(os.path.join(res, name), bytes(data))  # as a plain file, which readers take too
        r = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), "demo_Res/demo.rltx"], cwd=folder,
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr[-1500:])
        text = json.dumps(json.loads(r.stdout))
        for word in ("NaN", "Infinity", "-Infinity"):
            self.assertIn('"%s"' % word, text)

    def test_the_air_tool_refuses_a_damaged_sequence_of_the_run(self):
        # tnbackpress as the solver starts it, on the clean run's files with its sequence
        # damaged: refused naming the file and the record, the run's air result left alone.
        res = os.path.join(self.clean, "demo_Res")
        sequence = read(os.path.join(res, "demo0001.tvf"))
        records = (len(sequence) - 6) // 36
        variants = [
            ("cut in half", sequence[:6 + 36 * (records // 2) + 17], "record %d: the file ends" % (records // 2 + 1)),
            ("a padding byte flipped", flip(sequence, 6 + 36 * 3 + 30), "record 4: its padding"),
            ("a cell byte flipped", flip(sequence, 6 + 36 * 5 + 6), "record 6: its cell lies outside the mesh"),
            ("a flag byte flipped", flip(sequence, 6 + 36 * 7 + 16), "record 8: its flag"),
        ]
        for name, data, words in variants:
            with self.subTest(name):
                folder = os.path.join(WORK, "air")
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(self.clean, folder)
                tvf = os.path.join(folder, "demo_Res", "demo0001.tvf")
                aem = os.path.join(folder, "demo_Res", "demo0001.aemx")
                before = read(aem)
                write(tvf, data)
                r = subprocess.run([os.path.join(BIN, "tnbackpress"), os.path.join(folder, "demo.mshx"), tvf,
                                    os.path.join(folder, "demo.xml"), aem], capture_output=True, text=True, timeout=60)
                self.assertEqual(r.returncode, 4, r.stderr)
                self.assertIn("the sequence file %s: %s" % (tvf, words), r.stderr)
                self.assertEqual(read(aem), before)

    def test_the_two_result_readers_take_the_same_frames(self):
        # The program's reader (through tn_view_results_dump: a frame it takes is listed and
        # loads every result it holds) and tnresults.py follow one rule for what a frame is.
        # Mutations of the clean run's frames, from a fixed seed: of the unpacked stream
        # (written plain, which both readers take) and of the packed file.
        import random
        rng = random.Random(60)
        res = os.path.join(self.clean, "demo_Res")
        frames = sorted(f for f in os.listdir(res) if f.endswith(".tqrx"))
        mesh = self.tnresults.read_mesh(os.path.join(self.clean, "demo.mshx"))
        ncast = len(self.tnresults.cast_cells(mesh))

        def stream(data):
            b = bytearray(self.tnresults.unpack_container(data))
            kind = rng.randrange(6)
            if kind == 0:
                b[rng.randrange(242)] ^= 1 << rng.randrange(8)
            elif kind == 1:
                b += bytes(rng.choice([1, 3, 4, 8, 4 * ncast, 4 * ncast + 4]))
            elif kind == 2:
                del b[len(b) - rng.choice([1, 4, 5, 4 * ncast]):]
            elif kind == 3:
                struct.pack_into("<i", b, 6, rng.choice([0, 1, 99, 101, -1, 2**31 - 1]))
            elif kind == 4:
                # The slots' flags, the fixed slots' and the modules' (51 on): a flag without its
                # block, or a block without its flag.
                b[10 + rng.randrange(100)] = rng.choice([0, 1, 2, 3, 255])
            else:
                b[rng.randrange(6)] = rng.choice(b"0123456789 AZ_\0")
            return "stream %d" % kind, bytes(b)

        def container(data):
            b = bytearray(data)
            kind = rng.randrange(4)
            if kind == 0:
                b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
            elif kind == 1:
                b += bytes(rng.choice([1, 4, 24]))
            elif kind == 2:
                b[8:16] = bytes(8)
            else:
                del b[rng.randrange(24, len(b)):]
            return "container %d" % kind, bytes(b)

        disagree = []
        folder = os.path.join(WORK, "readers")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.clean, folder)
        for n in range(300):
            name = rng.choice(frames)
            path = os.path.join(folder, "demo_Res", name)
            original = read(os.path.join(res, name))
            what, data = (stream if n % 2 == 0 else container)(original)
            write(path, data)
            try:
                self.tnresults.read_frame(path, ncast)
                python = True
            except (ValueError, struct.error, zlib.error, UnicodeDecodeError):
                python = False
            r = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), "demo_Res/demo.rltx"], cwd=folder,
                               capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr[-500:])
            listed = [f for f in json.loads(r.stdout)["frames"] if f["name"] == name]
            program = bool(listed) and not listed[0]["failed"]
            if python != program:
                disagree.append("%d %s %s: tnresults %s, program %s" % (n, name, what, python, program))
            write(path, original)
        self.assertEqual(disagree, [], "\n".join(disagree))
        # Speeds far beyond a float's square root: the program gives the speed tnresults.py
        # would, |(3, 3, 3) 1e19| = 5.196e19 cm/s, not an overflow to infinity.
        name = frames[-1]
        frame = self.tnresults.read_frame(os.path.join(res, name), ncast)
        data = bytearray(self.tnresults.read_container(os.path.join(res, name)))
        at = 242
        for slot, space, values in frame["blocks"]:
            if slot in (2, 3, 4):
                self.assertEqual(space, 2)
                struct.pack_into("<%df" % ncast, data, at, *([3e19] * ncast))
            at += 4 * len(values)
        write(os.path.join(folder, "demo_Res", name), bytes(data))
        r = subprocess.run([os.path.join(BIN, "tn_view_results_dump"), "demo_Res/demo.rltx"], cwd=folder,
                           capture_output=True, text=True, timeout=60)
        speed = [f for f in json.loads(r.stdout)["frames"] if f["name"] == name][0]["speed"]
        for v in speed:
            self.assertAlmostEqual(v / 5.196152422706632e19, 1.0, places=6)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    BIN, RESULTS, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
