// Keys of rows just inserted into a materials database.
//
// The programs do not read back the engine's row identifier: after inserting a material
// (or a heat-transfer record) they take the largest MAT_ID (HTC_ID) of the table as its key.
// The delivered schema makes that sound (AUTOINCREMENT keys: a new row's key is larger than
// every key the table ever held). A failed read must not be taken for an empty table: key 1
// would name an existing row, and the edits that follow would change that row instead.
#pragma once

#include <optional>

class CArchiveConnection;

namespace tn::db {

// The largest MAT_ID (query kind 11); 1 when the table has no row; nullopt when the keys
// cannot be read (no record set or a failed step), and the caller then fails its edit.
std::optional<int> LargestMaterialKey(CArchiveConnection& connection);
// The same for HTC_ID (query kind 31).
std::optional<int> LargestHtcKey(CArchiveConnection& connection);

} // namespace tn::db
