// The project reader: any bytes as a project file. An open either takes the whole model or
// leaves the document empty.
#include "fuzz/fuzzinput.h"

#include "common/io/filezif.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path p = tnfuzz::InputFile("fuzz.gscx", data, size);
    // The document's own persistence reads the set-up block and the condition file.
    CTQGeomDoc doc;
    if (!doc.OnOpenDocument(p)) tnfuzz::Check(doc.entityPool().entities.empty() && doc.mesh() == nullptr);
    doc.ReleaseLock();
    return 0;
}
