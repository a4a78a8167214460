// CGravityForce (key "GRAVITY_FORCE"): the body force on the melt, a direction and a
// magnitude.
//
//   | member    | meaning                                                 | default    |
//   | direction | 0 "-X", 1 "+X", 2 "-Y", 3 "+Y", 4 "-Z", 5 "+Z",         | 2          |
//   |           | 6 a general direction, 7 none                           |            |
//   | magnitude | m/s^2                                                   | 9.8        |
//   | vector    | direction vector (used normalised)                      | (0, -1, 0) |
//   | enable    | gravity on                                              | 0          |
//
// Set-up section, the label written by the condition itself:
//   [GRAVITY_FORCE](Gx,Gy,Gz)
//   0.000000e+00 -9.800000e+02 0.000000e+00
// the normalised vector times the magnitude in cm/s^2 (x 100; a value of 1e10 or more stays
// as it is), or three zeros while gravity is off. Binary: the three float32, no label.
//
// Project record, always written in the current layout:
//   from 1.009: int32 enable, int32 direction, float32 magnitude, float32[3] vector
//   before:     int32 enable, float32[3] normalised vector times the magnitude
// An old record gives the magnitude as the vector's length and the direction from its
// non-zero components: none 7, one the signed axis code 0..5, two or three 6.
//
// Summary "Gravity Force": Enable, "Direction : -Y", "Magnitude : 9.8" and the vector item
// "Gravity Force Direction".
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <string_view>

class CElem;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CGravityForce : public CCondition {
public:
    static constexpr const char* kKey = "GRAVITY_FORCE";
    static constexpr const char* kSection = "[GRAVITY_FORCE](Gx,Gy,Gz)";
    static constexpr float kFirstFullRecord = 1.009f;
    enum Direction { MINUS_X = 0, PLUS_X, MINUS_Y, PLUS_Y, MINUS_Z, PLUS_Z, GENERAL, NONE };

    CGravityForce() : CCondition(kKey) {}
    CGravityForce(const CGravityForce&) = default;
    CGravityForce& operator=(const CGravityForce&) = default;

    int32_t direction = MINUS_Y;
    float magnitude = 9.8f;
    Float3 vector{0.0f, -1.0f, 0.0f};
    int32_t enable = 0;

    // The force the solver gets, in the model's m/s^2: the normalised vector times the
    // magnitude; (0, 0, 0) while gravity is off or the vector is zero.
    Float3 force() const;
    // Sets the direction code; an axis code 0..5 also sets the vector to that axis.
    void setDirection(int32_t code);
    // The direction code of a vector as an old record gives it.
    static int32_t DirectionOf(const Float3& v);
    // "-X" ... "+Z"; "Unknown" for the other codes.
    static const char* DirectionName(int32_t code);

    // The label line and the three values (text); the three float32 (binary).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns the bytes read, or -1 for a
    // short block (the condition is then unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Gravity Force" section and returns it. Before 1.009 the section holds the
    // enable and the force vector of the old record ("Gravity Force").
    CTextXML* addSummary(CElem* parent, float version) const;
};

// Three blank-separated numbers ("%E %E %E", "%g %g %g"), all or nothing: false and `out`
// unchanged for fewer or more numbers or text that is not a number.
bool ParseVector3(std::string_view text, Float3& out);
