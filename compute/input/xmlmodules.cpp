// XML-only module readers of the condition companion: cast iron, core gas, air entrapment,
// solid fraction models, shrinkage volume, critical solid fractions, air in the cast,
// exotherm, chill tracing, directional solidification, cycle entity presets, thermal
// stress and misrun.
#include "compute/input/modulereaders.h"

#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"
#include "compute/input/xmltable.h"

#include <algorithm>
#include <string>

namespace tn::compute {

namespace {

const char* OnOff(bool on) { return on ? "Enabled" : "Disabled"; }

bool IsRoot(const CElem* root) { return root != nullptr && root->GetName() == "TARNOVALIS"; }

const CElem* FirstChild(const CElem* e) {
    return e != nullptr && !e->GetChildren().empty() ? e->GetChildren().front() : nullptr;
}

// An entity number taken from the companion must name an entity of the model.
int32_t CheckedEntity(const InputState& st, const CElem* elem, const char* attr, int32_t e) {
    if (e < 0 || e > st.Mesh.EntityCount)
        throw InputError("condition XML: " + elem->GetName() + ": " + attr + ": entity " + std::to_string(e) +
                         " is not in the model (0.." + std::to_string(st.Mesh.EntityCount) + ")");
    return e;
}

// The guard points around points 1..n: key 0 = `low`, key n+1 = 1e10, the end values repeated.
void SetTableGuards(PropertyTable& t, float low) {
    const int n = t.count;
    t.x[0] = low;
    t.x[n + 1] = 1e10f;
    t.y[0] = n >= 1 ? t.y[1] : 0.0f;
    t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
}

// Points 1..n from (x, y) rows with the guards: key 0 = `low`, key n+1 = 1e10.
void TableFromRows(const std::vector<std::pair<float, float>>& rows, float low, PropertyTable& t) {
    t.count = static_cast<int32_t>(rows.size());
    t.x.assign(rows.size() + 2, 0.0f);
    t.y.assign(rows.size() + 2, 0.0f);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        t.x[i + 1] = rows[i].first;
        t.y[i + 1] = rows[i].second;
    }
    SetTableGuards(t, low);
}

void ConstantTable(float value, float low, PropertyTable& t) {
    t.count = 1;
    t.x.assign(3, 0.0f);
    t.y.assign(3, 0.0f);
    t.y[1] = value;
    SetTableGuards(t, low);
}

} // namespace

void LogCastIronSettings(ConditionContext& ctx, const CastIronSettings& ci) {
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Cast Iron Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(ci.Enabled != 0));
    if (ci.Enabled == 1) {
        LogPrintfW(&log, "\t\tC: %gwt%%, Si: %gwt%%, Mn: %gwt%%, Mg: %gwt%%\n", double(ci.Composition[0]),
                   double(ci.Composition[1]), double(ci.Composition[2]), double(ci.Composition[4]));
        LogPrintfW(&log, ci.GraphiteType == 1 ? "\t\tGraphite Type                           : Sphere\n"
                                              : "\t\tGraphite Type                           : Flake\n");
        LogPrintfW(&log, "\t\tInitial Inclusion Diameter              : %g um\n", double(ci.InclusionDiameter));
        LogPrintfW(&log, "\t\tKinetic Constant in Wagner Eq.          : %g um^3/s\n", double(ci.WagnerConstant));
        LogPrintfW(&log, "\t\tInclusion Fraction (O + S)              : %g ppm\n", double(ci.InclusionOS));
        LogPrintfW(&log, "\t\tReference Nucleation Density            : %g no./mm^3\n",
                   double(ci.BaseNucleationDensity * ci.NucleationFactor));
        if (ci.PressureParameterOnly == 1) {
            LogPrintfW(&log, "\t\tOnly Calculate Solidfication Pressure Paramter\n");
        } else {
            LogPrintfW(&log, "\t\tWeighting for Solidification            : %g\n", double(ci.SolidificationWeight));
            LogPrintfW(&log, "\t\tWeighting for Solid Trans.              : %g\n", double(ci.TransformationWeight));
            LogPrintfW(&log, "\t\tUnder Cooling of Stable Eutectic Trans. : %g K\n", double(ci.EutecticUndercooling));
            LogPrintfW(&log, "\t\tReference Time of Stable Eutectic Trans. : %g sec\n", double(ci.StableEutecticTime));
            LogPrintfW(&log, "\t\tReference Time of Meta-Stable Eutectic Trans. : %g sec\n",
                       double(ci.MetastableEutecticTime));
            LogPrintfW(&log, "\t\tReference Time of Graphite Growht Trans. : %g sec\n", double(ci.GraphiteGrowthTime));
            LogPrintfW(&log, "\t\tReference Time of Eutectoid Trans. : %g sec\n", double(ci.EutectoidTime));
        }
    }
    LogPrintfW(&log, "\n");
}

