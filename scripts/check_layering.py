#!/usr/bin/env python3
"""Fails when an include points up the layers, when a Qt-free folder includes Qt, or when two
files include each other (directly or through their headers).

Layers, lowest first: platform/ < common/ < libs/ < setup/; the solver (compute/), the
post-processor (view/) and the batch runner (queue/) sit beside setup/ and use neither it nor
each other. The computational
folders never include Qt, so they build and test on a machine without a display.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

# A file under the key may not include from any of the listed folders.
FORBIDDEN_UP = {
    'platform/': ('common/', 'libs/', 'setup/', 'compute/', 'view/'),
    'common/': ('libs/', 'setup/', 'compute/', 'view/'),
    'libs/': ('setup/', 'compute/', 'view/'),
    # The solver links no pre-processor library.
    'compute/': ('setup/', 'view/'),
    # The post-processor reads result files; it links no pre-processor or solver library.
    'view/': ('setup/', 'compute/'),
    # The air back-pressure tool links the shared foundation and the result readers only.
    'backpress/': ('setup/', 'compute/'),
    # The crash-dump mailer uses the platform layer and the shared foundation only.
    'mailer/': ('libs/', 'setup/', 'compute/', 'view/', 'backpress/'),
    # The thermodynamic engine stands on platform/base alone.
    'thermo/': ('common/', 'libs/', 'setup/', 'compute/', 'view/', 'kelvra/'),
    # The batch runner meets the solver only through its command line and the launcher channel.
    'queue/': ('compute/', 'setup/', 'view/'),
}
# Folders whose code must stay Qt-free (drawing with GL is allowed).
QT_FREE = (
    'platform/base/', 'platform/gl/', 'common/io/', 'common/db/', 'common/math/', 'common/units/',
    'common/voxel/', 'libs/tnstream/', 'libs/tntessel/', 'libs/tnshapes/',
    'setup/model/', 'setup/persist/', 'setup/mesh/', 'setup/process/',
    'view/results/', 'view/document/', 'view/render/', 'view/analysis/', 'platform/pptx/',
    'mailer/core/', 'queue/core/',
)
# Solver and engine folders join the Qt-free list when they exist; only their dialog folders
# may use Qt.
QT_FREE_TOPS = ('compute/', 'thermo/', 'kelvra/', 'backpress/')
QT_ALLOWED_INSIDE = ('/dialog/', '/dialogs/')

# Pairs that use each other by design, each a whole that was split in two files for size: a
# pool and the items it owns, a dialog and its data exchange, the pouring schedule and the
# segregation model that writes per pour. A new pair fails: move the shared piece down instead.
DESIGNED_PAIRS = {
    ('libs/tnparts/bulkcomponent', 'libs/tnparts/bulkpool'),
    ('libs/tnparts/bulkloader', 'libs/tnparts/bulkpool'),
    ('libs/viewpoint/viewpoint', 'libs/viewpoint/vppool'),
    ('platform/ui/ddx', 'platform/ui/dialog'),
    ('setup/model/pouring/addpouring', 'setup/model/pouring/segregation'),
}

# The post-processor's layers, lowest first: a file may include from its own layer and the
# lower ones. Analyses and drawing stand side by side on the document and use neither each
# other nor the program shell above them.
VIEW_ORDER = {
    'view/results/': 0,
    'view/document/': 1,
    'view/analysis/': 2,
    'view/render/': 2,
    'view/app/': 3,
}


def view_layer(path):
    for folder, rank in VIEW_ORDER.items():
        if path.startswith(folder):
            return folder, rank
    return None, None


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
QT_HEADER = re.compile(r'^(Q[A-Z]\w*|Qt\w*/.*|q\w+\.h)$')
SOURCES = ('.cpp', '.h', '.hpp', '.cc')


def project_files():
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        parts = rel_top.split(os.sep)
        if rel_top != '.' and (parts[0].startswith('build') or parts[0].startswith('.') or parts[0] == 'fuzz'):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, '/')


def is_qt_free(path):
    if path.startswith(QT_FREE):
        return True
    if path.startswith(QT_FREE_TOPS):
        return not any(seg in '/' + path for seg in QT_ALLOWED_INSIDE)
    return False


def module(path):
    return os.path.splitext(path)[0]


def main():
    problems = []
    includes = {}
    for path in sorted(project_files()):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        found = INCLUDE.findall(text)
        includes[path] = [name for kind, name in found if kind == '"']
        for kind, name in found:
            for low, ups in FORBIDDEN_UP.items():
                if path.startswith(low) and kind == '"' and name.startswith(ups):
                    problems.append(f'{path}: includes "{name}" from a higher layer')
            own, rank = view_layer(path)
            other, other_rank = view_layer(name) if kind == '"' else (None, None)
            if own and other and other != own and other_rank >= rank:
                problems.append(f'{path}: includes "{name}" from a higher or neighbouring view layer')
            if is_qt_free(path) and kind == '<' and QT_HEADER.match(name):
                problems.append(f'{path}: includes Qt header <{name}> in a Qt-free folder')
    # Two modules (a header and its source) that use each other's headers form a cycle.
    uses = {}
    for path, names in includes.items():
        if path.endswith('_test.cpp'):
            continue
        uses.setdefault(module(path), set()).update(module(n) for n in names if module(n) != module(path))
    for a, targets in sorted(uses.items()):
        for b in sorted(targets):
            if a < b and a in uses.get(b, ()) and (a, b) not in DESIGNED_PAIRS:
                problems.append(f'{a} and {b} include each other')
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layering problem(s)')
        return 1
    print('layering: clean')
    return 0


if __name__ == '__main__':
    sys.exit(main())
