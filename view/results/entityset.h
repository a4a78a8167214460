// The entities of a result by entity number: type (cast, mould, insert ...), kind within the
// cast (cavity, ingate, runner ...), name, colour and material, with their display texts.
// Shared by the post-processor and the air back-pressure tool.
//
// Type codes: 0 air, 1 cast, 2 mould, 3 inserted, 4 attached, 5 channel, 6 exothermic,
// 7 filter. Kind codes (type 1 only): 1 cavity, 2 ingate, 3 runner, 4 sleeve, 5 basin,
// 6 overflow, 7 filter, 10 channel, 11 core, 12 chill, 13 stopper, 14 roll, 15 stalk, 16 gate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In a namespace: the set-up has a CEntity of its own, and a program may link both.
namespace tn::view {

// An axis-aligned box: lower x, y, z and upper x, y, z.
class CBox {
public:
    CBox() = default;
    CBox(float lx, float ly, float lz, float ux, float uy, float uz) : lower{lx, ly, lz}, upper{ux, uy, uz} {}
    virtual ~CBox() = default;
    CBox(const CBox&) = default;
    CBox& operator=(const CBox&) = default;

    float lower[3] = {0, 0, 0};
    float upper[3] = {0, 0, 0};
};

class CEntity {
public:
    // The post-processor's defaults; the air tool's records start with type -1.
    explicit CEntity(int32_t defaultType = 0) : type(defaultType) {}
    virtual ~CEntity() = default;
    CEntity(const CEntity&) = default;
    CEntity& operator=(const CEntity&) = default;

    int32_t type = 0;
    int32_t kind = -1;
    std::string name = "default";
    int32_t colour = 0xFFFFFF;
    float displayValue = 100.0f;
    int32_t displayFlag1 = 0;
    int32_t displayFlag2 = 1;
    CBox bounds;
    std::string material;
};

class CEntitySet {
public:
    // Entity numbers 0 to count (a negative count counts as 0), default records of type 0.
    explicit CEntitySet(int32_t count);
    virtual ~CEntitySet();
    CEntitySet(const CEntitySet&) = delete;
    CEntitySet& operator=(const CEntitySet&) = delete;

    // The air tool's form: count + 1 records of type -1; the lists stay. Returns 1.
    int Resize(int32_t count);

    // The highest entity number.
    int32_t GetCount() const { return m_count; }
    // The record of entity n, or null outside 0..count.
    CEntity* Get(int32_t n);
    const CEntity* Get(int32_t n) const;
    // The type code of entity n; an entity number without record is air (0).
    int32_t TypeOf(int32_t n) const;

    std::vector<int32_t> firstList;
    std::vector<int32_t> secondList;

private:
    int32_t m_count = 0;
    std::vector<CEntity> m_entities;
};

// "CAST(CAVITY)", "MOLD", ... from the string table; empty for an unknown type.
std::string GetEntityTypeName(int32_t type, int32_t kind);

} // namespace tn::view

using tn::view::CBox;
using tn::view::CEntity;
using tn::view::CEntitySet;
using tn::view::GetEntityTypeName;
