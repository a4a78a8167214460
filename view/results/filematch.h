// Finding the files of a result folder by the project's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::view {

// Files of `dir` (ending in '/', or empty for the working folder) named prefix + anything +
// ext, sorted by name. The prefix and the extension are text, never patterns; names of
// exactly that case come first, and only when there are none the names that match without
// regard to case.
std::vector<std::string> FindMatches(const std::string& dir, const std::string& prefix,
                                     const std::string& ext);

// atoi: the leading number, 0 when there is none.
int32_t LeadingNumber(const std::string& text);

} // namespace tn::view
