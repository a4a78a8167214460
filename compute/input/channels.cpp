// [CHANNEL]: cooling channels with their stages, and the XML refinements CHANNEL_MODEL and
// ADVANCED_CHANNEL_INFO.
#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"
#include "compute/input/xmltable.h"

#include <cmath>
#include <string>

namespace tn::compute {

namespace {

struct Medium {
    float density, specificHeat, conductivity, viscosity;
};

// Wall heat transfer of the medium's flow through a pipe of diameter D and length L (cm).
void StageFromFlow(ChannelRecord& r, int w, float D, float L, float q, float tin, float tout, const Medium& m) {
    const float tm = (tin + tout) / 2.0f;
    const float re = D * m.density * (q / (0.7853982f * D * D)) / (m.viscosity + 1e-10f);
    const float a = L / (m.viscosity * m.specificHeat / (m.conductivity + 1e-10f) * D * re + 1e-10f);
    const float nu = a <= 0.03f ? 1.953f * std::pow(a, -0.33333334f) : 0.0722f / a + 4.364f;
    r.Htc[w] = m.conductivity * nu / D;
    r.Flux[w] = (tout - tin) * m.density * m.specificHeat * q / (3.1415927f * D * L);
    r.MeanTemperature[w] = tm;
    r.OutletTemperature[w] = tout;
    r.InletTemperature[w] = tin;
    r.FlowRate[w] = q;
    r.Reynolds[w] = re;
}

ChannelRecord* FindChannel(ChannelSettings& c, int entity) {
    for (int m = 1; m <= c.ChannelCount; ++m)
        if (c.Channels[m].Entity == entity) return &c.Channels[m];
    return nullptr;
}

void CheckStage(const ChannelRecord& r, int k, const char* element) {
    if (k > r.Stages)
        throw InputError(std::string("XML companion: element ") + element + ": channel of entity " +
                         std::to_string(r.Entity) + " has " + std::to_string(r.Stages) + " stages, stage " +
                         std::to_string(k) + " does not exist");
}

void CheckGeometry(SetupReader* in, const ChannelRecord& r) {
    if (r.DiameterMm > 0.0f && r.LengthMm > 0.0f) return;
    const std::string what = "channel of entity " + std::to_string(r.Entity) + " has no diameter or length";
    if (in) in->Fail("channel size", what);
    throw InputError("[CHANNEL]: channel size: " + what);
}

void CloseBounds(ChannelRecord& r) {
    const int n = r.Stages;
    r.Bound[0] = -1e-10f;
    r.Bound[n + 1] = 1e10f;
    r.Htc[0] = r.Htc[1];
}

PropertyTable StageTable(const std::vector<std::pair<float, float>>& rows, int dependency, float xScale) {
    PropertyTable t;
    const int n = static_cast<int>(rows.size());
    t.dependency = dependency;
    t.count = n;
    t.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    t.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    for (int i = 1; i <= n; ++i) {
        t.x[i] = rows[i - 1].first / xScale;
        t.y[i] = ConvertToSolverUnits(11, rows[i - 1].second);
    }
    t.x[0] = kTemperatureLowBound;
    t.y[0] = n >= 1 ? t.y[1] : 0.0f;
    t.x[n + 1] = 1e10f;
    t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
    return t;
}

void ApplyChannelModel(ChannelSettings& cs, const CElem* model) {
    bool enable = false;
    GetBoolAttribute(model, "ENABLE", &enable);
    if (!enable) return;
    for (const CElem* child : model->GetChildren()) {
        int32_t uuid = 0, type = 0;
        GetIntAttribute(child, "UUID", &uuid);
        GetIntAttribute(child, "TYPE", &type);
        ChannelRecord* r = FindChannel(cs, uuid);
        if (r == nullptr) continue;
        cs.DefaultKind = type;
        for (int w = 1; w <= r->Stages; ++w)
            r->Kind[w] = type;
        if (type == 0 || type == 1) continue;
        int k = 0;
        PropertyTable kept;
        bool haveTable = false;
        for (const CElem* e : child->GetChildren()) {
            if (e->GetName() == "CONTROL") {
                k += 2;
                CheckStage(*r, k, "CHANNEL_MODEL");
                const float on = GetFloatValue(e, "ON_TIME"), off = GetFloatValue(e, "OFF_TIME");
                const float tin = GetFloatValue(e, "IN_TEMPERATURE"), tout = GetFloatValue(e, "OUT_TEMPERATURE");
                if (r->Kind[k] == 3) r->Htc[k] = ConvertToSolverUnits(11, GetFloatValue(e, "HTC"));
                if (r->Kind[k] == 4) {
                    float v[3];
                    if (GetVectorAttribute(e, "VECTOR", v))
                        for (int c = 0; c < 3; ++c)
                            r->Direction[c][k] = v[c];
                }
                r->Bound[k - 1] = on;
                r->Bound[k] = off;
                r->MeanTemperature[k] = (tin + tout) / 2.0f;
                r->OutletTemperature[k] = tout;
            } else if (e->GetName() == "PROPERTY" && GetTextAttribute(e, "NAME") == "HTC") {
                const int dep = DependencyCode(GetTextAttribute(e, "DEPENDENCY"));
                if (dep < 0) {
                    const float v = ConvertToSolverUnits(11, GetFloatValue(e, "VALUE"));
                    kept = PropertyTable{};
                    kept.dependency = dep;
                    kept.count = 1;
                    kept.x = {kTemperatureLowBound, 0.0f, 1e10f};
                    kept.y = {v, v, v};
                    if (k >= 1) {
                        r->Htc[k] = v;
                        r->Kind[k] = 3;
                    }
                } else {
                    std::vector<std::pair<float, float>> rows;
                    if (!e->GetChildren().empty()) ReadTableFloatPairs(e->GetChildren().front(), rows);
                    const float scale = (dep == 1 || dep == 2) ? 100.0f : dep == 6 ? 10.0f : 1.0f;
                    kept = StageTable(rows, dep, scale);
                    if (kept.count == 1 && k >= 1) {
                        r->Htc[k] = kept.y[1];
                        r->Kind[k] = 3;
                    }
                }
                haveTable = true;
            }
        }
        if (haveTable)
            for (int s = 1; s <= k && s <= r->Stages; ++s)
                if (r->Kind[s] == 4) r->StageTables[s] = kept;
        CloseBounds(*r);
    }
}

void ApplyAdvancedInfo(ConditionContext& ctx, const CElem* info, InfoLog* log) {
    InputState& s = *ctx.state;
    ChannelSettings& cs = s.Channels;
    const SensorSettings& sensors = s.Models.Sensors;
    for (const CElem* child : info->GetChildren()) {
        bool enable = false;
        GetBoolAttribute(child, "ENABLE", &enable);
        // A disabled channel is skipped on its own: the channels after it still apply.
        if (!enable) continue;
        int32_t entity = 0;
        GetIntAttribute(child, "ENTITY_ID", &entity);
        ChannelRecord* r = FindChannel(cs, entity);
        if (r == nullptr) continue;
        const float D = r->DiameterMm / 10.0f, L = r->LengthMm / 10.0f;
        int32_t control = 0;
        GetIntAttribute(child, "CONTROL_TYPE", &control);
        if (control == 1) control = 3;
        r->Control = control;
        if (control == 3) {
            for (int w = 1; w <= r->Stages; ++w)
                r->Active[w] = 0;
            int32_t index = 0;
            if (!GetIntAttribute(child, "REF_SENSOR_INDEX", &index)) {
                GetIntAttribute(child, "REF_SENSOR_ID", &index);
                LogPrintf(log, "[WARNING] OLD Format Sensor ID=%d / Max=%d \n", index, sensors.Count);
            }
            if (index < 0 || index >= sensors.Count) {
                LogPrintf(log, "[ERROR] Sensor Index Out Of Range Sensor ID=%d / Max=%d  => ID Set to 0 \n", index,
                          sensors.Count);
                index = 0;
            }
            if (index < sensors.Count) {
                r->SensorCell[0] = sensors.I[index + 1];
                r->SensorCell[1] = sensors.J[index + 1];
                r->SensorCell[2] = sensors.K[index + 1];
            }
        }
        int w = 0;
        for (const CElem* sw : child->GetChildren()) {
            if (sw->GetName() != "CHL_SWITCH") continue;
            w += 2;
            CheckStage(*r, w, "ADVANCED_CHANNEL_INFO");
            int32_t type = 0;
            GetIntAttribute(sw, "TYPE", &type);
            if (type == 1) type = 3;
            const float q = GetFloatValue(sw, "FLUX") * 1e6f;
            const float tin = GetFloatValue(sw, "TEMP_INLET"), tout = GetFloatValue(sw, "TEMP_OUTLET");
            const float tm = (tin + tout) / 2.0f;
            r->MeanTemperature[w] = tm;
            r->OutletTemperature[w] = tout;
            r->InletTemperature[w] = tin;
            r->FlowRate[w] = q;
            if (type == 0) {
                r->Bound[w - 1] = GetFloatValue(sw, "TIME_ON");
                r->Bound[w] = GetFloatValue(sw, "TIME_OFF");
            } else if (type == 3) {
                const float on = GetFloatValue(sw, "TIME_ON");
                r->Bound[w - 1] = on - GetFloatValue(sw, "RANGE");
                r->Bound[w] = on;
            }
            for (const CElem* media : sw->GetChildren()) {
                if (media->GetName() != "CHL_MEDIA") continue;
                int32_t mt = 0;
                GetIntAttribute(media, "TYPE", &mt);
                if (mt >= 0 && mt <= 3) {
                    r->Kind[w] = cs.DefaultKind;
                    Medium m{0, 0, 0, 0};
                    for (const CElem* p : media->GetChildren()) {
                        const std::string name = GetTextAttribute(p, "NAME");
                        float* slot = name == "DENSITY" ? &m.density
                                      : name == "SPECIFIC_HEAT" ? &m.specificHeat
                                      : name == "THERMAL_CONDUCTIVITY" ? &m.conductivity
                                      : name == "DYNAMIC_VISCOSITY" ? &m.viscosity : nullptr;
                        if (slot == nullptr) continue;
                        const int quantity = slot == &m.density ? 0 : slot == &m.specificHeat ? 1
                                             : slot == &m.conductivity ? 2 : 6;
                        PropertyTable t;
                        ReadXmlPropertyTable(p, t);
                        *slot = ConvertToSolverUnits(quantity, t.At(tm));
                    }
                    CheckGeometry(nullptr, *r);
                    StageFromFlow(*r, w, D, L, q, tin, tout, m);
                } else if (mt == 4) {
                    r->Kind[w] = 3;
                    r->Htc[w] = ConvertToSolverUnits(11, GetFloatValue(media, "CONST_HTC"));
                } else if (mt == 5) {
                    r->Kind[w] = 4;
                    float v[3];
                    if (GetVectorAttribute(media, "DIRECTION", v))
                        for (int c = 0; c < 3; ++c)
                            r->Direction[c][w] = v[c];
                    std::vector<std::pair<float, float>> rows;
                    if (!media->GetChildren().empty()) ReadTableFloatPairs(media->GetChildren().front(), rows);
                    PropertyTable t = StageTable(rows, 6, 10.0f);
                    if (t.count == 1) {
                        r->Htc[w] = t.y[1];
                        r->Kind[w] = 3;
                        t.dependency = -1;
                    }
                    r->StageTables[w] = t;
                }
            }
        }
        CloseBounds(*r);
    }
}

void EchoChannels(InfoLog* l, const ChannelSettings& cs) {
    LogPrintf(l, "[CHANNEL]\n");
    LogPrintf(l, "\tNumber of Channel = %-5d \n", cs.ChannelCount);
    for (int m = 1; m <= cs.ChannelCount; ++m) {
        const ChannelRecord& r = cs.Channels[m];
        LogPrintf(l, "\t%d Channel ( Entity : %2d ) \n", m, r.Entity);
        LogPrintf(l, "\t\tDiameter : %f mm\n", double(r.DiameterMm));
        LogPrintf(l, "\t\tLength   : %f mm\n", double(r.LengthMm));
        if (r.Control == 0) LogPrintf(l, "\t\tWorking condition is controlled by time.\n");
        if (r.Control == 3) {
            LogPrintf(l, "\t\tWorking condition is controlled by thermocouple.\n");
            LogPrintf(l, "\t\tThermocouple Position(x,y,z) : %d,%d,%d\n", r.SensorCell[0], r.SensorCell[1],
                      r.SensorCell[2]);
        }
        const int n = r.Stages;
        if (n == 1 && r.Active[1] == 0) {
            LogPrintf(l, "\t\tDisabled\n");
        } else {
            const bool ratio = r.Control == 1 || r.Control == 2;
            const char* unit = r.Control == 3 ? "deg." : ratio ? "%%" : "sec";
            const double f = ratio ? 100.0 : 1.0;
            int c = 0;
            for (int w = 1; w <= n; ++w) {
                if (!(r.Active[w] == 1 || (r.Control == 3 && w % 3 == 2))) continue;
                ++c;
                const double b0 = r.Bound[w - 1] * f, b1 = r.Bound[w] * f;
                const int kind = w < static_cast<int>(r.Kind.size()) ? r.Kind[w] : 0;
                if (kind == 0 || kind == 1) {
                    LogPrintf(l, kind == 0 ? "\t\t\t\t\tQin(cm^3/s)     Tin(\xE2\x84\x83)    Tout(\xE2\x84\x83)   "
                                             "HTC(cal/cm^2K)   Qfx(cal/cm^2*s)   Tave(degree)   Reynolds #\n"
                                           : "\t\t\t\t\tQin(m^3/s)     Tin(\xE2\x84\x83)    Tout(\xE2\x84\x83)   "
                                             "HTC(cal/cm^2K)   Qfx(cal/cm^2*s)   Tave(degree)   Reynolds #\n");
                    const std::string fmt = std::string("\t\t\t%-2d Stage( %11.3f ~ %11.3f ") + unit +
                                            " ) : %14.5e %14.5e %14.5e %14.5e %14.5e %14.5e %14.5e\n";
                    LogPrintf(l, fmt.c_str(), c, b0, b1, double(r.FlowRate[w]), double(r.InletTemperature[w]),
                              double(r.OutletTemperature[w]), double(r.Htc[w]), double(r.Flux[w]),
                              double(r.MeanTemperature[w]), double(r.Reynolds[w]));
                    LogPrintf(l, "\t\t\t%s\n", kind == 0 ? "HTC based Heat Transfer for Channel"
                                                         : "Flux based Heat Transfer for Channel");
                } else if (kind == 3) {
                    LogPrintf(l, "\t\t\t\t\tHTC(cal/cm^2K)\n");
                    const std::string fmt = std::string("\t\t\t%-2d Stage( %11.3f ~ %11.3f ") + unit + " ) : %14.5e\n";
                    LogPrintf(l, fmt.c_str(), c, b0, b1, double(r.Htc[w]));
                    LogPrintf(l, "\t\t\t%s\n", "Constant Heat Transfer for Channel");
                } else if (kind == 4) {
                    const std::string fmt = std::string("\t\t\t%-2d Stage( %11.3f ~ %11.3f ") + unit + " )\n";
                    LogPrintf(l, fmt.c_str(), c, b0, b1);
                    LogPrintf(l, "\t\t\t%s\n", "Variable Heat Transfer for Channel");
                    const PropertyTable& t = r.StageTables[w];
                    if (t.dependency == 1) LogPrintf(l, "\t\t\tBy Filling Rate\n");
                    if (t.dependency == 2) LogPrintf(l, "\t\t\tBy Solidification Rate\n");
                    if (t.dependency == 6) LogPrintf(l, "\t\t\tBy Position\n");
                    LogPrintf(l, "\t\t\tDirection Vector : (%g, %g, %g)\n", double(r.Direction[0][w]),
                              double(r.Direction[1][w]), double(r.Direction[2][w]));
                    EchoStageTable(l, t);
                }
            }
        }
        LogPrintf(l, "\n");
    }
    LogPrintf(l, "\n");
}

} // namespace

void ReadChannels(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ChannelSettings& cs = s.Channels;
    in.SetSection("[CHANNEL]");
    in.SkipSectionLabel();
    const int32_t n = in.Int("channel count");
    cs.ChannelCount = n > 0 ? n : 0;
    cs.Channels.clear();
    if (n > 0) {
        // A channel holds at least its entity, size, control, stage count and one stage.
        if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 20 : 10))
            in.Fail("channel count", "count " + std::to_string(n) + " exceeds what the rest of the file holds");
        cs.DefaultKind = in.Int("default kind");
        cs.Channels.resize(static_cast<std::size_t>(n) + 1);
        for (int m = 1; m <= n; ++m) {
            ChannelRecord& r = cs.Channels[m];
            r.Entity = in.Int("channel entity");
            if (r.Entity < 0 || r.Entity >= static_cast<int>(s.Materials.Entities.size()))
                in.Fail("channel entity", "entity " + std::to_string(r.Entity) + " is not in the model");
            r.DiameterMm = in.Float("channel diameter");
            r.LengthMm = in.Float("channel length");
            CheckGeometry(&in, r);
            const float D = r.DiameterMm / 10.0f, L = r.LengthMm / 10.0f;
            r.Control = in.Int("channel control");
            const int32_t stages = in.Count("stage count", 10, 20);
            r.Stages = stages;
            const std::size_t n2 = static_cast<std::size_t>(stages) + 2;
            for (std::vector<float>* v : {&r.Bound, &r.Htc, &r.Flux, &r.MeanTemperature, &r.OutletTemperature,
                                          &r.InletTemperature, &r.FlowRate, &r.Reynolds})
                v->assign(n2, 0.0f);
            r.Active.assign(n2, 0);
            const EntityPropertyRecord& medium = s.Materials.Entities[r.Entity];
            for (int w = 1; w <= stages; ++w) {
                r.Bound[w] = in.Float("stage bound");
                r.Active[w] = in.Int("stage active");
                const float q = in.Float("flow rate");
                const float tin = in.Float("inlet temperature");
                const float tout = in.Float("outlet temperature");
                if (r.Control == 1 || r.Control == 2) r.Bound[w] /= 100.0f;
                const float tm = (tin + tout) / 2.0f;
                const Medium props{medium.Density.At(tm), medium.SpecificHeat.At(tm), medium.Conductivity.At(tm),
                                   medium.Viscosity.At(tm)};
                StageFromFlow(r, w, D, L, q, tin, tout, props);
            }
            r.Bound[0] = -1e-10f;
            r.Bound[stages + 1] = 1e10f;
            r.Htc[0] = r.Htc[1];
            r.Flux[0] = r.Flux[1];
            if (r.Control == 3) {
                for (int w = 1; w <= stages; ++w)
                    r.Active[w] = 0;
                for (int32_t& v : r.SensorCell)
                    v = in.Int("thermocouple cell");
            }
        }
        for (int m = 1; m <= n; ++m) {
            ChannelRecord& r = cs.Channels[m];
            const std::size_t n1 = static_cast<std::size_t>(r.Stages) + 1;
            r.Kind.assign(n1, 0);
            for (std::vector<float>& v : r.Direction)
                v.assign(n1, 0.0f);
            for (std::vector<float>& v : r.Work)
                v.assign(n1, 0.0f);
            r.StageTables.assign(n1, PropertyTable{});
            for (int w = 1; w <= r.Stages; ++w) {
                r.Kind[w] = cs.DefaultKind;
                PropertyTable& t = r.StageTables[w];
                t.count = 1;
                t.x = {kTemperatureLowBound, 0.0f, 1e10f};
                t.y = {0.0f, 0.0f, 0.0f};
            }
        }
    }

    InfoLog log = ctx.Log();
    if (n > 0 && ctx.xml != nullptr && ctx.xml->GetName() == "TARNOVALIS") {
        for (const CElem* child : ctx.xml->GetChildren())
            if (child->GetName() == "CHANNEL_MODEL") {
                bool enable = false;
                GetBoolAttribute(child, "ENABLE", &enable);
                if (!enable) break;
                ApplyChannelModel(cs, child);
            }
        for (const CElem* child : ctx.xml->GetChildren())
            if (child->GetName() == "ADVANCED_CHANNEL_INFO") ApplyAdvancedInfo(ctx, child, &log);
    }
    EchoChannels(&log, cs);
}

}  // namespace tn::compute
