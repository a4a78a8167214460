/*
 * Turns a bulk data stream into components owned by the pool. loadPath opens the file and hands it
 * to loadFile, which checks the header and then reads record heads until the end or a damaged one.
 * Each record enters the pool as soon as its traits are parsed, so a later failure leaves the
 * earlier ones in place. Who closes the stream depends on the result, and both methods must agree
 * on it.
 */
#include "libs/tnparts/bulkloader.h"

#include <memory>
#include <new>
#include <sys/stat.h>
#include <vector>

#include "libs/tnparts/bulkcomponent.h"
#include "libs/tnparts/bulkfile.h"
#include "platform/base/text.h"

using namespace tnparts;

int CBulkLoader::loadPath(const std::u16string& path) {
    if (path.empty()) return BULK_LOAD_EMPTY_PATH;
    std::FILE* file = std::fopen(tn::Utf16ToUtf8(path).c_str(), "rb");
    if (file == nullptr) return BULK_LOAD_CANNOT_OPEN;
    struct stat st {};
    // fopen succeeds on a folder; it is no more readable as a file than a missing one.
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return BULK_LOAD_CANNOT_OPEN;
    }
    const int result = loadFile(file, path);
    // For these two results loadFile has already closed the stream, and a second fclose is
    // undefined behaviour.
    if (result != BULK_LOAD_NOT_BULK_FILE && result != BULK_LOAD_NO_POSITION) std::fclose(file);
    progress(100);
    return result;
}

int CBulkLoader::loadFile(std::FILE* file, const std::u16string& path) {
    if (file == nullptr) return BULK_LOAD_CANNOT_OPEN;
    // The size is only needed for progress; a stream without one fails below at ftello.
    int64_t fileSize = -1;
    const off_t start = ftello(file);
    // Measuring the size moves the position, so it is put back: the header is read from where the
    // caller left the stream, which need not be byte 0.
    if (start >= 0 && fseeko(file, 0, SEEK_END) == 0) {
        fileSize = ftello(file);
        fseeko(file, start, SEEK_SET);
    }
    progress(0);
    if (!ReadBulkHeader(file)) {
        std::fclose(file);
        return BULK_LOAD_NOT_BULK_FILE;
    }
    if (ftello(file) < 0) {
        std::fclose(file);
        return BULK_LOAD_NO_POSITION;
    }

    int result = BULK_LOAD_OK;
    try {
        std::vector<char> buffer;
        BulkRecordHead head;
        std::string_view traitText;
        for (;;) {
            const RecordStatus status = ReadBulkRecord(file, buffer, head, traitText);
            if (status == RecordStatus::End) break;
            if (status == RecordStatus::Damaged) {
                result = BULK_LOAD_DAMAGED;
                break;
            }
            CBulkComponentBase::Place place;
            place.traitPosition = head.traitPosition;
            place.traitLength = int32_t(head.traitLength);
            place.dataPosition = head.dataPosition;
            place.dataSize = int32_t(head.dataSize);
            auto component = std::make_unique<CBulkComponentBase>(
                int(m_pool.m_components.size()), tn::Utf8ToUtf16(head.name), path,
                static_cast<const XGUID&>(CXGuid(head.guidText.c_str())), place);
            // The adder keeps the first value of a repeated name.
            for (const auto& [name, value] : ParseTraitText(traitText))
                component->addTrait(tn::Utf8ToUtf16(name), tn::Utf8ToUtf16(value).c_str());
            // The unique_ptr lets go only after emplace has succeeded; if emplace throws, the
            // component is still deleted.
            const std::u16string& key = component->getName();
            m_pool.m_components.emplace(key, component.get());
            component.release();
            if (fileSize > 0) {
                // Progress follows the start of the data block: byte 300 of 1200 reports 25.
                const double percent = double(head.dataPosition) / double(fileSize) * 100.0;
                progress(percent >= 100.0 ? 100u : static_cast<unsigned int>(percent));
            }
        }
    } catch (...) { // memory ran out: the records so far stay
        result = BULK_LOAD_NO_MEMORY;
    }
    return result;
}
