// The key of the engine's data files, a setting of the installation (not a constant of the
// library), so that a site can supply the key its files were enciphered with.
//
// The file "tnthermo.conf" lies beside the programs; the environment variable
// TARNOVALIS_THERMO_CONFIG names another one (tests, site overrides).
//
//   line              meaning
//   DatabaseKey = h   the 32-byte key as 64 hex digits
//   # ...             a comment; blank lines are skipped; CRLF line ends are accepted
#pragma once

#include "thermo/db/cipher.h"

#include <filesystem>
#include <string>

namespace tn::thermo {

// $TARNOVALIS_THERMO_CONFIG when set, else tnthermo.conf beside the program.
std::filesystem::path databaseKeyFile();

// Reads the key from a file. False with a message that never holds key material when the
// file cannot be read, a line is malformed or the key is not 64 hex digits.
bool loadDatabaseKey(const std::filesystem::path& file, DatabaseKey& key, std::string* error);

} // namespace tn::thermo
