// CInput: the value-or-table input of gates, pouring basins, heat-transfer coefficients and
// the generic condition sections.
//
// An input with exactly one point is a constant: its y is the value and its x is 1e10. The
// set-up records treat every one-point input as a constant, whatever its dependency.
//
// | member          | meaning                                                  | default      |
// | cyclic          | 1: the owner repeats it over casting cycles              | 0            |
// | cyclicItemCount | owner's cyclic item count                                | 0            |
// | cyclicNumber    | owner's cyclic number                                    | 2            |
// | extraCode       | owner's code; saved, loaded and copied, not written      | 0            |
// | directionFlag   | 1: the plain set-up record starts with the direction     | 0            |
// | direction       | direction vector (written normalised)                    | (0, 0, 0)    |
// | dependency      | -1 constant, 0 time, 1 filling ratio, 2 solid fraction,  | -1           |
// |                 | 3 temperature, 4 angle, 5 cycle, 6 displacement          |              |
// | quantity        | quantity id (unit.h); -1 is written unconverted          | -1           |
// | points          | (x, y) pairs, x the dependency variable, y in SI         | (1e10, 0)    |
// | convert         | 1: set-up records convert to the solver's CGS units      | 1            |
//
// Project-file block (container stream, little-endian):
//   int32 dependency, int32 quantity, int32 n, n x (float32 x, float32 y),
//   from version 1.009: int32 extraCode,
//   from version 1.01:  int32 cyclic, int32 cyclicItemCount, int32 cyclicNumber.
// Plain set-up record, text (binary: the same values as int32/float32, no blanks):
//   [direction line "%e %e %e\n" when directionFlag is 1]
//   constant: "0 1 1e+10 <value>\n"
//   table:    "<dep> <n> <x> <y> <x> <y> ...\n" over the cycle-expanded points
// Values (y) are scaled by the SI-to-CGS factor unless unset (>= 1e10), a temperature or of
// quantity -1; x is scaled by 100 (m to cm) for dependency 6 unless unset; a convert flag of 0
// writes both as stored. A table left without points is written as the constant placeholder
// "0 1 1e+10 0" rather than a record of 0 points.
#pragma once

#include "common/math/vecmath.h"

#include <vector>

class CPolyData;
class CProperty;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CInput {
public:
    CInput() = default;
    // Copy construction copies every member; assignment (below) keeps the owner's flags.
    CInput(const CInput&) = default;
    // Copies points, dependency, quantity, direction and extra code; the direction flag, the
    // cyclic fields and the convert flag stay the owner's.
    CInput& operator=(const CInput& other);
    virtual ~CInput();

    int cyclic = 0;
    int cyclicItemCount = 0;
    int cyclicNumber = 2;
    int extraCode = 0;
    int directionFlag = 0;
    Float3 direction;
    int dependency = -1;
    int quantity = -1;
    std::vector<Float2> points{Float2(1e10f, 0.0f)};
    int convert = 1;

    bool isConstant() const { return points.size() == 1; }
    // The value of a constant (the y of the first point; 0 without points).
    float getConstant() const { return points.empty() ? 0.0f : points.front().y; }

    void setConstant(float value);
    void setTable(int dep, int qty, const std::vector<Float2>& pts);
    void clearPoints() { points.clear(); }
    void appendPoint(float x, float y) { points.emplace_back(x, y); }

    // The points repeated over `cycles` casting cycles of length `period`: a time table whose
    // points before the period (with a start at 0 and a hold to 0.999 * period) are laid
    // one after the other. Fewer than 2 cycles, a period <= 0, a dependency other than time,
    // or no point before the period give the points as they are.
    void expandCycles(std::vector<Float2>& out, int cycles, float period) const;

    // Plain set-up record.
    void writeText(CSetupFile& f, int cycles = 0, float period = 0.0f) const;
    void writeBinary(CSetupFile& f, int cycles = 0, float period = 0.0f) const;
    // Three-component record: the value laid on the axis of a direction code (0/1 x, 2/3 y,
    // 4/5 z; odd codes negate it, but an unset value >= 1e10 stays unset), the two other
    // components written as zero constants.
    void writeComponentsText(CSetupFile& f, int directionCode, int cycles = 0, float period = 0.0f) const;
    void writeComponentsBinary(CSetupFile& f, int directionCode, int cycles = 0, float period = 0.0f) const;

    // Project-file block. save returns 1, or 0 when the stream failed. load returns the bytes
    // read, or -1 for a short or damaged block; the input is then left unchanged.
    int save(ZIF_FILE* f, float version) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Input" element to a summary tree.
    void addSummary(CTextXML* parent, float version) const;

    // Conversions with the other value types (see property.h).
    void toPolyData(CPolyData& table, float& constant) const;
    void fromProperty(const CProperty& property);

    // The value written for a y (or a constant) and for an x of a table point.
    float convertedY(float y) const;
    float convertedX(float x) const;

private:
    template <class Sink> void writePlain(Sink& sink, int cycles, float period) const;
    template <class Sink> void writeComponents(Sink& sink, int directionCode, int cycles, float period) const;
};
