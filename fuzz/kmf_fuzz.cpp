// The material file: whatever reads must save and read again to the same record.
#include "fuzz/fuzzinput.h"
#include "kelvra/core/matfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvra::MatCalcInput record;
    if (!kelvra::LoadMaterialBytes(data, size, record)) return 0;
    tnfuzz::Check(strnlen(record.dataPath, kelvra::kPathField) < kelvra::kPathField);
    tnfuzz::Check(strnlen(record.resPath, kelvra::kPathField) < kelvra::kPathField);
    const std::filesystem::path p = tnfuzz::WorkDir() / "saved.kmf";
    tnfuzz::Check(kelvra::SaveMaterialFile(p, record) == 1);
    kelvra::MatCalcInput again;
    tnfuzz::Check(kelvra::LoadMaterialFile(p, again) == 1);
    tnfuzz::Check(again.materialType == record.materialType && again.graphiteType == record.graphiteType);
    tnfuzz::Check(std::memcmp(again.compo, record.compo, sizeof record.compo) == 0);
    tnfuzz::Check(std::memcmp(again.phases, record.phases, sizeof record.phases) == 0);
    tnfuzz::Check(std::strcmp(again.dataPath, record.dataPath) == 0 && std::strcmp(again.resPath, record.resPath) == 0);
    return 0;
}
