#include "common/db/archivesettings.h"

#include "platform/base/debuglog.h"
#include "platform/base/process.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>

namespace tn::db {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsGuidText(std::string_view s) {
    if (s.size() != kSaltLength) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Hex digits only; an odd count is allowed (the decoder ignores the last digit).
bool IsHexText(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::mutex g_mutex;
std::shared_ptr<const InstallationData> g_data;
bool g_reported = false;

} // namespace

bool LoadInstallationData(const std::filesystem::path& file, InstallationData& out, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = file.string() + ": " + text;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    InstallationData data;
    bool haveKey = false, havePhrase = false;
    std::array<bool, kSaltCount> haveSalt{};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == '#') continue;
        const std::size_t eq = l.find('=');
        // Messages name the line, never its value: the values are the key material.
        if (eq == std::string_view::npos) return fail("line " + std::to_string(lineNo) + " has no '='");
        const std::string_view name = Trim(l.substr(0, eq));
        const std::string_view value = Trim(l.substr(eq + 1));
        if (name == "KeyString") {
            if (!IsHexText(value)) return fail("KeyString is not a text of hex digits");
            data.keyString.assign(value);
            haveKey = true;
        } else if (name == "PassPhrase") {
            if (value.empty()) return fail("PassPhrase is empty");
            data.passPhrase.assign(value);
            havePhrase = true;
        } else if (name.size() > 4 && name.substr(0, 4) == "Salt") {
            int index = 0;
            for (char c : name.substr(4)) {
                if (c < '0' || c > '9' || index > kSaltCount)
                    return fail("unknown name " + std::string(name));
                index = index * 10 + (c - '0');
            }
            if (index >= kSaltCount) return fail("unknown name " + std::string(name));
            if (!IsGuidText(value)) return fail(std::string(name) + " is not an upper-case GUID text");
            data.salts[index].assign(value);
            haveSalt[index] = true;
        } else {
            return fail("unknown name " + std::string(name));
        }
    }
    if (!haveKey) return fail("KeyString is missing");
    if (!havePhrase) return fail("PassPhrase is missing");
    for (int i = 0; i < kSaltCount; ++i)
        if (!haveSalt[i]) return fail("Salt" + std::to_string(i) + " is missing");
    out = std::move(data);
    return true;
}

std::filesystem::path InstallationDataFile() {
    if (const char* env = std::getenv("TARNOVALIS_MATDB_CONFIG"); env && *env) return env;
    return tn::ProgramDir() / "tnmatdb.conf";
}

std::shared_ptr<const InstallationData> GetInstallationData() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_data) {
        auto data = std::make_shared<InstallationData>();
        std::string error;
        if (!LoadInstallationData(InstallationDataFile(), *data, &error)) {
            if (!g_reported) tn::DebugOut("Materials database installation data: " + error + "\n");
            g_reported = true;
            return nullptr;
        }
        g_data = std::move(data);
    }
    return g_data;
}

void ReloadInstallationData() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_data.reset();
    g_reported = false;
}

} // namespace tn::db
