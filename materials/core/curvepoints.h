// The points of one stored curve as the graph dialog edits them: a material property curve
// (TB_DAT) or a heat-transfer curve (TB_HDAT), in the units shown.
//
//   kind  owner    property  read  insert  change  delete one  delete all
//   1     MAT_ID   PRP_ID    28    57      58      55          56
//   0     HTC_ID   HPRP_ID   24    60      62      63          61
//
// x is a temperature (quantity 27), y a value of the curve's quantity (`quantity`; -1: shown
// as stored). Every change is written at once on the connection (inside the caller's
// transaction); a new point's key comes from its insert.
#pragma once

#include <string>
#include <vector>

class CArchiveConnection;

namespace tnmat {

enum CurveKind : int { kHtcCurve = 0, kMaterialCurve = 1 };

// One point as the dialog holds it: its stored key (0: not stored) and x, y as shown.
struct tagGRPITEM {
    int id = 0;
    float x = 0;
    float y = 0;
};

class CCurvePoints {
public:
    CCurvePoints(CArchiveConnection* connection, int kind, int owner, int property, int quantity);

    // The stored points in ascending x, converted to the current unit system; false (and
    // `out` empty) when they cannot be read.
    bool Load(std::vector<tagGRPITEM>& out) const;
    // Stores the shown point (x, y): changes the stored point when `item` has a key, else
    // inserts one and gives `item` its key. `item` takes the shown values. False when the
    // statement failed (`item` then keeps its key and values).
    bool Store(tagGRPITEM& item, float x, float y) const;
    // Deletes the stored point of `item` (nothing stored: true).
    bool Delete(const tagGRPITEM& item) const;
    // Replaces the whole curve by one point (0, value), `value` as shown.
    bool ReplaceByConstant(float value) const;
    // Why the shown point (x, y) may not be stored ("" when it may): a temperature at or below
    // absolute zero, a value that is not a number, or one no material has (a density,
    // conductivity, heat capacity, viscosity, surface tension or permeability that is not
    // positive, a latent heat or heat-transfer coefficient below 0, a solid fraction outside 0
    // to 1). The solver and tnsetup refuse such a material; a curve is refused where it is typed.
    std::string Refusal(float x, float y) const;

    float ToStoredX(float x) const;
    float ToStoredY(float y) const;
    float ToShownX(float x) const;
    float ToShownY(float y) const;

private:
    CArchiveConnection* connection_;
    int kind_, owner_, property_, quantity_;
};

} // namespace tnmat
