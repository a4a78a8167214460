#include "view/document/globalhelpers.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/settings.h"
#include "platform/base/usermsg.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tn::view {

std::string FormatF(double x) {
    return tn::FormatC("%f", x);
}

std::string FormatInt(int n) {
    return tn::FormatC("%d", n);
}

std::string MakeValueFormat(float value, float range, int decimals) {
    int width = 2, precision = 4;
    const float magnitude = std::fabs(value);
    if (magnitude != 0.0f && range > 0.0f) {
        // Decades truncated toward zero, as the labels have always been laid out.
        const int s = static_cast<int>(std::log10(magnitude));
        const int t = static_cast<int>(std::log10(range));
        width = t == 4 ? s + 1 : std::abs(s - t) + 6;
        precision = std::abs(4 - t);
        if (s < 0 && t < 0) {
            const int p = std::max(std::abs(s), std::abs(t)) + 1;
            if (p < precision) precision = p;
        }
    }
    if (decimals == 0 && width < 3 && precision > 3) return tn::FormatC("%%5.%de", width);
    if (decimals > 0) precision = decimals;
    return tn::FormatC("%%%d.%df", width, precision);
}

float AngleAtCenter(CPoint p0, CPoint p1, CPoint c) {
    if ((p0.x == c.x && p0.y == c.y) || (p1.x == c.x && p1.y == c.y)) return 0.0f;
    const float ux = float(p0.x - c.x), uy = float(p0.y - c.y);
    const float vx = float(p1.x - c.x), vy = float(p1.y - c.y);
    const float cosine = (ux * vx + uy * vy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy));
    if (cosine > 1.0f || cosine < 0.0f) return 0.0f;
    float angle = std::acos(cosine) * 180.0f / 3.141592f;
    if (vx * uy - vy * ux < 0.0f) angle = -angle;
    return angle;
}

void ShowMessage(const std::string& /*title*/, const std::string& text) {
    tn::ShowUserMessage(0, text, 0 /* MB_OK */);
}

std::string GetUserDataFolder() {
    namespace fs = std::filesystem;
    fs::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else {
        const fs::path home = tn::HomeFolder();
        if (home.empty()) return {}; // never a shared folder in its place
        base = home / ".local" / "share";
    }
    const fs::path folder = base / "Tarnovalis" / "tnview";
    tn::MakeFolders(folder);
    std::string out = folder.string();
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

} // namespace tn::view
