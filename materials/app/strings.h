// The texts tnmaterials shows: its string table (installed at start-up) and the texts its
// dialogs and messages use inline.
#pragma once

#include <QString>

namespace tnmat {

void InstallMaterialStrings();
// The string of `id` (the program's table).
QString Text(unsigned id);

} // namespace tnmat
