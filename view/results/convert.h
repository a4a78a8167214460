// Converting a result set between its plain form (".rlt" project file, plain companions) and
// its packed form (".rltx", block-compressed companions whose extensions end in "x").
//
// Companions beside the project file (folder D, name N), converted in this order:
//   | group                      | plain                 | packed                  |
//   | geometry                   | D N ".fse"            | D N ".fsx"              |
//   | final frame, old versions  | D N ".tqf"            | D N ".tqfx"             |
//   | every cycle C ("%04d")     | D N C ".tqf", ".aem"  | D N C ".tqfx", ".aemx"  |
//   | progress frames            | D N "*.tqr"           | D N "*.tqrx"            |
//   | the project file, last     | D N ".rlt"            | D N ".rltx" (moved)     |
// The cycles come from the ".tcs" files (else the final frames); ".tcs" and every other file
// stay as they are.
//
// States of one conversion:
//   listed -(every job: a unique temporary file beside its target, written, checked, synced,
//            renamed to the target without replacing anything)-> converted
//          -(project file moved to its new extension)-> moved
//          -(old companions removed)-> done
//   a failure before "moved" -> failed: every source and the project file as they were; the
//   targets this run completed are removed again (copies only), and the report names what
//   failed.
// Invariants:
//   1. No source is removed before every target is complete and the project file has its
//      new name; a source that names its own target is never removed.
//   2. An existing file is never replaced, except a source converted in place, which the
//      rename replaces atomically (there is always one whole copy).
//   3. Temporary files have unique names in the target's folder and never outlive their job.
//   4. Every rename and removal is checked; failures are reported.
#pragma once

#include "platform/tnjoblog/joblog.h"

#include <cstdint>
#include <string>
#include <vector>

// One companion: source -> target in the target form (1 packed, 0 plain).
class CConvertJob : public CJob {
public:
    CConvertJob(std::string source, std::string target, int32_t toPacked);
    CConvertJob(const CConvertJob& other);
    ~CConvertJob() override;
    // Shows "Converting...", converts; 0 when the file was converted, 1 otherwise (the
    // reason is in m_error).
    int Run() override;

    std::string m_source;
    std::string m_target;
    int32_t m_toPacked = 1;
    std::string m_error;
    bool m_made = false; // this run made the target
};

// Converts the project at `projectPath` to the packed (1) or plain (0) form. 1 when it
// already has that form (nothing touched) or when every companion was converted and the
// project file has its new extension; 0 when the path names no result project or a job or
// the project file's move failed (sources and project file untouched). `report`, when given,
// receives one line per failure, also for leftovers of a successful run (an old companion
// that could not be removed).
int ConvertResultSet(const std::string& projectPath, int toPacked, std::string* report = nullptr);

// Converts one file (either form in, `toPacked` out) to `target`. 1 when converted and
// renamed to `target`; 0 otherwise (`error` says why): the source unreadable, damaged or
// incomplete, a write or the rename failed (an existing target is not replaced), or the run
// was cancelled. The source is never touched; no temporary file remains.
int ConvertResultFile(const std::string& source, const std::string& target, int toPacked,
                      std::string* error = nullptr);

// The project's cycle numbers, ascending and without repeats: from D N "*.tcs", else from the
// final frames of the given form. 1 when files were found.
int ListCycleNumbers(const std::string& folder, const std::string& name, int packed,
                     std::vector<int32_t>& list);

// The jobs ConvertResultSet runs for a project in the form `fromPacked`, in order.
std::vector<CConvertJob> ListConvertJobs(const std::string& folder, const std::string& name, int fromPacked);

// "%s%s%s".
std::string MakeFileName(const std::string& folder, const std::string& name, const std::string& suffix);
// "%s%s%04d%s" when `always` is 1 or `list` is not empty, else "%s%s%s".
std::string MakeCycleFileName(const std::string& folder, const std::string& name,
                              const std::string& extension, int always, int cycle,
                              const std::vector<int32_t>& list);
// The path with its extension (after the file name's last '.') replaced; `extension` without
// the dot.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// The folder a converted copy of the result set of `projectPath` goes to: beside its folder,
// "<folder>_packed" or "<folder>_plain" after `toPacked`, numbered ("_plain2" ...) when taken.
std::string ResultCopyFolder(const std::string& projectPath, int toPacked);
// A copy of the result set of `projectPath` (every file of its folder whose name starts with
// the project's name) in the new folder `target`. The files are copied into a temporary
// folder renamed to `target` once complete (an existing `target` is not replaced), so no half
// copy keeps the name. The copy's project path, or empty on failure (`error` says why; no
// folder remains).
std::string CopyResultSet(const std::string& projectPath, const std::string& target,
                          std::string* error = nullptr);

// The open project converted (the result folder watcher stopped around it): on success the
// project takes its new path and form. The watcher is restarted on the project's folder and
// the host refreshes the project in every case. 1 on success.
int ConvertResultProject(int toPacked, std::string* report = nullptr);
