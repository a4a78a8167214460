#include "view/analysis/report/infotable.h"

#include "view/document/state.h"
#include "view/results/entityset.h"
#include "view/results/property.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <cstdio>

namespace tn::view {

namespace {

std::string FormatG(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", double(value));
    return buf;
}

// Column `col`, rows first.. of `texts`; an empty text still makes the cell (and the extent).
void Column(CTextArray& t, int col, int firstRow, std::initializer_list<const char*> texts) {
    int row = firstRow;
    for (const char* text : texts)
        t.SetText(col, row++, text);
}

void Blank(CTextArray& t, int col, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row)
        t.SetText(col, row, "");
}

void FillForm(CTextArray& t, int type) {
    switch (type) {
    case 5: // "HDPC Condition"
        t.SetMergedText(1, 1, 2, 1, "Material");
        t.SetMergedText(1, 2, 2, 2, "Pouring Temperature");
        t.SetMergedText(1, 3, 2, 3, "Pouring Weight");
        t.SetMergedText(1, 4, 1, 5, "Mold");
        t.SetMergedText(1, 6, 1, 8, "Plunger");
        Column(t, 2, 4, {"Material", "Initial Condition", "Diameter", "Low Speed", "High Speed"});
        Blank(t, 3, 1, 8);
        break;
    case 6: // "HDPC Optimization": text lines, the user writes the values after the labels
        t.m_bTable = false;
        Column(t, 1, 1,
               {"Volume of Sleeve", "Total Volume", "Filling Rate = Total Volume / Sleeve Volume",
                "Effective Sleeve Length", "Volume for Low Speed", "Effective Low Speed Length",
                "Optimized Low Speed Length"});
        break;
    case 8: // "Send Casting Weight"
        Column(t, 1, 1, {"Casting Weight", "Gating and Risers Weight", "Total Castings Weight", "Recovery"});
        Blank(t, 2, 1, 4);
        break;
    case 9: // "Send Casting Condition"
        Column(t, 1, 1,
               {"Casting Material", "Mold Material", "Core Material", "Filter Material",
                "Pouring Temperature", "Mold Temperature", "Liquidus / Solidus (Castings)"});
        Blank(t, 2, 1, 7);
        break;
    case 10: // "Gravity Tilt Casting Condition"
        t.SetMergedText(1, 1, 1, 4, "소재");
        t.SetMergedText(1, 5, 1, 6, "초기온도");
        t.SetMergedText(1, 7, 1, 8, "주입조건");
        Column(t, 2, 1, {"Castings", "Mold", "Core", "Cup", "용탕온도", "금형온도", "경동시간", "경동각도"});
        Blank(t, 3, 1, 8);
        break;
    case 11: // "Gravity Tilt Casting Analysis"
        Column(t, 1, 2, {"Castings", "Riser", "Total", "Recovery"});
        t.SetText(2, 1, "Volume (mm3)");
        Blank(t, 2, 2, 4);
        t.SetMergedText(2, 5, 3, 5, "");
        t.SetText(3, 1, "Weight (kg)");
        Blank(t, 3, 2, 4);
        break;
    case 12: // "LDPC Condition"
        t.SetMergedText(1, 1, 2, 1, "Shape Type");
        t.SetMergedText(1, 2, 2, 2, "Casting");
        t.SetMergedText(1, 3, 1, 5, "Mold");
        t.SetMergedText(1, 6, 2, 6, "Cooling Channel");
        t.SetMergedText(1, 7, 2, 7, "Stalk");
        Column(t, 2, 3, {"Top Mold", "Bottom Mold", "Side Mold"});
        t.SetText(3, 1, "Material");
        Blank(t, 3, 2, 7);
        t.SetText(4, 1, "Initial Temperature");
        Blank(t, 4, 2, 7);
        break;
    case 13: // "LDPC Gate Condition"
        t.SetText(1, 1, "Time(sec)Shape Type");
        Blank(t, 1, 2, 6);
        t.SetText(2, 1, "Pressure(kgf/sq.cm)");
        Blank(t, 2, 2, 6);
        break;
    case 14: // "LDPC Cooling System"
        t.SetMergedText(1, 1, 1, 2, "Channel No.");
        Column(t, 1, 3, {"ch 1", "ch 2", "ch 3", "ch 4"});
        t.SetMergedText(2, 1, 2, 2, "Media");
        t.SetMergedText(2, 3, 2, 6, "");
        t.SetMergedText(3, 1, 3, 2, "Flux(cm3/sec)");
        Blank(t, 3, 3, 6);
        t.SetMergedText(4, 1, 5, 1, "Time(sec)");
        t.SetText(4, 2, "ON");
        Blank(t, 4, 3, 6);
        t.SetText(5, 2, "OFF");
        Blank(t, 5, 3, 6);
        t.SetMergedText(6, 1, 7, 1, "Temperature(℃)");
        t.SetText(6, 2, "IN");
        t.SetMergedText(6, 3, 6, 6, "");
        t.SetText(7, 2, "OUT");
        t.SetMergedText(7, 3, 7, 6, "");
        break;
    default:
        break;
    }
}

bool HasTable(int type) {
    return type >= 1 && type <= 14 && type != 4;
}

// Reading a project file resets the one process-wide result-type table and renames progress
// results from that project's solute names; the project open in the program keeps its names.
class KeepResultTypeNames {
public:
    KeepResultTypeNames() {
        CResultTypeHelper& types = CResultTypeHelper::GetInstance();
        if (types.GetTypeCount(CResultTypeHelper::kProgress) == 0) return;
        for (int id = 0; id < kIds; ++id)
            names_.push_back(types.GetProgressResultName(id));
    }
    ~KeepResultTypeNames() {
        if (names_.empty()) return;
        CResultTypeHelper& types = CResultTypeHelper::GetInstance();
        types.Initialize();
        // Renames reach progress and sensor names alike, as the open project's did.
        for (int id = 0; id < kIds; ++id)
            if (types.GetProgressResultName(id) != names_[size_t(id)])
                types.SetProgressResultName(id, names_[size_t(id)]);
    }
    KeepResultTypeNames(const KeepResultTypeNames&) = delete;
    KeepResultTypeNames& operator=(const KeepResultTypeNames&) = delete;

private:
    static constexpr int kIds = 160; // solute names reach progress ids up to 148
    std::vector<std::string> names_;
};

} // namespace

