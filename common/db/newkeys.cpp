#include "common/db/newkeys.h"

#include "common/db/archive.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace tn::db {
namespace {

std::optional<int> LargestKey(CArchiveConnection& connection, int kind, const char* column) {
    CArchiveQuery query;
    if (!query.Format(kind)) return std::nullopt;
    std::unique_ptr<CArchiveRecordSet> rows(connection.OpenRecordSet(&query));
    if (!rows) return std::nullopt;
    int largest = 0;
    while (!rows->IsEOF()) {
        largest = std::max(largest, rows->GetIntColumn(column));
        const int rc = rows->MoveNext();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt; // the walk broke off
    }
    return largest > 0 ? largest : 1;
}

} // namespace

std::optional<int> LargestMaterialKey(CArchiveConnection& connection) {
    return LargestKey(connection, 11, "MAT_ID");
}

std::optional<int> LargestHtcKey(CArchiveConnection& connection) {
    return LargestKey(connection, 31, "HTC_ID");
}

} // namespace tn::db
