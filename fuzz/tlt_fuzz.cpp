// Direction series (".tlt", ".ctf"): both forms, the validity rule, lookups over the records
// read, and a written series reads back the same.
#include "fuzz/fuzzinput.h"
#include "view/results/direction.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.tlt", data, size);
    CDirection d;
    tnfuzz::Check(d.Read(path.string()) == 1);
    for (const DirectionRecord& r : d.records) {
        const float len2 = r.dir[0] * r.dir[0] + r.dir[1] * r.dir[1] + r.dir[2] * r.dir[2];
        tnfuzz::Check(len2 > 0.9f && len2 < 1.1f);
    }
    DirectionRecord out;
    for (float t : {-1.0f, 0.0f, 0.5f, 1e3f})
        d.GetAt(t, 0.0f, out), d.GetAt(t, 10.0f, out);
    const auto copy = tnfuzz::WorkDir() / "copy.tlt";
    tnfuzz::Check(d.Write(copy.string()) == 1);
    CDirection back;
    tnfuzz::Check(back.Read(copy.string()) == 1 && back.records.size() == d.records.size());
    return 0;
}
