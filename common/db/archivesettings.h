// Installation data of the materials database: the salt table of the page cipher, the
// enciphered database key string and its pass phrase.
//
// They are settings of the installation, not constants of the programs, so that a site
// can supply the values its database files were written with. The file "tnmatdb.conf"
// lies in the program's folder; the environment variable TARNOVALIS_MATDB_CONFIG names
// another file (tests, site overrides).
//
//   line            meaning
//   KeyString = h   the enciphered database key: hex digits, two per byte (an odd last
//                   digit is ignored)
//   PassPhrase = t  the pass phrase that deciphers it (blanks around it are dropped)
//   Salt0 .. Salt31 the 32 salt texts, each a GUID in upper-case text form
//                   (8-4-4-4-12 hex digits)
//   # ...           a comment; blank lines are skipped; CRLF line ends are accepted
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace tn::db {

constexpr int kSaltCount = 32;
constexpr std::size_t kSaltLength = 36;

struct InstallationData {
    std::string keyString;
    std::string passPhrase;
    std::array<std::string, kSaltCount> salts;
};

// Reads and checks an installation file. False with a message (never holding a value of
// the file) when the file is missing, a line is malformed, a value is missing or a salt is
// not a 36-character upper-case GUID text.
bool LoadInstallationData(const std::filesystem::path& file, InstallationData& out, std::string* error);

// The file the programs read: $TARNOVALIS_MATDB_CONFIG when set, else tnmatdb.conf beside
// the program.
std::filesystem::path InstallationDataFile();

// The installation data, loaded on first use and kept; null (with the reason written to
// the debug output once) when the file cannot be read. ReloadInstallationData forgets the
// loaded values so that the next call reads the file again.
std::shared_ptr<const InstallationData> GetInstallationData();
void ReloadInstallationData();

} // namespace tn::db
