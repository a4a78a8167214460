#!/usr/bin/env python3
"""Fails when an include points up the layers, when a Qt-free folder includes Qt, or when two
files include each other (directly or through their headers).

Layers, lowest first: platform/ < common/ < libs/ < setup/; the solver (compute/), the
post-processor (view/) and the batch runner (queue/) sit beside setup/ and use neither it nor
each other. Inside a program's folder its sub-folders form layers of their own (ORDER). The
computational folders never include Qt, so they build and test on a machine without a display.

Usage: check_layering.py [root]   (default: the clone this script is in)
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
    'mailer/': ('libs/', 'setup/', 'compute/', 'view/', 'backpress/', 'thermo/', 'materials/', 'queue/', 'kelvra/',
                'grid/'),
    # The materials database program uses the platform layer, the shared foundation and the
    # shared libraries; it loads the property module at run time (its header only).
    'materials/': ('setup/', 'compute/', 'view/', 'backpress/', 'mailer/', 'thermo/', 'queue/'),
    # The property module and its driver stand on the platform layer and the engine alone.
    'kelvra/': ('common/', 'libs/', 'setup/', 'compute/', 'view/', 'materials/', 'queue/'),
    # The thermodynamic engine stands on platform/base alone.
    'thermo/': ('common/', 'libs/', 'setup/', 'compute/', 'view/', 'kelvra/'),
    # The batch runner meets the solver only through its command line and the launcher channel.
    'queue/': ('compute/', 'setup/', 'view/'),
    # The mesh editor stands on the platform layer, the shared foundation, the shared libraries
    # and the pre-processor's layers below its document (the mesh file's layout); it meets the
    # pre-processor, the solver and the post-processor only through files.
    'grid/': ('compute/', 'view/', 'backpress/', 'mailer/', 'thermo/', 'kelvra/', 'materials/', 'queue/',
              'setup/document/', 'setup/dialogs/', 'setup/app/'),
    # The pre-processor writes the set-up file; it links no solver or post-processor library,
    # and starts the mesh editor as a program.
    'setup/': ('compute/', 'view/', 'grid/'),
}
# Inside a top folder: its sub-folders in layers, lowest first. A file may include from its own
# folder and the layers below, never from a layer above. A tuple is one layer of sibling folders
# that use neither each other. A file belongs to the longest folder that starts its path
# (setup/model/values/ before setup/model/); a file in none of them is not ordered.
ORDER = {
    'setup/': [
        'setup/model/values/',  # value types, block I/O and the set-up record sink
        'setup/grid/',  # the orthogonal grid's data: what the model reads of a mesh
        'setup/model/',  # the model, one folder an area
        'setup/process/',  # process models (the set-up data owns them)
        'setup/persist/',  # the set-up data, its records and writers
        'setup/mesh/',  # mesh generation: builds the grid from the model
        'setup/document/',  # the Qt-free project document
        'setup/dialogs/',  # Qt: the dialogs (and the entity drawing and picking, Qt-free)
        'setup/view/',  # the 3-D view's GL drawing, Qt-free (it draws the entities as dialogs/ does)
        'setup/app/',  # Qt: the program
    ],
    'grid/': [
        'grid/core/',  # the cell grid, the mesh file, the section and its drawing
        'grid/app/',  # Qt: the program tngrid
    ],
    'view/': [
        'view/results/',  # result files
        'view/document/',  # the Qt-free result document and view-state records
        ('view/analysis/', 'view/render/'),  # analyses and GL drawing, side by side
        'view/app/',  # Qt: the program tnview
    ],
}
# Folders whose code must stay Qt-free (drawing with GL is allowed).
QT_FREE = (
    'platform/base/', 'platform/gl/', 'common/io/', 'common/db/', 'common/math/', 'common/units/',
    'common/voxel/', 'libs/tnstream/', 'libs/tntessel/', 'libs/tnshapes/',
    'setup/model/', 'setup/grid/', 'setup/persist/', 'setup/mesh/', 'setup/process/', 'setup/document/', 'setup/view/',
    'view/results/', 'view/document/', 'view/render/', 'view/analysis/', 'platform/pptx/',
    'mailer/core/', 'queue/core/', 'materials/core/', 'grid/core/',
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


def order_layers(order):
    """Folder -> (top folder, layer number, folder) for every folder named in ORDER."""
    layers = {}
    for top, levels in order.items():
        for number, level in enumerate(levels):
            for folder in (level if isinstance(level, tuple) else (level,)):
                layers[folder] = (top, number, folder)
    return layers


def layer_of(path, layers):
    """(top folder, layer number, folder) of the longest ORDER folder that starts path, or None."""
    best = None
    for folder, layer in layers.items():
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return None if best is None else layers[best]


def module(path):
    return os.path.splitext(path)[0]


def main():
    problems = []
    includes = {}
    layers = order_layers(ORDER)
    for path in sorted(project_files()):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        found = INCLUDE.findall(text)
        includes[path] = [name for kind, name in found if kind == '"']
        for kind, name in found:
            for low, ups in FORBIDDEN_UP.items():
                if path.startswith(low) and kind == '"' and name.startswith(ups):
                    problems.append(f'{path}: includes "{name}" from a higher layer')
            if kind == '"':
                mine, theirs = layer_of(path, layers), layer_of(name, layers)
                if mine and theirs and mine[0] == theirs[0]:
                    if mine[1] < theirs[1]:
                        problems.append(f'{path}: includes "{name}" from a higher layer of {mine[0]}')
                    elif mine[1] == theirs[1] and mine[2] != theirs[2]:
                        problems.append(f'{path}: includes "{name}" from a sibling of its layer of {mine[0]}')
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
