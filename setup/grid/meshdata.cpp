/*
 * Holds the mesh settings and keeps their boxes in step: the entity box plus the walls of a mould
 * record gives a mould box, and applying that record reshapes the mesh domain. Live and preview
 * records run through the same box calculation, so a dialog can show a change before applying it.
 * The mould and domain setters share a mode: 0 copies live to preview, 1 sets only the preview, 2
 * sets both. The domain's eight corner points are derived data, rebuilt after the domain box
 * changes by an apply or a load. The rest turns the live state into a fixed-size record or a text
 * summary.
 */
#include "setup/grid/meshdata.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

CMeshData::CMeshData() = default;
CMeshData::~CMeshData() = default;

void CMeshData::setModelBox(const Float3& min, const Float3& max) {
    modelMin = min;
    modelMax = max;
    // Once a mould has been applied, a new entity box alone moves neither mould box. They stay as
    // they were until a record is previewed or applied again, which lets the domain be compared
    // with the entities in the meantime.
    if (moldDefined != 0) return;
    computeMoldBox();
    computeAppliedMoldBox();
}

bool CMeshData::hasModel() const {
    // The comparison allows equality, so a flat or single-point box still counts as a model; one
    // inverted axis is enough to fail.
    return modelMin.x <= modelMax.x && modelMin.y <= modelMax.y && modelMin.z <= modelMax.z;
}

void CMeshData::computeBox(const MouldRecord& r, Float3& mn, Float3& mx) const {
    if (!hasModel()) {
        mn = Float3();
        mx = Float3();
        return;
    }
    // A gate face gets no wall, whatever thickness the record holds for it. With walls of 30 and a
    // gate on face 5, entities reaching z = 100 give a box that also ends at 100, while the bottom
    // still moves down by 30. Shell thickness plays no part here.
    auto wall = [&r](int f) { return r.gateFace[f] != 0 ? 0.0f : r.wallThickness[f]; };
    mn = Float3(modelMin.x - wall(0), modelMin.y - wall(2), modelMin.z - wall(4));
    mx = Float3(modelMax.x + wall(1), modelMax.y + wall(3), modelMax.z + wall(5));
}

void CMeshData::computeMoldBox() {
    computeBox(liveMould, moldMin, moldMax);
}

void CMeshData::computeAppliedMoldBox() {
    computeBox(previewMould, appliedMin, appliedMax);
}

void CMeshData::setMouldRecord(MouldRecord& rec, int mode) {
    // This runs before the mode is looked at and writes through the reference, so the caller's
    // record is changed even in mode 0, where its contents are otherwise ignored.
    if (rec.domainType == 0 || rec.mouldType == 2) {
        for (int f = 0; f < 6; ++f) {
            rec.wallThickness[f] = 0.0f;
            rec.gateFace[f] = 0;
        }
        rec.shellThickness = 0.0f;
    }
    switch (mode) {
    case 0:
        // The preview box is derived from the preview record, so it has to be recomputed after
        // every copy into that record.
        previewMould = liveMould;
        computeAppliedMoldBox();
        break;
    case 1:
        previewMould = rec;
        computeAppliedMoldBox();
        break;
    case 2: {
        // The old flag and mould box are saved first because computeMoldBox overwrites the box.
        // recomputeDomain needs both boxes: the old one to tell which domain faces lay on it, the
        // new one to place them.
        const int32_t was = moldDefined;
        const Float3 oldMin = moldMin, oldMax = moldMax;
        previewMould = rec;
        liveMould = rec;
        computeMoldBox();
        computeAppliedMoldBox();
        recomputeDomain(was, oldMin, oldMax);
        moldDefined = 1;
        break;
    }
    default:
        break;
    }
}

