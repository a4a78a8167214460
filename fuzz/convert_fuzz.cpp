// The result-file conversion over any bytes: packed and back to plain. Whatever plain file it
// accepts must come back as exactly the stream it read, a packed one is copied byte for byte;
// whatever it refuses leaves no file behind.
#include "common/io/filezif.h"
#include "fuzz/fuzzinput.h"
#include "platform/base/fileio.h"
#include "view/results/convert.h"

#include <vector>

namespace {

bool Stream(const std::filesystem::path& p, std::vector<uint8_t>& out, bool& clean) {
    out.clear();
    ZIF_FILE* z = ZifOpen(p, ZIF_READ, 0, 0);
    if (!z) return false;
    uint8_t buf[4096];
    for (std::size_t n; (n = ZifRead(buf, 1, sizeof buf, z)) > 0;)
        out.insert(out.end(), buf, buf + n);
    clean = ZifError(z) == 0;
    ZifClose(z);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path in = tnfuzz::InputFile("input.tqr", data, size);
    const std::filesystem::path packed = tnfuzz::WorkDir() / "input.tqrx";
    const std::filesystem::path plain = tnfuzz::WorkDir() / "back.tqr";
    std::filesystem::remove(packed);
    std::filesystem::remove(plain);
    std::vector<uint8_t> source, converted;
    bool clean = false, convertedClean = false;
    Stream(in, source, clean);
    const int ok = ConvertResultFile(in.string(), packed.string(), 1);
    // No temporary file outlives a conversion, whatever became of it.
    for (const auto& e : std::filesystem::directory_iterator(tnfuzz::WorkDir()))
        tnfuzz::Check(e.path().extension() != ".tmp");
    if (ok != 1) {
        tnfuzz::Check(!std::filesystem::exists(packed));
        return 0;
    }
    // A source already packed is copied as it is, byte for byte, damaged or not.
    bool alreadyPacked = false;
    if (ZIF_FILE* z = ZifOpen(in, ZIF_READ, 0, 0)) {
        alreadyPacked = ZifIsCompressed(z) != 0;
        ZifClose(z);
    }
    if (alreadyPacked) {
        std::vector<uint8_t> copy;
        tnfuzz::Check(tn::ReadFileBytes(packed, copy) && copy == std::vector<uint8_t>(data, data + size));
        return 0;
    }
    tnfuzz::Check(clean);
    tnfuzz::Check(ConvertResultFile(packed.string(), plain.string(), 0) == 1);
    tnfuzz::Check(Stream(plain, converted, convertedClean) && convertedClean);
    tnfuzz::Check(converted == source);
    return 0;
}
