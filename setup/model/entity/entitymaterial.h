// CMaterialInfo: the material assigned to an entity, as the project file records it.
//
// | member           | meaning                                                  | default |
// | assigned         | 0 when no material is assigned (the record then ends)    | 0       |
// | databaseKind     | 0 general database, 1 user database                      | 0       |
// | databasePath     | the materials database file the material came from       | empty   |
// | databaseIndex    | the material's id in that database                       | 0       |
// | name             | material name                                            | empty   |
// | groupName        | group ("Coating" for coating materials)                  | empty   |
// | commercialName   | commercial name                                          | empty   |
// | curves[11]       | property curves (x, y); [2] is the thermal conductivity  | empty   |
// | propertyFlags[11], propertyKinds[11] | per-curve codes kept for the solver  | 0       |
// | density          | from the loaded property data (kg/m^3), for weights      | 0       |
//
// Project-file record: int32 assigned; when 0 nothing more; else int32 databaseIndex, the
// three 256-byte names (name, group, commercial), 11 curves (int32 point count, then the
// float32 pairs), 11 int32 flags, 11 int32 kinds (from file version 1.003), 256-byte database
// path (from 1.005).
#pragma once

#include "common/math/vecmath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTextXML;
struct ZIF_FILE;

class CMaterialInfo {
public:
    static constexpr int kCurveCount = 11;
    static constexpr int kConductivityCurve = 2;

    int32_t assigned = 0;
    int32_t databaseKind = 0;
    std::string databasePath;
    int32_t databaseIndex = 0;
    std::string name;
    std::string groupName;
    std::string commercialName;
    std::array<std::vector<Float2>, kCurveCount> curves;
    std::array<int32_t, kCurveCount> propertyFlags{};
    std::array<int32_t, kCurveCount> propertyKinds{};
    float density = 0.0f;

    // 1, or 0 when the stream failed.
    int save(ZIF_FILE* f) const;
    // The bytes read, or -1 for a short or damaged record (a negative point count); the
    // record is then left unchanged.
    long long load(ZIF_FILE* f, float version);
    // Adds "Material ID" and the material's name and group to an entity's summary item;
    // "Material : NONE" when nothing is assigned.
    void writeSummary(CTextXML* item) const;
};
