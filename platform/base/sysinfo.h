// The machine the programs run on: its processors, read once at start-up (their number sizes
// the parallel passes of the programs and the batch runner's core budget), its memory and its
// mounted file systems, read afresh on every call.
//
// One processor record per processor the system describes (each "processor" block of
// /proc/cpuinfo, in order), holding the block's name and value pairs. The processor count used
// for splitting work is never below 1, also when nothing could be read.
//
// Memory (sysconf, sysinfo, getrlimit), in bytes:
//   | field            | source                                                        |
//   | totalPhysical    | _SC_PHYS_PAGES x page size                                    |
//   | freePhysical     | _SC_AVPHYS_PAGES x page size                                  |
//   | loadPercent      | 100 x (total - free) / total                                  |
//   | totalSwap, freeSwap | sysinfo's swap (the paging file)                           |
//   | totalVirtual     | the address-space limit, else the user address space          |
//   | freeVirtual      | totalVirtual less this process's mapped size                  |
// File systems: the mounts of /proc/self/mounts that hold files a user keeps (block devices,
// network and RAM file systems), without optical media and the system's own pseudo file
// systems; their sizes through statvfs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tn {

class CProcessorInfo {
public:
    // The value of a key of the block ("model name", "cpu MHz"); empty when absent.
    std::string Value(const std::string& key) const;
    std::vector<std::pair<std::string, std::string>> values; // in the order read
};

class CSystemInfo {
public:
    static CSystemInfo& Instance();

    // Empties the list, then appends one record per processor block of `cpuinfo` that holds
    // at least one value. An unreadable file leaves the list empty.
    void Refresh(const std::string& cpuinfo = "/proc/cpuinfo");
    void RemoveAllProcessors() { processors_.clear(); }

    int GetProcessorRecordCount() const { return int(processors_.size()); }
    const CProcessorInfo& GetProcessor(int index) const { return *processors_.at(size_t(index)); }
    // The number of parts parallel work is split into: the records read, at least 1 (the
    // online processors of the system when no record could be read).
    int ProcessorCount() const;

private:
    std::vector<std::unique_ptr<CProcessorInfo>> processors_;
};

struct MemoryStatus {
    uint32_t loadPercent = 0;
    uint64_t totalPhysical = 0, freePhysical = 0;
    uint64_t totalSwap = 0, freeSwap = 0;
    uint64_t totalVirtual = 0, freeVirtual = 0;
};
// False when the system would not say (the fields are then 0).
bool ReadMemoryStatus(MemoryStatus& out);
// The size of the user address space: half the virtual address width, less the guard page.
uint64_t UserAddressSpace(uint64_t pageSize);
// Physical memory free for new work, in KiB; 0 when the system would not say.
uint64_t AvailablePhysicalKiB();

struct MountedFileSystem {
    std::string device;
    std::string mountPoint;
    std::string type;
};
// The file systems a user keeps files on, in mount order (mount points with their escapes
// undone). A missing or unreadable table gives none.
std::vector<MountedFileSystem> ReadFileSystems(const std::string& mounts = "/proc/self/mounts");
// True when `type` on `device` at `mountPoint` is such a file system.
bool IsUserFileSystem(const std::string& device, const std::string& mountPoint, const std::string& type);

struct DiskSpace {
    uint64_t blockSize = 0;   // bytes per allocation unit (f_frsize)
    uint64_t totalBlocks = 0; // f_blocks
    uint64_t freeBlocks = 0;  // blocks free to this user (f_bavail)
};
// The space of the file system that holds `path`; false when it cannot be read.
bool ReadDiskSpace(const std::string& path, DiskSpace& out);

} // namespace tn
