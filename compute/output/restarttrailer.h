// The restart file's trailer: what a resumed run checks before it trusts the file.
//
// The trailer follows the terminator of block B36, where a reader that stops at the terminator
// never looks, so the blocks keep their layout and their version tags. It is written in the
// same temporary file as the blocks and renamed with them: a file and its checksums cannot
// come apart (a side file could, when a run is killed between two renames).
//
//   offset from the trailer's start      size  field
//   0                                    8     "TNRSTRL1"
//   8                                    4     segment count S
//   12                                   32·S  per segment: block name (12 bytes, NUL-padded),
//                                              u64 offset in the file, u64 length, u32 CRC-32
//   12+32S                               32    SHA-256 of the inputs (set-up file, companion,
//                                              mesh) the run read
//   44+32S                               40    save stamp of those inputs (NUL-padded, may be empty)
//   84+32S                               8     i64 length of the run log when the file was
//                                              written (-1: unknown)
//   92+32S                               8     u64 length of the blocks (the trailer's offset)
//   100+32S                              4     CRC-32 of the trailer from its start to here
//   104+32S                              4     u32 trailer length, 112 + 32·S
//   108+32S                              4     "TNRE"
// Little-endian throughout. A segment is a run of bytes written under one block name; the
// segments tile the file from byte 0 to the trailer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tn::compute {

using InputDigest = std::array<uint8_t, 32>;

// The inputs of this run, as the input step found them. Restart files are written with it
// and resumed only when theirs is the same.
struct RunIdentity {
    bool known = false; // false: no check (tests that fill the state by hand)
    InputDigest digest{};
    std::string saveStamp;
};
extern RunIdentity CurrentRunIdentity;

struct RestartSegment {
    std::string block;
    uint64_t offset = 0, length = 0;
    uint32_t crc = 0;
};

struct RestartTrailer {
    std::vector<RestartSegment> segments;
    InputDigest digest{};
    std::string saveStamp;
    int64_t runLogLength = -1;
    uint64_t bodyLength = 0;
};

// Running CRC-32 of the bytes written under each block name.
class SegmentSums {
public:
    void Add(const char* block, const void* data, std::size_t n);
    void AddZeros(const char* block, std::size_t n);
    uint64_t Length() const { return length_; }
    const std::vector<RestartSegment>& Segments() const { return segments_; }

private:
    RestartSegment& Current(const char* block);
    std::vector<RestartSegment> segments_;
    const char* last_ = nullptr;
    uint64_t length_ = 0;
};

std::string PackRestartTrailer(const RestartTrailer& t);

// Looks for the trailer at the end of `f` (`fileSize` bytes). 1 found, 0 the file ends without
// one, -1 a trailer that is damaged or does not fit the file (`why` says how). The stream's
// position is not kept.
int ReadRestartTrailer(std::FILE* f, int64_t fileSize, RestartTrailer& t, std::string* why);
// Checks each segment's CRC against the file's bytes; false with `why` naming the first block
// that differs.
bool VerifyRestartSegments(std::FILE* f, const RestartTrailer& t, std::string* why);

// A run's resume check of "<file>", before anything is restored: present, carrying a trailer,
// every block intact, written for these inputs. Ok fills `t`; otherwise `why` is a sentence for
// the user that names the file.
enum class RestartCheck { Ok, Missing, Unchecked, Damaged, OtherInputs };
RestartCheck CheckRestartFile(const std::filesystem::path& file, const std::string& shownName,
                              const RunIdentity& expected, RestartTrailer* t, std::string* why);

// "2024-06-12 10:15:30 UTC" for a stamp that starts with its save time, else the stamp itself.
std::string DescribeSaveStamp(const std::string& stamp);

} // namespace tn::compute
