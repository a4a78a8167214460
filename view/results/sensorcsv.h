// The sensor chart's export: the plotted curves as comma-separated text, optionally resampled
// at a fixed x interval with Catmull-Rom splines.
//
//   line 1   the value type's name
//   line 2   the x name, then "," and each curve's name (a name holding a comma, a quote or a
//            line end is quoted, RFC 4180, so the columns stay in place)
//   data     x, then the y of every curve at that point, each written "%e, " in the C
//            locale, so a data line ends with ", " before its line end
//
// Without resampling (interval <= 0) the data rows are the first curve's points whose x lies
// in [xmin, xmax] (bounds included), each with the y of the same point of every curve. With
// an interval every curve is resampled and the rows are the first resampled curve's points.
// A curve shorter than the first (a sensor without the chosen value) leaves its field empty.
// The file is written to a temporary name and renamed over the target.
#pragma once

#include "view/results/sensorfile.h"

#include <string>
#include <vector>

namespace tn::view {

struct SensorCurve {
    std::string name;
    std::vector<SensorPoint> points;
};

// Resamples the curve from xmin while x < xmax or |xmax - x| < 0.00001, in steps of h: the
// first sample takes the first point's y (unless x is already past the second point's x);
// every later x inside a segment (xk, xk+1] takes the Catmull-Rom value over it, end points
// repeated at the ends; an x outside every segment adds nothing. Empty for h <= 0, a curve
// without points, or a step giving more than kMaxResampledRows rows.
constexpr int kMaxResampledRows = 1 << 20;
std::vector<SensorPoint> ResampleCurve(const std::vector<SensorPoint>& curve, float h, float xmin, float xmax);

// Writes the export; false with *error set when the file cannot be written.
bool WriteSensorCsv(const std::string& path, const std::string& typeName, const std::string& xName,
                    const std::vector<SensorCurve>& curves, float xmin, float xmax, float interval,
                    std::string* error = nullptr);

// A CSV field: as it is, or quoted with doubled quotes when it holds a comma, a quote or a
// line end.
std::string CsvField(const std::string& text);

} // namespace tn::view
