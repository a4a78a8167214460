// CRotateForce (key "GRAVITY_TILTING"): a rotation of the mould about an axis. Gravity
// tilting uses one on its own; centrifugal casting owns a second one for its spin.
//
//   | member        | meaning                                              | default        |
//   | angleInput    | the editable angle or speed, constant or table       | constant 0,    |
//   |               |                                                      | quantity 21    |
//   | angleTable    | the table form of the input, as the solver gets it   | quantity 21    |
//   | enable        |                                                      | 0              |
//   | origin        | a point on the axis                                  | (0, 0, 0)      |
//   | axis          | rotation axis                                        | (0, 0, 0)      |
//   | startAngle    | degrees                                              | 0              |
//   | endAngle      | degrees                                              | 0              |
//   | dataType      | 0 "Constant", 1 "Data By Angle", 2 "Data By Time",   | 0              |
//   |               | 3 "Data By Filling Rate"                             |                |
//   | angleVelocity | the constant angular speed                           | 0              |
//   | reserved      | two values kept in the project record                | 0, 0           |
//
// Project record: 52 bytes, int32 enable, float32[3] origin, float32[3] axis, float32 start
// and end angle, int32 data type, float32 angle velocity, int32 reserved[2]; then, when the
// data type is not 0, the angle table's block (polydata.h). Loading turns the table (or, for
// data type 0, the angle velocity) back into the input.
//
// Set-up section after the "[GRAVITY_TILTING]" label the set-up writer writes:
//   0                                         disabled: nothing more
//   1 0.000000e+00 9.000000e+01 <origin x y z>
//   0 1 1e+10 <angle velocity> <axis x y z>   data type 0
//   <dep> <n> / n rows "x y ax ay az"         otherwise: the five-column table rows
// The binary form carries the same values as int32/float32. No value is converted.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/conditions/condition.h"
#include "setup/model/values/input.h"
#include "setup/model/values/polydata.h"

#include <cstdint>

class CElem;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CRotateForce : public CCondition {
public:
    static constexpr const char* kKey = "GRAVITY_TILTING";
    static constexpr const char* kSection = "[GRAVITY_TILTING]";
    static constexpr int kQuantity = 21; // rotation speed
    enum DataType { CONSTANT = 0, BY_ANGLE = 1, BY_TIME = 2, BY_FILLING_RATE = 3 };

    CRotateForce();
    CRotateForce(const CRotateForce&) = default;
    CRotateForce& operator=(const CRotateForce&) = default;
    ~CRotateForce() override;

    CInput angleInput;
    CPolyData angleTable;
    int32_t enable = 0;
    Float3 origin;
    Float3 axis;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    int32_t dataType = CONSTANT;
    float angleVelocity = 0.0f;
    int32_t reserved[2] = {0, 0};

    // After the input was set: converts it into the angle table and the angle velocity and
    // derives the data type (one point: 0; else time 2, filling ratio 3, angle 1; any other
    // dependency leaves the type as it was).
    void syncAngleTable();
    // "Constant", "Data By Angle", "Data By Time", "Data By Filling Rate"; "" otherwise.
    static const char* DataTypeName(int32_t type);

    // The rotation of the mould by `angle` degrees about the axis through the origin, in
    // OpenGL's storage order (what the view multiplies with to show the tilted model). A
    // zero axis gives the identity.
    TMatrix rotationMatrix(float angle) const;

    // The section body (both set the angle table's quantity to 21 first).
    void writeText(CSetupFile& f);
    void writeBinary(CSetupFile& f);

    // save returns 1, or 0 when the stream failed. load returns the bytes read, or -1 for a
    // short or damaged record (the condition is then unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Gravity Tilt Pour Casting" section and returns it.
    CTextXML* addSummary(CElem* parent) const;
};
