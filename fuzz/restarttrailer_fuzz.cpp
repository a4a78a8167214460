// The restart file's checksum trailer as a resumed run checks it first: any bytes as the
// restart file. Byte 0: bit 0 seals the input first (each segment's CRC-32 and the trailer's
// own CRC computed over what the input holds where its trailer says), so the fuzzer gets past
// the checksums to the layout checks behind them; bit 1 gives the run an identity (digest of
// zeros) to compare with. A trailer taken must tile the file as it claims.
#include "compute/output/restarttrailer.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/restartseal.h"

#include <string>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0];
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode & 1) tnfuzz::SealRestartFile(file);
    const std::filesystem::path p =
        tnfuzz::InputFile("case.mid", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    RunIdentity expected;
    expected.known = (mode & 2) != 0;
    RestartTrailer t;
    std::string why;
    const RestartCheck r = CheckRestartFile(p, "case.mid", expected, &t, &why);
    tnfuzz::Check((r == RestartCheck::Ok) == why.empty());
    if (r != RestartCheck::Ok) return 0;
    uint64_t next = 0;
    for (const RestartSegment& g : t.segments) {
        tnfuzz::Check(g.offset == next && g.length <= t.bodyLength - g.offset);
        next = g.offset + g.length;
    }
    tnfuzz::Check(next == t.bodyLength && t.bodyLength < file.size());
    (void)DescribeSaveStamp(t.saveStamp);
    return 0;
}
