#!/usr/bin/env python3
"""Fails when code outside platform/base writes a file by itself instead of through
platform/base/fileio (AtomicFile, WriteFileAtomic, CopyFileAtomic, OpenInPlace, OpenForWrite,
MakeFolders).

Those routines walk the path one folder at a time and never follow a link another user could
have planted, on the file or on any folder above it; a direct fopen(..., "w"), std::ofstream,
open(..., O_CREAT), QFile opened for writing, QImage::save(path), zip_open(path, ZIP_CREATE),
create_directories and the like follow every link on the way and write wherever it points.

Test code (files named *test*, *bench*, *fake*, and the fuzz/ and testdata/ folders) writes its
fixtures in private temporary folders and is not checked. A line, or the comment line just
above it, may carry the marker "direct-write:" followed by why it is safe without fileio (a
descriptor fileio opened, a name ResolveSavePath checked); ALLOWED below lists the folders exempt
from the check (platform/base alone, which holds those routines).

Usage: check_writers.py [root]   (default: the clone this script is in)
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

# Folders and files exempt from the check, with why. Keep this list short.
ALLOWED = {
    'platform/base/': 'the one place that writes files',
}

SKIP_NAME = re.compile(r'test|bench|fake', re.I)
SKIP_DIRS = ('fuzz', 'testdata')

# (what, pattern) for one line of code (comments and string literals removed, except the mode
# string of fopen, which is checked first).
FOPEN_WRITE = re.compile(r'\bfopen\s*\([^;]*?,\s*"([^"]*)"')
FOPEN_ANY = re.compile(r'\bfopen\s*\(')
PATTERNS = [
    ('std::ofstream / std::fstream', re.compile(r'\b(?:basic_)?ofstream\b|\bstd::fstream\b|\bwofstream\b')),
    ('creat()', re.compile(r'(?<![\w.])creat\s*\(')),
    ('open() that creates', re.compile(r'^(?!.*\bOpenForWrite\s*\().*\bO_(?:CREAT|TRUNC|APPEND)\b')),
    ('open() that writes', re.compile(r'(?<![\w])(?:::)?open(?:at|64)?\s*\([^;]*\bO_(?:WRONLY|RDWR)\b')),
    ('QFile opened for writing', re.compile(r'\.open\s*\([^;]*\b(?:WriteOnly|ReadWrite|Append|Truncate)\b')),
    ('QSaveFile', re.compile(r'\bQSaveFile\b')),
    ('picture saved by path', re.compile(r'\.save\s*\(\s*(?:QString|QStringLiteral)\b')),
    ('pugixml save_file', re.compile(r'\bsave_file\s*\(')),
    ('printer output file', re.compile(r'\bsetOutputFileName\s*\(|\bQPdfWriter\s+\w+\s*\((?!\s*&)')),
    ('zip archive created by path', re.compile(r'\bzip_open\s*\([^;]*ZIP_CREATE')),
    ('FFmpeg file output', re.compile(r'\bavio_open2?\s*\(')),
    ('database opened by path', re.compile(r'\bsqlite3_open(?:_v2|16)?\s*\(')),
    ('copy by path', re.compile(r'\bcopy_file\s*\(|\bfs::copy\s*\(|\bstd::filesystem::copy\s*\(')),
    ('temporary made by path', re.compile(r'\b(?:mkstemps?|mkostemps?|mkdtemp|tmpnam|tempnam)\s*\(')),
    ('folder made by path', re.compile(r'\bcreate_director(?:y|ies)\s*\(|(?<![\w.>])mkdir\s*\(')),
]


# Lines without any of these words (and without a comment's start or end) are passed over.
KEYWORDS = re.compile(r'fopen|fstream|creat|O_(?:CREAT|TRUNC|APPEND|WRONLY|RDWR)|WriteOnly|ReadWrite|Append|Truncate|'
                      r'QSaveFile|save|setOutputFileName|QPdfWriter|zip_open|avio_open|sqlite3_open|copy|'
                      r'create_director|mkdir|mkstemp|mkostemp|mkdtemp|tmpnam|tempnam|direct-write|/\*|\*/')


def strip(line, in_comment):
    """The line without comments and without the contents of string literals; whether a block
    comment is still open at its end."""
    out = []
    i = 0
    while i < len(line):
        if in_comment:
            end = line.find('*/', i)
            if end < 0:
                return ''.join(out), True
            i = end + 2
            in_comment = False
            continue
        c = line[i]
        if line.startswith('//', i):
            break
        if line.startswith('/*', i):
            in_comment = True
            i += 2
            continue
        if c == '"' or c == "'":
            j = i + 1
            while j < len(line) and line[j] != c:
                j += 2 if line[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out), in_comment


def allowed(rel):
    return any(rel == a or (a.endswith('/') and rel.startswith(a)) for a in ALLOWED)


def source_files():
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        parts = [] if rel_top == '.' else rel_top.split(os.sep)
        dirs[:] = [d for d in dirs if not d.startswith(('build', '.')) and d not in SKIP_DIRS]
        for f in files:
            if not f.endswith(('.cpp', '.cc', '.h', '.hpp')) or SKIP_NAME.search(f):
                continue
            rel = '/'.join(parts + [f])
            if not allowed(rel):
                yield rel


def problems_in(rel):
    found = []
    in_comment = False
    marked = False
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as fh:
        for number, raw in enumerate(fh, 1):
            if not marked and not KEYWORDS.search(raw):
                continue
            if 'direct-write:' in raw or marked:
                # A marker on a comment line of its own covers the next line.
                marked = 'direct-write:' in raw and raw.lstrip().startswith('//')
                in_comment = strip(raw, in_comment)[1]
                continue
            if not in_comment and not raw.lstrip().startswith(('//', '#include')):
                m = FOPEN_WRITE.search(raw.split('//')[0])
                if m and re.search(r'[wa+]', m.group(1)):
                    found.append((number, 'fopen() that writes'))
                    continue
                code, _ = strip(raw, False)
                if FOPEN_ANY.search(code) and not m:
                    found.append((number, 'fopen() with a mode that is not a literal'))
                    continue
            code, in_comment_next = strip(raw, in_comment)
            in_comment = in_comment_next
            if raw.lstrip().startswith('#include'):
                continue
            for what, pattern in PATTERNS:
                if pattern.search(code):
                    found.append((number, what))
                    break
    return found


def main():
    bad = 0
    for rel in sorted(source_files()):
        for number, what in problems_in(rel):
            print(f'{rel}:{number}: {what}: write it through platform/base/fileio')
            bad += 1
    if bad:
        print(f'{bad} direct writer(s) outside platform/base', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
