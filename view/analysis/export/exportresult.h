// The result export: the result on screen packed into one archive (".tqres") that can be
// passed on and opened elsewhere without the result folder.
//
// Members, each named "tarnovalis.<ext>" whatever the project is called:
// | member | when                                                        | from             |
// |--------|-------------------------------------------------------------|------------------|
// | jpg    | always                                                      | the view         |
// | xml    | always                                                      | description      |
// | rltx   | always                                                      | project file     |
// | sta    | always                                                      | the view         |
// | mshx   | the project has a mesh file                                 | packed copy      |
// | mif6x  | the project has a cut-cell file                             | packed copy      |
// | fsx    | the RealShape file could be written                         | the project      |
// | tlt    | final, type != 41 (38/39 only with particles), tilt records | CDirection::Write|
// | ctf    | as tlt, centrifugal records                                 | CDirection::Write|
// | ejp    | final type 41 with pins                                     | CEjectPinSet     |
// | ptc    | final 38/39 with particles, the frame's file exists         | copy             |
// | res    | other final types, progress results                         | the shown field  |
// | tvf    | other final types with filling events loaded                | the event list   |
//
// Description (tarnovalis.xml):
//   <TARNOVALIS><ExportResultInfo>
//     <DocType main="final" sub="event" result_type="Filling Time" version="1.0.0.1"/>
//   </ExportResultInfo></TARNOVALIS>
//
// States of one export:
//   staging (private folder) -(every member written)-> packing (archive under a temporary
//   name) -(archive complete)-> renamed over the target -> staging folder removed
//   any failure or cancel -> temporary archive and staging folder removed, target untouched
// Invariants:
//   1. No file of the user is overwritten or deleted but the chosen target, and that only
//      by the rename of a complete archive.
//   2. Members are staged in a folder the export made for itself (mkdtemp beside the
//      target, so the rename stays on one file system) and that folder goes in every case.
//   3. A member the export needs but could not write fails the export and is named in the
//      error; only members whose source does not exist (mesh, cut cells, particles, a
//      RealShape that was never built) are left out silently.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CDirection;
class CEjectPinSet;
class CResultProject;

namespace tn::view {

// What the export reads from the program. Writers return true when the file is complete.
struct ExportResultSource {
    int mainType = -1;   // 0 final, 1 progress, -1 none (nothing is exported)
    int resultType = -1; // final or progress result type
    std::string resultTypeName;
    std::string version; // the program's file version text
    bool eventDataLoaded = false;
    bool particleData = false;
    std::string projectFile;
    std::string meshFile;                    // empty: the project has none
    std::string cutCellFile;                 // empty: the project has none
    std::string particleFile;                // the current frame's ".ptc"; may not exist
    const CDirection* tilt = nullptr;        // null or no records: no ".tlt"
    const CDirection* centrifugal = nullptr; // null or no records: no ".ctf"
    const CEjectPinSet* pins = nullptr;
    // The view's snapshot (JPEG) and state; the RealShape file (empty when there is none to
    // write; false when writing it failed, which fails the export); the shown field (called with the fill state at the end of all events when
    // event data is loaded); the event list.
    std::function<bool(const std::string&)> writeSnapshot;
    std::function<bool(const std::string&)> writeState;
    std::function<bool(const std::string&)> writeRealShape;
    std::function<bool(const std::string&)> writeResult;
    std::function<bool(const std::string&)> writeEvents;
    // Moves the fill state to the end of all events (true) and back to the current time.
    std::function<void(bool end)> setFillStateAtEnd;
};

enum ExportStatus : int {
    EXPORT_OK = 0,
    EXPORT_NOTHING = 1,   // no result shown
    EXPORT_CANCELLED = 2, // the progress callback said stop; the target is untouched
    EXPORT_FAILED = 3,    // error says why; the target is untouched
};

// Called before each member is staged and, while the archive is written, as its bytes are
// copied (done of total, the member being copied); false cancels: the export stops at once
// and removes what it has written so far.
using ExportProgress = std::function<bool(int done, int total, const std::string& step)>;

// The whole export into `archivePath`. `error` (may be null) names what failed.
int ExportResultArchive(const ExportResultSource& source, const std::string& archivePath,
                        const ExportProgress& progress = {}, std::string* error = nullptr);

// The project's part of a source: its file, mesh and cut-cell files, the particle file of
// the current frame, the tilt and centrifugal series and the eject pins.
void FillExportSourceFromProject(const CResultProject& project, ExportResultSource& source);

// ---- the steps ---------------------------------------------------------------------------
// "<folder>/tarnovalis.<extension>".
std::string MakeStagingPath(const std::string& folder, const std::string& extension);
// The file name and extension of a path, without its folders ('/' or '\').
std::string FileNameWithExtension(const std::string& path);
// Writes tarnovalis.xml into `folder` and appends its path; false when it cannot be written.
bool WriteExportResultInfo(const ExportResultSource& source, const std::string& folder,
                           std::vector<std::string>& list);
// Writes tarnovalis.tlt and tarnovalis.ctf for the series that have records, appending each
// path written; false when a series could not be written.
bool AddDirectionFiles(const ExportResultSource& source, const std::string& folder,
                       std::vector<std::string>& list);
// Makes `destination` a compressed-container copy of `source` (a compressed source is
// copied as it is), through a temporary name. 1 written; 0 when the source is missing
// (nothing written); -1 when reading or writing failed (an old destination stays).
// `buffer` is reused between calls (grown to 32 MiB once).
int CopyResultFilePacked(const std::string& source, const std::string& destination,
                         std::vector<char>& buffer);
int CopyResultFilePacked(const std::string& source, const std::string& destination);
// Packs the listed files that exist, in list order, as "<file name>" members into an archive
// built under a temporary name and renamed over `archivePath` only when complete. `progress`
// (done of 1000, the member being written) follows the writing; false stops it and removes
// the temporary archive (*cancelled set). Staged files are left to the caller. False (error
// set) when a listed file could not be added or the archive could not be written; an archive
// without members is a failure too.
bool PackExportArchive(const std::string& archivePath, const std::vector<std::string>& list,
                       const ExportProgress& progress = {}, std::string* error = nullptr,
                       bool* cancelled = nullptr);

} // namespace tn::view