void ReadCastIron(ConditionContext& ctx, const CElem* root) {
    if (!IsRoot(root)) return;
    const CElem* elem = root->FindChild("CAST_IRON");
    if (elem == nullptr) return;
    InputState& st = *ctx.state;
    CastIronSettings& ci = st.Optional.CastIron;
    int32_t enabled = 0;
    GetFlagAttribute(elem, "ENABLE", &enabled);
    ci.Enabled = enabled;
    for (const CElem* c : elem->GetChildren()) {
        if (c->GetName() == "COMPOSITION") {
            static const char* kNames[8] = {"C", "SI", "MN", "P", "MG", "CU", "CR", "MO"};
            float v[8];
            int present = 0;
            for (int i = 0; i < 8; ++i) present += GetFloatAttribute(c, kNames[i], &v[i]) ? 1 : 0;
            if (present == 8) std::copy(v, v + 8, ci.Composition);
        } else if (c->GetName() == "MICROSTRUCTURE") {
            float under, os, nr, d0, k1;
            const int present = GetFloatAttribute(c, "EUTECTIC_UNDER_COOLING", &under) +
                                GetFloatAttribute(c, "O_S", &os) + GetFloatAttribute(c, "NR", &nr) +
                                GetFloatAttribute(c, "D0", &d0) + GetFloatAttribute(c, "K1", &k1);
            if (present == 5) {
                ci.InclusionDiameter = d0;
                ci.WagnerConstant = k1;
                ci.EutecticUndercooling = under;
                ci.InclusionOS = os;
                ci.NucleationFactor = std::max(0.01f, nr);
            }
        } else if (c->GetName() == "SOLVER_CONTROL") {
            float w1, w2;
            const int present = GetFloatAttribute(c, "TIME_WEIGHT_FACTOR1", &w1) +
                                GetFloatAttribute(c, "TIME_WEIGHT_FACTOR2", &w2);
            if (present == 2) {
                ci.SolidificationWeight = w1;
                ci.TransformationWeight = w2;
            }
        }
    }
    // Magnesium above 0.03 wt% spheroidises the graphite.
    if (ci.Composition[4] > 0.03f) {
        ci.GraphiteType = 1;
        ci.BaseNucleationDensity = 8731.0f;
        ci.GraphiteTypeConstant = 5.2384f;
        ci.EutectoidTime = 4.5f;
    } else {
        ci.GraphiteType = 2;
        ci.BaseNucleationDensity = 5.68f;
        ci.GraphiteTypeConstant = 2.208f;
        ci.EutectoidTime = 338.0f;
    }
    st.Modules.CastIronOn = ci.Enabled == 1 ? 1 : 0;
    if (ci.Enabled == 1) st.Switches.StayTimeOn = 1;
    LogCastIronSettings(ctx, ci);
}

void ReadThermalStress(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    ThermalStressSettings& ts = st.Optional.Stress;
    ts.On = 0;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "THERMAL_STRESS") continue;
            bool on = false;
            GetBoolAttribute(c, "ENABLE", &on);
            ts.On = on ? 1 : 0;
            if (!on) continue;
            for (const CElem* p : c->GetChildren()) {
                if (p->GetName() != "PROPERTY") continue;
                const std::string name = GetTextAttribute(p, "NAME");
                if (name == "ELASTICITY")
                    ReadXmlPropertyTable(p, ts.Elasticity);
                else if (name == "POISSON_RATIO")
                    ReadXmlPropertyTable(p, ts.PoissonRatio);
            }
        }
    }
    if (st.Control.AnalysisRunMode == 1) {
        ts.On = 0;
        ts.FieldCount = 0;
    } else {
        ts.FieldCount = ts.On == 1 ? 7 : 0;
    }
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[Thermal Stress Module]\n");
    LogPrintf(&log, "\t%s\n", OnOff(ts.On == 1));
    // The body is held from the end of filling and loaded with β·ΔT in liquid cells too: its
    // values rank where the casting shrinks against its constraint, they are no stress of a melt.
    if (ts.On == 1)
        LogPrintf(&log, "\tthe stresses are a constrained-thermal-strain index (the casting held from the end of "
                        "filling, liquid cells included), not the stress in liquid or mushy metal\n");
    LogPrintf(&log, "\n");
}

