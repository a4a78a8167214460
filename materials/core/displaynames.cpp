#include "materials/core/displaynames.h"

#include "platform/base/text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace tnmat {

namespace {

const DisplayNameEntry kEntries[] = {
    {"Material DB", 61545, "Material DB"},
    {"Metal", 61514, "Metal"},
    {"Non-Metal", 61515, "Non-Metal"},
    {"Functional", 61516, "Functional"},
    {"Filter", 61517, "Filter"},
    {"Cast Steel", 61518, "Cast Steel"},
    {"Cast Iron", 61519, "Cast Iron"},
    {"Aluminum Alloy", 61520, "Aluminum Alloy"},
    {"Magnesium Alloy", 61521, "Magnesium Alloy"},
    {"CopperAlloy", 61522, "Copper Alloy"},
    {"Copper Alloy", 61522, "Copper Alloy"},
    {"Zinc Alloy", 61523, "Zinc Alloy"},
    {"Sand", 61524, "Sand"},
    {"Ceramic", 61525, "Ceramic"},
    {"Insulation", 61526, "Insulation"},
    {"Cooling", 61527, "Cooling"},
    {"Heating", 61528, "Heating"},
    {"Coating", 61529, "Coating"},
    {"Ceramic Foam", 61530, "Ceramic Foam"},
    {"Extruded", 61531, "Extruded"},
    {"Screen", 61532, "Screen"},
    {"Density", 61533, "Density"},
    {"Specific Heat", 61534, "Specific Heat"},
    {"Thermal Conductivity", 61535, "Thermal Conductivity"},
    {"Liquidus Temperature", 61536, "Liquidus Temperature"},
    {"Solidus Temperature", 61537, "Solidus Temperature"},
    {"Latent Heat", 61538, "Latent Heat"},
    {"Kinematic Viscosity", 61555, "Kinematic Viscosity"},
    {"Coefficient of Thermal Expansion", 61539, "Coefficient of Thermal Expansion"},
    {"Volume Change of Solidification Shrinkage", 61540, "Solidification Shrinkage"},
    {"Surface Tension", 61541, "Surface Tension"},
    {"Critical Solid Fraction", 61542, "Feedability"},
    {"Dynamic Viscosity", 61543, "Dynamic Viscosity"},
    {"Permeability", 61544, "Permeability"},
};

constexpr std::size_t kMaxText = 260;

DisplayNameLoader g_loader = nullptr;

bool LoadText(const DisplayNameEntry& e, std::string& out) {
    std::string text;
    if (g_loader) {
        if (!g_loader(e.stringId, text)) return false;
    } else {
        text = e.text;
    }
    out = std::string(tn::Utf8Prefix(text, kMaxText));
    return true;
}

} // namespace

const DisplayNameEntry* DisplayNameTable(int& count) {
    count = int(std::size(kEntries));
    return kEntries;
}

void SetDisplayNameLoader(DisplayNameLoader loader) {
    g_loader = loader;
}

bool LookupCategoryDisplayName(std::string_view stored, std::string& out) {
    for (const DisplayNameEntry& e : kEntries)
        if (stored == e.stored) return LoadText(e, out);
    return false;
}

std::string GetCategoryDisplayName(std::string_view stored) {
    std::string text;
    return LookupCategoryDisplayName(stored, text) ? text : std::string(stored);
}

bool FindStoredCategoryName(std::string_view display, std::string& out) {
    std::vector<const DisplayNameEntry*> sorted;
    for (const DisplayNameEntry& e : kEntries)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const DisplayNameEntry* a, const DisplayNameEntry* b) {
        return std::string_view(a->stored) < b->stored;
    });
    for (const DisplayNameEntry* e : sorted) {
        std::string text;
        if (LoadText(*e, text) && text == display) {
            out = std::string(tn::Utf8Prefix(e->stored, kMaxText));
            return true;
        }
    }
    return false;
}

} // namespace tnmat
