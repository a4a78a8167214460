// Default heat-transfer coefficients of new contacts, by casting process and by the entity
// types of the two sides. The application reads them once at start-up from "default_htc.xml"
// in the program's folder into process-wide tables; contacts look values up with GetTaskHtc.
// Coefficients are in W/(m^2 K).
//
//   <TARNOVALIS>
//       <DEFAULT_HTC>
//           <TASK_HTC CASTING_TYPE="SAND">
//               <HTC_PAIR TYPE1="CST" TYPE2="MLD" VALUE="500"/>
//               <HTC_PAIR TYPE1="ALL" TYPE2="AIR" VALUE="10"/>
//           </TASK_HTC>
//           <TASK_HTC CASTING_TYPE="PRESSURIZED"> ... </TASK_HTC>
//       </DEFAULT_HTC>
//   </TARNOVALIS>
//
// | attribute    | values (index)                                                          |
// | CASTING_TYPE | "SAND" 0, "INVESTMENT" 1, "METAL_MOLD" 2, "GRAVITY_TILT_POUR" 3,        |
// |              | "CENTRIFUGAL" 9, "ELECTRO_SLUG_MELTING" 10 (the process type);          |
// |              | "PRESSURIZED" for the process types 5, 4, 6, 7 and 8; the empty name    |
// |              | is the first of the unnamed slots 4 to 8, so it serves process type 4   |
// | TYPE1, TYPE2 | "AIR" 0, "CST" 1, "MLD" 2, "INS" 3, "ATT" 4, "" 5 (channels), "EXT" 6   |
// |              | (the entity type); "ALL" for 0, 1, 2, 3, 4 and 6 (not channels)         |
// | VALUE        | the coefficient                                                         |
// Names match exactly (case-sensitive). A pair is stored both ways round; a later pair of
// the same TASK_HTC overrides an earlier one; the first TASK_HTC of a process type wins. A
// TASK_HTC with a pair that lacks an attribute (or whose VALUE is not a number) is dropped
// whole; one with an unknown casting type is read but serves no process type.
//
// The tables are process-wide and, like every model object, used on the user-interface
// thread only.
#pragma once

#include <filesystem>

// The coefficient wherever no other value is found.
inline constexpr float kFallbackHtc = 25122.002f;

// "default_htc.xml" in the program's folder.
std::filesystem::path DefaultHtcPath();

// Reads the tables from `path` and adds them to the process-wide state. Returns 1 when the
// file was read, 0 when it cannot be loaded or has no "TARNOVALIS" root or "DEFAULT_HTC"
// element (the state is then unchanged).
int LoadDefaultHtcTable(const std::filesystem::path& path);

// The default coefficient for two entity types (0 to 6) in a process type (0 to 10);
// kFallbackHtc when the process type has no table or its table no such pair.
float GetTaskHtc(int processType, int kind1, int kind2);

// Forgets every table (the state of a program that has read no file).
void ResetDefaultHtcTable();
