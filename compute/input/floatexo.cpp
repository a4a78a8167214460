// [FLOATING EXOTHERMIC] and the XML FLOAT_EXOTHERM_CONDITION that replaces it.
#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"
#include "compute/input/xmltable.h"

#include <algorithm>
#include <string>

namespace tn::compute {

namespace {

// Fills the two end slots around rows 1..n so that the table covers any argument and stays flat
// beyond its first and last row. x and y must already hold n + 2 entries. With no rows both end
// values are 0.
void Guard(PropertyTable& t) {
    const int n = t.count;
    t.x[0] = kTemperatureLowBound;
    t.x[n + 1] = 1e10f;
    t.y[0] = n >= 1 ? t.y[1] : 0.0f;
    t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
}

} // namespace

// Reads the text section first and in full, then lets the XML element replace or disable what it
// gave, and echoes the outcome. Records are numbered from 1; slot 0 of FloatExotherms is a
// placeholder.
void ReadFloatingExotherm(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    const int E = s.Mesh.EntityCount;
    const std::size_t flags = static_cast<std::size_t>(std::max(E, 0)) + 1;
    in.SetSection("[FLOATING EXOTHERMIC]");
    in.SkipSectionLabel();
    p.FloatExothermOn = 0;
    p.FloatExothermOn = in.Int("floating exotherm");
    p.FloatExotherms.assign(2, FloatExothermRecord{});
    // This reference holds until the XML part reassigns the vector, so r1 must not be used after
    // that point.
    FloatExothermRecord& r1 = p.FloatExotherms[1];
    if (p.FloatExothermOn == 1) {
        ReadPropertyTable(in, kTimeLowBound, r1.Heat, "heat table");
        if (in.Int("start time flag") == 1) {
            r1.StartTime = in.Float("start time");
            // The value is read and dropped to move the reader past it.
            in.Float("start value");
        }
    }
    // Guard writes by index, so a table that was not read must be skipped here.
    if (!r1.Heat.y.empty()) {
        // The same divisor is applied to XML heat: 83740 becomes 2. Guard then resets the end
        // slots from the scaled rows.
        for (float& y : r1.Heat.y)
            y /= 41870.0f;
        Guard(r1.Heat);
    }
    r1.EntityFlags.assign(flags, 0);
    for (int e = 1; e <= E; ++e) {
        // An entity beyond the end of the material list counts as material 0 and so is not
        // flagged.
        const int mat = e < static_cast<int>(s.Mesh.EntityMaterial.size()) ? s.Mesh.EntityMaterial[e] : 0;
        const int type = e < static_cast<int>(s.Mesh.EntityType.size()) ? s.Mesh.EntityType[e] : 0;
        if (mat == 1 && type != 3 && type != 4 && type != 5 && type != 16) {
            r1.EntityFlags[e] = 1;
            ++r1.EntityFlagCount;
        }
    }
    r1.Kind = 1;
    // Moves the rows from time since the start to run time: with a start of 2 s, a row at 0.5
    // moves to 2.5. The loop leaves out the guard slots, which must keep their bounds.
    for (int i = 1; i <= r1.Heat.count; ++i)
        r1.Heat.x[i] += r1.StartTime;

    const CElem* root = ctx.xml;
    if (root != nullptr && root->GetName() == "TARNOVALIS") {
        for (const CElem* cond : root->GetChildren()) {
            if (cond->GetName() != "FLOAT_EXOTHERM_CONDITION") continue;
            bool enable = false;
            GetBoolAttribute(cond, "ENABLE", &enable);
            // A disabled element overrides an enabled text section and ends the search.
            if (!enable) {
                p.FloatExothermOn = 0;
                break;
            }
            p.FloatExothermOn = 1;
            // Drops the record from the text section and keeps just the placeholder, so the XML
            // records are numbered from 1.
            p.FloatExotherms.assign(1, FloatExothermRecord{});
            for (const CElem* fe : cond->GetChildren()) {
                if (fe->GetName() != "FLOAT_EXOTHERM") continue;
                bool on = false;
                GetBoolAttribute(fe, "ENABLE", &on);
                if (!on) continue;
                FloatExothermRecord r;
                r.EntityFlagCount = 1;
                r.EntityFlags.assign(flags, 0);
                int32_t entity = 0;
                GetIntAttribute(fe, "ENTITY", &entity);
                // The flags have E + 1 slots, so the number must be checked before it is used as
                // an index.
                if (entity < 0 || entity > E)
                    throw InputError("XML companion: element FLOAT_EXOTHERM: attribute ENTITY: entity " +
                                     std::to_string(entity) + " is not in the model");
                r.EntityFlags[entity] = 1;
                // START_TIME and TYPE must be known before the properties are read, since they
                // decide the shift and the scaling of the rows.
                GetFloatAttribute(fe, "START_TIME", &r.StartTime);
                r.Kind = 1;
                const std::string type = GetTextAttribute(fe, "TYPE");
                if (type == "TEMPERATURE") r.Kind = 2;
                if (type == "ADIABATIC") r.Kind = 3;
                for (const CElem* prop : fe->GetChildren()) {
                    if (prop->GetName() != "PROPERTY") continue;
                    const std::string dep = GetTextAttribute(prop, "DEPENDENCY");
                    r.Heat.dependency = DependencyCode(dep);
                    // The dependency code is stored in any case, but rows are taken for a time
                    // table alone.
                    if (dep != "TIME") continue;
                    std::vector<std::pair<float, float>> rows;
                    if (!prop->GetChildren().empty()) ReadTableFloatPairs(prop->GetChildren().front(), rows);
                    const int n = static_cast<int>(rows.size());
                    PropertyTable& t = r.Heat;
                    t.count = n;
                    t.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
                    t.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
                    for (int i = 1; i <= n; ++i) {
                        t.x[i] = rows[i - 1].first + r.StartTime;
                        // Heat is scaled, while the values of the other kinds are stored as given.
                        t.y[i] = r.Kind == 1 ? rows[i - 1].second / 41870.0f : rows[i - 1].second;
                    }
                    Guard(t);
                    // A temperature record gets a second table with a single inner row, 0.1 at 0.
                    // It is filled by hand because Guard would copy 0.1 into the end slots, which
                    // here take the first temperature: a first row of 900 gives {900, 0.1, 900}.
                    if (r.Kind == 2) {
                        const float y1 = n >= 1 ? t.y[1] : 0.0f;
                        r.Second.count = 1;
                        r.Second.x = {kTemperatureLowBound, 0.0f, 1e10f};
                        r.Second.y = {y1, 0.1f, y1};
                    }
                }
                p.FloatExotherms.push_back(std::move(r));
            }
        }
    }
    // The placeholder is not counted. An enabled XML element without any enabled record therefore
    // ends up switched off.
    const int count = static_cast<int>(p.FloatExotherms.size()) - 1;
    if (count == 0) p.FloatExothermOn = 0;

    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[FLOATING EXOTHERMIC]\n");
    LogPrintfW(&log, "\t%s\n", p.FloatExothermOn == 1 ? "Enabled" : "Disabled");
    if (p.FloatExothermOn == 1) {
        for (int j = 1; j <= count; ++j) {
            const FloatExothermRecord& r = p.FloatExotherms[j];
            if (r.Kind == 1) {
                LogPrintfW(&log, "\tCombustion Heat\n");
                EchoStageTable(&log, r.Heat);
            } else if (r.Kind == 2) {
                LogPrintfW(&log, "\tTemperature\n");
                EchoStageTable(&log, r.Heat);
            } else if (r.Kind == 3) {
                LogPrintfW(&log, "\tAdiabatic\n");
            }
            LogPrintfW(&log, "\tStart Time : %f sec.\n", double(r.StartTime));
            if (r.EntityFlagCount > 0) {
                LogPrintfW(&log, "\tEntities : ");
                // Starts at 1 because slot 0 of the flags belongs to no entity.
                for (int e = 1; e <= E; ++e)
                    if (r.EntityFlags[e] == 1) LogPrintf(&log, " %d", e);
                LogPrintf(&log, "\n");
            }
        }
    }
    LogPrintfW(&log, "\n");
}

}  // namespace tn::compute
