// The restart file "<result folder>/<name>.mid": the solver's dynamic state in blocks B1..B36,
// optional blocks gated by the six-digit tag (compared as byte strings) and by module flags.
// One layout walk serves the writer and the reader, so both agree block by block; the reader
// adds the legacy extras A, B and C of older files.
//
// Writer: staged through one 2 MiB buffer, written beside the target, flushed and renamed over
// it, so a failure keeps the previous restart file. Reader: every count read from the file is
// checked against the set-up and every length against the bytes left; a mismatch names the
// block and the value, and the run does not resume. Embedded files are put back only after the
// whole file has been read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tn::compute {

inline constexpr std::size_t kRestartStaging = 0x200000;
inline constexpr char kNewestRestartTag[] = "010017";

// Estimate and question; true to go on (see CheckDiskSpaceForProgressResult).
bool CheckDiskSpaceForRestart();
float RestartNeedMB();
void WriteRestartFile();
// The interrupt check's two saves: the disk check, then the file (false: the user chose to
// stop at the disk check, nothing written). SaveRestartIfStarted saves only once the run has
// begun: after filling when SolidifiedRatio > 0, before it when FillingRatio > 0.
bool SaveRestart();
bool SaveRestartIfStarted();
std::string RestartFileName(); // the name the writer uses now

// Reads blocks B2..B36 from `f` (positioned after the six-byte tag) for a file of
// Out.RestartFileVersion; `size` is the file's length. Throws OutputFault on any mismatch.
void ReadRestartFile(std::FILE* f, int64_t size);
// The whole resume: opens the unnumbered restart file, checks its tag, reads it, trims the
// plunger log and rebuilds what the file does not hold. Throws OutputFault when the file is
// missing or does not fit the set-up.
void ResumeFromRestart();
int ReadPlungerLog();
int TruncateTracerFile(int type, int64_t position, int32_t recordBytes);
void RestoreStateAfterRestart();
// True for six ASCII digits from "010001" up to the newest tag.
bool RestartTagSupported(const char* tag);

} // namespace tn::compute
