// [CYCLIC_CASTING]: the die-cycle schedule from the set-up file or the XML companion, its
// media, returning entities, intermediate outputs and the contact table.
#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"
#include "compute/input/xmltable.h"

#include <algorithm>
#include <string>

namespace tn::compute {

namespace {

// A schedule holds at most this many spray and air-blow media beside the entities.
constexpr int kMaxMedia = 4;

// What the reader works with while it reads; freed when it returns.
struct Work {
    // Entity count and stage count. The vectors below are indexed by stage 1..S and entity 1..E,
    // so they are sized one larger and slot 0 stays a neutral entry.
    int E = 0, S = 0;
    // Seconds from the start of the cycle. Stage 1 has no event of its own; ReadCyclicCasting
    // derives its duration from the start of stage 2.
    std::vector<float> start, duration;
    std::vector<std::vector<int32_t>> list;  // per stage
    // 1 while entity e is out of its place in stage s, 0 while it is home. The readers mark just
    // the stage of the event itself; ReadCyclicCasting later carries the mark forward until a die
    // close lists the entity.
    std::vector<std::vector<int8_t>> away;   // [s][e]
    // Zero is not the same as −1: an empty list removes the sprayed contacts of the stage, while
    // −1 leaves the ones BuildContactTable worked out.
    std::vector<int32_t> pairCount;          // −1: no pair list
    std::vector<std::vector<std::pair<int32_t, int32_t>>> pairs;
};

// An entity outside the table gives material 0, which matches none of the codes 1 to 5 tested
// here, so such an entity falls through every material rule.
int MaterialOf(const InputState& s, int e) {
    return e >= 0 && e < static_cast<int>(s.Mesh.EntityMaterial.size()) ? s.Mesh.EntityMaterial[e] : 0;
}

// Resets all per-stage data for S stages. ApplyXml calls it a second time, which discards the
// events, media and reset entities taken from the set-up file; the cycle count and run modes are
// left as they are.
void Allocate(InputState& st, Work& w, int S) {
    CyclicCastingState& c = st.Cyclic;
    const int E = w.E;
    w.S = S;
    c.EventCount = S;
    // One extra slot because stages count from 1; code that looks at stage st - 1 can then do so
    // for stage 1 as well.
    const std::size_t s1 = static_cast<std::size_t>(S) + 1;
    c.EventKind.assign(s1, 0);
    c.EventDuration.assign(s1, 0.0f);
    for (std::vector<int32_t>* v : {&c.MediumEntity, &c.MediumMaterial, &c.MediumWater, &c.HtcControlled,
                                    &c.EventControlType, &c.EventControlSense, &c.EventControl, &c.SensorI,
                                    &c.SensorJ, &c.SensorK, &c.StageWork})
        v->assign(s1, 0);
    c.EventControlValue.assign(s1, 0.0f);
    c.EntityWork.assign(static_cast<std::size_t>(E) + 1, 0);
    // Media entity numbers are derived from this count, so restarting it lets an XML schedule
    // reuse the slots that the set-up file's media had taken.
    c.MediumCount = 0;
    c.ResetEntity.clear();
    c.ReturnStage.clear();
    w.start.assign(s1, 0.0f);
    w.duration.assign(s1, 0.0f);
    w.list.assign(s1, {});
    w.away.assign(s1, std::vector<int8_t>(static_cast<std::size_t>(E) + 1, 0));
    w.pairCount.assign(s1, -1);
    w.pairs.assign(s1, {});
}

// Must run before an entity number is used as an index, since the tables hold E + 1 entries.
// Entity 0 is refused too. Callers reading the set-up file pass the reader so that its Fail
// reports the item; the XML callers pass null and get an InputError naming the element.
void CheckEntity(SetupReader* in, const Work& w, int e, const char* item) {
    if (e >= 1 && e <= w.E) return;
    const std::string what = "entity " + std::to_string(e) + " is not in the model";
    if (in) in->Fail(item, what);
    throw InputError(std::string("XML companion: element CYCLIC_CASTING: ") + item + ": " + what);
}

} // namespace

// Adds up the cell faces where a material 2 cell touches a different entity of material 1 or 2. A
// face between two material 2 entities is met from both sides and counts twice: a shared face of 2
// by 3 adds 12, whereas against material 1 it adds 6.
double SprayedArea(const MeshEntities& m) {
    const int I = m.IMAX, J = m.JMAX, K = m.KMAX;
    // An empty grid or a node array that is too short gives area 0, which MakeMedium turns into an
    // input error. The cast makes the product run in size_t.
    if (I < 1 || J < 1 || K < 1 || m.EntityOfNode.size() < static_cast<std::size_t>(I) * J * K + 1) return 0.0;
    // Node numbers start at 1 with i running fastest: for I = 10, J = 5 the node (3, 2, 1) is 3 +
    // 10 * 1 + 0 = 13.
    const auto node = [&](int i, int j, int k) { return i + I * (j - 1) + I * J * (k - 1); };
    const auto mat = [&](int e) {
        return e >= 0 && e < static_cast<int>(m.EntityMaterial.size()) ? m.EntityMaterial[e] : 0;
    };
    double area = 0.0; // summed in node order, so the result never depends on threads
    for (int k = 1; k <= K; ++k)
        for (int j = 1; j <= J; ++j)
            for (int i = 1; i <= I; ++i) {
                const int e = m.EntityOfNode[node(i, j, k)];
                if (mat(e) != 2) continue;
                // The order matters: entries 0 and 1 are the x neighbours, 2 and 3 the y ones, 4
                // and 5 the z ones, and the area below is picked from f on that basis.
                const int nb[6][3] = {{i - 1, j, k}, {i + 1, j, k}, {i, j - 1, k},
                                      {i, j + 1, k}, {i, j, k - 1}, {i, j, k + 1}};
                for (int f = 0; f < 6; ++f) {
                    const int ni = nb[f][0], nj = nb[f][1], nk = nb[f][2];
                    // Faces on the outer boundary of the grid have no neighbour and add nothing.
                    if (ni < 1 || ni > I || nj < 1 || nj > J || nk < 1 || nk > K) continue;
                    const int o = m.EntityOfNode[node(ni, nj, nk)];
                    if (o == e || (mat(o) != 1 && mat(o) != 2)) continue;
                    const double a = f < 2 ? double(m.Dy[j]) * m.Dz[k]
                                           : f < 4 ? double(m.Dx[i]) * m.Dz[k] : double(m.Dx[i]) * m.Dy[j];
                    area += a;
                }
            }
    return area;
}

namespace {

// Builds a one-row table in the usual layout: a low guard at [0], the row at [1] and a high guard
// at [n + 1]. The three y values are equal, so the temperature makes no difference.
PropertyTable Constant(float v) {
    PropertyTable t;
    t.dependency = 0;
    t.count = 1;
    t.x = {kTemperatureLowBound, 0.0f, 1e10f};
    t.y = {v, v, v};
    return t;
}

// Makes the pseudo-entity of the current medium: its material, its heat-transfer tables
// towards every entity and its constant properties.
struct MediumValues {
    // Values are held as they go into the entity record, after the readers have scaled them.
    float temperature = 0, htc = 0, density = 0, specificHeat = 0, conductivity = 0;
    // latent says that latentHeat was read and may be stored; slots says that the flux must be
    // stored per sprayed area, which needs a mesh with a sprayed surface.
    bool latent = false, slots = false;
    float latentHeat = 0, flux = 0;
};

// CountMedium must have run first, because the entity number is E + MediumCount. With 6 entities
// the media become entities 7 to 10, directly behind the real ones.
void MakeMedium(ConditionContext& ctx, Work& w, int stage, const MediumValues& v, const char* item) {
    InputState& s = *ctx.state;
    CyclicCastingState& c = s.Cyclic;
    MaterialSettings& m = s.Materials;
    const int h = w.E + c.MediumCount;
    // The tables are sized beforehand by ReserveMedia; writing past EntryCount would address the
    // wrong row of the heat-transfer matrix or run off its end.
    if (h >= m.EntryCount) throw InputError("[CYCLIC_CASTING]: medium: no room for the medium of stage " + std::to_string(stage));
    c.MediumEntity[stage] = h;
    c.MediumMaterial[stage] = m.MaterialCount + c.MediumCount;
    // The mesh knows just the real entities, so its material list is extended before the medium
    // gets its own material number, which likewise follows the last real one.
    if (static_cast<int>(s.Mesh.EntityMaterial.size()) <= h) s.Mesh.EntityMaterial.resize(static_cast<std::size_t>(h) + 1, 0);
    s.Mesh.EntityMaterial[h] = c.MediumMaterial[stage];
    // Starts at 0 because the log reads the medium's value from row 0. Both directions are filled
    // so that a lookup gives the same value whichever entity comes first.
    for (int j = 0; j <= w.E; ++j) {
        m.HtcAt(h, j) = Constant(v.htc);
        m.HtcAt(j, h) = Constant(v.htc);
    }
    EntityPropertyRecord& r = m.Entities[h];
    r.Read = true;
    r.Density = Constant(v.density);
    r.SpecificHeat = Constant(v.specificHeat);
    r.Conductivity = Constant(v.conductivity);
    r.InitialTemperature = v.temperature;
    if (v.latent) r.LatentHeat = v.latentHeat;
    // The negated test also rejects a NaN area, and it keeps the division below away from zero.
    if (v.slots) {
        const double area = SprayedArea(s.Mesh);
        if (!(area > 0.0))
            throw InputError(std::string("[CYCLIC_CASTING]: ") + item + ": the sprayed area of stage " +
                             std::to_string(stage) + " is zero");
        // These two fields do not describe a phase change here. Liquidus gets a fixed 100 and
        // Solidus carries the flux per sprayed area: a flux of 5000 over an area of 250 is stored
        // as 20.
        r.Liquidus = 100.0f;
        r.Solidus = static_cast<float>(v.flux / area);
    }
}

// Reads the fields in file order. The temperature has to come first, since each table that follows
// is reduced to its value at that temperature.
void ReadSprayMedium(ConditionContext& ctx, Work& w, int stage) {
    SetupReader& in = *ctx.in;
    MediumValues v;
    v.temperature = in.Float("spray temperature");
    v.flux = in.Float("spray volume flux");
    v.htc = in.Float("spray HTC");
    in.NameLine("spray medium name");
    PropertyTable t;
    // Seven tables follow in the file and each must be read to keep the reader in step, though
    // just numbers 1, 2, 3 and 6 are used.
    for (int k = 1; k <= 7; ++k) {
        ReadPropertyTable(in, kTemperatureLowBound, t, "spray medium table");
        const float y = t.At(v.temperature);
        // The divisors bring the file's values to the scale of the entity records: a table density
        // of 1000 becomes 1.0 and a specific heat of 4187 becomes 1.0.
        if (k == 1) v.density = y / 1000.0f;
        if (k == 2) v.specificHeat = y / 4187.0f;
        if (k == 3) v.conductivity = y / 418.7f;
        if (k == 6) v.latentHeat = y / 4187.0f;
    }
    v.latent = true;
    v.slots = true;
    MakeMedium(ctx, w, stage, v, "spray");
}

// The file gives just temperature and HTC; the rest comes from the air properties, so the
// materials must have been read before. With slots left false, no sprayed area is needed.
void ReadAirBlowMedium(ConditionContext& ctx, Work& w, int stage) {
    SetupReader& in = *ctx.in;
    const AirProperties& air = ctx.state->Materials.Air;
    MediumValues v;
    v.temperature = in.Float("air temperature");
    v.htc = in.Float("air HTC");
    v.density = air.Density;
    v.specificHeat = air.SpecificHeat;
    v.conductivity = air.Conductivity;
    MakeMedium(ctx, w, stage, v, "air blow");
}

// The position in the list is the event code, the same numbering that the set-up file stores
// directly, so the order of the names must not change: SPRAY gives 4 and DIE_CLOSE gives 6.
// Unknown names become 0, a stage without an event.
int EventKindCode(const std::string& t) {
    static const char* const kNames[9] = {"NULL", "DISASSEMBLE", "DIE_OPEN", "EJECT",   "SPRAY",
                                          "COOLING", "DIE_CLOSE", "AIR_BLOW", "LEADTIME"};
    if (t == "NOWORK") return 0;
    for (int i = 0; i < 9; ++i)
        if (t == kNames[i]) return i;
    return 0;
}

// The position is again the code. ReadEventDetails acts on 2 (BY_SOLIDIFICATION) and 7
// (BY_SENSOR); for the others it keeps the code alone. Unknown text gives −1, because 0 already
// means BY_TIME.
int ControlTypeCode(const std::string& t) {
    static const char* const kNames[8] = {"BY_TIME",  "BY_FILLING", "BY_SOLIDIFICATION", "BY_TEMPERATURE",
                                          "BY_ANGLE", "BY_CYCLE",   "BY_DISPLACEMENT",   "BY_SENSOR"};
    for (int i = 0; i < 8; ++i)
        if (t == kNames[i]) return i;
    return -1;
}

// resetResult tells the caller whether the event names its own entities to reset: −1 means no list
// or a disabled one, otherwise it is the length of the list. For a removal, −1 makes ApplyXml fall
// back on the material rule, while an empty list (0) suppresses it.
void ReadEventDetails(InputState& s, Work& w, const CElem* event, int stage, int& resetResult) {
    CyclicCastingState& c = s.Cyclic;
    std::vector<int32_t>& list = w.list[stage];
    list.clear();
    resetResult = -1;
    for (const CElem* child : event->GetChildren()) {
        const std::string& name = child->GetName();
        if (name == "TARGET_ENTITY") {
            if (const CElem* t = FirstTableChild(child)) {
                std::vector<int32_t> v;
                ReadTableInts(t, v);
                for (int e : v)
                    CheckEntity(nullptr, w, e, "TARGET_ENTITY");
                // Assigned, not appended: if an event has several target tables, the last one
                // counts.
                list = v;
            }
        } else if (name == "RESET_TEMP_ENTITY") {
            if (GetTextAttribute(child, "ENABLE") == "FALSE") {
                resetResult = -1;
            } else if (const CElem* t = FirstTableChild(child)) {
                std::vector<int32_t> v;
                ReadTableInts(t, v);
                resetResult = static_cast<int>(v.size());
                for (int e : v) {
                    CheckEntity(nullptr, w, e, "RESET_TEMP_ENTITY");
                    // ResetEntity and ReturnStage grow together and are matched by index. Stage 0
                    // means not returned yet; ReadCyclicCasting enters the closing stage once the
                    // lists are final.
                    c.ResetEntity.push_back(e);
                    c.ReturnStage.push_back(0);
                }
            }
        } else if (name == "CONTROL") {
            const int type = ControlTypeCode(GetTextAttribute(child, "TYPE"));
            c.EventControlType[stage] = type;
            if (type == 7) {
                int32_t ijk[3] = {0, 0, 0};
                GetIntAttribute(child, "SENSOR_I", &ijk[0]);
                GetIntAttribute(child, "SENSOR_J", &ijk[1]);
                GetIntAttribute(child, "SENSOR_K", &ijk[2]);
                GetFloatAttribute(child, "TARGET_VALUE", &c.EventControlValue[stage]);
                // Each stage keeps its own sensor cell, in the solver's node numbering.
                c.SensorI[stage] = ijk[0] + 1;
                c.SensorJ[stage] = ijk[1] + 1;
                c.SensorK[stage] = ijk[2] + 1;
                const std::string sense = GetTextAttribute(child, "TARGET_CONTROL");
                // Any other text leaves the sense at 0, as set by Allocate.
                if (sense == "BELOW_THAN") c.EventControlSense[stage] = 1;
                if (sense == "ABOVE_THAN") c.EventControlSense[stage] = 2;
            } else if (type == 2) {
                // The XML gives a percentage and the state holds a fraction: 80 becomes 0.8.
                c.EventControlValue[stage] = GetFloatValue(child, "TARGET_VALUE") * 0.01f;
            }
        }
    }
}

// Keeps a missing table (−1) apart from an empty one (0). It has to run before ReadSprayElement,
// which may put the count back to −1 for a global spray.
void ReadTargetEntityPairs(Work& w, const CElem* event, int stage) {
    w.pairCount[stage] = -1;
    for (const CElem* child : event->GetChildren()) {
        if (child->GetName() != "TARGET_ENTITY_PAIR") continue;
        const CElem* t = FirstTableChild(child);
        if (t == nullptr) continue;
        std::vector<std::pair<int32_t, int32_t>> v;
        ReadTableIntPairs(t, v);
        for (const auto& p : v) {
            CheckEntity(nullptr, w, p.first, "TARGET_ENTITY_PAIR");
            CheckEntity(nullptr, w, p.second, "TARGET_ENTITY_PAIR");
        }
        w.pairs[stage] = v;
        w.pairCount[stage] = static_cast<int32_t>(v.size());
    }
}

// Gives a constant property as it stands, or builds a table with guard entries and evaluates it at
// t. Three rows give count 3 and five entries.
float EvaluateAt(const CElem* prop, float t) {
    if (GetTextAttribute(prop, "DEPENDENCY") != "TEMPERATURE") return GetFloatValue(prop, "VALUE");
    std::vector<std::pair<float, float>> rows;
    if (!prop->GetChildren().empty()) ReadTableFloatPairs(prop->GetChildren().front(), rows);
    PropertyTable tab;
    const int n = static_cast<int>(rows.size());
    tab.count = n;
    tab.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    tab.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    for (int i = 1; i <= n; ++i) {
        tab.x[i] = rows[i - 1].first;
        tab.y[i] = rows[i - 1].second;
    }
    tab.x[0] = kTemperatureLowBound;
    // The guards repeat the first and last row, so the property stays flat beyond the measured
    // range. With no rows the whole table is zero.
    tab.y[0] = n >= 1 ? tab.y[1] : 0.0f;
    tab.x[n + 1] = 1e10f;
    tab.y[n + 1] = n >= 1 ? tab.y[n] : 0.0f;
    return tab.At(t);
}

// Collects the medium of one spray or air-blow event. Water takes its properties from the XML,
// anything else takes those of the air in the material settings.
void ReadSprayElement(ConditionContext& ctx, Work& w, const CElem* event, int stage) {
    CyclicCastingState& c = ctx.state->Cyclic;
    MediumValues v;
    int water = 0, htcControlled = 0;
    for (const CElem* spray : event->GetChildren()) {
        if (spray->GetName() != "SPRAY") continue;
        // The control first: the media tables are evaluated at its temperature.
        for (const CElem* child : spray->GetChildren()) {
            if (child->GetName() != "CONTROL") continue;
            htcControlled = GetTextAttribute(child, "TYPE") == "HTC" ? 1 : 0;
            // The XML value is scaled by 1e6 here, unlike the set-up file's flux, which is used as
            // read: 0.002 becomes 2000.
            v.flux = GetFloatValue(child, "VOLUME_FLUX") * 1e6f;
            v.temperature = GetFloatValue(child, "TEMPERATURE");
            v.htc = GetFloatValue(child, "HTC");
            // A global spray drops the pair list just read, so the sprayed faces follow from the
            // contact rules alone.
            if (GetTextAttribute(child, "SPRAY_GLOBAL") == "TRUE") w.pairCount[stage] = -1;
        }
        for (const CElem* child : spray->GetChildren()) {
            if (child->GetName() != "MEDIA") continue;
            if (GetTextAttribute(child, "TYPE") != "WATER") {
                water = 0;
                continue;
            }
            water = 1;
            for (const CElem* prop : child->GetChildren()) {
                if (prop->GetName() != "PROPERTY") continue;
                const std::string name = GetTextAttribute(prop, "NAME");
                if (name == "DENSITY") v.density = EvaluateAt(prop, v.temperature) / 1000.0f;
                if (name == "SPECIFIC_HEAT") v.specificHeat = EvaluateAt(prop, v.temperature) / 4187.0f;
                if (name == "THERMAL_CONDUCTIVITY") v.conductivity = EvaluateAt(prop, v.temperature) / 418.7f;
            }
        }
    }
    c.MediumWater[stage] = water;
    c.HtcControlled[stage] = htcControlled;
    // This also covers an event without any MEDIA element. The air values replace density,
    // specific heat and conductivity as a set.
    if (water == 0) {
        const AirProperties& air = ctx.state->Materials.Air;
        v.density = air.Density;
        v.specificHeat = air.SpecificHeat;
        v.conductivity = air.Conductivity;
    } else {
        // A water spray controlled by HTC uses the given coefficient directly; one controlled by
        // flux needs the flux per area, and so a sprayed area above zero.
        v.slots = htcControlled == 0;
    }
    MakeMedium(ctx, w, stage, v, "SPRAY");
}

// Counts before testing, so the fourth medium passes and the fifth is refused. It must precede
// MakeMedium, which numbers the medium from this count.
void CountMedium(CyclicCastingState& c, const char* where) {
    if (++c.MediumCount > kMaxMedia)
        throw InputError(std::string(where) + ": more than " + std::to_string(kMaxMedia) +
                         " spray and air-blow events in one cycle");
}

// Reads the section in file order: switch, cycle count, one run mode per cycle, event count,
// events. If the switch is off it returns at once and the stage count in Work stays 0.
void ReadSetupSection(ConditionContext& ctx, Work& w) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    CyclicCastingState& c = s.Cyclic;
    in.SetSection("[CYCLIC_CASTING]");
    in.SkipSectionLabel();
    c.Enabled = in.Int("cyclic casting");
    if (!(c.Enabled > 0)) return;
    c.CycleCount = in.Count("cycle count", 2, 4);
    if (c.CycleCount < 1) in.Fail("cycle count", "cyclic casting is on but the schedule has no cycle");
    c.CycleRunMode.assign(static_cast<std::size_t>(c.CycleCount) + 1, 0);
    for (int i = 1; i <= c.CycleCount; ++i)
        c.CycleRunMode[i] = in.Int("analysis type");
    const int32_t events = in.Count("event count", 2, 4);
    // The end times of every stage of every cycle are kept: bound them to what a run can use.
    if (static_cast<uint64_t>(c.CycleCount) * (static_cast<uint64_t>(events) + 1) > 100000000u)
        in.Fail("event count", "cycles times stages exceed 100 000 000");
    // One stage more than there are events: stage 1 is the time before the first event, and the
    // events fill stages 2 to S. Five events give S = 6.
    Allocate(s, w, events + 1);
    for (int st = 2; st <= w.S; ++st) {
        const int kind = in.Int("event kind");
        c.EventKind[st] = kind;
        switch (kind) {
        case 1: case 2: case 3: case 5: case 6: case 8: {
            w.start[st] = in.Float("event start");
            w.duration[st] = in.Float("event duration");
            const int32_t n = in.Count("entity count", 2, 4);
            for (int i = 0; i < n; ++i) {
                const int e = in.Int("event entity");
                CheckEntity(&in, w, e, "event entity");
                w.list[st].push_back(e);
                // Die close and lead time never mark entities away, in either encoding.
                if (kind == 1 || kind == 2 || kind == 3 || kind == 5) w.away[st][e] = 1;
                // A removed entity of material 3 or 4 is noted for a temperature reset; the stage
                // at which it returns is filled in later.
                if (kind == 3 && (MaterialOf(s, e) == 3 || MaterialOf(s, e) == 4)) {
                    c.ResetEntity.push_back(e);
                    c.ReturnStage.push_back(0);
                }
            }
            break;
        }
        case 4:
        case 7: {
            CountMedium(c, "[CYCLIC_CASTING]");
            w.start[st] = in.Float("event start");
            w.duration[st] = in.Float("event duration");
            // Read to keep the reader in step and then dropped, since media events are described
            // by entity pairs.
            in.Int("event entity count");
            // The set-up file has no field for these two: a spray is taken as flux-controlled
            // water, an air blow as HTC-controlled air.
            c.MediumWater[st] = kind == 4 ? 1 : 0;
            c.HtcControlled[st] = kind == 4 ? 0 : 1;
            if (kind == 4)
                ReadSprayMedium(ctx, w, st);
            else
                ReadAirBlowMedium(ctx, w, st);
            const int32_t pairs = in.Int("pair count");
            w.pairCount[st] = pairs;
            if (pairs >= 1) {
                // Bounds the loop by the data left. A pair takes 8 bytes in binary and at least 4
                // characters in text, so 100 remaining binary bytes allow at most 12 pairs.
                if (static_cast<std::size_t>(pairs) > in.remaining() / (in.binary() ? 8 : 4))
                    in.Fail("pair count", "count " + std::to_string(pairs) + " exceeds what the rest of the file holds");
                for (int i = 0; i < pairs; ++i) {
                    const int a = in.Int("pair entity"), b = in.Int("pair entity");
                    CheckEntity(&in, w, a, "pair entity");
                    CheckEntity(&in, w, b, "pair entity");
                    w.pairs[st].emplace_back(a, b);
                }
            }
            break;
        }
        default: break;
        }
        // A wait after an event of no length is shared between both stages. With both starting at
        // 20 and a wait of 10, the wait becomes 5 from 25; the event's missing duration is later
        // filled as 25 - 20 = 5, so the end stays at 30. Stage 1 is not an event, hence st > 2.
        if (kind == 8 && st > 2 && w.duration[st - 1] < 1e-4f) {
            w.duration[st] *= 0.5f;
            w.start[st] += w.duration[st];
        }
    }
}

// The table starts with cycle 1 and may be longer than the schedule; surplus flags are not stored.
// IntermediateFlag must already have its final size.
void ReadIntermediateFlags(CyclicCastingState& c, const CElem* elem) {
    c.IntermediatePresent = 0;
    if (const CElem* t = FirstTableChild(elem)) {
        std::vector<int32_t> v;
        ReadTableInts(t, v);
        for (int i = 1; i <= static_cast<int>(v.size()) && i <= c.CycleCount; ++i)
            c.IntermediateFlag[i] = v[i - 1];
        for (int x : v)
            if (x == 1) c.IntermediatePresent = 1;
    }
}

// Lets the XML companion overrule the set-up file. A CYCLIC_CASTING element first switches the
// schedule off, and just ENABLE = TRUE brings it back with the XML events; without such an element
// the set-up schedule stands. The cycle count still comes from the set-up file.
void ApplyXml(ConditionContext& ctx, Work& w) {
    const CElem* root = ctx.xml;
    if (root == nullptr || root->GetName() != "TARNOVALIS") return;
    InputState& s = *ctx.state;
    CyclicCastingState& c = s.Cyclic;
    // Counted ahead because the per-stage arrays must have their size before the first event is
    // stored.
    int nXml = 0;
    for (const CElem* cc : root->GetChildren())
        if (cc->GetName() == "CYCLIC_CASTING" && GetTextAttribute(cc, "ENABLE") == "TRUE")
            for (const CElem* e : cc->GetChildren())
                if (e->GetName() == "EVENT") ++nXml;
    for (const CElem* cc : root->GetChildren()) {
        if (cc->GetName() != "CYCLIC_CASTING") continue;
        c.Enabled = 0;
        if (GetTextAttribute(cc, "ENABLE") != "TRUE") continue;
        if (c.CycleCount < 1)
            throw InputError("XML companion: element CYCLIC_CASTING: the schedule is enabled but the set-up file "
                             "gives no cycles");
        if (static_cast<uint64_t>(c.CycleCount) * (static_cast<uint64_t>(nXml) + 1) > 100000000u)
            throw InputError("XML companion: element CYCLIC_CASTING: cycles times stages exceed 100 000 000");
        c.Enabled = 1;
        Allocate(s, w, nXml + 1);
        c.IntermediateFlag.assign(static_cast<std::size_t>(c.CycleCount) + 1, 0);
        // Incremented before use, so the first event lands in stage 2, as in the set-up file.
        int st = 1;
        for (const CElem* child : cc->GetChildren()) {
            if (child->GetName() == "INTERMEDIATE_CYCLE") {
                ReadIntermediateFlags(c, child);
                continue;
            }
            if (child->GetName() != "EVENT") continue;
            ++st;
            const float time = GetFloatValue(child, "TIME"), duration = GetFloatValue(child, "DURATION");
            w.start[st] = time;
            w.duration[st] = duration;
            const int kind = EventKindCode(GetTextAttribute(child, "TYPE"));
            c.EventKind[st] = kind;
            int reset = -1;
            // These kinds carry an entity list. A die close (6) is read with them but marks
            // nothing away, since its list names what comes back.
            if (kind == 1 || kind == 2 || kind == 3 || kind == 6) {
                ReadEventDetails(s, w, child, st, reset);
                if (kind != 6)
                    for (int e : w.list[st])
                        w.away[st][e] = 1;
                if (kind == 3 && reset == -1)
                    for (int e : w.list[st])
                        if (MaterialOf(s, e) == 3 || MaterialOf(s, e) == 4) {
                            c.ResetEntity.push_back(e);
                            c.ReturnStage.push_back(0);
                        }
            } else if (kind == 4 || kind == 7) {
                CountMedium(c, "XML companion: element CYCLIC_CASTING");
                // Pairs first: the spray element may cancel them.
                ReadTargetEntityPairs(w, child, st);
                ReadSprayElement(ctx, w, child, st);
            } else if (kind == 8 && st != 2 && w.duration[st - 1] < 1e-4f) {
                // The same halving as in the set-up reader: time 20 and duration 10 become a wait
                // of 5 from 25.
                w.start[st] = time + duration / 2.0f;
                w.duration[st] = duration / 2.0f;
            }
        }
    }
}

// Fills the output lists for intermediate cycles, which come from the XML alone. ApplyXml must
// have run, as it decides IntermediatePresent. The lists are emptied before the early return so
// that no earlier values survive.
void ReadIntermediateLists(ConditionContext& ctx) {
    CyclicCastingState& c = ctx.state->Cyclic;
    for (int& k : c.Cursor)
        k = 1;
    for (OutputList* l : {&c.IntermediateFilling, &c.IntermediateSolid, &c.IntermediateTime}) {
        l->Count = 0;
        l->Values.clear();
    }
    const CElem* root = ctx.xml;
    if (c.IntermediatePresent != 1 || root == nullptr) return;
    for (const CElem* oc : root->GetChildren()) {
        if (oc->GetName() != "OUTPUT_CONDITION") continue;
        for (const CElem* t : oc->GetChildren()) {
            if (t->GetName() != "TABLE") continue;
            std::vector<float> v;
            ReadTableFloats(t, v);
            const std::string name = GetTextAttribute(t, "NAME");
            OutputList* l = name == "FILLING" ? &c.IntermediateFilling
                            : name == "SOLIDIFICATION" ? &c.IntermediateSolid
                            : name == "TIME" ? &c.IntermediateTime : nullptr;
            // An unknown name or an empty table leaves the list at count 0, which the log reports
            // as no output.
            if (l == nullptr || v.empty()) continue;
            const bool time = l == &c.IntermediateTime;
            const int n = static_cast<int>(v.size());
            // A FILLING table of 25 and 50 ends up as 0, 0.25, 0.5, 1.1 with Count 3. Times are
            // kept in seconds, without the factor.
            l->Values.assign(static_cast<std::size_t>(n) + 2, 0.0f);
            l->Count = n + 1;
            l->Enabled = 1;
            for (int i = 1; i <= n; ++i)
                l->Values[i] = time ? v[i - 1] : v[i - 1] * 0.01f;
            // The guard lies above any fraction that can be reached, so a search through the list
            // stops there.
            l->Values[n + 1] = time ? 1e10f : 1.1f;
        }
    }
}

// Works out, for entity M towards N in each stage, 0 for no contact, 1 for contact and 2 for a
// face exposed to the spray or air medium. Each stage starts from the one before and is changed by
// its event. The event kinds, the lists and the carried-forward away marks must be final before
// the call.
void BuildContactTable(InputState& st, const Work& w) {
    CyclicCastingState& c = st.Cyclic;
    const int E = w.E, S = w.S;
    c.ContactEntities = E;
    const std::size_t stride = static_cast<std::size_t>(S) + 1;
    // Everything starts in contact, including slot 0, from which stage 1 takes its initial value.
    c.ContactCycle.assign(static_cast<std::size_t>(E + 1) * (E + 1) * stride, 1);
    // The stage lists as a lookup table, so that the inner loops need not search them.
    std::vector<std::vector<uint8_t>> listed(stride, std::vector<uint8_t>(static_cast<std::size_t>(E) + 1, 0));
    for (int s = 1; s <= S; ++s)
        for (int e : w.list[s])
            listed[s][e] = 1;
    // The first stage in which an entity is away, or 0 if it stays home throughout.
    std::vector<int32_t> first(static_cast<std::size_t>(E) + 1, 0);
    for (int e = 1; e <= E; ++e)
        for (int s = 1; s <= S && first[e] == 0; ++s)
            if (w.away[s][e] == 1) first[e] = s;
    const auto mat = [&](int e) { return MaterialOf(st, e); };
    // Stages run fastest, then N, then M. With E = 2 and S = 3 the stride is 4 and (1, 2, 3) lies
    // at (1 * 3 + 2) * 4 + 3 = 23 of 36 entries.
    const auto at = [&](int m, int n, int s) -> int8_t& {
        return c.ContactCycle[(static_cast<std::size_t>(m) * (E + 1) + n) * stride + s];
    };
    for (int M = 1; M <= E; ++M) {
        const int type = mat(M);
        if (type < 1 || type > 4) continue; // channels and others stay in contact
        const int F = first[M];
        for (int N = 1; N <= E; ++N) {
            // True if N was listed in the stage in which M first left, so both moved out together
            // and may still touch.
            const bool firstListed = F > 0 && listed[F][N];
            for (int s = 1; s <= S; ++s) {
                // Where no rule below applies, the contact of the previous stage simply continues.
                int v = at(M, N, s - 1);
                const int K = c.EventKind[s];
                const bool isListed = listed[s][N] != 0;
                const bool nAway = w.away[s][N] == 1;
                const bool nHome = w.away[s][N] == 0;
                const bool nCast = mat(N) == 1;
                // Used when M itself is opened or removed. M loses contact with whatever is still
                // home. In the stage of its first departure it keeps those listed with it; in a
                // later stage, a listed N is being taken off and the contact ends.
                const auto openOrRemove = [&]() {
                    if (nHome) v = 0;
                    if (s == F) {
                        if (isListed) v = 1;
                    } else if (isListed) {
                        v = 0;
                    }
                };
                // M is at home: it loses what departs, a spray wets the faces whose neighbour is
                // away, and closing restores contact with what is home again, but not with a
                // casting that has been taken out.
                if (w.away[s][M] != 1) {
                    if ((K == 1 || K == 2 || K == 3) && isListed) v = 0;
                    if ((K == 4 || K == 7) && nAway) v = 2;
                    if (K == 5 && nAway) v = 0;
                    if (K == 6) {
                        if (nHome) v = 1;
                        if (nCast && nAway) v = 0;
                    }
                } else if (type == 1) {
                    if ((K == 1 || K == 2) && isListed) v = 0;
                    if (K == 3) openOrRemove();
                    // Away from the die, a casting touches just the parts that left with it; its
                    // other faces get 0 even during a spray.
                    if (K == 4 || K == 5 || K == 7) {
                        v = 0;
                        if (firstListed && nAway) v = 1;
                    }
                    if (K == 6) {
                        if (isListed) v = 0;
                        // After closing, castings removed in the same event still hold together,
                        // which overrides the zero set just above.
                        if (firstListed && nCast && nAway) v = 1;
                    }
                } else if (type == 2) {
                    if ((K == 1 || K == 3) && isListed) v = 0;
                    if (K == 2) openOrRemove();
                    if (K == 4 || K == 7) {
                        // Open faces of an opened part are sprayed, while contacts that still
                        // exist stay 1. Parts that left with it keep contact even if an earlier
                        // stage had cleared it.
                        if (v == 0) v = 2;
                        if (firstListed) v = 1;
                    }
                    if (K == 5) {
                        // Ends the spraying state: a 2 carried over from the stage before becomes
                        // 0.
                        if (v != 1) v = 0;
                        if (firstListed) v = 1;
                    }
                    if (K == 6) {
                        if (isListed) v = 0;
                        if (nCast && nAway) v = 0;
                    }
                } else { // inserted or attached
                    if (K == 1 || K == 4 || K == 5 || K == 7) {
                        v = 0;
                        // An insert stays joined to its companions only if it first left by a
                        // removal (kind 3). F is at least 1 here, because this branch is reached
                        // just when M is away.
                        if (c.EventKind[F] == 3 && firstListed) v = 1;
                    }
                    if (K == 2 || K == 3) openOrRemove();
                    if (K == 6) {
                        if (isListed) v = 0;
                        if (nCast && nAway) v = 0;
                    }
                }
                // Placed after the event rules so that it overrides them: contact towards material
                // 5 stays 1 in every stage for the materials handled here.
                if (mat(N) == 5) v = 1;
                at(M, N, s) = static_cast<int8_t>(v);
            }
            if (M == N)
                for (int s = 1; s <= S; ++s)
                    at(M, N, s) = 1;
        }
    }
    // Explicit pair lists replace the derived sprayed faces. This must be a separate pass after
    // the table is complete, because the stages build on each other and a change made earlier
    // would spread into the stages that follow.
    for (int s = 1; s <= S; ++s) {
        const int K = c.EventKind[s];
        if (K != 4 && K != 7) continue;
        const int pc = w.pairCount[s];
        if (pc < 0) continue;
        for (int M = 1; M <= E; ++M)
            for (int N = 1; N <= E; ++N) {
                int8_t& v = at(M, N, s);
                // Clears the sprayed faces but keeps real contacts. The listed pairs are then set
                // to 2 in the given direction alone: the pair 2, 5 marks entity 2 towards 5, not 5
                // towards 2.
                if (pc == 0 ? v == 2 : v != 1) v = 0;
            }
        if (pc > 0)
            for (const auto& p : w.pairs[s])
                at(p.first, p.second, s) = 2;
    }
}

// Prints entries 1 to Count - 1, which leaves out the guard at the end, five to a row. Fractions
// are turned back into percent.
void EchoIntermediate(InfoLog* l, const char* section, const char* name, const OutputList& list, bool time) {
    LogPrintf(l, "[%s]\n", section);
    if (list.Count == 0) LogPrintf(l, "\tNo Result will be saved as %s \n", name);
    if (list.Count > 1) {
        LogPrintf(l, "\tOutfile will be saved at the following %s \n", name);
        for (int i = 1; i <= list.Count - 1; ++i) {
            if (i % 5 == 1) LogPrintf(l, "\t");
            if (time)
                LogPrintf(l, "%3d %10.5f sec", i, double(list.Values[i]));
            else
                LogPrintf(l, "%3d %10.5f %%", i, double(list.Values[i] * 100.0f));
            if (i % 5 == 0) LogPrintf(l, "\n");
        }
    }
    LogPrintf(l, "\n");
}

// Needs the final EventEnd table and the completed entity lists, so it runs after the schedule has
// been worked out.
void EchoCyclicCasting(InfoLog* l, const InputState& s, const Work& w) {
    const CyclicCastingState& c = s.Cyclic;
    LogPrintf(l, "[CYCLIC_CASTING]\n");
    if (c.Enabled == 0) {
        LogPrintf(l, "\tNo Cycle Casting\n");
        return;
    }
    LogPrintf(l, "\tNumber of Cycle : %d \n", c.CycleCount);
    LogPrintf(l, "\t\tAnalysis Type of Each Cycle\n");
    for (int i = 1; i <= c.CycleCount; ++i) {
        LogPrintf(l, "\t\t%3d Cycle : ", i);
        const bool inter = i < static_cast<int>(c.IntermediateFlag.size()) && c.IntermediateFlag[i] != 0;
        if (c.CycleRunMode[i] == 4) LogPrintf(l, inter ? " Intermediate Solidification Only \n" : " Solidification Only \n");
        if (c.CycleRunMode[i] == 5)
            LogPrintf(l, inter ? " Intermediate Flow & Solidification \n" : " Flow & Solidification \n");
    }
    LogPrintf(l, "\n");
    const int S = c.EventCount;
    // Entry S is the end of the last stage of cycle 1, and so the length of one cycle.
    LogPrintf(l, "\t\tCycle Time : %f sec \n", double(S >= 1 ? c.EventEnd[S] : 0.0f));
    LogPrintf(l, "\t\tStage of Each Cycle : %d \n", S);
    LogPrintf(l, "\t\tSchedule of Each Cycle \n");
    int k = 0;
    for (int st = 1; st <= S; ++st) {
        const int K = c.EventKind[st];
        // Kind 5 and stages without an event are not shown. The printed number counts the shown
        // lines, so it can be lower than the stage index.
        if (K < 1 || K > 8 || K == 5) continue;
        LogPrintf(l, "\t\t%3d Stage of Each Cycle : ", ++k);
        const double t0 = c.EventEnd[st - 1], t1 = c.EventEnd[st];
        const char* head = nullptr;
        if (K == 1) head = "\tDetaching\t\t\t   at %10.5f sec ( Detaching Entities : ";
        if (K == 2) head = "\tDie Open               at %10.5f sec ( Opening Entities   : ";
        if (K == 3) head = "\tRemoval                at %10.5f sec ( Removing Entities  : ";
        if (K == 6) head = "\tDie Closed             at %10.5f sec ( Closing Entities  : ";
        if (head != nullptr) {
            LogPrintf(l, head, t0);
            for (int e : w.list[st])
                LogPrintf(l, "%2d ", e);
            LogPrintf(l, ") \n");
        } else if (K == 4 || K == 7) {
            if (K == 4)
                LogPrintf(l, "\t%s Spraying         at %10.5f sec for %10.5f sec\n", c.MediumWater[st] == 1 ? "Water" : "Air",
                          t0, t1 - t0);
            else
                LogPrintf(l, "\tAir   Blowing          at %10.5f sec for %10.5f sec\n", t0, t1 - t0);
            const int h = c.MediumEntity[st];
            const MaterialSettings& m = s.Materials;
            LogPrintf(l, "\t\t\tMedia Temperature: %f \xE2\x84\x83     \n", double(m.Entities[h].InitialTemperature));
            const PropertyTable& htc = m.HtcAt(0, h);
            LogPrintf(l, "\t\t\tMedia HTC        : %f cal/cm^2/s/deg \n", double(htc.count >= 1 ? htc.y[1] : 0.0f));
        } else if (K == 8) {
            const int prev = st > 1 ? c.EventKind[st - 1] : 0;
            // A wait that follows one of these events is printed at twice its stage length, to
            // undo the halving done by the readers: 5 s in the table is shown as 10 s.
            const bool doubled = prev == 1 || prev == 2 || prev == 3 || prev == 6;
            LogPrintf(l, "\tWaiting for Next Cycle for %10.5f sec\n", (t1 - t0) * (doubled ? 2.0 : 1.0));
        }
    }
    LogPrintf(l, "\n");
}

// Room for the media pseudo-entities beside the entities read with the materials.
void ReserveMedia(MaterialSettings& m) {
    // The matrix is stored row by row, so a larger size moves every table. Going from 7 to 11
    // entries, table (2, 3) shifts from 2 * 7 + 3 = 17 to 2 * 11 + 3 = 25; a plain resize would
    // leave it under the wrong pair.
    const int oldN = m.EntryCount, newN = oldN + kMaxMedia;
    std::vector<PropertyTable> htc(static_cast<std::size_t>(newN) * newN);
    for (int r = 0; r < oldN; ++r)
        for (int c = 0; c < oldN; ++c)
            htc[static_cast<std::size_t>(r) * newN + c] = std::move(m.Htc[static_cast<std::size_t>(r) * oldN + c]);
    m.Htc = std::move(htc);
    m.Entities.resize(static_cast<std::size_t>(newN));
    m.EntryCount = newN;
}

} // namespace