void ReadMisrun(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    MisrunSettings& m = st.Optional.Misrun;
    m = MisrunSettings{};
    m.MinFillingRate = st.Modules.PlungerCount > 0 ? 0.65f : 0.2f;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "MISRUN") continue;
            bool on = false;
            GetBoolAttribute(c, "ENABLE", &on);
            m.On = on ? 1 : 0;
            GetIntAttribute(c, "TYPE", &m.Type);
            GetFloatAttribute(c, "MINIMUM_FILLING_RATE", &m.MinFillingRate);
            GetFloatAttribute(c, "SDAS", &m.Sdas);
            GetFloatAttribute(c, "ERGUN_COEFFICIENT", &m.ErgunCoef);
        }
    }
    if (m.On == 1 && st.Control.AnalysisRunMode == 1) m.On = 0;
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[Misrun Module]\n");
    LogPrintf(&log, "\t%s\n", OnOff(m.On == 1));
    if (m.Type == 1)
        LogPrintf(&log, "\tType: No Resistance\n");
    else if (m.Type == 2 || m.Type == 3)
        LogPrintf(&log, "\tType: Porous Media Method\n");
    LogPrintf(&log, "\tMinimum Filling Rate: %g\n", double(m.MinFillingRate));
    LogPrintf(&log, "\n");
}

void CyclePresetRecord::Size(int entities) {
    const std::size_t n = static_cast<std::size_t>(entities) + 1;
    *this = CyclePresetRecord{};
    TempGiven.assign(n, 0);
    Dynamic.assign(n, 0);
    HtFlag1.assign(n, 0);
    HtFlag2.assign(n, 0);
    Fixed.assign(n, 0);
    TempTable.assign(n, {});
    DynList.assign(n, {});
    PairGiven.assign(n * n, 0);
    PairTable.assign(n * n, {});
}

void ReadCycleEntityPresets(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    CycleEntityPresetSettings& pr = st.Optional.Presets;
    const int cycles = std::max(0, st.Cyclic.CycleCount);
    const int entities = std::max(0, st.Mesh.EntityCount);
    const float refT = st.Run.ReferenceTemperature;
    pr.Cycles.assign(static_cast<std::size_t>(cycles) + 1, {});
    for (int c = 1; c <= cycles; ++c) pr.Cycles[c].Size(entities);
    if (IsRoot(root)) {
        for (const CElem* preset : root->GetChildren()) {
            if (preset->GetName() != "CYCLE_ENTITY_PRESET") continue;
            bool on = false;
            GetBoolAttribute(preset, "ENABLE", &on);
            if (!on) {
                pr.On = 0;
                break;
            }
            pr.On = 1;
            for (const CElem* cycle : preset->GetChildren()) {
                if (cycle->GetName() != "CYCLE") continue;
                int32_t no = 0;
                GetIntAttribute(cycle, "NO", &no);
                if (no < 1 || no > cycles)
                    throw InputError("condition XML: CYCLE: NO: cycle " + std::to_string(no) +
                                     " is not a cycle of the run (1.." + std::to_string(cycles) + ")");
                CyclePresetRecord& rec = pr.Cycles[no];
                rec.CycleGiven = 1;
                int32_t htType = 0;
                const bool hasHt = GetIntAttribute(cycle, "HT_TYPE", &htType);
                const int32_t htFlag = !hasHt || htType == 0 ? 1 : 0;
                for (const CElem* ep : cycle->GetChildren()) {
                    if (ep->GetName() != "ENTITY_PRESET") continue;
                    int32_t t = 0;
                    GetIntAttribute(ep, "ID", &t);
                    CheckedEntity(st, ep, "ID", t);
                    for (const CElem* item : ep->GetChildren()) {
                        // A missing CONSTANT means a constant.
                        bool isConst = true;
                        if (item->GetName() == "INIT_TEMP") {
                            rec.TempGiven[t] = 1;
                            rec.HtFlag1[t] = rec.HtFlag2[t] = htFlag;
                            rec.Fixed[t] = 1;
                            rec.Dynamic[t] = 0;
                            GetBoolAttribute(item, "CONSTANT", &isConst);
                            if (isConst) {
                                ConstantTable(GetFloatValue(item, "VALUE"), refT, rec.TempTable[t]);
                            } else {
                                std::vector<std::pair<float, float>> rows;
                                ReadTableFloatPairs(FirstChild(item), rows);
                                TableFromRows(rows, refT, rec.TempTable[t]);
                            }
                        } else if (item->GetName() == "INIT_TEMP_DYN") {
                            rec.TempGiven[t] = 1;
                            rec.HtFlag2[t] = htFlag;
                            rec.Dynamic[t] = 1;
                            std::vector<std::pair<float, float>> rows;
                            ReadTableFloatPairs(FirstChild(item), rows);
                            auto& list = rec.DynList[t];
                            if (!list.empty()) list.pop_back(); // the closing guard moves to the new end
                            if (list.empty()) list.push_back(PresetDynPoint{});
                            for (std::size_t i = 0; i < rows.size(); ++i)
                                list.push_back({rows[i].first, rows[i].second,
                                                rows.size() == 1 ? 0.0f : static_cast<float>(i + 1)});
                            list.push_back(PresetDynPoint{});
                        } else if (item->GetName() == "HTC") {
                            int32_t p = 0;
                            GetIntAttribute(item, "ENTITYID", &p);
                            CheckedEntity(st, item, "ENTITYID", p);
                            rec.PairGiven[rec.Pair(t, p)] = rec.PairGiven[rec.Pair(p, t)] = 1;
                            GetBoolAttribute(item, "CONSTANT", &isConst);
                            PropertyTable table;
                            if (isConst) {
                                ConstantTable(ConvertToSolverUnits(11, GetFloatValue(item, "VALUE")), refT, table);
                                table.dependency = 0;
                            } else {
                                ReadXmlPropertyTable(item, table);
                                for (int i = 0; i <= table.count + 1; ++i)
                                    table.y[i] = ConvertToSolverUnits(11, table.y[i]);
                            }
                            rec.PairTable[rec.Pair(t, p)] = table;
                            rec.PairTable[rec.Pair(p, t)] = table;
                        }
                    }
                }
            }
        }
    }
    pr.CopiedCycleSettings[0] = st.Optional.Links.CycleSettings[0];
    pr.CopiedCycleSettings[1] = st.Optional.Links.CycleSettings[1];
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[Cycle Entity Preset]\n");
    LogPrintf(&log, "\t%s\n", OnOff(pr.On == 1));
    LogPrintf(&log, "\n");
}

