// The system report packed as "sysinfo.nfo": what the machine was when a dump was sent.
//
// An INI text (Python's configparser reads it), one section a topic:
//   [System]      OS Name, Version, System Name, System Type   (uname)
//   [Processor N] Name, Vendor, Clock MHz                       (one per processor record)
//   [Memory]      Total Physical Memory, Available Physical Memory, Total Swap, Free Swap (KiB)
//   [File System <mount point>]  Type, Device, Size, Free (KiB), one per mounted disk
#pragma once

#include <filesystem>
#include <string>

namespace tn::mailer {

// The report as text, from the running system (`meminfo` and `mounts` name its sources).
std::string SystemReport(const std::string& meminfo = "/proc/meminfo", const std::string& mounts = "/proc/self/mounts");

// Writes the report to `target` atomically; false with `error` when it could not be written.
bool ExportSystemInfo(const std::filesystem::path& target, std::string* error = nullptr);

} // namespace tn::mailer
