// State of a 3-D view's measuring commands: the picked points of the current mode, the
// distance, angle and circle radius they give, their drawing in the scene and the result
// text the view shows in its upper-left text block.
//
//   mode  meaning                         points kept
//   0     measuring off                   0
//   1     vertex coordinate               1
//   2     distance between two vertices   2
//   3     angle at the middle of three    3
//   4     radius of the circle through 3  3
//   5     translation vector              2
//   6     rotation centre                 1
//   7     free rotation centre            1
//   8     centre of a segment             2
// A pick beyond the mode's count starts a new selection with the new point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picked point: position and a word the caller fills (the tool only carries it).
struct MeasurePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t tag = 0;
};
static_assert(sizeof(MeasurePoint) == 16);

class CMeasure {
public:
    CMeasure() = default;
    virtual ~CMeasure() = default;

    // Sets the mode and empties the selection (also for the current mode); mode 0 also
    // clears the view's second state word.
    void SetMode(int mode);
    int GetMode() const { return mode; }

    // Adds a pick as the mode needs it (see the table above). Returns the number of points
    // now held; -1 in mode 0, where nothing is kept. Modes outside 0 to 8 keep nothing.
    int addPoint(const MeasurePoint& p);
    const std::vector<MeasurePoint>& GetPoints() const { return points; }

    // |B - A| with exactly two points, else 0.
    float getDistance() const;
    // Angle in degrees at the middle of exactly three points (A, centre, B), else 0. A leg
    // of length 0 gives 0, never NaN.
    float getAngle() const;
    // Radius of the circle through exactly three points, else 0; 0 for points on one line
    // (or two coinciding), never NaN.
    float getCircumradius() const;

    // The result text of the mode, empty when the mode is 0 or the points are not the
    // number the mode names. Numbers with "%g" in the C locale.
    std::string FormatResult() const;

    // Draws the picked points and the measurement into the current OpenGL context with line
    // width 2; leaves the context's state as it found it.
    void draw() const;

    // Two words the owning view keeps here; both 0 at construction.
    int32_t viewState1 = 0;
    int32_t viewState2 = 0;

private:
    std::vector<MeasurePoint> points;
    int mode = 0;
};
