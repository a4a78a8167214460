// The import layer the pre-processor calls around a CAD import: it hands back an STL file for
// any geometry file, converting STEP and IGES files with our converter `tnsolid2tri`.
//
// An STL file comes back as its own path (delete flag false: it is the user's file). A STEP
// (.stp, .step) or IGES (.igs, .iges) file is converted into a private folder made for this
// import (mkdtemp); the STL there carries the input's base name, the delete flag is true, and
// ReleaseResult removes the file and its folder after the import. Nothing is ever written
// or deleted in the input's own folder.
#pragma once

#include <filesystem>
#include <string>

namespace tnboot {

// Progress values on a 0 .. 100 scale.
using ProgressCallback = void (*)(unsigned int);

int app_initialize();
int app_uninitialize();

// The call sequence of one import (one at a time): initialize, do_progress, uninitialize.
int initialize(const std::filesystem::path& source);
// 0 success, otherwise failure. `value` is set to the last progress value.
int do_progress(ProgressCallback callback, std::filesystem::path& resultPath, int& value, bool& deleteFlag);
int uninitialize();

// True for the extensions the converter reads (case-blind): stp, step, igs, iges.
bool IsCadFile(const std::filesystem::path& path);

enum class ConvertStatus {
    Ok,
    Missing,    // the converter program is not there
    NotStarted, // it is there but could not be started
    Failed,     // it ran but did not leave a non-empty STL (exit status, message)
};

struct ConvertResult {
    ConvertStatus status = ConvertStatus::Failed;
    std::filesystem::path stl; // the private STL (Ok only)
    int exitCode = -1;
    std::string message; // the converter's error text, or why it did not run
};

// Runs the converter on `input` (argument vector, no shell) and waits for it. The output goes
// to a fresh private folder under the input's base name; only an exit status of 0 and a
// non-empty file written by this run count, anything else removes the folder again.
ConvertResult RunCadConverter(const std::filesystem::path& input, ProgressCallback callback = nullptr);

// The converter: <program folder>/tnimport3d/tnsolid2tri unless set (tests, packaging).
void SetConverterPath(const std::filesystem::path& path);
std::filesystem::path ConverterPath();

// Deletes a converted STL and its private folder; false (and nothing touched) for a path that
// is not the result of a conversion of this process.
bool ReleaseResult(const std::filesystem::path& stl);

} // namespace tnboot
