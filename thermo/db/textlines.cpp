#include "thermo/db/textlines.h"

#include "thermo/db/textparse.h"

#include "platform/base/fileio.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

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

std::string stringify(double x) {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.setf(std::ios::scientific, std::ios::floatfield);
    o.precision(8);
    if (!(o << x)) throw BadConversion("stringify(double)");
    return o.str();
}

std::string upperNoBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

double adjustPhaseFraction(double f, double r, std::string_view phase) {
    double v = f;
    if (std::fabs(r - 1.0) >= 1e-8) {
        const double q = f / r;
        v = f / (1.0 - (1.0 - r) * (q * q * q));
    }
    return phase == "LIQUID" ? 1.0 - v : v;
}

std::string lookupValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

} // namespace tn::thermo
