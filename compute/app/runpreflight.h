// What the input step settles before it writes anything into the result folder.
//
//   1 the set-up file and the mesh it names exist (else the run is refused at once);
//   2 the inputs' identity (SHA-256 of set-up file, companion and mesh) for the restart files;
//   3 temporaries that killed writers left in the result folder are removed;
//   4 a resume: the restart file is present, intact (every block against its checksum) and
//     written for these very inputs, else refused naming why; the run log is cut back to its
//     length at that save, so the steps after it are not listed twice.
// Refusals throw RunRefused: the result folder is left as it was.
#pragma once

#include <filesystem>
#include <string>

namespace tn::compute {

struct SolverInputArgs;

void PrepareRunInputs(const SolverInputArgs& args);

// Removes the temporaries of killed writers from `folder`: "<name>.<ext>.tmp" and
// "<name>.<ext>.tmpXXXXXX" (six hex digits), the names the suite's writers give the file they
// write beside a target. Result files named "<name>.tmp" stay. Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

} // namespace tn::compute
