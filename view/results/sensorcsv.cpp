#include "view/results/sensorcsv.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cmath>

namespace tn::view {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::vector<SensorPoint> ResampleCurve(const std::vector<SensorPoint>& curve, float h, float xmin, float xmax) {
    std::vector<SensorPoint> out;
    const std::size_t m = curve.size();
    if (!(h > 0) || m == 0 || !std::isfinite(xmin) || !std::isfinite(xmax)) return out;
    // A step so small that the rows would not fit a spreadsheet (or x could not advance).
    if ((double(xmax) - double(xmin)) / double(h) > double(kMaxResampledRows)) return out;
    float x = xmin;
    bool first = true;
    while (x < xmax || std::fabs(xmax - x) < 0.00001f) {
        if (first) {
            if (m > 1 && x > curve[1].x) {
                first = false;
                continue;
            }
            out.push_back({x, curve[0].y});
            first = false;
        } else {
            for (std::size_t k = 0; k + 1 < m; ++k) {
                if (!(curve[k].x < x && x <= curve[k + 1].x)) continue;
                const float t = (x - curve[k].x) / (curve[k + 1].x - curve[k].x);
                const float p0 = curve[k == 0 ? 0 : k - 1].y, p1 = curve[k].y, p2 = curve[k + 1].y;
                const float p3 = curve[k + 2 < m ? k + 2 : m - 1].y;
                const float t2 = t * t, t3 = t2 * t;
                out.push_back({x, 0.5f * ((2 * t2 - t3 - t) * p0 + (3 * t3 - 5 * t2 + 2) * p1 +
                                          (4 * t2 - 3 * t3 + t) * p2 + (t3 - t2) * p3)});
            }
        }
        const float next = x + h;
        if (next == x) break; // a step below the float's resolution would never end
        x = next;
    }
    return out;
}

bool WriteSensorCsv(const std::string& path, const std::string& typeName, const std::string& xName,
                    const std::vector<SensorCurve>& curves, float xmin, float xmax, float interval,
                    std::string* error) {
    std::string text = CsvField(typeName) + "\n" + CsvField(xName);
    for (const SensorCurve& c : curves)
        text += "," + CsvField(c.name);
    text += "\n";
    const auto number = [&](float v) { text += tn::FormatC("%e, ", double(v)); };
    if (!curves.empty()) {
        std::vector<std::vector<SensorPoint>> resampled;
        const std::vector<SensorPoint>* rows = &curves[0].points;
        std::vector<const std::vector<SensorPoint>*> columns;
        if (interval > 0) {
            for (const SensorCurve& c : curves)
                resampled.push_back(ResampleCurve(c.points, interval, xmin, xmax));
            for (const auto& r : resampled)
                columns.push_back(&r);
            rows = &resampled[0];
        } else {
            for (const SensorCurve& c : curves)
                columns.push_back(&c.points);
        }
        for (std::size_t p = 0; p < rows->size(); ++p) {
            const float x = (*rows)[p].x;
            if (interval <= 0 && !(x >= xmin && x <= xmax)) continue;
            number(x);
            for (const auto* col : columns) {
                if (p < col->size())
                    number((*col)[p].y);
                else
                    text += ", ";
            }
            text += "\n";
        }
    }
    return tn::WriteFileAtomic(path, text.data(), text.size(), error);
}

} // namespace tn::view
