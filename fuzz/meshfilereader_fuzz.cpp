// The mesh file of a run as the result readers share it: every part read in order, each count
// checked against the file before it sizes anything.
#include "common/io/meshfilereader.h"
#include "fuzz/fuzzinput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.msh", data, size);
    CMeshFileReader in(path.string());
    std::string version;
    if (!in || !in.ReadVersion(version) || in.ReadGrid() != CMeshFileReader::Grid::kRead) return 0;
    tnfuzz::Check(in.nx > 0 && in.ny > 0 && in.nz > 0 && in.CellCount() <= in.Length());
    std::vector<uint8_t> row(static_cast<size_t>(in.nz));
    for (int64_t r = 0; r < int64_t(in.nx) * in.ny; ++r)
        if (!in.ReadCells(row.data(), row.size())) return 0;
    std::vector<MeshEntityRecord> records;
    if (in.ReadEntityList(&records) == CMeshFileReader::List::kRead) {
        tnfuzz::Check(int64_t(records.size()) * CMeshFileReader::kEntityRecordBytes <= in.Length());
        float origin[3];
        in.ReadOrigin(origin);
    }
    if (in.FindWideNumbers()) {
        std::vector<int32_t> wide(row.size());
        for (int64_t r = 0; r < int64_t(in.nx) * in.ny; ++r)
            tnfuzz::Check(in.ReadWideNumbers(wide.data(), wide.size()));
    }
    return 0;
}
