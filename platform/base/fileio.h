// Checked file operations, atomic replace and the fault-injection seam for tests.
//
// Writes, flushes and renames of files the suite saves go through Write/Flush/Rename so
// tests can make the Nth call fail (once or from then on) and check that the old or the
// new file is intact. Files are saved with AtomicFile: written beside the target, flushed,
// synced and renamed over it, so a failure at any step leaves the old file untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tn {

// fwrite that reports a short write; returns the number of bytes written.
std::size_t Write(std::FILE* f, const void* data, std::size_t size);
// fflush + fsync; 0 on success, -1 on failure (errno set).
int Flush(std::FILE* f);
// rename(2); 0 on success, -1 on failure (errno set).
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Fault injection for tests. The Nth call (1-based) of `op` after Inject fails with ENOSPC
// (writes) or EIO; with sticky it and every later call fail. Reset clears all faults.
namespace fault {
enum class Op { Write, Flush, Rename };
void Inject(Op op, int nth, bool sticky = false);
void Reset();
}  // namespace fault

// Saves a file so that the target is either the old file or the complete new one.
//   States: Idle -open-> Writing -commit-> Committed
//                         Writing -abandon/destructor/failure-> Idle (temp removed)
//   1. The target is never touched before the new content is complete and flushed.
//   2. The temporary file lives in the target's folder, so the rename is atomic.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(std::string* error = nullptr);
    std::FILE* file() const { return f_; }
    // Flushes, syncs, closes and renames over the target; any failure removes the
    // temporary file, keeps the old target and returns false with a message.
    bool commit(std::string* error = nullptr);
    void abandon();
    const std::filesystem::path& target() const { return target_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* f_ = nullptr;
};

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::string* error = nullptr);
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out,
                   std::string* error = nullptr);

// Finds a file the suite wrote itself: the exact name first, then a case-blind match in
// the same folder. Empty when neither exists.
std::filesystem::path FindFileNoCase(const std::filesystem::path& file);
// A path read from a file or command line: '\\' separators become '/'.
std::filesystem::path PathFromText(std::string_view text);

}  // namespace tn
