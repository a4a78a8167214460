// The property module as tnmaterials loads it (kelvra/module/kelvraload.h); the property
// dialog says on its calculator button when there is none.
#pragma once

#include "kelvra/module/kelvraload.h"

namespace tnmat {
using tn::kelvra::CreateKelvraModule;
using tn::kelvra::ForgetKelvraModuleLibrary;
using tn::kelvra::KelvraModDeleter;
using tn::kelvra::KelvraModPtr;
using tn::kelvra::KelvraModuleProblem;
} // namespace tnmat
