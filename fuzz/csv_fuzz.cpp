// The CSV imports: pin vents (from text) and sensors (from a file), the sensors placed on the
// mesh of a real model (the sand golden model: 6 x 6 x 6 cells of 10 mm, cast, mould and the
// generated air) with its simulation entities as their parents. Every sensor imported stands
// in a cell of the mesh that holds an entity.
#include "fuzz/fuzzinput.h"

#include "setup/grid/orthogrid.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/testmodels.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<TestModel> model = MakeSandModel();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CPinVentPool vents;
    vents.importCsvText(text);
    CSensorList sensors;
    sensors.setMesh(&model->mesh);
    sensors.setSimEntities(model->prep.simEntityPool.get());
    const SensorImportResult r = sensors.importCsv(tnfuzz::InputFile("sensors.csv", data, size));
    tnfuzz::Check(r.imported == int(sensors.sensors().size()));
    for (const auto& s : sensors.sensors()) {
        for (int a = 0; a < 3; ++a)
            tnfuzz::Check(s->cell[a] >= 0 && s->cell[a] < model->mesh.n[a]);
        tnfuzz::Check(model->mesh.cellAt(s->cell[0], s->cell[1], s->cell[2]) != 0);
    }
    return 0;
}
