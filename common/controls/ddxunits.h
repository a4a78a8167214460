// Dialog data exchange with units, and the dialogs' shared helpers.
//
// The model keeps SI values; a dialog shows them in the user's unit system. The DDX_* helpers
// below move one value between an edit control and a model field inside DoDataExchange,
// converting with the display unit (DisplayUnit: the preferences' CUnit, which the program
// installs with SetDisplayUnit at start-up; until then a CUnit with its default settings):
//
//   | helper              | control shows                          | saving fails when          |
//   | DDX_UnitFloat       | display value                          | the text is no number      |
//   | DDX_UnitFloatRange  | display value, limits given in SI      | no number, or out of range |
//   |                     |   (the field is clamped, the range shown)                           |
//   | DDX_FloatTriple     | "x,y,z" ("" keeps the values)          | not three numbers (59554)  |
//   | DDX_FloatPair       | "a-b" with a < b ("" keeps the pair)   | not such a pair (61476)    |
//   | DDX_LengthInch      | mm, or inches when the measure is inch | the text is no number      |
//   | DDX_FlowPerMinute   | litres per minute of a m^3/s field     | the text is no number      |
//
// Values are shown with enough significant digits to read back as the same number (a
// permeability of 1e-12 shows "1e-12", not "0.00000"), and a control whose text was not
// changed since it was loaded leaves its field exactly as it was.
#pragma once

#include "platform/ui/ddx.h"

#include <QFont>
#include <QString>

#include <filesystem>
#include <string_view>

class CUnit;

enum : unsigned {
    IDS_GENERAL_DB_NOT_FOUND = 59552,
    IDS_INPUT_FORMAT_XYZ = 59554,
    IDS_INVALID_RANGE_INPUT = 61476,
};

// The unit converter of the preferences (not owned; null: back to the default).
void SetDisplayUnit(const CUnit* unit);
const CUnit& DisplayUnit();

void DDX_UnitFloat(tn::ui::DataExchange& dx, int id, float& value, int quantity);
void DDX_UnitFloatRange(tn::ui::DataExchange& dx, int id, float& value, int quantity, float maximum,
                        float minimum);
void DDX_FloatTriple(tn::ui::DataExchange& dx, int id, float values[3]);
void DDX_FloatPair(tn::ui::DataExchange& dx, int id, float pair[2]);
// kind 13 length, 14 area, 15 volume.
void DDX_LengthInch(tn::ui::DataExchange& dx, int id, float& value, int kind);
void DDX_FlowPerMinute(tn::ui::DataExchange& dx, int id, float& value);

// When saving: shows the range message with both bounds ("%.*g", precision 6) and fails.
void FailMinMaxFloat(tn::ui::DataExchange& dx, double minimum, double maximum);

// 0 and the full path of "tqmat2.tdb" beside the program when it exists, else 1.
int FindGeneralDatabase(std::filesystem::path& path);
// The general database's path; when missing, message 59552 and an empty path.
std::filesystem::path GetMaterialDatabasePath();

// The program's three shared fonts, made once at start-up: "Tahoma" (or the nearest sans
// font) of character height 12, the same bold, and one 100 pixels high. Returns the first.
QFont CreateSharedFonts();
void DeleteSharedFonts();
// 0 normal, 1 bold, 2 large; CreateSharedFonts must have run.
const QFont& SharedFont(int index);

// True when the whole text matches the pattern: "*" any run (also empty), "?" any one
// character, other characters equal (case-sensitive).
bool WildcardMatch(std::string_view text, std::string_view pattern);
