// Every loader of a project block, through one harness: the first byte picks the loader,
// the second the project version, the rest is the stream the loader reads.
#include "fuzz/fuzzinput.h"

#include "common/io/filezif.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/fluid/domainface.h"
#include "setup/model/fluid/fluidmodel.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/values/initcond.h"
#include "setup/model/values/input.h"
#include "setup/model/values/polydata.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/process/hpdc.h"

#include <functional>
#include <vector>

namespace {

using Loader = std::function<void(ZIF_FILE*, float)>;

template <class T> Loader Versioned() {
    return [](ZIF_FILE* f, float v) {
        T t;
        t.load(f, v);
    };
}
template <class T> Loader Plain() {
    return [](ZIF_FILE* f, float) {
        T t;
        t.load(f);
    };
}

const std::vector<Loader>& Loaders() {
    static const std::vector<Loader> loaders = {
        Versioned<CFluid>(),
        Versioned<CBackFlow>(),
        Plain<CBackPressure>(),
        Plain<CMicDetermin>(),
        Plain<CMicParam>(),
        Versioned<CMicroStructure>(),
        Plain<CShrinkageMdl>(),
        Versioned<CSurfaceDefect>(),
        Versioned<CEndCond>(),
        [](ZIF_FILE* f, float) { COutputCond(1).load(f); },
        Versioned<CTask>(),
        Versioned<CSolvCond>(),
        Plain<CHeatTransCoeff>(),
        Plain<CCoating>(),
        Plain<CAirGap>(),
        [](ZIF_FILE* f, float) { CBoundary(1, 2, 0, nullptr).load(f); },
        Plain<CParticle>(),
        Plain<CParticleSurf>(),
        [](ZIF_FILE* f, float v) { CEntity().load(f, v, {}); },
        [](ZIF_FILE* f, float v) { CEntityCoil().load(f, v, {}); },
        [](ZIF_FILE* f, float v) { CEntityIHIngot().load(f, v, {}); },
        Versioned<CMaterialInfo>(),
        [](ZIF_FILE* f, float v) {
            CGeomEntityPool pool;
            long long bytes = 0;
            pool.loadEntities(f, v, {}, bytes);
        },
        [](ZIF_FILE* f, float v) {
            CGeomEntityPool pool;
            long long bytes = 0;
            pool.loadEntitiesOld(f, v, {}, bytes);
        },
        Versioned<CPlaneBC>(),
        Versioned<CViscoMdl>(),
        Plain<CTurbulMdl>(),
        Plain<CSurTenMdl>(),
        Versioned<CPourBasin>(),
        Plain<CStopper>(),
        Plain<CFeeder>(),
        [](ZIF_FILE* f, float v) { CCastPartDevices().load(f, v, 1, "E"); },
        [](ZIF_FILE* f, float v) { CXGate(1).loadObject(f, v); },
        [](ZIF_FILE* f, float v) { CGate(0, 1).load(f, v, Float3()); },
        [](ZIF_FILE* f, float v) { CGate(0, 1).loadLegacy(f, v, nullptr, Float3()); },
        [](ZIF_FILE* f, float v) {
            CGatePool pool;
            pool.add(std::make_unique<CGate>(0, 0));
            pool.add(std::make_unique<CGate>(1, 1));
            pool.load(f, v, Float3());
        },
        Versioned<CAdvPouring>(),
        Versioned<CMassTransfer>(),
        Plain<CSensorList>(),
        Plain<CInit>(),
        Versioned<CInput>(),
        Plain<CPolyData>(),
        Versioned<CGravityForce>(),
        Versioned<CRotateForce>(),
        Versioned<CHPDC>(),
    };
    return loaders;
}

// Every project version the loaders tell apart, and some beyond.
constexpr float kVersions[] = {1.0f,   1.001f, 1.002f, 1.003f, 1.004f, 1.005f, 1.006f, 1.007f,
                               1.008f, 1.009f, 1.01f,  1.02f,  1.03f,  0.5f,   2.0f,   -1.0f};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Loader& load = Loaders()[data[0] % Loaders().size()];
    const float version = kVersions[data[1] % (sizeof kVersions / sizeof kVersions[0])];
    ZIF_FILE* f = ZifOpen(tnfuzz::InputFile("block.bin", data + 2, size - 2), ZIF_READ, 0, 0);
    if (f == nullptr) return 0;
    load(f, version);
    ZifClose(f);
    return 0;
}
