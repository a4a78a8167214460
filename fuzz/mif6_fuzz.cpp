// The cut-cell side file through tntessel's auxiliary mesh stream: counts checked against the
// file, every cell classified; a loaded stream saves and loads again unchanged.
#include "fuzz/fuzzinput.h"
#include "libs/tntessel/tntessel.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.mif6", data, size);
    std::unique_ptr<aux_mesh_stream_ex> s(static_cast<aux_mesh_stream_ex*>(AuxMesh_Create()));
    int tail = 0;
    if (!s->Load(path.c_str(), &tail)) return 0;
    int nx, ny, nz;
    s->GetGrid(&nx, &ny, &nz);
    tnfuzz::Check(static_cast<int64_t>(nx) * ny * nz * 28 <= static_cast<int64_t>(size));
    const auto copy = tnfuzz::WorkDir() / "copy.mif6";
    tnfuzz::Check(s->Save(copy.c_str(), tail, 0));
    std::unique_ptr<aux_mesh_stream_ex> back(static_cast<aux_mesh_stream_ex*>(AuxMesh_Create()));
    int tail2 = 0;
    tnfuzz::Check(back->Load(copy.c_str(), &tail2) && tail2 == tail);
    if (static_cast<int64_t>(nx) * ny * nz == 0) return 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                CutCellRecord a, b;
                s->GetCell(i, j, k, &a);
                back->GetCell(i, j, k, &b);
                tnfuzz::Check(std::memcmp(&a, &b, sizeof a) == 0 || a.volume != a.volume);
            }
    return 0;
}
