#include "view/results/filematch.h"

#include "platform/base/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tn::view {

std::vector<std::string> FindMatches(const std::string& dir, const std::string& prefix,
                                     const std::string& ext) {
    std::error_code ec;
    std::vector<std::string> exact, blind;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string file = entry.path().filename().string();
        if (file.size() < prefix.size() + ext.size()) continue;
        const std::string head = file.substr(0, prefix.size()), tail = file.substr(file.size() - ext.size());
        if (head == prefix && tail == ext)
            exact.push_back(file);
        else if (tn::EqualsNoCase(head, prefix) && tn::EqualsNoCase(tail, ext))
            blind.push_back(file);
    }
    std::vector<std::string>& pick = exact.empty() ? blind : exact;
    std::sort(pick.begin(), pick.end());
    for (std::string& f : pick)
        f = dir + f;
    return pick;
}

int32_t LeadingNumber(const std::string& text) {
    std::size_t p = 0;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    int64_t v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])))
        v = std::min<int64_t>(v * 10 + (text[p++] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}

} // namespace tn::view
