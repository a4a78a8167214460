// Rows of an XML TABLE element: a column-header line, then one row per line.
//
//   <TARGET_ENTITY><TABLE TYPE="I"><![CDATA[|  I  |
//   3
//   4
//   ]]></TABLE></TARGET_ENTITY>
//
// The text is the element's text, or its first CDATA section when it has no text. The first
// line (up to the first line feed at index 1 or later) is the header and is dropped; rows end
// at a line feed (a CR stays in the row as white space); text after the last line feed is not
// a row. Blank rows are skipped. A row whose values do not parse as the reader's format
// ("%d", "%f", "%d%d", "%f%f", C locale) is an input error naming the table's owner element
// and the row. An element not named "TABLE" adds nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CElem;

namespace tn::compute {

void ReadTableInts(const CElem* table, std::vector<int32_t>& out);
void ReadTableFloats(const CElem* table, std::vector<float>& out);
void ReadTableIntPairs(const CElem* table, std::vector<std::pair<int32_t, int32_t>>& out);
void ReadTableFloatPairs(const CElem* table, std::vector<std::pair<float, float>>& out);

// The first child of `elem` when it is a TABLE, else null.
const CElem* FirstTableChild(const CElem* elem);

}  // namespace tn::compute
