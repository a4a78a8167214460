/*
 * Turns an enable flag, a direction code, a vector and a magnitude into the gravity force, and
 * moves those values through the set-up file, the project record and the summary. Both set-up
 * writers go through force(), so text and binary get the same numbers, while save and load work on
 * the raw fields. The vector carries the actual direction; the code is a label beside it that
 * force() does not look at. ParseVector3 stands apart and touches no condition.
 */
#include "setup/model/vents/gravity.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// m/s^2 to cm/s^2; an unset value stays unset.
float ToCgsAcceleration(float v) {
    return v >= UNSET_VALUE ? v : v * 100.0f;
}

template <class Sink> void WriteGravity(const CGravityForce& g, Sink s) {
    const Float3 force = g.force();
    s.x(ToCgsAcceleration(force.x), "%e ");
    s.x(ToCgsAcceleration(force.y), "%e ");
    s.x(ToCgsAcceleration(force.z), "%e\n");
}

} // namespace

Float3 CGravityForce::force() const {
    if (enable == 0) return Float3();
    // A copy is needed because VecNormalize changes its argument. With vector (3, 4, 0) and
    // magnitude 10 it becomes (0.6, 0.8, 0), and the result is (6, 8, 0).
    Float3 v = vector;
    VecNormalize(v);
    return VecScaled(v, magnitude);
}

void CGravityForce::setDirection(int32_t code) {
    direction = code;
    static const Float3 kAxes[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Codes 6 and 7 leave the vector as it was; the range check also keeps kAxes from being
    // indexed outside 0..5.
    if (code >= MINUS_X && code <= PLUS_Z) vector = kAxes[code];
}

int32_t CGravityForce::DirectionOf(const Float3& v) {
    const int nonZero = (v.x != 0.0f) + (v.y != 0.0f) + (v.z != 0.0f);
    if (nonZero == 0) return NONE;
    // A vector off the axes is a general direction, whether two or three components are set:
    // calling it "none" would lose a valid direction in the dialog.
    if (nonZero > 1) return GENERAL;
    if (v.x != 0.0f) return v.x < 0.0f ? MINUS_X : PLUS_X;
    if (v.y != 0.0f) return v.y < 0.0f ? MINUS_Y : PLUS_Y;
    return v.z < 0.0f ? MINUS_Z : PLUS_Z;
}

const char* CGravityForce::DirectionName(int32_t code) {
    static const char* const kNames[6] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    return code >= 0 && code < 6 ? kNames[code] : "Unknown";
}

void CGravityForce::writeText(CSetupFile& f) const {
    f.text("%s\n", kSection);
    WriteGravity(*this, SetupTextSink{f});
}

void CGravityForce::writeBinary(CSetupFile& f) const {
    WriteGravity(*this, SetupBinarySink{f});
}

int CGravityForce::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.i32(direction);
    w.f32(magnitude);
    w.vec3(vector);
    return w.ok() ? 1 : 0;
}

long long CGravityForce::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    // Both layouts begin with enable, so it is read before the version is looked at. It waits in a
    // local, like the values after it, until the whole block has been read.
    const int32_t en = r.i32();
    if (version >= kFirstFullRecord) {
        const int32_t dir = r.i32();
        const float mag = r.f32();
        const Float3 vec = r.vec3();
        if (!r.ok()) return -1;
        enable = en;
        direction = dir;
        magnitude = mag;
        vector = vec;
        return r.bytes();
    }
    Float3 vec = r.vec3();
    if (!r.ok()) return -1;
    enable = en;
    // Length and direction have to be taken before VecNormalize overwrites vec. A stored (3, 0,
    // -4) gives magnitude 5, direction 6 and vector (0.6, 0, -0.8).
    magnitude = VecLength(vec);
    direction = DirectionOf(vec);
    vector = VecNormalize(vec);
    return r.bytes();
}

CTextXML* CGravityForce::addSummary(CElem* parent, float version) const {
    CTextXML* item = CTextXML::AddSection(parent, "Gravity Force");
    item->AddBoolItem("Enable", enable);
    if (version < kFirstFullRecord) {
        Float3 v = vector;
        VecScale(VecNormalize(v), magnitude);
        item->AddVectorItem("Gravity Force", v.x, v.y, v.z);
        return item;
    }
    item->AddTextItem(std::string("Direction : ") + DirectionName(direction));
    item->AddFloatItem("Magnitude", magnitude);
    item->AddVectorItem("Gravity Force Direction", vector.x, vector.y, vector.z);
    return item;
}

bool ParseVector3(std::string_view text, Float3& out) {
    float c[3];
    size_t pos = 0;
    auto blank = [&](size_t i) {
        return text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
    };
    for (int k = 0; k < 3; ++k) {
        while (pos < text.size() && blank(pos))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !blank(pos))
            ++pos;
        // An empty token means the text ran out before the third number. The numbers collect in c,
        // so `out` is untouched on this path.
        if (start == pos || !tn::ParseFloat(text.substr(start, pos - start), c[k])) return false;
    }
    while (pos < text.size() && blank(pos))
        ++pos;
    if (pos != text.size()) return false;
    out = Float3(c[0], c[1], c[2]);
    return true;
}
