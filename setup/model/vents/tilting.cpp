/*
 * Carries a rotation between its editable input, the solver's table, the set-up section, the
 * project record, the summary and a view matrix. After the input is edited, syncAngleTable has to
 * run: the writers, save and the summary use the table, the data type and the constant speed, not
 * the input. Loading goes the other way and rebuilds the input from these. One template writes
 * both set-up forms and leaves text or binary to the sink, which keeps the order of values the
 * same in both.
 */
#include "setup/model/vents/tilting.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

void WriteRows(SetupTextSink& s, const CPolyData& table, const Float3& axis) {
    // The five-column writer leaves an empty table out of the text form; its header keeps
    // the text carrying the same values as the binary form.
    if (table.writeTextRows(s.f, axis.x, axis.y, axis.z) == 0) s.f.text("%d %d\n", table.dependency, 0);
}

void WriteRows(SetupBinarySink& s, const CPolyData& table, const Float3& axis) {
    table.writeBinaryRows(s.f, axis.x, axis.y, axis.z);
}

template <class Sink> void WriteTilting(const CRotateForce& r, Sink s) {
    // Written without a separator, because what follows depends on the value: a line end when
    // disabled, a space otherwise. The literals reach the text form only, so a disabled binary
    // record is just these four bytes.
    s.i(r.enable, "%d");
    if (r.enable == 0) {
        s.lit("\n");
        return;
    }
    s.lit(" ");
    s.x(r.startAngle, "%e ");
    s.x(r.endAngle, "%e ");
    s.x(r.origin.x, "%e ");
    s.x(r.origin.y, "%e ");
    s.x(r.origin.z, "%e\n");
    // Everything but CONSTANT goes out as a table, an unknown type included.
    if (r.dataType != CRotateForce::CONSTANT) {
        WriteRows(s, r.angleTable, r.axis);
        return;
    }
    // The constant speed takes the shape of a table: dependency 0, one row, x = 1e10, then the
    // speed and the axis in the order of the five-column rows.
    s.i(0, "%d ");
    s.i(1, "%d ");
    s.x(1e10f, "%.0e ");
    s.x(r.angleVelocity, "%e ");
    s.x(r.axis.x, "%e ");
    s.x(r.axis.y, "%e ");
    s.x(r.axis.z, "%e\n");
}

// Elements 12 to 14 hold the translation in OpenGL's column-major order; the rest stays the
// identity that TMatrix starts with.
TMatrix Translation(const Float3& t) {
    TMatrix m;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

} // namespace

CRotateForce::CRotateForce() : CCondition(kKey) {
    angleInput.quantity = kQuantity;
    angleInput.setConstant(0.0f);
    angleTable.quantity = kQuantity;
}

CRotateForce::~CRotateForce() = default;

void CRotateForce::syncAngleTable() {
    angleInput.toPolyData(angleTable, angleVelocity);
    // Set again after the conversion, which fills the table from the input, so the table has this
    // quantity whatever the input carried.
    angleTable.quantity = kQuantity;
    // Tested before the dependency: a single point is a constant even if its dependency is 4. An
    // input without points goes on to the switch.
    if (angleInput.points.size() == 1) {
        dataType = CONSTANT;
        return;
    }
    // The dependency codes are not the data type numbers: 0 becomes 2, 1 becomes 3 and 4 becomes
    // 1.
    switch (angleInput.dependency) {
    case 0:
        dataType = BY_TIME;
        break;
    case 1:
        dataType = BY_FILLING_RATE;
        break;
    case 4:
        dataType = BY_ANGLE;
        break;
    default:
        break; // the type stays what it was
    }
}

const char* CRotateForce::DataTypeName(int32_t type) {
    static const char* const kNames[4] = {"Constant", "Data By Angle", "Data By Time",
                                          "Data By Filling Rate"};
    return type >= 0 && type < 4 ? kNames[type] : "";
}

TMatrix CRotateForce::rotationMatrix(float angle) const {
    Float3 a = axis;
    // A zero axis gives no direction to turn about.
    if (VecLength(a) == 0.0f) return TMatrix();
    // MatMultiply applies its left matrix first. With the origin (1, 2, 3), the z axis and 90
    // degrees, the point (2, 2, 5) goes to (1, 0, 2), then (0, 1, 2), then (1, 3, 5).
    const TMatrix toAxis = Translation(Float3(-origin.x, -origin.y, -origin.z));
    const TMatrix rotate = MakeRotationMatrix(angle, a);
    // Move the axis to the origin, rotate, move back.
    return MatMultiply(MatMultiply(toAxis, rotate), Translation(origin));
}

void CRotateForce::writeText(CSetupFile& f) {
    angleTable.quantity = kQuantity;
    WriteTilting(*this, SetupTextSink{f});
}

void CRotateForce::writeBinary(CSetupFile& f) {
    angleTable.quantity = kQuantity;
    WriteTilting(*this, SetupBinarySink{f});
}

// The order and widths here must match load. The input is not stored, so an edit that was not
// synced is lost.
int CRotateForce::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.vec3(origin);
    w.vec3(axis);
    w.f32(startAngle);
    w.f32(endAngle);
    w.i32(dataType);
    w.f32(angleVelocity);
    w.i32(reserved[0]);
    w.i32(reserved[1]);
    if (w.ok() && dataType != CONSTANT && angleTable.save(f) != 1) return 0;
    return w.ok() ? 1 : 0;
}

long long CRotateForce::load(ZIF_FILE* f, float /*version*/) {
    BlockReader r(f);
    const int32_t en = r.i32();
    const Float3 org = r.vec3();
    const Float3 ax = r.vec3();
    const float start = r.f32();
    const float end = r.f32();
    const int32_t type = r.i32();
    const float velocity = r.f32();
    const int32_t res0 = r.i32();
    const int32_t res1 = r.i32();
    if (!r.ok()) return -1;
    // Loaded into a copy, so that a table that breaks off half-way leaves the member as it was.
    CPolyData table = angleTable;
    if (type != CONSTANT) r.account(table.load(f));
    if (!r.ok()) return -1;

    // Members change only from here on, after all reads have succeeded; this is what keeps a
    // failed load without effect.
    enable = en;
    origin = org;
    axis = ax;
    startAngle = start;
    endAngle = end;
    dataType = type;
    angleVelocity = velocity;
    reserved[0] = res0;
    reserved[1] = res1;
    if (type != CONSTANT) {
        angleTable = table;
    } else {
        angleTable.clear(); // a constant record carries no table
    }
    angleTable.quantity = kQuantity;
    // Needs the table and the speed in their new state, so it comes after both were assigned.
    angleTable.toInput(angleVelocity, angleInput);
    angleInput.quantity = kQuantity;
    return r.bytes();
}

CTextXML* CRotateForce::addSummary(CElem* parent) const {
    CTextXML* item = CTextXML::AddSection(parent, "Gravity Tilt Pour Casting");
    item->AddTextItem(tn::FormatC("%s : %s", "Enable", enable == 1 ? "TRUE" : "FALSE"));
    item->AddVectorItem("Origin", origin.x, origin.y, origin.z);
    item->AddVectorItem("Rotation Vector", axis.x, axis.y, axis.z);
    item->AddFloatItem("Start Angle", startAngle);
    item->AddFloatItem("End Angle", endAngle);
    item->AddFloatItem("Angle Velocity", angleVelocity);
    item->AddTextItem(tn::FormatC("%s : %s", "Data Type", DataTypeName(dataType)));
    if (dataType != CONSTANT) angleTable.addSummary(item);
    return item;
}
