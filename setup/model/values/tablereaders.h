// Integer, integer-pair and boolean TABLE readers of the condition XML (the cyclic casting
// element's target lists and intermediate flags).
//
// A TABLE element carries its rows in the text of its first CDATA section:
//   <TABLE TYPE="IJ_PAIR"><![CDATA[|  XI  |  YI  |
//   5     12
//   ]]></TABLE>
// The text up to the first "\n" found from the second character on is the header and is
// dropped (the whole text when there is none). A row is a run of characters ended by "\n";
// a last row without its "\n" is read too, and empty rows give nothing.
//
// | parser            | one row                                                            |
// | ParseIntLines     | "%d"; a row without a number repeats the row before (0 first)      |
// | ParseIntPairLines | "%d %d"; a missing number is 0                                     |
// | ParseBoolLines    | "true"/"false" in any case; else a leading non-zero integer is true |
//
// The element readers act only on an element named "TABLE"; its TYPE is read and not used
// (the caller knows the row form). Without a CDATA section the result is empty.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class CElem;

void ParseIntLines(std::string_view text, std::vector<int32_t>& out);
void ParseIntPairLines(std::string_view text, std::vector<std::pair<int32_t, int32_t>>& out);
void ParseBoolLines(std::string_view text, std::vector<bool>& out);

std::vector<int32_t> ReadIntTableXml(const CElem* table);
std::vector<std::pair<int32_t, int32_t>> ReadIntPairTableXml(const CElem* table);
std::vector<bool> ReadBoolTableXml(const CElem* table);
