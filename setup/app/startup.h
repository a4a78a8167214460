// What tnsetup sets up before its start-up runs, in this order (InitializeProcessTables, from
// the application's constructor): the tab-page registry (made empty: the pages register their
// creators where they are built), the built-in test items, and the three shared fonts. The
// condition element names are the model's own constants (kElement of each condition) and the
// unit label tables are the unit converter's (common/units), its temperature letters added by
// the start-up (InitUnitTemperatureLabels).
#pragma once

#include "setup/dialogs/testdlg.h"

#include <QFont>

#include <string>
#include <vector>

namespace tn::setup {

// The panes' font (Tahoma, 12 pixels), its bold form and the large Tahoma of 100-pixel cells.
struct SharedFonts {
    QFont normal, bold, large;
};
const SharedFonts& Fonts();

// Fills the registries above once (later calls do nothing).
void InitializeProcessTables();

} // namespace tn::setup
