// Display texts of the names the delivered databases store in English: category names
// (TB_MDB.MDB_NAME) and material property names (TB_PRP.PRP_NAME).
//
// One table, stored name (exact, case-sensitive) -> string number of the program's table. A
// stored name the table does not hold is shown as it is. The texts come from the program's
// string table each time they are asked for (SetDisplayNameLoader); without a loader the
// built-in English texts serve.
//
//   "CopperAlloy"                     61522  "Copper Alloy"
//   "Volume Change of Solidification Shrinkage"  61540  "Solidification Shrinkage"
//   "Critical Solid Fraction"         61542  "Feedability"
//   (34 rows: 21 categories, 13 properties)
#pragma once

#include <string>
#include <string_view>

namespace tnmat {

struct DisplayNameEntry {
    const char* stored;
    unsigned stringId;
    const char* text; // the built-in English text of the string
};

// The rows in table order.
const DisplayNameEntry* DisplayNameTable(int& count);

// Loads string `id` into `text`; false when the program has no such string.
using DisplayNameLoader = bool (*)(unsigned id, std::string& text);
void SetDisplayNameLoader(DisplayNameLoader loader);

// True with the display text of a stored name (at most 260 characters) when the table holds
// the name and its string loads.
bool LookupCategoryDisplayName(std::string_view stored, std::string& out);
// The display text, else the stored name unchanged.
std::string GetCategoryDisplayName(std::string_view stored);
// The stored name whose display text equals `display` exactly; the stored names are tried in
// ascending order, so "Copper Alloy" answers for both of its rows. False when none.
bool FindStoredCategoryName(std::string_view display, std::string& out);

} // namespace tnmat
