#include "mailer/core/sysreport.h"

#include "mailer/core/package.h"
#include "platform/base/fileio.h"
#include "platform/base/sysinfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>
#include <sstream>

namespace tn::mailer {

namespace {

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

    // One section a mount point of the disks a user keeps files on (the machine's shared
    // reading of the mount table); a later mount over the same point hides the earlier one.
    std::map<std::string, std::string> disks;
    for (const MountedFileSystem& m : ReadFileSystems(mounts)) {
        DiskSpace space;
        if (!ReadDiskSpace(m.mountPoint, space) || space.totalBlocks == 0) continue;
        std::ostringstream s;
        s << "\n[File System " << OneLine(m.mountPoint) << "]\n"
          << "Type = " << m.type << "\n"
          << "Device = " << OneLine(m.device) << "\n"
          << "Size KiB = " << space.totalBlocks * space.blockSize / 1024 << "\n"
          << "Free KiB = " << space.freeBlocks * space.blockSize / 1024 << "\n";
        disks[m.mountPoint] = s.str();
    }
    for (const auto& [point, text] : disks)
        out << text;
    return out.str();
}

bool ExportSystemInfo(const std::filesystem::path& target, std::string* error) {
    const std::string text = SystemReport();
    return WritePrivateFile(target, text.data(), text.size(), error);
}

} // namespace tn::mailer
