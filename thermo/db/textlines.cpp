#include "thermo/db/textlines.h"

#include "thermo/db/textparse.h"

#include "platform/base/fileio.h"

#include <cstdio>

namespace tn::thermo {

bool readTrimmedLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string line;
    while (readTextLine(f, line))
        lines.push_back(trim(line));
    std::fclose(f);
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::string error;
    if (!tn::WriteFileAtomic(path, text.data(), text.size(), &error)) {
        std::fprintf(stderr, "Couldn't open %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string lineKey(std::string_view line) {
    const std::size_t equals = line.find('=');
    return trim(line.substr(0, equals));
}

std::string lineValueText(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string() : trim(line.substr(equals + 1));
}

double textNumber(std::string_view text) {
    double v = 0.0;
    return parseRealPrefix(text, v) ? v : 0.0;
}

} // namespace tn::thermo