bool FillInfoTableFrom(CTextArray& t, int type, const CEntitySet* entities, const CProperty* properties) {
    if (!HasTable(type)) return false;
    auto property = [properties](const char* key) {
        return FormatG(properties ? properties->FloatOr(key, 0.0f) : 0.0f);
    };
    switch (type) {
    case 1: {
        t.SetText(1, 1, "Name");
        t.SetText(2, 1, "Type");
        t.SetText(3, 1, "Material Name");
        const int count = entities ? entities->GetCount() : 0;
        for (int i = 1; i <= count; ++i) {
            const CEntity* e = entities->Get(i);
            if (!e) continue;
            t.SetText(1, i + 1, e->name);
            t.SetText(2, i + 1, GetEntityTypeName(e->type, e->kind));
            t.SetText(3, i + 1, e->material);
        }
        break;
    }
    case 2:
        t.SetText(1, 1, "Pouring Temperature");
        t.SetText(1, 2, "Mold Temperature");
        t.SetText(1, 3, "Gate Velocity");
        t.SetText(2, 1, property("POURING_TEMPERATURE"));
        t.SetText(2, 2, property("MOLD_TEMPERATURE"));
        // The result project holds no gate velocity: the cell is left for the user.
        t.SetText(2, 3, "");
        break;
    case 3:
        t.SetText(1, 1, "Type");
        t.SetText(1, 2, "Filling End Time");
        t.SetText(1, 3, "Solidification End Time");
        t.SetText(2, 1, "Flow");
        t.SetText(2, 2, property("FILLING_END_TIME"));
        t.SetText(2, 3, property("SOLIDIFICATION_END_TIME"));
        break;
    case 7: // "HDPC Velocity": nothing to show yet
        break;
    default:
        FillForm(t, type);
        break;
    }
    return true;
}

bool FillInfoTable(CTextArray& table, const CLayoutPage& page) {
    if (!HasTable(page.m_infoPage.m_int)) return false;
    CState state;
    if (page.m_page1.m_text.empty() || !state.LoadFile(page.m_page1.m_text)) return false;
    KeepResultTypeNames keep;
    CResultProject project;
    // Only the project file: the entity table and the properties are all the table needs.
    if (state.m_docState.path.empty() || !project.Load(state.m_docState.path, 1)) return false;
    return FillInfoTableFrom(table, page.m_infoPage.m_int, project.entitySet.get(), project.properties.get());
}

} // namespace tn::view
