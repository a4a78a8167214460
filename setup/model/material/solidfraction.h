// The catalogue's solid-fraction curve of a material (property "Solid Fraction": mass fraction
// solid against temperature, 1 at the solidus, 0 at the liquidus) and the solver's side file
// "<project>.fsr" that carries it as the graph model.
//
// Side file (text, read by label and value):
//   Enable 1 / Model 3 / Table 3 n / 3 n, then n "T fs" lines inside the freezing range by
//   rising fs (the solver adds fs 0 at the liquidus and 1 at the solidus), then the lines
//   "Written by tnsetup" and, from a save, "Save Stamp <stamp>": a file without the first of
//   these is the user's own and a save leaves it alone.
//
// A project keeps no copy of the curve: each save reads it again from the material's database
// (the record's id and database path are in the project), so a reopened project carries it as
// long as its database holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CArchiveConnection;
class CMaterialInfo;

// (temperature C, mass fraction solid), ascending in temperature.
using SolidFractionCurve = std::vector<std::pair<float, float>>;

// Material `id`'s curve through `connection`; empty without a connection or rows.
SolidFractionCurve ReadSolidFractionCurve(int32_t id, CArchiveConnection* connection);
// Material `id`'s curve from the general database (the borrowed connection when one is open).
SolidFractionCurve ReadSolidFractionCurve(int32_t id);
// The curve of an assigned record from its own database (a user database or the general
// one). Empty when the record is unassigned or the user replaced its liquidus or solidus:
// the curve then no longer spans the record's freezing range.
SolidFractionCurve ReadSolidFractionCurve(const CMaterialInfo& record);

// The curve the solver is to use for a casting of these materials: their common curve, or
// empty when one has none or two differ (the solver applies one curve to every cast cell, so
// a curve of one alloy on another's cells would be wrong; they then all release evenly).
// `note` (optional) says why a curve was left out.
SolidFractionCurve CastSolidFraction(const std::vector<const CMaterialInfo*>& castMaterials,
                                     std::string* note = nullptr);

// The side file's text; `stamp` empty: no stamp line.
std::string SolidFractionFileText(const SolidFractionCurve& curve, std::string_view stamp = {});
// True for a side file this program wrote (its text).
bool IsWrittenSolidFractionFile(std::string_view text);
// Writes the side file atomically; false with `error` when it cannot be written.
bool WriteSolidFractionFile(const std::filesystem::path& target, const SolidFractionCurve& curve,
                            std::string* error = nullptr);
