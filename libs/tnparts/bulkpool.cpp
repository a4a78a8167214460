#include "libs/tnparts/bulkpool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "libs/tnparts/bulkcomponent.h"
#include "libs/tnparts/bulkfile.h"
#include "libs/tnparts/bulkloader.h"
#include "platform/base/binio.h"
#include "platform/base/fileio.h"
#include "platform/base/text.h"

using namespace tnparts;

// Private state of the pool, kept out of the exported layout so it can grow without
// changing what the programs linked against the library see.
class CBulkPoolImpl {};

// A constructor cannot report, and nothing may be thrown out of the library: without
// memory for its loader a pool stays empty and every load reports BULK_LOAD_NO_MEMORY.
CBulkPool::CBulkPool() : m_loader(nullptr), m_impl(nullptr) {
    m_loader = new (std::nothrow) CBulkLoader(*this);
    m_impl = new (std::nothrow) CBulkPoolImpl;
}

CBulkPool::~CBulkPool() {
    delete m_loader;
    delete m_impl;
    removeAllComponents();
}

int CBulkPool::loadBulkFile(const std::u16string& path) {
    if (m_loader == nullptr) return BULK_LOAD_NO_MEMORY;
    try {
        return m_loader->loadPath(path);
    } catch (...) {
        return BULK_LOAD_NO_MEMORY;
    }
}

int CBulkPool::loadBulkFile(const std::vector<std::u16string>& paths) {
    int result = BULK_LOAD_OK;
    for (const std::u16string& path : paths)
        result = loadBulkFile(path);
    return result;
}

int CBulkPool::loadBulkFile(std::FILE* file, const std::u16string& path) {
    if (m_loader == nullptr) return BULK_LOAD_NO_MEMORY;
    try {
        return m_loader->loadFile(file, path);
    } catch (...) {
        return BULK_LOAD_NO_MEMORY;
    }
}

namespace {

// One record as it will be written, and where its parts will lie in the new file.
struct PlannedRecord {
    CBulkComponentBase* component;
    std::string traitText; // with its closing NUL
    bool sameFile;         // the component was loaded from the target itself
};

// A record up to and including its data size; the data block follows it.
std::vector<uint8_t> RecordHeadBytes(const CBulkComponentBase& c, const std::string& traitText,
                                     uint32_t dataSize) {
    char guidText[40];
    CXGuid(c.getGuid()).ToString(guidText);
    tn::ByteWriter out;
    out.nameField(guidText, kGuidFieldSize);
    out.nameField(tn::Utf16ToUtf8(c.getName()), kNameFieldSize);
    out.u32(uint32_t(traitText.size()));
    out.bytes(traitText.data(), traitText.size());
    out.u32(dataSize);
    return std::move(out.data());
}

// Copies a component's data block from its file to `out`. The size comes from a file that
// may be damaged: it is checked against the bytes the source holds before anything is read,
// and the block moves in bounded pieces, so a false size costs no memory. BULK_SAVE_OK or
// the failure's result.
int CopyData(const CBulkComponentBase& c, std::FILE* out) {
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    const int64_t position = c.getDataPosition();
    const int64_t size = c.getDataSize();
    if (size == 0) return BULK_SAVE_OK;
    if (position < 0 || size < 0 || c.getFilePath().empty()) return BULK_SAVE_DATA_UNREADABLE;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
        std::fopen(tn::Utf16ToUtf8(c.getFilePath()).c_str(), "rb"), &std::fclose);
    if (!in || fseeko(in.get(), 0, SEEK_END) != 0) return BULK_SAVE_DATA_UNREADABLE;
    const int64_t fileSize = ftello(in.get());
    if (fileSize < 0 || position > fileSize || size > fileSize - position) return BULK_SAVE_DATA_UNREADABLE;
    if (fseeko(in.get(), off_t(position), SEEK_SET) != 0) return BULK_SAVE_DATA_UNREADABLE;
    std::vector<uint8_t> chunk(std::min<std::size_t>(kChunk, std::size_t(size)));
    for (int64_t left = size; left > 0;) {
        const std::size_t n = std::min<std::size_t>(chunk.size(), std::size_t(left));
        if (std::fread(chunk.data(), 1, n, in.get()) != n) return BULK_SAVE_DATA_UNREADABLE;
        if (tn::Write(out, chunk.data(), n) != n) return BULK_SAVE_CANNOT_WRITE;
        left -= int64_t(n);
    }
    return BULK_SAVE_OK;
}

} // namespace

