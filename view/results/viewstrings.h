// The post-processor's texts that its result layer shows or stores, by string-table id.
//
// The program's own string table (with its language resource) may take over the lookup with
// SetViewStringLookup; until then, and for ids it does not know, the English texts below are
// used. An id nobody knows reads as empty text.
#pragma once

#include <string>

namespace tn::view {

std::string LoadViewString(unsigned id);

// A lookup that answers true and fills `text` for the ids it knows. Null restores the
// built-in table alone. Set on the user-interface thread before results are read.
using ViewStringLookup = bool (*)(unsigned id, std::string& text);
void SetViewStringLookup(ViewStringLookup lookup);
ViewStringLookup GetViewStringLookup();

// Message ids of the result readers.
enum : unsigned {
    IDS_READY = 57345,
    IDS_FAILED_TO_OPEN_FILE = 59400,
    IDS_WRONG_FORMAT = 59410,
    IDS_FAILED_TO_OPEN_MESH = 59411,
    IDS_NOT_CORRECT_RESULT = 59412,
    IDS_VERSION_NOT_COMPATIBLE = 59416,
    IDS_GAS_ENTRAPMENT = 61630,
    IDS_GAS_POCKET = 61631,
};

} // namespace tn::view