void CMeshData::recomputeDomain(int32_t wasDefined, const Float3& oldMouldMin, const Float3& oldMouldMax) {
    float mn[3] = {moldMin.x, moldMin.y, moldMin.z}, mx[3] = {moldMax.x, moldMax.y, moldMax.z};
    // On the first apply there is no earlier domain to preserve, so it becomes the whole mould
    // box, with fractions 0 and 1 on each axis.
    if (wasDefined == 0) {
        domainMin = moldMin;
        domainMax = moldMax;
        for (int a = 0; a < 3; ++a) {
            liveDomain.plane[2 * a] = mn[a];
            liveDomain.plane[2 * a + 1] = mx[a];
            liveDomain.fraction[2 * a] = 0.0f;
            liveDomain.fraction[2 * a + 1] = 1.0f;
        }
        previewDomainMin = moldMin;
        previewDomainMax = moldMax;
    } else {
        // A face that lay on the old mould box follows the new one (new entities, other walls:
        // clipping alone would keep a face of the old model and cut the new one off); a face the
        // user cut inside the old box stays where it was, clipped into the new box.
        const float omn[3] = {oldMouldMin.x, oldMouldMin.y, oldMouldMin.z};
        const float omx[3] = {oldMouldMax.x, oldMouldMax.y, oldMouldMax.z};
        float dmn[3] = {domainMin.x, domainMin.y, domainMin.z}, dmx[3] = {domainMax.x, domainMax.y, domainMax.z};
        for (int a = 0; a < 3; ++a) {
            // The tolerance grows with the old box, with a floor of 1e-4, so rounding does not
            // turn a face on the box into a cut. An old extent of 30 gives 0.003.
            const float tol = 1e-4f * std::max(1.0f, std::fabs(omx[a] - omn[a]));
            // Example on one axis: old box -10..20, domain -10..15, new box -5..15. The minimum
            // lay on the old box and moves to -5; the maximum was a cut and becomes min(15, 15) =
            // 15.
            dmn[a] = dmn[a] <= omn[a] + tol ? mn[a] : std::max(dmn[a], mn[a]);
            dmx[a] = dmx[a] >= omx[a] - tol ? mx[a] : std::min(dmx[a], mx[a]);
            if (dmn[a] > dmx[a]) dmn[a] = mn[a], dmx[a] = mx[a]; // a cut outside the new box: the whole box
            liveDomain.plane[2 * a] = dmn[a];
            liveDomain.plane[2 * a + 1] = dmx[a];
            const float ext = mx[a] - mn[a];
            // Fractions give the position of each face within the new mould box, with 0 and 1 as
            // fallback when the box has no extent. A cut at 12 in a box of -20..30 gives 1 - 18/50
            // = 0.64.
            float lo = ext != 0.0f ? (dmn[a] - mn[a]) / ext : 0.0f;
            float hi = ext != 0.0f ? 1.0f - (mx[a] - dmx[a]) / ext : 1.0f;
            // Rounding residue is snapped away so that a face on the box gets exactly 0 or 1.
            if (std::fabs(lo) < 1e-5f) lo = 0.0f;
            if (std::fabs(hi - 1.0f) < 1e-5f) hi = 1.0f;
            liveDomain.fraction[2 * a] = lo;
            liveDomain.fraction[2 * a + 1] = hi;
        }
        domainMin = Float3(dmn[0], dmn[1], dmn[2]);
        domainMax = Float3(dmx[0], dmx[1], dmx[2]);
        previewDomainMin = domainMin;
        previewDomainMax = domainMax;
    }
    // Must come after the domain box is stored, since the corners are read from it.
    rebuildCorners();
    // An apply also replaces any domain preview still pending, including its planeSet flags.
    previewDomain = liveDomain;
}

int CMeshData::facesCuttingModel() const {
    if (!hasModel()) return 0;
    const float dmn[3] = {domainMin.x, domainMin.y, domainMin.z},
                dmx[3] = {domainMax.x, domainMax.y, domainMax.z};
    const float emn[3] = {modelMin.x, modelMin.y, modelMin.z}, emx[3] = {modelMax.x, modelMax.y, modelMax.z};
    int bits = 0;
    for (int a = 0; a < 3; ++a) {
        // hasModel has ruled out negative extents, so the tolerance is at least 1e-4. With
        // entities up to z = 120 and a domain top at 100, 100 is below 119.988 and bit 5 is set,
        // giving 32.
        const float tol = 1e-4f * std::max(1.0f, emx[a] - emn[a]);
        if (dmn[a] > emn[a] + tol) bits |= 1 << (2 * a);
        if (dmx[a] < emx[a] - tol) bits |= 1 << (2 * a + 1);
    }
    return bits;
}

void CMeshData::setDomainRecord(const DomainPlaneRecord& rec, int mode) {
    switch (mode) {
    case 0:
        previewDomain = liveDomain;
        break;
    case 1:
        previewDomain = rec;
        break;
    case 2:
        previewDomain = rec;
        liveDomain = rec;
        // Even plane indices are the minimum sides and odd ones the maximum sides, in the order X,
        // Y, Z. The fractions are taken from the record as given, not recalculated from the
        // planes.
        domainMin = Float3(rec.plane[0], rec.plane[2], rec.plane[4]);
        domainMax = Float3(rec.plane[1], rec.plane[3], rec.plane[5]);
        rebuildCorners();
        break;
    default:
        return;
    }
    // Shared by all three valid modes: the preview box is read back from whichever record the
    // switch put in the preview. An unknown mode returns earlier and changes nothing.
    previewDomainMin = Float3(previewDomain.plane[0], previewDomain.plane[2], previewDomain.plane[4]);
    previewDomainMax = Float3(previewDomain.plane[1], previewDomain.plane[3], previewDomain.plane[5]);
}

