// MeshEntityRecord: one entity of the mesh as the mesh editor keeps it, and the names of its
// type codes.
//
// Entity record in the mesh file (528 bytes, little-endian):
// | offset | field     | type                                              |
// |--------|-----------|---------------------------------------------------|
// | 0      | number    | int32, the value its cells hold                   |
// | 4      | main type | int32, index into MainTypeName                    |
// | 8      | sub type  | int32, index into SubTypeName                     |
// | 12     | type name | 256 bytes, UTF-8 cut at a character, NUL-padded   |
// | 268    | name      | 256 bytes, the same                               |
// | 524    | colour    | int32, 0x00BBGGRR                                 |
// Visibility and locks live only in memory: every file opens with all entities visible and
// unlocked. Record 0 of the editor's table is the built-in air record, never written.
#pragma once

#include <cstdint>
#include <string>

namespace tn::grid {

struct MeshEntityRecord {
    int32_t number = 0;
    int32_t mainType = 0;
    int32_t subType = 0;
    std::string name;
    std::string typeName;
    uint32_t colour = 0;
    int32_t visible = 1;
    int32_t locked = 0;
};

constexpr int kEntityRecordBytes = 528;
constexpr int kMainTypeCount = 15;
constexpr int kSubTypeCount = 17;

// Number 0, "Air", "AIR", black, visible, unlocked.
MeshEntityRecord AirRecord();
// The names of the type codes; a code without a name reads "UNKNOWN(<code>)", so a file of a
// newer pre-processor shows its entities all the same.
std::string MainTypeName(int32_t code);
std::string SubTypeName(int32_t code);

} // namespace tn::grid