void ReadDirectionalSolidification(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    DirectionalSolidificationSettings& ds = st.Optional.DirSolid;
    ds.On = 0;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "DIRECTIONAL_SOLIDIFICATION") continue;
            bool on = false;
            GetBoolAttribute(c, "ENABLE", &on);
            if (!on) break;
            ds.On = 1;
            ds.Direction = 0;
            GetIntAttribute(c, "DIRECTION", &ds.Direction);
            for (const CElem* p : c->GetChildren()) {
                if (p->GetName() == "PROPERTY") {
                    const std::string name = GetTextAttribute(p, "NAME");
                    if (name == "VELOCITY")
                        ReadXmlPropertyTable(p, ds.Velocity);
                    else if (name == "TEMPERATURE")
                        ReadXmlPropertyTable(p, ds.Temperature);
                    else if (name == "HEAT_TRANSFER_COEFFICIENT")
                        ReadXmlPropertyTable(p, ds.Htc);
                } else if (p->GetName() == "HEATING_ENTITY") {
                    const CElem* table = FirstChild(p);
                    if (table == nullptr || table->GetName() != "TABLE") continue;
                    std::vector<int32_t> list;
                    ReadTableInts(table, list);
                    if (!list.empty()) ds.HeatingEntity = CheckedEntity(st, p, "TABLE", list.front());
                }
            }
        }
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Directional Solidification]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(ds.On == 1));
    if (ds.On == 1) {
        const std::pair<const char*, const PropertyTable*> tables[] = {
            {"\tCasting Velocity", &ds.Velocity},
            {"\tSurrounding Temperature", &ds.Temperature},
            {"\tHeat Transfer Coefficient", &ds.Htc}};
        for (const auto& [title, table] : tables) {
            LogPrintf(&log, "%s : %5d \n", title, table->count);
            EchoTableValues(&log, "\t\t%14.5e", *table);
        }
        LogPrintfW(&log, "\tHeating Entity: %d\n", ds.HeatingEntity);
    }
    LogPrintfW(&log, "\n");
}

void ReadChillTracing(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    ChillTracingSettings& ch = st.Optional.Chill;
    ch.CriticalGap = 0.1f; // mm until converted below
    ch.FilmRatio = 0.3f;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "CHILL_TRACING") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            ch.On = on;
            if (on == 1) {
                GetFloatAttribute(c, "CRITICAL_GAP", &ch.CriticalGap);
                GetFloatAttribute(c, "SOLIDIFICATION_TO_FILM", &ch.FilmRatio);
            }
        }
    }
    if (st.Control.AnalysisRunMode == 1) ch.On = 0;
    ch.EntityFlag.clear();
    if (st.Modules.PlungerCount == 0) {
        ch.On = 0;
    } else if (ch.On == 1) {
        const int entities = std::max(0, st.Mesh.EntityCount);
        ch.EntityFlag.assign(static_cast<std::size_t>(entities) + 1, 0);
        CountReaderBytes(4 * (static_cast<int64_t>(entities) + 1));
        for (int e = 1; e <= entities; ++e)
            if (static_cast<std::size_t>(e) < st.Mesh.EntityType.size() && st.Mesh.EntityType[e] == 4)
                ch.EntityFlag[e] = 1;
    }
    ch.CriticalGap *= 0.1f;
    ch.Stream.Reset();
    ch.ThicknessFieldCount = 1;
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[Chill Tracing Module]\n");
    LogPrintf(&log, "\t%s\n", OnOff(ch.On == 1));
    if (ch.On == 1) {
        LogPrintf(&log, "\tCritical gap: %g mm\n", double(ch.CriticalGap * 10.0f));
        LogPrintf(&log, "\tRatio of Solidification to Film thickness: %g mm\n", double(ch.FilmRatio));
    }
    LogPrintf(&log, "\n");
}