// Saving writes the whole pool to a temporary file beside the target and renames it over
// the target only when every record is written:
//   plan (check every component) -> write records -> commit (flush, sync, rename)
// 1. The target is never touched before the new file is complete.
// 2. Components keep pointing at their files; only those whose file was the target are
//    moved to their new positions, and only after the rename.
int CBulkPool::saveBulkFile(const std::u16string& path) {
    if (path.empty()) return BULK_SAVE_EMPTY_PATH;
    try {
        const std::filesystem::path target(tn::Utf16ToUtf8(path));
        std::vector<PlannedRecord> plan;
        plan.reserve(m_components.size());
        for (const auto& entry : m_components) {
            // Only the loader's components give their traits and data safely: a foreign
            // component's text getter has no buffer size.
            auto* c = dynamic_cast<CBulkComponentBase*>(entry.second);
            if (c == nullptr) return BULK_SAVE_NOT_WRITABLE;
            const std::string name = tn::Utf16ToUtf8(c->getName());
            if (name.size() >= kNameFieldSize || name.find('\0') != std::string::npos)
                return BULK_SAVE_NOT_WRITABLE;
            std::vector<std::pair<std::string, std::string>> traits;
            for (const auto& [traitName, value] : c->traits())
                traits.emplace_back(tn::Utf16ToUtf8(traitName), tn::Utf16ToUtf8(value));
            PlannedRecord record{c, {}, false};
            if (!FormatTraitText(traits, record.traitText) || record.traitText.size() >= kMaxTraitTextSize)
                return BULK_SAVE_NOT_WRITABLE;
            record.traitText.push_back('\0');
            std::error_code ec;
            record.sameFile = std::filesystem::equivalent(tn::Utf16ToUtf8(c->getFilePath()), target, ec);
            plan.push_back(std::move(record));
        }

        tn::AtomicFile out(target);
        if (!out.open()) return BULK_SAVE_CANNOT_WRITE;
        tn::FileWriter header(out.file());
        header.bytes(kBulkMagic, kBulkMagicSize);
        header.i32(kBulkVersion);
        if (!header.ok()) return BULK_SAVE_CANNOT_WRITE;

        std::vector<CBulkComponentBase::Place> places;
        places.reserve(plan.size());
        int64_t offset = int64_t(kBulkHeaderSize);
        for (const PlannedRecord& record : plan) {
            CBulkComponentBase& c = *record.component;
            if (c.getDataSize() < 0) return BULK_SAVE_DATA_UNREADABLE;
            const uint32_t dataSize = uint32_t(c.getDataSize());
            const std::vector<uint8_t> head = RecordHeadBytes(c, record.traitText, dataSize);
            if (tn::Write(out.file(), head.data(), head.size()) != head.size()) return BULK_SAVE_CANNOT_WRITE;
            if (const int copied = CopyData(c, out.file()); copied != BULK_SAVE_OK) return copied;
            CBulkComponentBase::Place place;
            place.traitPosition = offset + int64_t(kGuidFieldSize + kNameFieldSize + 4);
            place.traitLength = int32_t(record.traitText.size());
            place.dataPosition = place.traitPosition + place.traitLength + 4;
            place.dataSize = int32_t(dataSize);
            places.push_back(place);
            offset += int64_t(head.size()) + int64_t(dataSize);
        }
        if (!out.commit()) return BULK_SAVE_CANNOT_WRITE;

        for (std::size_t i = 0; i < plan.size(); ++i)
            if (plan[i].sameFile) plan[i].component->relocate(places[i]);
        return BULK_SAVE_OK;
    } catch (...) {
        // Memory ran out while holding a data block; the target is untouched.
        return BULK_SAVE_DATA_UNREADABLE;
    }
}

int CBulkPool::addComponent(IBulkComponent* component) {
    if (component == nullptr) return 1;
    try {
        const auto range = m_components.equal_range(component->getName());
        // Two entries of one component would delete it twice.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == component) return 1;
        m_components.emplace_hint(range.second, component->getName(), component);
        return 0;
    } catch (...) {
        return 1;
    }
}

int CBulkPool::removeComponent(IBulkComponent* component) {
    if (component == nullptr) return 0;
    const auto range = m_components.equal_range(component->getName());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == component) {
            m_components.erase(it);
            delete component;
            break;
        }
    }
    return 0;
}

int CBulkPool::removeComponent(const std::u16string& name) {
    const auto range = m_components.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        delete it->second;
    m_components.erase(range.first, range.second);
    return 0;
}

void CBulkPool::removeAllComponents() {
    for (auto& entry : m_components)
        delete entry.second;
    m_components.clear();
}

std::pair<CBulkPool::iterator, CBulkPool::iterator>
CBulkPool::findMultiComponent(const std::u16string& name) {
    const auto range = m_components.equal_range(name);
    if (range.first == range.second) return {m_components.end(), m_components.end()};
    return range;
}

IBulkComponent* CBulkPool::findComponent(const std::u16string& name) {
    // The first entry of a name is the earliest inserted one.
    const auto it = m_components.lower_bound(name);
    return it != m_components.end() && it->first == name ? it->second : nullptr;
}

IBulkComponent* CBulkPool::findComponent(const CXGuid& guid) {
    for (auto& entry : m_components)
        if (guid == entry.second->getGuid()) return entry.second;
    return nullptr;
}

std::size_t CBulkPool::countComponent(const std::u16string& name) const {
    return m_components.count(name);
}

void CBulkPool::registerProgressCallback(BulkProgressCallback callback, void* userData) {
    if (m_loader) m_loader->setCallback(callback, userData);
}

void CBulkPool::unregisterProgressCallback() {
    if (m_loader) m_loader->setCallback(nullptr, nullptr);
}
