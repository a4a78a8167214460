#include "materials/core/curvepoints.h"

#include "common/db/archive.h"
#include "materials/core/matunits.h"
#include "materials/core/query.h"
#include "platform/base/numfmt.h"

#include <cmath>

namespace tnmat {

namespace {

int System() {
    return CUnit::GetInstance().GetSystem();
}

} // namespace

CCurvePoints::CCurvePoints(CArchiveConnection* connection, int kind, int owner, int property, int quantity)
    : connection_(connection), kind_(kind), owner_(owner), property_(property), quantity_(quantity) {}

float CCurvePoints::ToStoredX(float x) const {
    return CUnit::Convert(kTemperatureQuantity, System(), kSystemSI, x);
}
float CCurvePoints::ToStoredY(float y) const {
    return CUnit::Convert(quantity_, System(), kSystemSI, y);
}
float CCurvePoints::ToShownX(float x) const {
    return CUnit::Convert(kTemperatureQuantity, kSystemSI, System(), x);
}
float CCurvePoints::ToShownY(float y) const {
    return CUnit::Convert(quantity_, kSystemSI, System(), y);
}

bool CCurvePoints::Load(std::vector<tagGRPITEM>& out) const {
    out.clear();
    const bool material = kind_ == kMaterialCurve;
    std::vector<tagGRPITEM> points;
    if (!ReadRows(
            connection_,
            [&](CArchiveRecordSet& r) {
                points.push_back(
                    {material ? r.GetDatId() : r.GetHdatId(), ToShownX(r.GetGrpX()), ToShownY(r.GetGrpY())});
            },
            material ? 28 : 24, owner_, property_))
        return false;
    out = std::move(points);
    return true;
}

bool CCurvePoints::Store(tagGRPITEM& item, float x, float y) const {
    const double sx = ToStoredX(x), sy = ToStoredY(y);
    const bool material = kind_ == kMaterialCurve;
    if (item.id != 0) {
        if (!RunEdit(connection_, material ? 58 : 62, item.id, sx, sy)) return false;
    } else {
        const int key = Insert(connection_, material ? 57 : 60, owner_, property_, sx, sy);
        if (!key) return false;
        item.id = key;
    }
    item.x = x;
    item.y = y;
    return true;
}

bool CCurvePoints::Delete(const tagGRPITEM& item) const {
    if (item.id == 0) return true;
    return RunEdit(connection_, kind_ == kMaterialCurve ? 55 : 63, item.id);
}

bool CCurvePoints::ReplaceByConstant(float value) const {
    const bool material = kind_ == kMaterialCurve;
    return RunEdit(connection_, material ? 56 : 61, owner_, property_) &&
           RunEdit(connection_, material ? 57 : 60, owner_, property_, 0.0, double(ToStoredY(value)));
}

std::string CCurvePoints::Refusal(float x, float y) const {
    const auto shown = [](float v) { return tn::FormatC("%g", double(v)); };
    if (!std::isfinite(x)) return "the temperature is not a number";
    if (!std::isfinite(y)) return "the value is not a number";
    // Stored temperatures are in degrees Celsius.
    if (ToStoredX(x) <= -273.15f) return "the temperature " + shown(x) + " is not above absolute zero";
    enum Rule { kAny, kPositive, kNotNegative, kFraction, kTemperature };
    Rule rule = kNotNegative; // a heat-transfer coefficient
    if (kind_ == kMaterialCurve) {
        // In PRP_ID order (kPropertyKinds).
        static const Rule kRules[kPropertyCount] = {kPositive, kPositive, kPositive, kTemperature, kTemperature,
                                                    kNotNegative, kPositive, kAny, kAny, kPositive,
                                                    kFraction, kPositive, kPositive};
        rule = property_ >= 1 && property_ <= kPropertyCount ? kRules[property_ - 1] : kAny;
    }
    switch (rule) {
    case kPositive:
        if (!(y > 0)) return "the value " + shown(y) + " is not above 0";
        break;
    case kNotNegative:
        if (y < 0) return "the value " + shown(y) + " is below 0";
        break;
    case kFraction:
        if (y < 0 || y > 1) return "the value " + shown(y) + " is not a fraction from 0 to 1";
        break;
    case kTemperature:
        if (ToStoredY(y) <= -273.15f) return "the temperature " + shown(y) + " is not above absolute zero";
        break;
    case kAny:
        break;
    }
    return {};
}

} // namespace tnmat
