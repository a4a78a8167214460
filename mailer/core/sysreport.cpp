#include "mailer/core/sysreport.h"

#include "platform/base/fileio.h"
#include "platform/base/sysinfo.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tn::mailer {

namespace {

// Kernel and virtual file systems hold no user data: they would only lengthen the report.
const std::set<std::string> kPseudoFileSystems = {
    "proc", "sysfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "bpf", "debugfs", "tracefs",
    "mqueue", "hugetlbfs", "fusectl", "configfs", "autofs", "binfmt_misc", "devtmpfs", "nsfs", "efivarfs", "rpc_pipefs"};

// Mount fields escape blanks and the like as \ooo.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A value on one line: the INI form has no room for line breaks.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

} // namespace

std::string SystemReport(const std::string& meminfo, const std::string& mounts) {
    std::ostringstream out;
    utsname u{};
    out << "[System]\n";
    if (::uname(&u) == 0) {
        out << "OS Name = " << u.sysname << "\n"
            << "Version = " << u.release << " " << u.version << "\n"
            << "System Name = " << u.nodename << "\n"
            << "System Type = " << u.machine << "\n";
    }
    CSystemInfo info;
    info.Refresh();
    for (int i = 0; i < info.GetProcessorRecordCount(); ++i) {
        const CProcessorInfo& p = info.GetProcessor(i);
        out << "\n[Processor " << i << "]\n"
            << "Name = " << OneLine(p.Value("model name")) << "\n"
            << "Vendor = " << OneLine(p.Value("vendor_id")) << "\n"
            << "Clock MHz = " << OneLine(p.Value("cpu MHz")) << "\n";
    }
    std::map<std::string, std::string> memory;
    if (std::ifstream in(meminfo); in) {
        for (std::string line; std::getline(in, line);) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::istringstream value(line.substr(colon + 1));
            std::string number;
            value >> number;
            memory[line.substr(0, colon)] = number;
        }
    }
    out << "\n[Memory]\n";
    const std::pair<const char*, const char*> rows[] = {{"MemTotal", "Total Physical Memory KiB"},
                                                        {"MemAvailable", "Available Physical Memory KiB"},
                                                        {"SwapTotal", "Total Swap KiB"},
                                                        {"SwapFree", "Free Swap KiB"}};
    for (const auto& [key, label] : rows)
        if (auto it = memory.find(key); it != memory.end()) out << label << " = " << it->second << "\n";

    // One section a mount point; a later mount over the same point hides the earlier one.
    std::map<std::string, std::string> disks;
    if (std::ifstream in(mounts); in) {
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string device, point, type;
            if (!(fields >> device >> point >> type) || kPseudoFileSystems.count(type)) continue;
            point = OneLine(Unescape(point));
            struct statvfs vfs {};
            if (::statvfs(point.c_str(), &vfs) != 0 || vfs.f_blocks == 0) continue;
            std::ostringstream s;
            s << "\n[File System " << point << "]\n"
              << "Type = " << type << "\n"
              << "Device = " << OneLine(Unescape(device)) << "\n"
              << "Size KiB = " << (unsigned long long)vfs.f_blocks * vfs.f_frsize / 1024 << "\n"
              << "Free KiB = " << (unsigned long long)vfs.f_bavail * vfs.f_frsize / 1024 << "\n";
            disks[point] = s.str();
        }
    }
    for (const auto& [point, text] : disks)
        out << text;
    return out.str();
}

bool ExportSystemInfo(const std::filesystem::path& target, std::string* error) {
    const std::string text = SystemReport();
    return WriteFileAtomic(target, text.data(), text.size(), error);
}

} // namespace tn::mailer
