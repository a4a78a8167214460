#include "platform/base/sysinfo.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace tn {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

std::string CProcessorInfo::Value(const std::string& key) const {
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return {};
}

CSystemInfo& CSystemInfo::Instance() {
    static CSystemInfo info;
    return info;
}

void CSystemInfo::Refresh(const std::string& cpuinfo) {
    RemoveAllProcessors();
    std::ifstream in(cpuinfo);
    if (!in) return;
    auto current = std::make_unique<CProcessorInfo>();
    auto flush = [&] {
        if (!current->values.empty()) processors_.push_back(std::move(current));
        current = std::make_unique<CProcessorInfo>();
    };
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (Trim(line).empty() || colon == std::string::npos) {
            if (Trim(line).empty()) flush();
            continue;
        }
        std::string key = Trim(line.substr(0, colon));
        // A new "processor" line also starts a block when the blank line between is missing.
        if (key == "processor" && !current->values.empty()) flush();
        current->values.emplace_back(key, Trim(line.substr(colon + 1)));
    }
    flush();
}

int CSystemInfo::ProcessorCount() const {
    if (!processors_.empty()) return int(processors_.size());
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

// The top of the user address space: the virtual address width of /proc/cpuinfo, less the
// guard page the kernel keeps below it; 48 bits when the width is not given.
uint64_t UserAddressSpace(uint64_t pageSize) {
    int bits = 48;
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("address sizes", 0) != 0) continue;
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) {
            int b = 0;
            if (std::sscanf(line.c_str() + comma + 1, " %d bits virtual", &b) == 1 && b > 16 && b < 64) bits = b;
        }
        break;
    }
    return (uint64_t{1} << (bits - 1)) - pageSize;
}

bool ReadMemoryStatus(MemoryStatus& out) {
    out = MemoryStatus{};
    const long page = ::sysconf(_SC_PAGESIZE);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long free = ::sysconf(_SC_AVPHYS_PAGES);
    if (page <= 0 || pages <= 0 || free < 0) return false;
    out.totalPhysical = uint64_t(pages) * uint64_t(page);
    out.freePhysical = uint64_t(free) * uint64_t(page);
    out.loadPercent = uint32_t((out.totalPhysical - std::min(out.freePhysical, out.totalPhysical)) * 100 / out.totalPhysical);
    struct sysinfo si {};
    if (::sysinfo(&si) == 0) {
        const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
        out.totalSwap = uint64_t(si.totalswap) * unit;
        out.freeSwap = uint64_t(si.freeswap) * unit;
    }
    rlimit as{};
    out.totalVirtual = UserAddressSpace(uint64_t(page));
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY && as.rlim_cur < out.totalVirtual)
        out.totalVirtual = as.rlim_cur;
    uint64_t mappedPages = 0;
    std::ifstream statm("/proc/self/statm");
    if (statm >> mappedPages) {
        const uint64_t mapped = mappedPages * uint64_t(page);
        out.freeVirtual = mapped < out.totalVirtual ? out.totalVirtual - mapped : 0;
    }
    return true;
}

uint64_t AvailablePhysicalKiB() {
    const long page = ::sysconf(_SC_PAGESIZE);
    const long free = ::sysconf(_SC_AVPHYS_PAGES);
    if (page <= 0 || free < 0) return 0;
    return uint64_t(free) * uint64_t(page) / 1024;
}

namespace {

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as octal escapes.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool Under(const std::string& path, std::string_view top) {
    return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/');
}

} // namespace

bool IsUserFileSystem(const std::string& device, const std::string& mountPoint, const std::string& type) {
    static constexpr std::array<std::string_view, 2> optical{"iso9660", "udf"};
    static constexpr std::array<std::string_view, 13> remote{"nfs",   "nfs4",      "cifs",  "smb3",     "smbfs",
                                                             "9p",    "virtiofs",  "ceph",  "glusterfs", "afs",
                                                             "fuse.sshfs", "davfs", "lustre"};
    for (auto t : optical)
        if (type == t) return false;
    // The kernel's own trees hold no user files, whatever is mounted there.
    if (Under(mountPoint, "/proc") || Under(mountPoint, "/sys")) return false;
    for (auto t : remote)
        if (type == t) return true;
    // Block devices, removable ones under /run/media too; a container's root is an overlay.
    if ((!device.empty() && device[0] == '/') || type == "overlay") return true;
    // RAM disks, but not the system's own scratch areas.
    if (type == "tmpfs" || type == "ramfs") return !Under(mountPoint, "/dev") && !Under(mountPoint, "/run");
    return false;
}

std::vector<MountedFileSystem> ReadFileSystems(const std::string& mounts) {
    std::vector<MountedFileSystem> out;
    std::ifstream in(mounts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        MountedFileSystem fs{Unescape(device), Unescape(point), type};
        if (IsUserFileSystem(fs.device, fs.mountPoint, fs.type)) out.push_back(std::move(fs));
    }
    return out;
}

bool ReadDiskSpace(const std::string& path, DiskSpace& out) {
    struct statvfs st {};
    if (path.empty() || ::statvfs(path.c_str(), &st) != 0) return false;
    out.blockSize = st.f_frsize ? st.f_frsize : st.f_bsize;
    out.totalBlocks = st.f_blocks;
    out.freeBlocks = st.f_bavail;
    return true;
}

} // namespace tn