void ReadExothermModel(ConditionContext& ctx, const CElem* root) {
    if (root == nullptr) return;
    InputState& st = *ctx.state;
    ExothermSettings& ex = st.Optional.Exotherm;
    const float refT = st.Run.ReferenceTemperature;
    ex.Count = 0;
    ex.Records.assign(1, {});
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "EXOTHERM_MODEL") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            if (on == 0) break;
            ex.Count = 0;
            ex.Records.assign(1, {});
            for (const CElem* e : c->GetChildren()) {
                if (e->GetName() != "EXOTHERM") continue;
                ExothermRecord r;
                GetIntAttribute(e, "UUID", &r.Id);
                CheckedEntity(st, e, "UUID", r.Id);
                GetIntAttribute(e, "TYPE", &r.Type);
                GetFloatAttribute(e, "IGNITION_TEMPERATURE", &r.IgnitionTemperature);
                GetFloatAttribute(e, "BURN_TIME", &r.BurnTime);
                for (const CElem* p : e->GetChildren()) {
                    if (p->GetName() != "PROPERTY" || GetTextAttribute(p, "NAME") != "EXOTHERMIC_HEAT") continue;
                    const int kind = DependencyCode(GetTextAttribute(p, "DEPENDENCY"));
                    if (kind < 0) {
                        ConstantTable(GetFloatValue(p, "VALUE"), refT, r.Heat);
                    } else {
                        // Keys stand as written, also for fractions.
                        std::vector<std::pair<float, float>> rows;
                        ReadTableFloatPairs(FirstChild(p), rows);
                        TableFromRows(rows, refT, r.Heat);
                    }
                    r.Heat.dependency = kind;
                }
                ex.Records.push_back(std::move(r));
                ++ex.Count;
                CountReaderBytes(static_cast<int64_t>(sizeof(ExothermRecord)));
            }
        }
    }
    st.Modules.ExothermCount = ex.Count;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Exotherm Model]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(ex.Count > 0));
    LogPrintfW(&log, "\n");
}

void ReadAirInCast(ConditionContext& ctx, const CElem* root) {
    InputState& st = *ctx.state;
    st.Modules.AirInCastOn = 0;
    if (root == nullptr) return;
    const float entity0 = st.Materials.Entities.empty() ? 0.0f : st.Materials.Entities[0].InitialTemperature;
    st.Modules.AirInCastCalculate = 0;
    st.Optional.AirInCast.InitialAirTemperature = entity0;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "AIR_IN_CAST") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            st.Modules.AirInCastOn = on;
            if (on != 1) continue;
            int32_t calc = 0;
            GetFlagAttribute(c, "CALCULATE_TEMPERATURE", &calc);
            st.Modules.AirInCastCalculate = calc;
            float t = entity0;
            GetFloatAttribute(c, "AIR_TEMPERATURE", &t);
            st.Optional.AirInCast.InitialAirTemperature = t;
        }
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Controling Air Temperature in CAST Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(st.Modules.AirInCastOn != 0));
    LogPrintfW(&log, "\tCalculate Air Temperature in CAST : %s\n", OnOff(st.Modules.AirInCastCalculate != 0));
    LogPrintfW(&log, "\tInitial Air Temperature in CAST : %g \u2103\n",
               double(st.Optional.AirInCast.InitialAirTemperature));
    LogPrintfW(&log, "\n");
}

void ReadMultiCriticalSolidFraction(ConditionContext& ctx, const CElem* root) {
    MultiCriticalSolidFractionSettings& mc = ctx.state->Optional.MultiCrit;
    mc.On = 0;
    if (root == nullptr) return;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "MULTI_CRITICAL_SOLID_FRACTION") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            mc.On = on;
            if (on != 1) continue;
            for (const CElem* f : c->GetChildren()) {
                const CElem* table = FirstChild(f);
                if (f->GetName() != "CRITICAL_SOLID_FRACTION" || table == nullptr || table->GetName() != "TABLE")
                    continue;
                std::vector<float> list;
                ReadTableFloats(table, list);
                mc.Count = static_cast<int32_t>(list.size());
                mc.Fractions.assign(list.size() + 1, 0.0f);
                std::copy(list.begin(), list.end(), mc.Fractions.begin() + 1);
                CountReaderBytes(4 * static_cast<int64_t>(list.size() + 1));
            }
        }
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Multi Critical Solidification Fraction Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(mc.On != 0));
    LogPrintfW(&log, "\n");
}

void ReadShrinkageVolumeModule(ConditionContext& ctx, const CElem* root) {
    InputState& st = *ctx.state;
    st.Switches.ShrinkageVolumeOn = 0;
    if (root == nullptr) return;
    st.Switches.ShrinkageVolumeOn = st.Control.AnalysisRunMode == 1 ? 0 : 1;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Shrinkage Volume Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(st.Switches.ShrinkageVolumeOn != 0));
    LogPrintfW(&log, "\n");
}

