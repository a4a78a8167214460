// The entity section of a project file through tnshapes' loader, then a cut of every shape:
// whatever loads must cut without reading outside its vertex and triangle lists.
#include "fuzz/fuzzinput.h"
#include "libs/tnshapes/tnshapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.gsc", data, size);
    CEntityPool pool;
    if (pool.loadEntities(path.wstring()) != 0) return 0;
    float plane[4] = {0.3f, -0.5f, 0.8f, 0.1f};
    pool.makeSection(plane);
    float p1[3], p2[3];
    for (const IEntityBase* e : pool)
        for (const IShape* s : *e) {
            const auto* t = dynamic_cast<const CShapeTriSurface*>(s);
            tnfuzz::Check(t != nullptr);
            for (size_t i = 0; i < t->sectionSegments().size(); ++i)
                tnfuzz::Check(t->segmentPoints(i, p1, p2));
        }
    return 0;
}
