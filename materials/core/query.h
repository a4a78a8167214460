// Statements of the materials program, run on a connection by their query kind: reading
// kinds walk their rows into a callback, writing kinds report success. Every parameter is
// bound by the access layer; C types as CArchiveQuery::Format takes them (int, double,
// const char*).
#pragma once

#include "common/db/archive.h"

#include <functional>
#include <memory>

namespace tnmat {

// Runs reading kind `kind` and calls `row` for every row. False when there is no connection,
// no record set, or a step broke the walk off (the rows seen so far were passed on).
template <typename... A>
bool ReadRows(CArchiveConnection* c, const std::function<void(CArchiveRecordSet&)>& row, int kind,
              A... args) {
    if (!c) return false;
    CArchiveQuery q;
    if (!q.Format(kind, args...)) return false;
    std::unique_ptr<CArchiveRecordSet> rs(c->OpenRecordSet(&q));
    if (!rs) return false;
    while (!rs->IsEOF()) {
        row(*rs);
        const int rc = rs->MoveNext();
        if (rc != 100 && rc != 101) return false; // SQLITE_ROW, SQLITE_DONE
    }
    return true;
}

// Runs writing kind `kind`; true when the statement ran.
template <typename... A> bool RunEdit(CArchiveConnection* c, int kind, A... args) {
    if (!c) return false;
    CArchiveQuery q;
    if (!q.Format(kind, args...)) return false;
    return c->Execute(&q);
}

// Runs an inserting kind and gives the new row's key; 0 when it failed.
template <typename... A> int Insert(CArchiveConnection* c, int kind, A... args) {
    if (!RunEdit(c, kind, args...)) return 0;
    const int64_t key = c->LastInsertId();
    return key > 0 && key <= INT32_MAX ? int(key) : 0;
}

} // namespace tnmat
