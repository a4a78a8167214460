// The post-processor's readers of packed result files, fed through the container the way the
// solver writes them: the input is packed here, so the fuzzer reaches the counts behind the
// compression (mesh extents, saved-result extents, the result project's text). The first byte
// picks the reader (0 mesh, 1 saved filter result, 2 result project) and whether the packed
// file's last tail frame then claims the size held in the next four bytes (a tail frame that
// disagrees with its head is how a 120-byte file once announced 4 GB).
#include "common/io/filezif.h"
#include "fuzz/fuzzinput.h"
#include "view/document/savedresult.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <cstring>
#include <fstream>

namespace {

// The packed file's bytes for `data`, as the writer lays them out.
std::string Pack(const uint8_t* data, std::size_t size) {
    const auto path = tnfuzz::WorkDir() / "pack.zif";
    ZIF_FILE* zf = ZifOpen(path, ZIF_WRITE, 1, 0);
    if (!zf) std::abort();
    if (size > 0 && ZifWrite(data, 1, size, zf) != size) std::abort();
    if (ZifClose(zf) != 0) std::abort();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint8_t pick = data[0];
    std::string packed = Pack(data + 5, size - 5);
    if ((pick & 4) != 0 && packed.size() >= 48) {
        int64_t lastTail = 0;
        std::memcpy(&lastTail, packed.data() + 8, 8);
        if (lastTail >= 24 && static_cast<std::size_t>(lastTail) + 24 <= packed.size())
            std::memcpy(packed.data() + lastTail + 8, data + 1, 4);
    }
    switch (pick % 3) {
    case 0: {
        const auto path = tnfuzz::InputFile("in.mshx", reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
        CEntitySet set(3);
        CMesh mesh;
        if (mesh.Load(path.string(), "", &set)) tnfuzz::Check(mesh.nx > 0 && mesh.ny > 0 && mesh.nz > 0);
        break;
    }
    case 1: {
        const auto path = tnfuzz::InputFile("in.frx", reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
        tn::view::CSavedResult r;
        if (r.Load(path.string(), 1, 0) == 1 && (r.flags & 1) != 0) tnfuzz::Check(r.array1 != nullptr);
        break;
    }
    default: {
        const auto path = tnfuzz::InputFile("in.rltx", reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
        CResultProject p;
        p.Load(path.string(), 1);
        break;
    }
    }
    return 0;
}
