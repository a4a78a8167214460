// Probe of the head of a progress result: before a run may start from an earlier result, the
// file must belong to a mesh of the same size and (unless everything but the cavity is taken
// from it) the earlier run must have finished filling.
//
// Head of a progress result as read here (little-endian, through the compressed container, so
// plain and compressed files read alike):
//   | bytes | field                                                  |
//   | 6     | version text                                           |
//   | 4     | int32 length n of the name (0..109 accepted)           |
//   | n     | name                                                   |
//   | 100   | not interpreted                                        |
//   | 4     | int32, not interpreted                                 |
//   | 4 x 2 | float32 x 2, not interpreted                           |
//   | 4     | float32 filling fraction reached (1.0 = filling done)  |
//   | 4     | float32, not interpreted                               |
//   | 4 x 3 | int32 mesh numbers: cells along x, y and z             |
#pragma once

#include <cstdint>
#include <filesystem>

struct ZIF_FILE;

// Longest result name the probe accepts.
constexpr int32_t kResultNameMax = 109;

// Reads the head from `file` (an open read stream, or null) and closes the stream in every
// case. `meshNumbers` receives the three mesh numbers, or 0, 0, 0 when the head could not be
// read (null stream, a name length outside 0..109, a file that ends inside the head). Returns
// true when the head was read and either `allExceptCavity` is set or the filling fraction is
// at least 1.0.
bool ReadResultFileHeader(int32_t meshNumbers[3], bool allExceptCavity, ZIF_FILE* file);

// Opens `path` through the container and probes it as above; a file that cannot be opened
// reads as 0, 0, 0 and is refused.
bool ProbeResultFile(const std::filesystem::path& path, bool allExceptCavity, int32_t meshNumbers[3]);
