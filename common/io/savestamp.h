// The save stamp: one text that a single save of a project writes into each of the files the
// solver reads together (set-up file, its XML companion, mesh file), so a reader can tell that
// they come from one save and refuse a mixture (a save killed half-way, a file copied in from
// another project).
//
// Stamp: "YYYYMMDDThhmmssZ-xxxxxxxx" (the save's UTC time and 32 random bits), printable ASCII,
// at most kSaveStampMax characters. Where it sits, chosen so that readers written before it
// existed read every file exactly as before:
//
//   file                 place                                            older readers
//   binary set-up file   the last 40 bytes of the 256-byte mesh-name       stop at the name's
//                        field: "SAVE_STAMP=<stamp>" and NUL padding       NUL
//   text set-up file     the "[MESH_FILE]" label line: "[MESH_FILE]       skip label lines
//                        SAVE_STAMP=<stamp>"                               unread
//   XML companion        attribute SAVE_STAMP of the root element          ignore attributes
//   mesh file            after the advanced-mesh block, at the stream's    stop after that block
//                        end: "SAVE_STAMP=<stamp>"
// A file written without a stamp (older saves, exports of a modified model) carries none.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr char kSaveStampKey[] = "SAVE_STAMP";
inline constexpr std::size_t kSaveStampMax = 28;
// Where the stamp starts inside the binary set-up header's 256-byte mesh-name field; a name
// must leave room before it (it is NUL-terminated).
inline constexpr std::size_t kSaveStampFieldOffset = 216;

// A new stamp for one save.
std::string NewSaveStamp();

// "SAVE_STAMP=<stamp>" as the mesh trailer and the text label line carry it.
std::string SaveStampText(const std::string& stamp);
// The stamp at the start of `text` ("SAVE_STAMP=" and up to kSaveStampMax printable characters
// without blanks), empty when `text` does not start with one.
std::string ParseSaveStampText(std::string_view text);

// Writes the stamp into a 256-byte mesh-name field; false (the field unchanged) when the name
// reaches into the stamp's place or the stamp is empty or too long.
bool PutSaveStampInField(char* field, const std::string& stamp);
// The stamp of a 256-byte mesh-name field, empty when it holds none.
std::string SaveStampFromField(const char* field);
// The stamp that ends the stream of a suite file (plain or packed), as the mesh and project
// files carry it; empty when the file cannot be read or ends without one. Reads the last
// bytes only.
std::string SaveStampAtStreamEnd(const std::filesystem::path& file);
