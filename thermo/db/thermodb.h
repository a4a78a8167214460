// Reader of the enciphered thermodynamic database of one alloy family into ThermoTables.
//
// The file is read whole (at most 6,000,000 bytes) in one read, deciphered in memory and
// tokenised in place; the plain text never touches the disk and is overwritten with 'b'
// before its buffer is released. The text is a fixed sequence of lines; empty lines (runs of
// CR and LF) are skipped everywhere and nothing in a line names its kind:
//
//   line                      fields
//   header (HSER files only)  a tag that must occur in the file's path; the rest unread
//   dimensions                elements (1-29) phases (1-145) excess terms (1-6)
//                             stability terms (0-14) unused upper temperature (K)
//   exponents                 only with more than 9 stability terms: one per extra term
//   elements                  fixed columns: element e in columns 2e and 2e + 1
//   per phase:
//     phase line              name ('>' dropped) sublattices (1-5) parameters magnetic p
//                             (thousandths) antiferro factor partner unused primary flag
//     per sublattice:
//       sublattice line       columns 1-4 constituents, 5-7 sublattice-level parameter
//                             lines, 8-18 site ratio
//       constituent lines     name ('%' marks a major constituent) and 16 integers: atoms
//                             of elements 1-16 (fewer than 15 elements and no stability
//                             terms), else charge and five (element, atoms, 0) triples
//       sublattice-level      as parameter lines below, pairs naming constituents of the
//       parameter lines       sublattice; they follow its constituents
//     end members (HSER)      16 integers: range count R, constituent per sublattice; then
//                             R blocks of the range's lower limit and coefficients, five
//                             values a line; a magnetic line (Tc part, beta part) when p > 0
//     parameter lines         16 integers (constituent, integer pairs); a coefficient line
//                             (label, excess coefficients); a magnetic line when p > 0
//
// Example (an HSER file at a path containing "AB"):
//   AB HSER
//   2 1 1 4 0 3000
//    A B
//   LIQUID 1 2 0 0 0 0 1
//      2  0 1.0
//   A 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0
//   B 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0
//   G 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0
//   200 10000 -10 0 0
//   G 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0
//   200 12000 -10 0 0
#pragma once

#include "thermo/db/thermotables.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tn::thermo {

constexpr std::size_t maxDatabaseBytes = 6000000;

// Exit codes of the process when the database cannot be used.
constexpr int kExitMissingFile = 2;
constexpr int kExitDamaged = 1;

// Why a load failed: the exit code, the message (its own line ends included) and whether it
// belongs on standard error.
struct DatabaseError {
    int exitCode = 0;
    bool toStderr = false;
    std::string message;
};

// Parses a deciphered text into the tables (the text is changed in place). Lines the
// successful reader prints meanwhile (the path echo of an HSER header) are appended to
// console. False with the error filled when the text is damaged; the tables then hold a
// partial load that the next call clears.
bool parseThermoDatabase(char* text, std::size_t length, std::string_view path, ThermoTables& tables,
                         DatabaseError& error, std::string& console);

// Reads, deciphers and parses the file with the installation's key, printing the
// reader's lines. False with the error filled; the process is not ended.
bool readThermoDatabaseFile(const char* path, ThermoTables& tables, DatabaseError& error);

// The engine's entry: as readThermoDatabaseFile, and on failure prints the message and ends
// the process with its exit code (2: the file cannot be opened; 1: damaged content or a
// decipher error). Returns 0.
int loadThermoDatabase(const char* path);

} // namespace tn::thermo
