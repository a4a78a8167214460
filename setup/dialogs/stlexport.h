// Binary STL export of one entity (the document's "Export STL" command opens the file).
//
// | offset | size   | content                                                          |
// | 0      | 80     | "<name> by tnsetup, Tarnovalis", cut to 79 bytes at a character  |
// |        |        | boundary, zero-filled                                            |
// | 80     | 4      | uint32 triangle count over all shapes (CEntity::getTriangleCount)|
// | 84     | 50 x n | per shape, per triangle: float32[3] normal, three float32[3]     |
// |        |        | vertices, uint16 attribute 0                                     |
// All numbers little-endian. Pipes have no triangles of their own and are not exported.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CEntity;

namespace stlexport {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kTriangleRecordSize = 50;

// The 80-byte header text of an entity name (without the zero fill).
std::string StlHeaderText(const std::string& name);

// Writes the entity to an open binary stream. False when a write failed (the stream then
// holds part of the file; the caller discards it).
bool exportStl(const CEntity& entity, std::FILE* stream);

// Writes `path` through a temporary file renamed over it, so a failure leaves any earlier
// file intact. False with a message in `error` (when given).
bool ExportStlFile(const CEntity& entity, const std::filesystem::path& path, std::string* error = nullptr);

} // namespace stlexport
