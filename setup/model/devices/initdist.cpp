#include "setup/model/devices/initdist.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/text.h"
#include "setup/model/devices/resultprobe.h"
#include "setup/model/values/setupfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kTypeNames[4] = {"NONE", "ALL", "CAVITY", "ALL_EXCEPT_CAVITY"};
constexpr std::size_t kNameField = 260;
constexpr std::size_t kCopyBuffer = 1 << 20;

// A copy buffer for `bytes` (as far as known): at most kCopyBuffer, not cleared. A small result
// costs no megabyte of zeroed memory.
std::unique_ptr<char[]> CopyBuffer(int64_t bytes, std::size_t& size) {
    size = static_cast<std::size_t>(std::clamp<int64_t>(bytes + 1, 4096, int64_t(kCopyBuffer)));
    return std::unique_ptr<char[]>(new char[size]);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Copies the bytes of `from` to `to` through a temporary file renamed over `to`, so `to` is
// either its old content or the complete copy.
bool CopyFileAtomic(const fs::path& from, const fs::path& to) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(from.c_str(), "rb"), &std::fclose);
    if (!in) return false;
    tn::AtomicFile out(to);
    if (!out.open()) return false;
    std::error_code ec;
    const auto length = fs::file_size(from, ec);
    std::size_t size = 0;
    const std::unique_ptr<char[]> buf = CopyBuffer(ec ? int64_t(kCopyBuffer) : int64_t(length), size);
    for (;;) {
        const std::size_t n = std::fread(buf.get(), 1, size, in.get());
        if (n > 0 && tn::Write(out.file(), buf.get(), n) != n) return false; // out abandons
        if (n < size) break;
    }
    if (std::ferror(in.get())) return false;
    return out.commit();
}

} // namespace

bool ConvertResultCompression(const fs::path& source, const fs::path& target, int compressed) {
    ZIF_FILE* in = ZifOpen(source, ZIF_READ, 0, 0);
    if (in == nullptr) return false;
    if (ZifIsCompressed(in) == (compressed == 1 ? 1 : 0) && SameFile(source, target)) {
        ZifClose(in); // already in the asked form
        return true;
    }
    // The target is replaced only at the close, so reading a source that is the target
    // itself goes on from the old file.
    ZIF_FILE* out = ZifOpenReplace(target, compressed == 1 ? 1 : 0, 0);
    if (out == nullptr) {
        ZifClose(in);
        return false;
    }
    // Sized by the file on disk: a compressed stream is longer, and is then moved in several
    // steps of that size.
    std::error_code ec;
    const auto length = fs::file_size(source, ec);
    std::size_t size = 0;
    const std::unique_ptr<char[]> buf = CopyBuffer(ec ? int64_t(kCopyBuffer) : int64_t(length), size);
    bool ok = true;
    for (;;) {
        const std::size_t n = ZifRead(buf.get(), 1, size, in);
        if (n > 0 && ZifWrite(buf.get(), 1, n, out) != n) {
            ok = false;
            break;
        }
        if (n < size) break;
    }
    if (ZifError(in) != ZIF_OK) ok = false; // a damaged source is not passed on as complete
    ZifClose(in);
    if (!ok) {
        ZifAbandon(out);
        return false;
    }
    return ZifClose(out) == 0;
}

const char* CICDistribution::TypeName(int32_t type) {
    return type >= 0 && type < 4 ? kTypeNames[type] : "";
}

int32_t CICDistribution::TypeFromName(std::string_view name) {
    for (int32_t t = 0; t < 4; ++t)
        if (name == kTypeNames[t]) return t;
    return 1;
}

bool CICDistribution::setInputRef(std::string_view path, const int32_t* meshNumbers) {
    if (meshNumbers != nullptr) {
        int32_t found[3] = {0, 0, 0};
        const bool accepted = ProbeResultFile(tn::PathFromText(path), type == kAllExceptCavity, found);
        tn::DebugOutF("%s mesh number : %d %d %d\n", std::string(path).c_str(), found[0], found[1], found[2]);
        if (!accepted || found[0] != meshNumbers[0] || found[1] != meshNumbers[1] ||
            found[2] != meshNumbers[2])
            return false;
    }
    inputRef.assign(path);
    return true;
}

fs::path CICDistribution::CopyPath(const fs::path& projectFile, bool compressedProject) {
    fs::path p = projectFile;
    p.replace_extension(compressedProject ? ".tqrx" : ".tqr");
    return p;
}

int CICDistribution::writeXml(CElem* parent, const fs::path& projectFile, bool compressedProject) {
    copyError.clear();
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable);
    XmlSetTextAttr(e, "TYPE", TypeName(type));
    XmlSetTextAttr(e, "INPUT_REF", inputRef);

    if (projectFile.empty() || inputRef.empty()) return 1;
    const fs::path source = tn::PathFromText(inputRef);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return 1;
    const fs::path copy = CopyPath(projectFile, compressedProject);
    // A reference to the project's own copy is only brought to the project's compression.
    if (!SameFile(source, copy) && !CopyFileAtomic(source, copy)) {
        tn::DebugOutF("Failed to copy %s to %s.", source.c_str(), copy.c_str());
        copyError = "Failed to copy " + source.string() + " to " + copy.string() + ".";
        return 1;
    }
    if (!ConvertResultCompression(copy, copy, compressedProject ? 1 : 0)) {
        tn::DebugOutF("Failed to compress %s.", copy.c_str());
        copyError = "Failed to compress " + copy.string() + ".";
    }
    localCopyName = copy.filename().string();
    return 1;
}

int CICDistribution::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    std::string text;
    if (VariantGetText(elem->GetAttribute("TYPE"), text)) type = TypeFromName(text);
    if (VariantGetText(elem->GetAttribute("INPUT_REF"), text)) setInputRef(text, nullptr);
    return 1;
}

void CICDistribution::writeText(CSetupFile& f) const {
    f.text("%d\n", enable ? 1 : 0);
    if (!enable) return;
    f.text("%s\n", std::string(tn::Utf8Prefix(localCopyName, kNameField - 1)).c_str());
    f.text("%d\n", 1);
    f.text("%d %d\n", 6, type);
    f.text("%d\n", 0);
}

void CICDistribution::writeBinary(CSetupFile& f) const {
    f.putInt(enable ? 1 : 0);
    if (!enable) return;
    f.putName(localCopyName, kNameField);
    f.putInt(1);
    f.putInt(6);
    f.putInt(type);
    f.putInt(0);
}