void EchoAdvancedSolidFraction(ConditionContext& ctx) {
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Advanced Solid Fraction Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(ctx.state->Optional.AdvSolid.On != 0));
    LogPrintfW(&log, "\n");
}

void ReadAdvancedSolidFraction(ConditionContext& ctx, const CElem* root) {
    InputState& st = *ctx.state;
    AdvancedSolidFractionSettings& as = st.Optional.AdvSolid;
    as.On = 0;
    as.Model = 0;
    if (root == nullptr) return;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "SOLID_FRACTION") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            as.On = on;
            if (on != 1) continue;
            const std::string type = GetTextAttribute(c, "TYPE");
            if (type == "GRAPH") {
                as.Model = 3;
                for (const CElem* p : c->GetChildren()) {
                    if (p->GetName() != "PROPERTY" || GetTextAttribute(p, "DEPENDENCY") != "TEMPERATURE") continue;
                    std::vector<std::pair<float, float>> rows;
                    ReadTableFloatPairs(FirstChild(p), rows);
                    TableFromRows(rows, 0.0f, as.Table);
                    as.Table.dependency = 3;
                    // The ends repeat their neighbours: the curve is flat outside its points.
                    const int n = as.Table.count;
                    if (n >= 1) {
                        as.Table.x[0] = as.Table.x[1];
                        as.Table.x[n + 1] = as.Table.x[n];
                    }
                }
            } else if (type == "SCHEIL" || type == "LEVER") {
                as.Model = type == "SCHEIL" ? 1 : 2;
                as.Melting = as.Partition = as.Eutectic = 0.0f;
                GetFloatAttribute(c, "MELTING", &as.Melting);
                GetFloatAttribute(c, "PARTITION", &as.Partition);
                GetFloatAttribute(c, "EUTECTIC", &as.Eutectic);
            } else {
                as.Model = 0;
            }
        }
    }
    if (st.Control.AnalysisRunMode == 1) as.On = 0;
    EchoAdvancedSolidFraction(ctx);
}

void ReadCoreGas(ConditionContext& ctx, const CElem* root) {
    if (!IsRoot(root)) return;
    const CElem* elem = root->FindChild("CORE_GAS");
    if (elem == nullptr) return;
    InputState& st = *ctx.state;
    CoreGasSettings& cg = st.Optional.CoreGas;
    int32_t on = 0;
    GetFlagAttribute(elem, "ENABLE", &on);
    cg.On = on;
    if (on != 1) return;
    const std::size_t n = static_cast<std::size_t>(std::max(0, st.Mesh.EntityCount)) + 1;
    for (std::vector<float>* a : {&cg.Porosity, &cg.Permeability, &cg.BinderWeightFraction, &cg.DecompositionRate,
                                  &cg.BindingEnergy, &cg.GasViscosity, &cg.GasConstant, &cg.BinderDensity,
                                  &cg.GasWork, &cg.CoreDensity, &cg.Mobility})
        a->assign(n, 0.0f);
    CountReaderBytes(11 * 4 * static_cast<int64_t>(n));
    std::vector<int32_t> cores;
    for (const CElem* c : elem->GetChildren()) {
        const std::string& name = c->GetName();
        if (name == "CORE") {
            int32_t e = 0;
            float perm = 0.0f, poro = 0.0f;
            const bool hasId = GetIntAttribute(c, "UUID", &e);
            if (hasId) CheckedEntity(st, c, "UUID", e);
            if (hasId + GetFloatAttribute(c, "PERMEABILITY", &perm) + GetFloatAttribute(c, "POROSITY", &poro) == 3) {
                cg.Porosity[e] = poro;
                cg.Permeability[e] = perm;
                cores.push_back(e);
            }
            const CElem* binder = c->FindChild("BINDER");
            if (binder != nullptr) {
                float v[5];
                static const char* kNames[5] = {"WEIGHT_FRACTION", "DECOMPOSITION_RATE", "BINDING_ENERGY",
                                                "GAS_VISCOSITY", "GAS_CONSTANT"};
                int present = 0;
                for (int i = 0; i < 5; ++i) present += GetFloatAttribute(binder, kNames[i], &v[i]) ? 1 : 0;
                if (present == 5 && hasId) {
                    cg.BinderWeightFraction[e] = v[0];
                    cg.DecompositionRate[e] = v[1];
                    cg.BindingEnergy[e] = v[2];
                    cg.GasViscosity[e] = v[3];
                    cg.GasConstant[e] = v[4];
                }
            }
        } else if (name == "VENTING") {
            GetFlagAttribute(c, "ESCAPE_GAS_AT_CONTACT", &cg.EscapeGasAtContact);
            for (const CElem* t : c->GetChildren()) {
                if (t->GetName() != "TABLE") continue;
                std::vector<int32_t> list;
                ReadTableInts(t, list);
                if (list.empty()) continue;
                for (int32_t v : list) CheckedEntity(st, t, "TABLE", v);
                cg.VentEntityCount = static_cast<int32_t>(list.size());
                cg.VentList.assign(1, 0);
                cg.VentList.insert(cg.VentList.end(), list.begin(), list.end());
            }
        } else if (name == "OPTION") {
            int32_t bubble = 0, shell = 0;
            float crit = 0.0f;
            if (GetFlagAttribute(c, "ENABLE_GAS_BUBBLE_TRACKING", &bubble) +
                    GetFlagAttribute(c, "ENABLE_SOLID_SHELL_CHECK", &shell) +
                    GetFloatAttribute(c, "SOLID_SHELL_CHECK_CRITICAL_SOLID_FRACTION", &crit) ==
                3) {
                cg.GasBubbleTracking = bubble;
                cg.SolidShellCheck = shell;
                cg.SolidShellCriticalFraction = crit;
            }
        } else if (name == "SOLVER_CONTROL") {
            float weight = 0.0f, relax = 0.0f;
            int32_t implicit = 0;
            if (GetFloatAttribute(c, "TIME_WEIGHT_FACTOR", &weight) +
                    GetFloatAttribute(c, "UNDER_RELAXATION_FACTOR", &relax) +
                    GetFlagAttribute(c, "IMPLICIT_METHOD", &implicit) ==
                3) {
                cg.TimeWeightFactor = weight;
                cg.RelaxationFactor = relax;
                cg.Implicit = implicit;
            }
        }
    }
    // A core without a gas viscosity has no mobility: it leaves the list with a line in the log.
    std::vector<int32_t> kept;
    for (int32_t e : cores) {
        if (cg.GasViscosity[e] > 0.0f) {
            kept.push_back(e);
        } else {
            InfoLog log = ctx.Log();
            LogPrintfW(&log, "\tCore entity %d has no binder gas viscosity and is not a gas source\n", e);
        }
    }
    cg.CoreCount = static_cast<int32_t>(kept.size());
    cg.CoreList.assign(1, 0);
    cg.CoreList.insert(cg.CoreList.end(), kept.begin(), kept.end());
    if (kept.empty()) cg.On = 0;
    FinishCoreGasSettings(ctx, cg);
    LogCoreGasSettings(ctx, cg);
}

