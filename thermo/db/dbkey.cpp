#include "thermo/db/dbkey.h"

#include "platform/base/process.h"
#include "platform/base/text.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <fstream>

namespace tn::thermo {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::filesystem::path databaseKeyFile() {
    if (const char* env = std::getenv("TARNOVALIS_THERMO_CONFIG"); env && *env) return env;
    return tn::ProgramDir() / "tnthermo.conf";
}

bool loadDatabaseKey(const std::filesystem::path& file, DatabaseKey& key, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = file.string() + ": " + text;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::string line;
    int lineNo = 0;
    bool found = false;
    DatabaseKey value{};
    while (std::getline(in, line)) {
        ++lineNo;
        std::string_view l = tn::TrimBlanks(line);
        if (!l.empty() && l.back() == '\r') l = tn::TrimBlanks(l.substr(0, l.size() - 1));
        if (l.empty() || l.front() == '#') continue;
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) return fail("line " + std::to_string(lineNo) + " has no '='");
        const std::string_view name = tn::TrimBlanks(l.substr(0, eq));
        const std::string_view hex = tn::TrimBlanks(l.substr(eq + 1));
        if (name != "DatabaseKey") return fail("unknown name on line " + std::to_string(lineNo));
        // Messages name the line, never the value: it is the key.
        if (hex.size() != 2 * value.size()) return fail("DatabaseKey is not 64 hex digits");
        for (std::size_t i = 0; i < value.size(); ++i) {
            const int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                OPENSSL_cleanse(value.data(), value.size());
                return fail("DatabaseKey is not 64 hex digits");
            }
            value[i] = static_cast<unsigned char>(hi * 16 + lo);
        }
        found = true;
    }
    OPENSSL_cleanse(line.data(), line.size());
    if (!found) return fail("DatabaseKey is missing");
    key = value;
    OPENSSL_cleanse(value.data(), value.size());
    return true;
}

} // namespace tn::thermo
