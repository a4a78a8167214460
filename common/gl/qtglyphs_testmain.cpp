// For a test program that draws text under a QApplication: Qt's glyphs are installed before
// the tests run, as the programs install them.
#include "common/gl/qtglyphs.h"

namespace {
const bool installed = (InstallQtGlyphs(), true);
} // namespace
