// The air tool's condition file: byte 0 picks the table-text parser alone or the whole
// condition file (outlets with their tables and boxes, the parting line) over a small mesh.
#include "backpress/airconditions.h"
#include "backpress/airmesh.h"
#include "backpress/isocellsearch.h"
#include "fuzz/fuzzinput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2 == 0) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        tn::air::ParseTableText(text);
        return 0;
    }
    const auto path = tnfuzz::InputFile("in.xml", data + 1, size - 1);
    tn::air::CMesh mesh;
    mesh.nx = 3, mesh.ny = 2, mesh.nz = 2;
    for (int a = 0; a < 3; ++a)
        mesh.size[a].assign(size_t(a == 0 ? 3 : 2), 1.5f);
    mesh.entities.Resize(1);
    mesh.entities.Get(1)->type = 1;
    mesh.entity.assign(12, 1);
    mesh.Index();
    tn::air::CIsoCellSearch search;
    search.Initialize(mesh);
    std::vector<std::string> notes;
    tn::air::ReadAirConditions(path.string(), search, notes);
    for (const tn::air::AirOutlet& o : search.outlets) {
        tnfuzz::Check(o.pointCount >= 0 && o.pointCount <= tn::air::kTablePoints);
        if (o.enabled) search.SetOutletPressures(0.5f);
    }
    search.Relabel();
    search.Step(0.01);
    return 0;
}
