#include "kelvra/module/kelvraload.h"

#include "platform/base/process.h"
#include "platform/tnplugins/pluginmgr.h"

namespace tn::kelvra {

namespace {

struct Loaded {
    std::unique_ptr<CTQNamedLibrary> library;
    KelvraModCreateFn create = nullptr;
    KelvraModReleaseFn release = nullptr;
    std::string problem;
    bool tried = false;
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

Loaded& Load() {
    Loaded& l = State();
    if (l.tried) return l;
    l.tried = true;
    l.library = LoadNamedLibrary(tn::ProgramDir().string(), kKelvraModLibrary, &l.problem);
    if (!l.library) return l;
    l.create = reinterpret_cast<KelvraModCreateFn>(l.library->Symbol(kKelvraModCreate));
    l.release = reinterpret_cast<KelvraModReleaseFn>(l.library->Symbol(kKelvraModRelease));
    if (!l.create || !l.release) {
        l.problem = l.library->GetPath() + " lacks KELVRAMOD_Create or KELVRAMOD_Release";
        l.library.reset();
        l.create = nullptr;
        l.release = nullptr;
    }
    return l;
}

} // namespace

void KelvraModDeleter::operator()(CKelvraMod* module) const {
    if (module && State().release) State().release(module);
}

KelvraModPtr CreateKelvraModule() {
    Loaded& l = Load();
    if (!l.create) return nullptr;
    std::string folder = tn::ProgramDir().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return KelvraModPtr(l.create(folder.c_str()));
}

std::string KelvraModuleProblem() {
    return Load().problem;
}

void ForgetKelvraModuleLibrary() {
    State() = Loaded{};
}

} // namespace tn::kelvra
