// The minimiser's tests: a database text or fixture loaded into the tables, then the
// calculation phases set up by hand (testphases.h).
#pragma once

#include "thermo/db/thermodb.h"
#include "thermo/equilibrium/testphases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tn::thermo::testkit {

inline void loadDatabaseText(std::string text, const std::string& path) {
    DatabaseError error;
    std::string console;
    ASSERT_TRUE(parseThermoDatabase(text.data(), text.size(), path, thermoTables, error, console)) << error.message;
}

// A fixture of thermo/db/testdata by name (its HSER tag is the name).
inline void loadDatabaseFixture(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "/" + name + ".txt", std::ios::binary);
    ASSERT_TRUE(in) << name;
    loadDatabaseText({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "/d/" + name + ".db");
}

} // namespace tn::thermo::testkit
