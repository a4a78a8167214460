#include "libs/tnparts/bulkfile.h"

#include <cstring>
#include <sys/stat.h>

#include "platform/base/binio.h"
#include "platform/base/text.h"

namespace tnparts {

namespace {

// Bytes from the current position to the end of the file as it is now (a file the solver
// is appending to grows while it is read), or -1 when unknown.
int64_t BytesLeft(std::FILE* file) {
    struct stat st {};
    const off_t pos = ftello(file);
    if (pos < 0 || fstat(fileno(file), &st) != 0) return -1;
    return st.st_size > pos ? int64_t(st.st_size - pos) : 0;
}

} // namespace

bool ReadBulkHeader(std::FILE* file) {
    char magic[kBulkMagicSize];
    tn::FileReader in(file);
    if (!in.readBytes(magic, sizeof magic) || std::memcmp(magic, kBulkMagic, kBulkMagicSize) != 0)
        return false;
    in.i32(); // the version: any value, even a missing one
    return true;
}

RecordStatus ReadBulkRecord(std::FILE* file, std::vector<char>& buffer, BulkRecordHead& head,
                            std::string_view& traitText) {
    tn::FileReader in(file);
    head.guidText = in.nameField(kGuidFieldSize);
    head.name = in.nameField(kNameFieldSize);
    const uint32_t n = in.u32();
    if (!in.ok()) return RecordStatus::End;
    // A length past the end of the file is a record still being written (or cut off): it
    // ends reading like any short read, before it can size a buffer.
    const int64_t left = BytesLeft(file);
    if (left < 0 || int64_t(n) > left) return RecordStatus::End;
    if (n > kMaxTraitTextSize) return RecordStatus::Damaged;

    head.traitPosition = ftello(file);
    head.traitLength = n;
    if (buffer.size() < std::size_t(n) + 1) buffer.resize(std::size_t(n) + 1);
    if (!in.readBytes(buffer.data(), n)) return RecordStatus::End;
    buffer[n] = '\0';
    traitText = std::string_view(buffer.data(), std::strlen(buffer.data()));

    const uint32_t m = in.u32();
    if (!in.ok()) return RecordStatus::End;
    // The interface reports sizes as int32; a larger block is no record the suite writes.
    if (m > uint32_t(INT32_MAX)) return RecordStatus::Damaged;
    head.dataPosition = ftello(file);
    head.dataSize = m;
    if (head.traitPosition < 0 || head.dataPosition < 0) return RecordStatus::End;
    // A block running past the end is not noticed here; the next read comes back short.
    if (fseeko(file, off_t(m), SEEK_CUR) != 0) return RecordStatus::End;
    return RecordStatus::Read;
}

std::vector<std::pair<std::string_view, std::string_view>> ParseTraitText(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> items;
    std::size_t start = 0;
    // Only runs followed by ';' are items; a tail without ';' is dropped.
    for (std::size_t end = text.find(';'); end != std::string_view::npos;
         start = end + 1, end = text.find(';', start)) {
        const std::string_view item = text.substr(start, end - start);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string_view name = eq == std::string_view::npos ? std::string_view() : item.substr(0, eq);
        std::string_view value;
        const std::size_t first = item.find('"');
        if (first != std::string_view::npos) {
            const std::size_t last = item.rfind('"');
            value = last == first ? item.substr(first + 1) : item.substr(first + 1, last - first - 1);
        }
        items.emplace_back(name, value);
    }
    return items;
}

bool FormatTraitText(const std::vector<std::pair<std::string, std::string>>& traits, std::string& out) {
    out.clear();
    for (const auto& [name, value] : traits) {
        if (name.find_first_of(std::string_view("=;\"\0", 4)) != std::string::npos) return false;
        if (value.find_first_of(std::string_view(";\0", 2)) != std::string::npos) return false;
        out += name;
        out += "=\"";
        out += value;
        out += "\";";
    }
    return true;
}

} // namespace tnparts
