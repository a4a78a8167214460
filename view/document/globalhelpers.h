// Small helpers shared by the post-processor's views, dialogs and legend: number texts, the
// printf format of a value shown against a range, the signed angle of a mouse drag around a
// centre, a two-argument message box and the per-user data folder. The bordered cell arrays that go with them are the
// result layer's Alloc3DIntParallel / Free3DIntParallel (view/results/gridarrays.h).
#pragma once

#include <cstdint>
#include <string>

namespace tn::view {

// An integer window point.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// x with "%f", n with "%d" (C locale).
std::string FormatF(double x);
std::string FormatInt(int n);

// A printf format for one float shown against `range` (the legend's label interval). With
// s = trunc(log10 |value|) and t = trunc(log10 range): width |s - t| + 6 (s + 1 when t is 4),
// precision |4 - t| (both logs negative: at most max(|s|, |t|) + 1); `decimals` above 0
// replaces the precision. A zero value or a range not above 0 gives width 2, precision 4,
// which without decimals becomes the exponent format "%5.2e".
//   MakeValueFormat(1234.5, 2000, 0) == "%6.1f"; MakeValueFormat(0, 100, 0) == "%5.2e"
std::string MakeValueFormat(float value, float range, int decimals);

// Signed angle in degrees at `center` from p0 to p1: 0 when a point coincides with the centre
// or the turn exceeds 90 degrees (two mouse positions that far apart count as no turn);
// negative when the turn goes clockwise in window coordinates (y down).
float AngleAtCenter(CPoint p0, CPoint p1, CPoint center);

// `text` in a message box with an OK button (the title is not shown).
void ShowMessage(const std::string& title, const std::string& text);

// The post-processor's per-user folder, "$XDG_DATA_HOME/Tarnovalis/tnview/" (XDG_DATA_HOME
// unset or relative: the home folder's ".local/share"), made when missing; always ends with
// '/'. Empty when there is no home folder either. A folder that cannot be made is not
// reported: writers into it fail on their own.
std::string GetUserDataFolder();

} // namespace tn::view
