#include "platform/base/sysinfo.h"

#include <unistd.h>

#include <fstream>

namespace tn {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

std::string CProcessorInfo::Value(const std::string& key) const {
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return {};
}

CSystemInfo& CSystemInfo::Instance() {
    static CSystemInfo info;
    return info;
}

void CSystemInfo::Refresh(const std::string& cpuinfo) {
    RemoveAllProcessors();
    std::ifstream in(cpuinfo);
    if (!in) return;
    auto current = std::make_unique<CProcessorInfo>();
    auto flush = [&] {
        if (!current->values.empty()) processors_.push_back(std::move(current));
        current = std::make_unique<CProcessorInfo>();
    };
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (Trim(line).empty() || colon == std::string::npos) {
            if (Trim(line).empty()) flush();
            continue;
        }
        std::string key = Trim(line.substr(0, colon));
        // A new "processor" line also starts a block when the blank line between is missing.
        if (key == "processor" && !current->values.empty()) flush();
        current->values.emplace_back(key, Trim(line.substr(colon + 1)));
    }
    flush();
}

int CSystemInfo::ProcessorCount() const {
    if (!processors_.empty()) return int(processors_.size());
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

} // namespace tn