// Reads the set-up section, lets the XML overrule it, then completes the schedule: return stages,
// durations, away marks, end times and the contact table. Materials and mesh must be loaded
// beforehand. It overwrites the run mode and end condition, so those sections must be read
// earlier.
void ReadCyclicCasting(ConditionContext& ctx) {
    InputState& s = *ctx.state;
    CyclicCastingState& c = s.Cyclic;
    Work w;
    w.E = s.Materials.EntityCount;
    // The size E + 1 shows that no room has been added yet; a repeated call finds a larger table
    // and leaves it alone.
    if (s.Materials.EntryCount == w.E + 1) ReserveMedia(s.Materials);
    c.IntermediateFlag.assign(1, 0);
    c.IntermediatePresent = 0;
    ReadSetupSection(ctx, w);
    c.IntermediateFlag.assign(static_cast<std::size_t>(std::max(0, c.CycleCount)) + 1, 0);
    ApplyXml(ctx, w);
    // A cycle that opens with a wait has it moved into stage 1, leaving stage 2 without an event.
    // A wait of 8 s makes stage 1 last 8 s and puts the start of stage 2 at 8, from which stage 1
    // gets its duration again further down.
    if (c.Enabled == 1 && w.S >= 2 && c.EventKind[2] == 8) {
        c.EventKind[1] = 8;
        w.start[1] = w.start[2];
        w.duration[1] = w.duration[2];
        c.EventKind[2] = 0;
        w.start[2] = w.duration[1];
        w.duration[2] = 0.0f;
    }
    ReadIntermediateLists(ctx);
    if (c.Enabled > 0) {
        int closes = 0, closeStage = 0;
        for (int st = 1; st <= w.S; ++st)
            if (c.EventKind[st] == 6) {
                ++closes;
                closeStage = st;
            }
        // A single die close without a list brings back whatever was opened or removed, except
        // material 1. With several closes it would be unclear which one returns what, so nothing
        // is filled in.
        if (closes == 1 && w.list[closeStage].empty())
            for (int st = 1; st <= w.S; ++st)
                if (c.EventKind[st] == 2 || c.EventKind[st] == 3)
                    for (int e : w.list[st])
                        if (MaterialOf(s, e) != 1) w.list[closeStage].push_back(e);
        // Runs after the default list is in place, otherwise those entities would keep return
        // stage 0. If several closes name an entity, the last one counts.
        for (int st = 1; st <= w.S; ++st)
            if (c.EventKind[st] == 6)
                for (int e : w.list[st])
                    for (std::size_t r = 0; r < c.ResetEntity.size(); ++r)
                        if (c.ResetEntity[r] == e) c.ReturnStage[r] = st;

        const int S = w.S;
        w.duration[1] = S >= 2 ? w.start[2] : 0.0f;
        for (int st = 2; st <= S; ++st) {
            // An event without a duration lasts until the next one starts. The last stage has no
            // successor and keeps its own value.
            if (w.duration[st - 1] <= 1e-4f) w.duration[st - 1] = w.start[st] - w.start[st - 1];
            // The marks are carried over first and the close clears them afterwards; in the
            // opposite order a returned entity would be marked away again at once.
            for (int e = 1; e <= w.E; ++e) {
                if (w.away[st - 1][e] == 1) w.away[st][e] = 1;
                if (w.away[st - 1][e] == 2) w.away[st][e] = 2;
            }
            if (c.EventKind[st] == 6)
                for (int e : w.list[st])
                    w.away[st][e] = 0;
        }
        c.EventDuration = w.duration;
        const int C = c.CycleCount;
        // The end times run on through all cycles, with stage st of cycle cy at (cy - 1) * S + st.
        // For S = 6, stage 3 of cycle 2 is entry 9. Entry 0 is time zero.
        c.EventEnd.assign(static_cast<std::size_t>(C) * S + 1, 0.0f);
        for (int st = 1; st <= S; ++st)
            c.EventEnd[st] = w.duration[st] + c.EventEnd[st - 1];
        for (int cy = 2; cy <= C; ++cy)
            for (int st = 1; st <= S; ++st) {
                const std::size_t i = static_cast<std::size_t>(cy - 1) * S + st;
                c.EventEnd[i] = w.duration[st] + c.EventEnd[i - 1];
            }
        BuildContactTable(s, w);
        // The schedule takes over the run: the end is now a time, namely the end of the last stage
        // of the last cycle, whatever [RUN_MODE] and [END_CONDITION] asked for.
        s.Control.AnalysisRunMode = 5;
        s.End.EndType = 0;
        s.End.EndTime = C >= 1 ? c.EventEnd[static_cast<std::size_t>(C) * S] : 0.0f;
        s.End.SolidEndFraction = 1.0f;
        c.CycleEnd.assign(static_cast<std::size_t>(C) + 1, 0.0f);
    }
    // Written in both cases, so the module is also switched off when the XML cancels a schedule
    // from the set-up file.
    s.Modules.CyclicCastingOn = c.Enabled > 0 ? 1 : 0;

    InfoLog log = ctx.Log();
    EchoCyclicCasting(&log, s, w);
    LogPrintf(&log, "\n");
    EchoIntermediate(&log, "INTERMEDIATE_OUTPUT_FILLING", "Filling", c.IntermediateFilling, false);
    EchoIntermediate(&log, "INTERMEDIATE_OUTPUT_SOLID", "Solidification", c.IntermediateSolid, false);
    EchoIntermediate(&log, "INTERMEDIATE_OUTPUT_TIME", "Time", c.IntermediateTime, true);
}

}  // namespace tn::compute
