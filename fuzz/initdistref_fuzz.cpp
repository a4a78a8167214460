// The initial-distribution reference of the pre-processor: any bytes as the earlier run's
// progress result. The head is probed (mesh numbers, filling done), the reference stored, and
// the condition's XML write brings the project's copy up to date: an atomic copy, then the
// conversion to the project's compression. The first byte picks a compressed project (bit 0),
// the "all except cavity" type (bit 1) and a reference that already is the project's copy
// (bit 2). Whatever the bytes, the copy must read back as the reference does: the same stream
// bytes after a conversion, the same file bytes when the conversion refused a damaged source.
#include "fuzz/fuzzinput.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/resultprobe.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The stream bytes of a container file; `clean` false when the read met damage.
std::string Stream(const std::filesystem::path& p, bool& clean, int& compressed) {
    std::string out;
    clean = false;
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    if (zf == nullptr) return out;
    char buf[65536];
    for (std::size_t n; (n = ZifRead(buf, 1, sizeof buf, zf)) > 0;)
        out.append(buf, n);
    clean = ZifError(zf) == ZIF_OK;
    compressed = ZifIsCompressed(zf);
    ZifClose(zf);
    return out;
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool compressedProject = data[0] & 1;
    const std::filesystem::path project = tnfuzz::WorkDir() / (compressedProject ? "P.prpx" : "P.prp");
    const std::filesystem::path copy = CICDistribution::CopyPath(project, compressedProject);
    std::filesystem::remove(tnfuzz::WorkDir() / "P.tqr");
    std::filesystem::remove(tnfuzz::WorkDir() / "P.tqrx");
    const auto reference =
        tnfuzz::InputFile((data[0] & 4) ? copy.filename().c_str() : "ref.tqr", data + 1, size - 1);
    const std::string original(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool sourceClean = false;
    int sourceCompressed = 0;
    const std::string sourceStream = Stream(reference, sourceClean, sourceCompressed);

    CICDistribution d;
    d.type = (data[0] & 2) ? CICDistribution::kAllExceptCavity : 1;
    int32_t found[3] = {-1, -1, -1};
    const bool accepted = ProbeResultFile(reference, d.type == CICDistribution::kAllExceptCavity, found);
    tnfuzz::Check(d.setInputRef(reference.string(), found) == accepted);
    if (!accepted) d.inputRef = reference.string(); // stored unchecked, as a condition file may

    CElem parent("TARNOVALIS");
    tnfuzz::Check(d.writeXml(&parent, project, compressedProject) == 1);
    bool copyClean = false;
    int copyCompressed = -1;
    const std::string copyStream = Stream(copy, copyClean, copyCompressed);
    if (d.copyError.empty()) {
        tnfuzz::Check(d.localCopyName == copy.filename().string());
        // Already in the project's form: copied as it is. Otherwise converted: the project's
        // compression holding the reference's whole stream.
        const bool asIs = sourceCompressed == (compressedProject ? 1 : 0) && Bytes(copy) == original;
        tnfuzz::Check(asIs || (sourceClean && copyClean && copyStream == sourceStream &&
                               copyCompressed == (compressedProject ? 1 : 0)));
    } else if (d.copyError.rfind("Failed to compress", 0) == 0) {
        // A source that does not read whole is kept as copied, byte for byte.
        tnfuzz::Check(!sourceClean && Bytes(copy) == original);
    }
    return 0;
}
