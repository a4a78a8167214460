// The identity of a run's inputs: SHA-256 over the set-up file, its companion and the mesh, as
// they lie on disk. A restart file carries the identity of the inputs it was written for; a
// resume with any other set-up or mesh is refused, whatever stamps or names the files carry
// (a set-up edited by hand keeps its stamp).
#pragma once

#include "compute/input/solverinput.h"
#include "compute/output/restarttrailer.h"

#include <string>

namespace tn::compute {

// The digest of `files` (paths relative to `projectFolder` resolve against it). False with
// `error` when a file that exists cannot be read; a missing companion counts as absent.
bool DigestInputFiles(const InputFiles& files, const std::string& projectFolder, InputDigest& digest,
                      std::string* error);

} // namespace tn::compute