void FinishCoreGasSettings(ConditionContext& ctx, CoreGasSettings& cg) {
    InputState& st = *ctx.state;
    if (st.Control.AnalysisRunMode == 1) {
        cg.On = 0;
        return;
    }
    if (cg.On != 1) return;
    const std::size_t n = static_cast<std::size_t>(std::max(0, st.Mesh.EntityCount)) + 1;
    cg.CoreFlag.assign(n, 0);
    cg.VentFlag.assign(n, 0);
    CountReaderBytes(2 * 4 * static_cast<int64_t>(n));
    for (int c = 1; c <= cg.CoreCount; ++c) cg.CoreFlag[cg.CoreList[c]] = 1;
    for (int v = 1; v <= cg.VentEntityCount; ++v) cg.VentFlag[cg.VentList[v]] = 1;
    for (int c = 1; c <= cg.CoreCount; ++c) {
        const int e = cg.CoreList[c];
        float density = 0.0f;
        if (static_cast<std::size_t>(e) < st.Materials.Entities.size()) {
            const EntityPropertyRecord& rec = st.Materials.Entities[e];
            density = rec.Density.At(rec.InitialTemperature);
        }
        cg.CoreDensity[e] = density;
        cg.BinderDensity[e] = density * cg.BinderWeightFraction[e];
        cg.Mobility[e] = cg.Permeability[e] / cg.GasViscosity[e];
        cg.GasWork[e] = 0.0f;
    }
    cg.TimeWeight = cg.TimeWeightFactor;
}

