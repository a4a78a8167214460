// tngrid's string table.
#pragma once

namespace tn::grid {

// Installs the table as the program's strings (platform/ui/stringtable.h).
void InstallGridStrings();

} // namespace tn::grid
