// Saved filter results (".frx"): a file that does not load leaves the record as it was; one
// that loads holds arrays exactly as its flags say, saves, and reads back the same.
#include "fuzz/fuzzinput.h"
#include "view/document/savedresult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.frx", data, size);
    tn::view::CSavedResult r;
    r.threshold = 7.0f;
    if (r.Load(path.string(), 1, 0) != 1) {
        tnfuzz::Check(r.nx == 0 && r.array1 == nullptr && r.threshold == 7.0f);
        return 0;
    }
    tnfuzz::Check((r.array1 != nullptr) == ((r.flags & 1) != 0));
    tnfuzz::Check((r.array2 != nullptr) == ((r.flags & 16) != 0));
    if (r.array1 || r.array2) tnfuzz::Check(r.nx > 0 && r.ny > 0 && r.nz > 0);
    const auto copy = (tnfuzz::WorkDir() / "copy.frx").string();
    tnfuzz::Check(r.Save(copy) == 1);
    tn::view::CSavedResult back;
    tnfuzz::Check(back.Load(copy, 1, 0) == 1);
    tnfuzz::Check(back.nx == r.nx && back.ny == r.ny && back.nz == r.nz && back.flags == r.flags);
    // Reuse mode into the record of the same grid reads the same file again.
    tnfuzz::Check(back.Load(copy, 0, 0) == 1);
    return 0;
}
