// The mesh editor's mesh file: whatever opens holds entity numbers 1 .. N and cells of 0 .. N,
// and is written back and read again to the same cells.
#include "fuzz/fuzzinput.h"
#include "grid/core/meshdoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.mshx", data, size);
    tn::grid::CMEDocCore doc;
    if (!doc.Open(path).opened) return 0;
    const int32_t n = int32_t(doc.entities.size()) - 1;
    for (size_t i = 0; i < doc.entities.size(); ++i)
        tnfuzz::Check(doc.entities[i].number == int32_t(i));
    tnfuzz::Check(doc.grid && !doc.grid->Empty());
    for (int32_t v : doc.grid->Cells())
        tnfuzz::Check(v >= 0 && v <= n);
    const auto out = tnfuzz::WorkDir() / "out.mshx";
    tnfuzz::Check(doc.Save(out, nullptr));
    tn::grid::CMEDocCore back;
    tnfuzz::Check(back.Open(out).opened);
    tnfuzz::Check(back.grid->Cells() == doc.grid->Cells() && back.entities.size() == doc.entities.size());
    return 0;
}
