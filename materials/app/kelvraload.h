// The property module as tnmaterials loads it: libkelvramod.so from the program's own folder
// only, loaded once and kept for the program's life. Without the library there is no module,
// and the property dialog says so on its calculator button.
#pragma once

#include "kelvra/module/kelvramod.h"

#include <memory>
#include <string>

namespace tnmat {

struct KelvraModDeleter {
    void operator()(CKelvraMod* module) const;
};
using KelvraModPtr = std::unique_ptr<CKelvraMod, KelvraModDeleter>;

// A new module for the program's folder; null when the library is missing or refused, lacks
// its entry points, or the module cannot be made.
KelvraModPtr CreateKelvraModule();
// Why the last load found no library (empty when it did).
std::string KelvraModuleProblem();
// Forgets the loaded library so that the next CreateKelvraModule looks again (tests); only
// when no module of it is alive.
void ForgetKelvraModuleLibrary();

} // namespace tnmat
