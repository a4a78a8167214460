// Pieces of database texts for the tests.
#pragma once

#include <initializer_list>
#include <string>

namespace tn::thermo::testkit {

// The sixteen integers of a constituent, end-member or parameter line: the given ones, then
// zeros, each after a blank.
inline std::string ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += " " + std::to_string(v);
    for (std::size_t n = values.size(); n < 16; ++n)
        s += " 0";
    return s;
}

} // namespace tn::thermo::testkit
