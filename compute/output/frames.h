// Result frames: progress frames, history frames, the disk checks before them and the
// background packing of finished frames.
//
// Frame layout (little-endian): "010002" | int32 100 | 100 selection bytes | 100-byte title |
// int32 RunMode | float TotalTime, TimeStep, FillingRatio, SolidifiedRatio | int32 IBAR, JBAR,
// KBAR = 242 bytes, then count-free float blocks: NCAST values per cast-cell slot (selection 2),
// IBAR·JBAR·KBAR values per interior-node slot (selection 1, i fastest).
//
// A frame is written beside its name and renamed when complete, so a failed write leaves the
// earlier frames as they were. In a packed project the plain frame is then packed by a
// background job into a temporary container that is renamed over it.
#pragma once

#include <filesystem>
#include <string>

namespace tn::compute {

inline constexpr int kFrameHeaderBytes = 242;

// Sizes the frame buffers for the current grid and lists (once per run, before the first
// frame; the writers call it themselves when the sizes changed).
void InitFrameBuffers();
void FreeFrameBuffers();

// The fill buffer (0..NCELL) of the plunger frames and the fill-front pass: a copy of
// `current` with other entities' cells 0 (cooling channels 1) and the partial plunger cells
// scaled by their uncovered width.
float* FrameFillBuffer();
void BuildFrameFillBuffer(const float* current);

// Writes the next progress frame; returns 0 (a failure throws OutputFault).
int PrintTQRVer010002(int force);
// Writes history frame `number`; midRun 1 when the run goes on afterwards.
void WriteHistoryResultFile(int number, int midRun);

// Disk checks: true when there is room or the user (or a run without a user) chose to go on;
// false when the user chose Cancel, after which the caller ends the run through its normal
// end path.
bool CheckDiskSpaceForProgressResult();
bool CheckDiskSpaceForHistoryResult();
// The message of a disk check for free and needed space in MB (exposed for tests).
std::string DiskSpaceMessage(float freeMB, float needMB);
float FreeDiskMB();
// The free bytes of the result folder's volume, as the file system gives them (1e18 when it
// cannot tell).
double FreeResultFolderBytes();

// Background packing: queues a job that packs `source` into a container at `target` (both the
// frame's path for frames). No job when the source does not exist. Returns whether queued.
bool QueuePackingJob(const std::filesystem::path& source, const std::filesystem::path& target,
                     int deleteSource);
// The job itself (run on the job's thread; callable directly): 0 packed, 1 failed.
int CompressResultFileThread(const std::filesystem::path& source, const std::filesystem::path& target,
                             int deleteSource);

} // namespace tn::compute
