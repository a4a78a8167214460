// The property module as its hosts load it: libkelvramod.so from the program's own folder
// only (platform/tnplugins: found by its absolute path, checked and loaded through one
// descriptor), loaded once and kept for the program's life. Without the library there is no
// module; the host says so where it offers the module.
#pragma once

#include "kelvra/module/kelvramod.h"

#include <memory>
#include <string>

namespace tn::kelvra {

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

} // namespace tn::kelvra
