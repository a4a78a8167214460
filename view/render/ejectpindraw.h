// Eject pins in the result view: an arrow per pin whose apex sits on the pin's
// contact point and which points along the ejecting direction (head: a cone of radius s and
// height 4 s; shaft: a cylinder of radius 0.4 s and length 6 s behind it), the cylinder
// centre as a larger arrow.
//
// Colours: pins (255, 128, 255), selected pins (0, 255, 255), the centre (0, 255, 255); by
// safety factor the legend's colour, its below- and above-range colours outside its range.
#pragma once

class CEjectPinSet;
class GLUquadric;

namespace tn::view {

class CLegend;

// The column-major rotation whose z axis points from tip to toward; false when the two points
// (nearly) coincide.
bool BuildArrowFrame(const float tip[3], const float toward[3], float matrix[16]);
// One arrow with its apex at tip pointing towards `toward`; nothing when no frame is built.
void DrawEjectArrow(GLUquadric* quadric, const float tip[3], const float toward[3], float s);

// Every visible pin in the plain colours.
void DrawEjectPins(const CEjectPinSet& set, GLUquadric* quadric, float s);
// Every visible pin coloured by its safety factor on the legend.
void DrawEjectPinsBySafety(const CEjectPinSet& set, GLUquadric* quadric, float s, const CLegend& legend);
// The ejecting cylinder's centre.
void DrawEjectCenter(const CEjectPinSet& set, GLUquadric* quadric, float s);

} // namespace tn::view
