// The project reader: any bytes as a project file. An open either takes the whole model or
// leaves the document empty.
#include "fuzz/fuzzinput.h"

#include "common/io/filezif.h"
#include "setup/app/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path p = tnfuzz::InputFile("fuzz.gscx", data, size);
    CTQGeomDoc doc;
    // The set-up block stands in as one word until its reader is wired into the document.
    doc.setup.loadBlock = [](ZIF_FILE* f, float, IProgressDlg*, long long running, const float*) -> long long {
        int32_t v = 0;
        return ZifRead(&v, 4, 1, f) == 1 ? running + 4 : -1;
    };
    if (!doc.OnOpenDocument(p)) tnfuzz::Check(doc.entityPool().entities.empty() && doc.mesh() == nullptr);
    doc.ReleaseLock();
    return 0;
}