void LogCoreGasSettings(ConditionContext& ctx, const CoreGasSettings& cg) {
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Core Gas Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(cg.On != 0));
    if (cg.On == 1) {
        LogPrintfW(&log, "\t\tSolid Shell Check  : %s\n", OnOff(cg.SolidShellCheck == 1));
        LogPrintfW(&log, "\t\tCritical gs        : %g\n", double(cg.SolidShellCriticalFraction));
        LogPrintfW(&log, "\t\tTime Marching      : %s\n", cg.Implicit == 1 ? "Implicit" : "Explicit");
        LogPrintfW(&log, "\t\tRelaxation Factor  : %g\n", double(cg.RelaxationFactor));
        LogPrintfW(&log, "\t\tTime Weight        : %g\n", double(cg.TimeWeight));
        for (int c = 1; c <= cg.CoreCount; ++c) {
            const int e = cg.CoreList[c];
            LogPrintfW(&log, "\t\tCore Porosity      : %g\n", double(cg.Porosity[e]));
            LogPrintfW(&log, "\t\tCore Permeability  : %g\n", double(cg.Permeability[e]));
            LogPrintfW(&log, "\t\tGas Viscosity      : %g\n", double(cg.GasViscosity[e]));
            LogPrintfW(&log, "\t\tGas Constant       : %g\n", double(cg.GasConstant[e]));
            LogPrintfW(&log, "\t\tBinder wt%%        : %g\n", double(cg.BinderWeightFraction[e] * 100.0f));
            LogPrintfW(&log, "\t\tDecomposition Rate : %g\n", double(cg.DecompositionRate[e]));
            LogPrintfW(&log, "\t\tBinding Energy     : %g\n", double(cg.BindingEnergy[e]));
        }
        LogPrintfW(&log, "\t\tBlow Gas Tracing   : %s\n", OnOff(cg.GasBubbleTracking == 1));
    }
    LogPrintfW(&log, "\n");
}

void ReadAirEntrapmentSettings(ConditionContext& ctx, const CElem* root) {
    InputState& st = *ctx.state;
    AirEntrapmentSettings& ae = st.Optional.AirEntrapment;
    ae.On = 0;
    ae.FieldCount = 0;
    if (root == nullptr) return;
    if (IsRoot(root)) {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "GAS_ENTRAPMENT") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            ae.On = on;
            ae.FieldCount = 2;
            if (on != 1) continue;
            // Attributes left out of an enabled element count as 0; the defaults belong to the side file.
            ae.C0 = 0.0f;
            ae.CriticalPressure = 0.0f;
            GetFloatAttribute(c, "C0", &ae.C0);
            GetFloatAttribute(c, "CRITICAL_PRESSURE", &ae.CriticalPressure);
        }
    }
    // A side file beside the project switches the module (and with it back pressure) on: the
    // run log names it, so the switch is never silent.
    std::string enabledBy;
    if (ae.On == 0) {
        ae.FieldCount = 0;
        std::string text;
        if (LoadSideFile(ctx, ".air", text)) {
            enabledBy = FindSideFile(ctx, ".air").string();
            ae.On = 1;
            ae.FieldCount = 2;
            ae.C0 = 2.0f;
            ae.CriticalPressure = 40000.0f;
            SideScanner scan(text);
            if (scan.Word() && scan.Float(ae.C0) && scan.Word()) scan.Float(ae.CriticalPressure);
        }
    }
    bool linked = false;
    if (st.Control.AnalysisRunMode == 4) {
        ae.On = 0;
    } else if (ae.On == 1) {
        ProcessSettings& links = st.Process;
        if (links.BackPressureOn == 0) {
            // The air regions at 1 atm, absolute as [BACK_PRESSURE] gives them: the void cells
            // then hold 0 relative to the ambient pressure, so the pressure field keeps its
            // reference whether or not the module is on.
            links.BackPressureOn = 1;
            links.BackPressureCellUpdate = 0;
            links.InitialVoidPressure = 1013250.0f;
            st.Run.AmbientPressure = 1013250.0f;
            st.Run.VoidPressure = 1013250.0f;
            linked = true;
        }
        if (st.End.FillingEndFraction >= 0.995f) st.End.FillingEndFraction = 0.9999f;
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Air Entrapment Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(ae.On != 0));
    if (ae.On == 1 && !enabledBy.empty()) LogPrintfW(&log, "\tair entrapment enabled by %s\n", enabledBy.c_str());
    // [BACK_PRESSURE] was logged "Disabled" before this switched it on: the log says what runs.
    if (linked)
        LogPrintfW(&log, "\tback pressure switched on for the air regions: the cavity's air starts at 1 atm; the "
                         "regions' pressures drive the entrapment, the empty cells keep the ambient pressure\n");
    if (ae.On == 1) {
        LogPrintfW(&log, "\tCoefficient Co: %g\n", double(ae.C0));
        LogPrintfW(&log, "\tCritical Pressure : %g\n", double(ae.CriticalPressure));
    }
    LogPrintfW(&log, "\n");
}

void ReadXmlModules(ConditionContext& ctx, const CElem* root) {
    ReadCastIron(ctx, root);
    ReadCoreGas(ctx, root);
    ReadAirEntrapmentSettings(ctx, root);
    ReadAdvancedSolidFraction(ctx, root);
    ReadShrinkageVolumeModule(ctx, root);
    ReadMultiCriticalSolidFraction(ctx, root);
    ReadAirInCast(ctx, root);
    ReadExothermModel(ctx, root);
    ReadChillTracing(ctx, root);
    ReadDirectionalSolidification(ctx, root);
    ReadCycleEntityPresets(ctx, root);
    ReadThermalStress(ctx, root);
    ReadMisrun(ctx, root);
}

}  // namespace tn::compute
