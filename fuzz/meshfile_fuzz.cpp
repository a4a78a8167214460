// Import Mesh (ReadMeshFileIntoDocument) into the 4 x 4 x 4 mesh of a three-entity model
// (meshfilemodel.h). A mesh that was read names only entities of the model.
#include "common/io/filezif.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/meshfilemodel.h"
#include "setup/mesh/meshfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto p = tnfuzz::InputFile("in.msh", data, size);
    tnfuzz::MeshFileModel model;
    ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
    if (f == nullptr) return 0;
    ReadMeshFileIntoDocument(model.doc, f);
    ZifClose(f);
    for (int32_t v : model.doc.mesh->cells)
        tnfuzz::Check(v >= 0 && v <= 3);
    return 0;
}
