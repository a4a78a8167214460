#!/usr/bin/env python3
"""Tests of check_writers.py over small trees written to a temporary folder: writers through
fileio, reads, test code and marked lines pass; each kind of direct writer outside
platform/base fails and is named with its line.

Usage: check_writers_test.py   (exit status 0 when every case holds)
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_writers.py')

CLEAN = {
    'platform/base/fileio.cpp': 'int fd = ::openat(d, n, O_WRONLY | O_CREAT | O_EXCL, 0666);\n'
                                'std::FILE* f = std::fopen(p, "wb");\n',
    'view/results/frame.cpp': 'std::FILE* f = std::fopen(p.c_str(), "rb");\n'
                              'std::FILE* g = tn::OpenInPlace(p, "ab");\n'
                              'std::ifstream in(p);\n'
                              '// std::ofstream in a comment is no writer\n'
                              'const char* help = "std::ofstream out(path)";\n'
                              'const int fd = tn::OpenForWrite(p, O_WRONLY | O_CREAT);\n',
    'setup/dialogs/shot.cpp': 'tn::ui::SaveImageFile(grab(), path, "PNG");\n'
                              'QDataStream out(&bytes, QIODevice::WriteOnly);\n',
    'compute/output/lock.cpp': '// direct-write: by descriptor in the folder OpenSaveFolder opened\n'
                               'int fd = ::openat(folder, name, O_RDWR | O_CREAT, 0666);\n',
    'view/render/moviewriter_test.cpp': 'std::ofstream(dir / "x") << "RIFF";\n',
    'fuzz/seeds.cpp': 'std::FILE* f = std::fopen(p, "wb");\n',
}

# Each: the file planted, its text, and the kind the check must name at line 1.
FAULTS = [
    ('view/app/snap.cpp', 'std::FILE* f = std::fopen(path.c_str(), "w");\n', 'fopen() that writes'),
    ('view/app/snap2.cpp', 'FILE* f = fopen(path, mode);\n', 'fopen() with a mode that is not a literal'),
    ('common/io/log.cpp', 'std::ofstream out(path, std::ios::app);\n', 'std::ofstream / std::fstream'),
    ('common/io/raw.cpp', 'int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);\n', 'open() that creates'),
    ('common/io/raw2.cpp', 'int fd = open(path, O_RDWR);\n', 'open() that writes'),
    ('grid/app/grab.cpp', 'picture.save(QString::fromStdString(file), "PNG");\n', 'picture saved by path'),
    ('grid/app/qfile.cpp', 'if (!out.open(QIODevice::WriteOnly)) return;\n', 'QFile opened for writing'),
    ('view/analysis/zip.cpp', 'zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);\n',
     'zip archive created by path'),
    ('view/render/movie.cpp', 'avio_open(&pb, name, AVIO_FLAG_WRITE);\n', 'FFmpeg file output'),
    ('common/db/open.cpp', 'sqlite3_open_v2(p, &db, SQLITE_OPEN_READWRITE, vfs);\n', 'database opened by path'),
    ('view/analysis/copy.cpp', 'fs::copy_file(a, b, ec);\n', 'copy by path'),
    ('queue/core/dirs.cpp', 'std::filesystem::create_directories(folder, ec);\n', 'folder made by path'),
    ('libs/x/print.cpp', 'printer.setOutputFileName(file);\n', 'printer output file'),
    ('view/results/part.cpp', 'if (!::mkdtemp(pattern.data())) return;\n', 'temporary made by path'),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as fh:
            fh.write(text)


def run(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout


class WritersCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            code, out = run(root)
            self.assertEqual(code, 0, out)

    def test_every_direct_writer_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            write_tree(root, {rel: text for rel, text, _ in FAULTS})
            code, out = run(root)
            self.assertEqual(code, 1, out)
            for rel, _, kind in FAULTS:
                self.assertIn(f'{rel}:1: {kind}:', out)
            self.assertEqual(len(out.splitlines()), len(FAULTS), out)


if __name__ == '__main__':
    unittest.main()
