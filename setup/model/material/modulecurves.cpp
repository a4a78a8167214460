#include "setup/model/material/modulecurves.h"

#include "common/units/materialcheck.h"
#include "kelvra/module/kelvramod.h"
#include "setup/model/material/materialinfo.h"

#include <cstring>

namespace tn::setup {

namespace {

bool IsSingleValue(int index) {
    return index == 3 || index == 4 || index == 5 || index == 8 || index == 9;
}

bool IsConductivityType(int type) {
    return type >= TDT_TC_TOTAL && type <= TDT_TC_COMPACTED;
}

tn::material::CurveKind KindOf(int index) {
    using tn::material::CurveKind;
    switch (index) {
    case 0:
        return CurveKind::Density;
    case 1:
        return CurveKind::SpecificHeat;
    case 2:
        return CurveKind::Conductivity;
    case 3:
        return CurveKind::Liquidus;
    case 4:
        return CurveKind::Solidus;
    case 5:
        return CurveKind::LatentHeat;
    case 6:
        return CurveKind::DynamicViscosity;
    default:
        return CurveKind::Other;
    }
}

// The record's single value of a property, or none.
bool ValueOf(const CMaterialInfo& m, int index, float& value) {
    if (m.curves[std::size_t(index)].empty()) return false;
    value = m.curves[std::size_t(index)].front().y;
    return true;
}

} // namespace

int ModuleCurveProperty(int dataType) {
    switch (dataType) {
    case TDT_TC_TOTAL:
    case TDT_TC_SPHEROIDAL:
    case TDT_TC_LAMELLAR:
    case TDT_TC_COMPACTED:
        return 2;
    case TDT_D_TOTAL:
        return 0;
    case TDT_CP_WT:
        return 1;
    case TDT_SOLIDUS:
        return 4;
    case TDT_LIQUIDUS:
        return 3;
    case TDT_LATENT_HEAT:
        return 5;
    case TDT_SHRINKAGE:
        return 8;
    case TDT_DYNAMIC_VISCOSITY:
        return 6;
    default:
        return -1;
    }
}

ModuleCurvesApplied ApplyModuleCurves(CMaterialInfo& material, const std::vector<CMatPropData>& curves) {
    ModuleCurvesApplied result;
    // What the record would hold: checked whole before it replaces the record's curves.
    CMaterialInfo next = material;
    bool conductivity = false;
    for (const CMatPropData& c : curves) {
        const int index = ModuleCurveProperty(c.yType);
        // A curve without points is no value to take: the record keeps its own.
        if (index < 0 || c.selected == 0 || c.points.empty()) continue;
        if (IsSingleValue(index) && c.points.size() != 1) continue;
        if (IsConductivityType(c.yType)) {
            if (conductivity) {
                result.dropped.emplace_back(c.name, strnlen(c.name, sizeof c.name));
                continue;
            }
            conductivity = true;
        }
        std::vector<Float2> points;
        points.reserve(c.points.size());
        for (const CurvePoint& p : c.points)
            points.push_back({p.x, index == 3 || index == 4 ? p.x : p.y});
        const std::string fault = tn::material::CheckMaterialCurve(
            material.name, KindOf(index), points.data(), points.size(), sizeof(Float2));
        if (!fault.empty()) {
            result.refusal = fault;
            result.properties.clear();
            return result;
        }
        next.curves[std::size_t(index)] = std::move(points);
        next.dependency[std::size_t(index)] = CMaterialInfo::kDependencyTemperature;
        next.userSet[std::size_t(index)] = 1;
        result.properties.push_back(index);
    }
    float liquidus = 0.0f, solidus = 0.0f, latent = 0.0f;
    if (ValueOf(next, 3, liquidus) && ValueOf(next, 4, solidus)) {
        ValueOf(next, 5, latent);
        const std::string fault = tn::material::CheckFreezingRange(material.name, liquidus, solidus, latent);
        if (!fault.empty()) {
            result.refusal = fault;
            result.properties.clear();
            return result;
        }
    }
    material = std::move(next);
    return result;
}

std::string CheckMaterialRecord(const CMaterialInfo& material, bool cast) {
    for (int index : {0, 1, 2, 6, 3, 4, 5}) {
        if (!cast && index >= 3) break;
        const std::vector<Float2>& points = material.curves[std::size_t(index)];
        if (points.empty()) continue;
        std::string fault = tn::material::CheckMaterialCurve(material.name, KindOf(index), points.data(),
                                                             points.size(), sizeof(Float2));
        if (!fault.empty()) return fault;
    }
    float liquidus = 0.0f, solidus = 0.0f, latent = 0.0f;
    if (cast && ValueOf(material, 3, liquidus) && ValueOf(material, 4, solidus)) {
        ValueOf(material, 5, latent);
        return tn::material::CheckFreezingRange(material.name, liquidus, solidus, latent);
    }
    return {};
}

} // namespace tn::setup
