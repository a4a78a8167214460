// CPolyData: a labelled table of (x, y) float pairs over a dependency variable.
//
// Embedded in contacts, air gaps, heat-transfer coefficients, initial temperatures, plane
// boundaries and gravity tilting. x is the dependency variable, y the value in the model's
// SI units (unit.h).
//
// | member     | meaning                                      | default |
// | quantity   | quantity id (unit.h)                         | 25      |
// | dependency | -1 constant, 0 time, 1 filling ratio, 2 solid fraction, 3 temperature,
// |            | 4 angle, 5 cycle, 6 displacement             | -1      |
// | points     | the pairs; getCount() of them                | none    |
// | label      | display label                                | "None"  |
//
// Project-file block (little-endian, through the compressed container):
//   int32 dependency, int32 count, count x (float32 x, float32 y) when count > 0.
//   Quantity and label are not stored: the owner sets them.
// Set-up record (CGS with calories; y scaled by the quantity's SI-to-CGS factor unless it is
// a temperature or >= 1e10; x as stored):
//   text   "<dep> <count> <x> <y> <x> <y> ... \n"   ("%d %d " then "%e %e " per point)
//   binary int32 dep, int32 count, float32 x, float32 y per point
//   A table without points is written as the constant placeholder "0 1 1e+10 0.000000e+00".
#pragma once

#include "common/math/vecmath.h"

#include <string>
#include <vector>

class CElem;
class CInput;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CPolyData {
public:
    CPolyData() = default;
    CPolyData(const CPolyData&) = default;
    CPolyData& operator=(const CPolyData& other);
    virtual ~CPolyData();

    int quantity = 25;
    int dependency = -1;
    std::string label = "None";

    int getCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Float2>& getPoints() const { return points_; }
    std::string getLabel() const { return label; }

    // Replaces the points by `count` pairs of `source`; no source or a count of 0 or less
    // leaves the table empty.
    void setPoints(const Float2* source, int count);
    void setPoints(const std::vector<Float2>& source) {
        setPoints(source.data(), static_cast<int>(source.size()));
    }
    void clear() { points_.clear(); }

    // Project-file block. save returns 1, or 0 when the stream failed. load returns the
    // number of bytes read, or -1 for a short or damaged block (a negative count or more
    // points than the stream holds); the table is then left unchanged.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Set-up records (ok() of the file tells failure).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    // Five-column rows of gravity tilting: x, y (not converted), a, b, c per point. The text
    // form writes nothing for an empty table; the binary form always writes its two header
    // integers. Both return the number of rows written.
    int writeTextRows(CSetupFile& f, float a, float b, float c) const;
    int writeBinaryRows(CSetupFile& f, float a, float b, float c) const;

    // Appends the "Value Series" element to a summary tree.
    void addSummary(CTextXML* parent) const;

    // Fills `input` from this table; a table without points makes it the constant `constant`.
    void toInput(float constant, CInput& input) const;

private:
    std::vector<Float2> points_;
};

// Summary names of the dependency codes ("Time", ..., "Unknown").
const char* DependencySummaryName(int dependency);