int CMeshData::checkMouldRecord(const MouldRecord& rec) const {
    // Works on a copy with the same clearing of walls and gates as setMouldRecord, so the answer
    // fits the box an apply would produce, yet the caller's record stays as it was.
    MouldRecord r = rec;
    if (r.domainType == 0 || r.mouldType == 2) {
        for (int f = 0; f < 6; ++f) {
            r.wallThickness[f] = 0.0f;
            r.gateFace[f] = 0;
        }
    }
    Float3 mn, mx;
    computeBox(r, mn, mx);
    const bool equal = mn.x == domainMin.x && mn.y == domainMin.y && mn.z == domainMin.z && mx.x == domainMax.x &&
                       mx.y == domainMax.y && mx.z == domainMax.z;
    // Every side must be strictly outside. A box that touches the domain on one side and exceeds
    // it on the other five returns 1. These comparisons use no tolerance.
    const bool encloses = mn.x < domainMin.x && mn.y < domainMin.y && mn.z < domainMin.z && mx.x > domainMax.x &&
                          mx.y > domainMax.y && mx.z > domainMax.z;
    return (equal || encloses) ? 0 : 1;
}

void CMeshData::rebuildCorners() {
    // Clearing first keeps the count at eight however often this is called.
    corners.clear();
    const Float3& a = domainMin;
    const Float3& b = domainMax;
    // Corners 0 to 3 go round the minimum-Z face and 4 to 7 repeat that order at maximum Z, so
    // corner 0 is the domain minimum and corner 6 the maximum.
    const float pts[8][3] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                             {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    for (int i = 0; i < 8; ++i)
        corners.push_back({pts[i][0], pts[i][1], pts[i][2], i});
}

namespace {
// The pointer is passed by reference and moves on 12 bytes per call, so the sequence of calls
// fixes the layout.
void putVec(uint8_t*& p, const Float3& v) {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(p, f, 12);
    p += 12;
}
Float3 getVec(const uint8_t*& p) {
    float f[3];
    std::memcpy(f, p, 12);
    p += 12;
    return Float3(f[0], f[1], f[2]);
}
} // namespace

void CMeshData::toBytes(uint8_t out[kMeshDataRecordSize]) const {
    uint8_t* p = out;
    std::memcpy(p, &moldDefined, 4);
    std::memcpy(p + 4, &displayFlags, 4);
    // The structs are copied whole, which relies on their packing and the size assertions in the
    // header; a new member would shift everything after it.
    std::memcpy(p + 8, &liveDomain, 72);
    std::memcpy(p + 80, &liveMould, 320);
    std::memcpy(p + 400, &sizes, 36);
    // 4 + 4 + 72 + 320 + 36 = 436, and six vectors of 12 bytes bring the total to 508. Each pair
    // is written maximum first.
    p += 436;
    putVec(p, domainMax);
    putVec(p, domainMin);
    putVec(p, modelMax);
    putVec(p, modelMin);
    putVec(p, moldMax);
    putVec(p, moldMin);
}

// Reads must follow the order of toBytes exactly. The corners are not part of the record, so load
// rebuilds them afterwards.
void CMeshData::fromBytes(const uint8_t in[kMeshDataRecordSize]) {
    const uint8_t* p = in;
    std::memcpy(&moldDefined, p, 4);
    std::memcpy(&displayFlags, p + 4, 4);
    std::memcpy(&liveDomain, p + 8, 72);
    std::memcpy(&liveMould, p + 80, 320);
    std::memcpy(&sizes, p + 400, 36);
    p += 436;
    domainMax = getVec(p);
    domainMin = getVec(p);
    modelMax = getVec(p);
    modelMin = getVec(p);
    moldMax = getVec(p);
    moldMin = getVec(p);
}

int CMeshData::save(ZIF_FILE* f) const {
    uint8_t b[kMeshDataRecordSize];
    toBytes(b);
    return ZifWrite(b, 1, sizeof(b), f) == sizeof(b) ? 1 : 0;
}

long long CMeshData::load(ZIF_FILE* f) {
    // Reading into a local buffer means a short read is noticed before any member is overwritten.
    uint8_t b[kMeshDataRecordSize];
    if (ZifRead(b, 1, sizeof(b), f) != sizeof(b)) return -1;
    fromBytes(b);
    rebuildCorners();
    return kMeshDataRecordSize;
}

void CMeshData::writeSummary(CElem* parent) const {
    CTextXML* s = CTextXML::AddSection(parent, "MeshData");
    auto line = [s](const char* label, const std::string& v) { s->AddTextItem(std::string(label) + " : " + v); };
    auto flag = [](int32_t v) { return std::string(v == 1 ? "TRUE" : "FALSE"); };
    line("Mold Defined", flag(moldDefined));
    // The summary lists Forward before Backward, as the readers of old summaries expect.
    const char* planeNames[6] = {"Domain West", "Domain Plane East", "Domain Plane South", "Domain Plane North",
                                 "Domain Plane Forward", "Domain Plane Backward"};
    // Maps each summary row to its face index: row 4 (Forward) reads face 5 and row 5 (Backward)
    // reads face 4. The flags and coordinates below both use it, so they stay paired with their
    // names.
    const int planeOrder[6] = {0, 1, 2, 3, 5, 4};
    // A face counts as a plane where the box is cut: a set plane, a gate face (the mould open
    // at the casting) or a domain face inside the mould box.
    const float dmn[3] = {domainMin.x, domainMin.y, domainMin.z},
                dmx[3] = {domainMax.x, domainMax.y, domainMax.z};
    const float mmn[3] = {moldMin.x, moldMin.y, moldMin.z}, mmx[3] = {moldMax.x, moldMax.y, moldMax.z};
    auto cut = [&](int f) {
        const int a = f / 2;
        const float tol = 1e-4f * std::max(1.0f, mmx[a] - mmn[a]);
        // The box comparison waits for an applied mould, because before that the mould box follows
        // the entities while the domain does not. Even faces are compared at the minimum side, odd
        // ones at the maximum.
        const bool inside = moldDefined == 1 && (f % 2 == 0 ? dmn[a] > mmn[a] + tol : dmx[a] < mmx[a] - tol);
        return liveDomain.planeSet[f] == 1 || (liveMould.domainType != 0 && liveMould.gateFace[f] != 0) ||
                       inside
                   ? 1
                   : 0;
    };
    for (int i = 0; i < 6; ++i)
        line(planeNames[i], flag(cut(planeOrder[i])));
    const char* coordNames[6] = {"Domain West coordinate",  "Domain East coordinate",    "Domain South coordinate",
                                 "Domain North coordinate", "Domain Forward coordinate", "Domain Backward coordinate"};
    for (int i = 0; i < 6; ++i)
        s->AddFloatItem(coordNames[i], liveDomain.plane[planeOrder[i]]);
    line("Domain Type", liveMould.domainType == 0 ? "Casting Only" : "Cast + Mold");
    const char* mt[3] = {"Box", "Shell", "Mold Entity"};
    // The range check keeps an unexpected value from indexing outside the three names.
    line("Mould Type", liveMould.mouldType >= 0 && liveMould.mouldType < 3 ? mt[liveMould.mouldType] : "Unknown");
    const char* walls[6] = {"Wall Thickness -X", "Wall Thickness +X", "Wall Thickness -Y",
                            "Wall Thickness +Y", "Wall Thickness -Z", "Wall Thickness +Z"};
    for (int i = 0; i < 6; ++i)
        s->AddFloatItem(walls[i], liveMould.wallThickness[i]);
    s->AddFloatItem("Shell Thickness", liveMould.shellThickness);
    static const char* const kGateFaces[6] = {"West(-x)",  "East(+x)",     "South(-y)",
                                              "North(+y)", "Backward(-z)", "Forward(+z)"};
    std::string gates;
    // Names are in face order here, not summary order. Gates on faces 0 and 5 give "West(-x),
    // Forward(+z)"; without gates the value is empty.
    for (int f = 0; f < 6; ++f)
        if (liveMould.gateFace[f] != 0) gates += (gates.empty() ? "" : ", ") + std::string(kGateFaces[f]);
    line("Gate Installed Plane", gates);
    s->AddIntItem("Total Mesh", sizes.totalCells);
    s->AddIntItem("Number of X Axis", sizes.counts[0]);
    s->AddIntItem("Number of Y Axis", sizes.counts[1]);
    s->AddIntItem("Number of Z Axis", sizes.counts[2]);
    s->AddFloatItem("Mesh size of X Axis", sizes.uniformSize[0]);
    s->AddFloatItem("Mesh size of Y Axis", sizes.uniformSize[1]);
    s->AddFloatItem("Mesh size of Z Axis", sizes.uniformSize[2]);
    s->AddVectorItem("Domain Max", domainMax.x, domainMax.y, domainMax.z);
    s->AddVectorItem("Domain Min", domainMin.x, domainMin.y, domainMin.z);
    s->AddVectorItem("Mold Max", moldMax.x, moldMax.y, moldMax.z);
    s->AddVectorItem("Mold Min", moldMin.x, moldMin.y, moldMin.z);
    s->AddVectorItem("Entity Max", modelMax.x, modelMax.y, modelMax.z);
    s->AddVectorItem("Entity Min", modelMin.x, modelMin.y, modelMin.z);
}
