#!/usr/bin/env python3
"""Tests of check_layering.py over small trees written to a temporary folder: a clean tree
passes; an include up the order inside a top folder or across to a sibling folder, a Qt header in
a Qt-free folder, the pre-processor including the post-processor, and two files including each
other fail.

Usage: check_layering_test.py   (exit status 0 when every case holds)
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layering.py')

# A tree that keeps every rule: each layer of setup/ includes only its own and lower ones.
CLEAN = {
    'common/io/xmlelem.h': '#pragma once\n',
    'setup/model/values/blockio.h': '#pragma once\n#include "common/io/xmlelem.h"\n',
    'setup/grid/orthogrid.h': '#pragma once\n#include <vector>\n',
    'setup/model/gates/gate.h': '#pragma once\n#include "setup/grid/orthogrid.h"\n'
                                '#include "setup/model/values/blockio.h"\n',
    'setup/model/entity/entitypool.cpp': '#include "setup/model/gates/gate.h"\n',
    'setup/process/cyclic.cpp': '#include "setup/model/entity/entitypool.h"\n',
    'setup/persist/prepdata.cpp': '#include "setup/process/cyclic.h"\n#include "setup/grid/orthogrid.h"\n',
    'setup/mesh/meshgen.h': '#pragma once\n#include "setup/grid/orthogrid.h"\n',
    'setup/mesh/meshgen.cpp': '#include "setup/mesh/meshgen.h"\n#include "setup/model/gates/gate.h"\n',
    'setup/document/tqgeomdoc.cpp': '#include "setup/mesh/meshgen.h"\n#include "setup/persist/prepdata.h"\n',
    # Beside each other in one layer, and Qt where Qt is allowed.
    'setup/dialogs/entitydraw.cpp': '#include <QWidget>\n#include "setup/document/tqgeomdoc.h"\n',
    'setup/app/mainframe.cpp': '#include <QMainWindow>\n#include "setup/dialogs/entitydraw.h"\n',
    'view/results/mesh.cpp': '#include "common/io/xmlelem.h"\n',
    'view/document/postdoccore.cpp': '#include "view/results/mesh.h"\n',
    'view/analysis/criteria/leak.cpp': '#include "view/document/postdoccore.h"\n',
    'view/render/legend.cpp': '#include "view/document/postdoccore.h"\n',
    'view/app/mainframe.cpp': '#include <QMainWindow>\n#include "view/render/legend.h"\n'
                              '#include "view/analysis/criteria/leak.h"\n',
}


# Faults planted into the clean tree: what is planted, and lines the check must print.
FAULTS = [
    ('the model includes the mesh generator',
     {'setup/model/gates/gatefinder.cpp': '#include "setup/mesh/meshgen.h"\n'},
     ['setup/model/gates/gatefinder.cpp: includes "setup/mesh/meshgen.h" from a higher layer of setup/',
      '1 layering problem(s)']),
    # setup/model/values/ lies below the rest of setup/model/: the longest folder decides.
    ('the value types include a model area',
     {'setup/model/values/input.cpp': '#include "setup/model/gates/gate.h"\n'},
     ['setup/model/values/input.cpp: includes "setup/model/gates/gate.h" from a higher layer of setup/']),
    ('every layer against every higher one',
     {'setup/grid/meshdata.cpp': '#include "setup/model/entity/entitypool.h"\n',
      'setup/persist/setupwriter.cpp': '#include "setup/document/tqgeomdoc.h"\n',
      'setup/document/launch.cpp': '#include "setup/app/mainframe.h"\n'},
     ['setup/grid/meshdata.cpp: includes "setup/model/entity/entitypool.h"',
      'setup/persist/setupwriter.cpp: includes "setup/document/tqgeomdoc.h"',
      'setup/document/launch.cpp: includes "setup/app/mainframe.h"', '3 layering problem(s)']),
    ('the drawing includes the program or the analyses beside it, the document the drawing',
     {'view/render/frame.cpp': '#include "view/app/mainframe.h"\n#include "view/analysis/criteria/leak.h"\n',
      'view/document/legenddata.cpp': '#include "view/render/legend.h"\n'},
     ['view/render/frame.cpp: includes "view/app/mainframe.h" from a higher layer of view/',
      'view/render/frame.cpp: includes "view/analysis/criteria/leak.h" from a sibling of its layer of view/',
      'view/document/legenddata.cpp: includes "view/render/legend.h" from a higher layer of view/',
      '3 layering problem(s)']),
    ('the dialogs include the program above them',
     {'setup/dialogs/entitypick.cpp': '#include "setup/app/mainframe.h"\n'},
     ['setup/dialogs/entitypick.cpp: includes "setup/app/mainframe.h" from a higher layer of setup/']),
    ('a Qt header in a Qt-free folder',
     {'setup/grid/orthogrid.cpp': '#include "setup/grid/orthogrid.h"\n#include <QVector>\n',
      'setup/document/projectfile.cpp': '#include <QtCore/QFile>\n'},
     ['setup/grid/orthogrid.cpp: includes Qt header <QVector> in a Qt-free folder',
      'setup/document/projectfile.cpp: includes Qt header <QtCore/QFile> in a Qt-free folder']),
    ('the pre-processor includes the post-processor or the solver',
     {'setup/document/resultlink.cpp': '#include "view/results/mesh.h"\n',
      'setup/persist/setupreadback.cpp': '#include "compute/input/setupreader.h"\n'},
     ['setup/document/resultlink.cpp: includes "view/results/mesh.h" from a higher layer',
      'setup/persist/setupreadback.cpp: includes "compute/input/setupreader.h" from a higher layer']),
    ('two files include each other',
     {'setup/model/gates/castdevice.h': '#pragma once\n',
      'setup/model/gates/castdevice.cpp': '#include "setup/model/gates/gaterecord.h"\n',
      'setup/model/gates/gaterecord.cpp': '#include "setup/model/gates/castdevice.h"\n'},
     ['setup/model/gates/castdevice and setup/model/gates/gaterecord include each other']),
    ('the mesh editor includes the pre-processor document or the solver, its core its program, the mailer '
     'an engine',
     {'grid/core/meshdoc.cpp': '#include "setup/mesh/meshgen.h"\n#include "setup/document/tqgeomdoc.h"\n'
                               '#include "compute/input/meshreader.h"\n#include "grid/app/meview.h"\n',
      'grid/core/sectionscene.cpp': '#include <QPainter>\n',
      'mailer/core/package.cpp': '#include "thermo/engine.h"\n#include "grid/core/ortho.h"\n'},
     ['grid/core/meshdoc.cpp: includes "setup/document/tqgeomdoc.h" from a higher layer',
      'grid/core/meshdoc.cpp: includes "compute/input/meshreader.h" from a higher layer',
      'grid/core/meshdoc.cpp: includes "grid/app/meview.h" from a higher layer of grid/',
      'grid/core/sectionscene.cpp: includes Qt header <QPainter> in a Qt-free folder',
      'mailer/core/package.cpp: includes "thermo/engine.h" from a higher layer',
      'mailer/core/package.cpp: includes "grid/core/ortho.h" from a higher layer', '6 layering problem(s)']),
]


class LayeringCheck(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, 'w', encoding='utf-8') as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_clean_tree_passes(self):
        status, out = self.run_check(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn('layering: clean', out)

    def test_every_planted_fault_fails(self):
        for name, planted, expected in FAULTS:
            with self.subTest(name):
                status, out = self.run_check({**CLEAN, **planted})
                self.assertEqual(status, 1, out)
                for line in expected:
                    self.assertIn(line, out)


if __name__ == '__main__':
    unittest.main()
