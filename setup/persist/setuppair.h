// The solver set-up file and its XML companion written as one pair, and the text export.
//
// The solver reads the set-up file (.prpx/.prp) and the companion (.pxm) together, so a save
// must never leave a new set-up file beside an old companion, an empty or cut set-up file, or
// a bare companion. States of a pair write:
//   Idle -write both temporaries-> Written -rename set-up-> Half -rename companion-> Done
//   any failure before Half: temporaries removed, old pair untouched;
//   failure in Half: the old set-up file comes back from its hard-linked backup (or the new
//   one is removed when there was none), the companion temporary is removed.
// Invariants:
//   1. Neither target is touched before both temporaries are complete, flushed and closed.
//   2. Temporaries and the backup live in the targets' folders, so each rename is atomic.
//   3. On a false return both targets hold what they held before the call.
#pragma once

#include <filesystem>
#include <string>

class CPrepData;
struct Float3;

// Writes the binary set-up file to `setup` and the companion tree it fills to `pxm`.
// True when both are in place. False with `error` set (the set-up data's own reason, such as
// "Before write data file, save msh first", or the file operation that failed); the old pair,
// or the absence of one, is left as it was.
bool WriteSetupFilePair(CPrepData& data, const std::filesystem::path& setup, const std::filesystem::path& pxm,
                        const Float3& origin, std::string* error);

// Writes the text encoding of the set-up file to `path` through a temporary file. False with
// `error` set when it could not be written; an existing file at `path` then stays.
bool WriteSetupTextFile(CPrepData& data, const std::filesystem::path& path, const Float3& origin,
                        std::string* error);
