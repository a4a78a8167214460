// The interface version text of tnsetup, "1.2.3.4" (the program file's version with ',' made
// '.' and blanks removed); a saved window layout belongs to this text.
#pragma once

#include <string>

namespace tn::setup {

std::string GetUIVersionString();

} // namespace tn::setup
