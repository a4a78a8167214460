// Values of the XML companion: typed attribute readers, property elements (a constant or a
// table of points), dependency names and the conversion of SI values to the solver's units.
//
// A property element as the pre-processor writes it:
//   <PROPERTY NAME="DENSITY" DEPENDENCY="TEMPERATURE"><TABLE>|T|V|
//   20 7800
//   700 7600
//   </TABLE></PROPERTY>
//   <CHL_PROPERTY NAME="HTC" CONST="1" VALUE="2000"/>
//
// | DEPENDENCY     | code | | quantity id | conversion         |
// |----------------|------| |-------------|--------------------|
// | TIME           | 0    | | 0 density   | ÷ 1000             |
// | FILLING        | 1    | | 1 sp. heat  | ÷ 4187             |
// | SOLIDIFICATION | 2    | | 2 conduct.  | ÷ 418.7            |
// | TEMPERATURE    | 3    | | 5 latent    | ÷ 4187             |
// | ANGLE          | 4    | | 6 viscosity | × 10               |
// | CYCLE          | 5    | | 10 s. tens. | × 1000             |
// | DISPLACEMENT   | 6    | | 11 HTC      | ÷ 41870            |
// | SENSOR         | 7    | | 12 flux     | ÷ 41870            |
// | other / none   | −1   | | 13 height × 100, 18 pressure × 10, 32 × 10000, others unchanged |
//
// Failure contract: a missing attribute is never an error (the reader returns false and the
// caller keeps its default); a value that does not convert throws InputError naming the
// element and the attribute.
#pragma once

#include "compute/input/propertytable.h"

#include <string>
#include <string_view>

class CElem;

namespace tn::compute {

class InfoLog;

bool GetIntAttribute(const CElem* elem, const char* name, int32_t* out);
bool GetFloatAttribute(const CElem* elem, const char* name, float* out);
bool GetBoolAttribute(const CElem* elem, const char* name, bool* out);
// An on/off switch written as 0 or 1 (a module's ENABLE and its options). Any other number
// throws InputError: the readers of a module and the steps that run it would otherwise each
// take their own view of "2" (one of them as on, another as off).
bool GetFlagAttribute(const CElem* elem, const char* name, int32_t* out);
// The value as a float, 0 when missing.
float GetFloatValue(const CElem* elem, const char* name);
// The value as text, empty when missing.
std::string GetTextAttribute(const CElem* elem, const char* name);
// Three floats parsed from the attribute's text ("%f%f%f"); false when missing.
bool GetVectorAttribute(const CElem* elem, const char* name, float out[3]);

int DependencyCode(std::string_view text);
float ConvertToSolverUnits(int quantity, float value);
// Reads a property element into `table` (guards with the low bound −273); see above.
void ReadXmlPropertyTable(const CElem* elem, PropertyTable& table);
// The two echo lines of a table, abscissae × 100 for dependencies 1 and 2.
void EchoStageTable(InfoLog* log, const PropertyTable& table);

}  // namespace tn::compute
