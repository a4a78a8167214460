// What the system information dialog shows: rows of an element name and its value for the
// machine, its memory, one processor and one mounted file system. Every value is read afresh;
// a value the system does not give reads "n/a".
//
//   | item       | rows                                                                    |
//   | CPU        | Processor Level, Processor Revision, Processor Architecture, Number of   |
//   |            | Processors, Page size, Processor Type, Minimum app address, Maximum app |
//   |            | address, Active processor mask                                          |
//   | Memory     | Memory In Use, Total/Free Physical Memory, Total/Free Paging File,      |
//   |            | Total/Free Virtual Memory (MByte(s))                                    |
//   | "<n>"      | Identifier, Name, Clock Speed(MHz), Vendor of processor record n        |
//   | mount point| Total Diskspace, Free Diskspace (MByte(s): block size x (blocks / 1024)  |
//   |            | / 1024, in 64-bit arithmetic)                                           |
#pragma once

#include <string>
#include <vector>

namespace tn {
class CSystemInfo;
struct DiskSpace;
} // namespace tn

namespace tn::queue {

struct SYSTEM_RESOURCE_DESC {
    std::string element;
    std::string value;
};
using SystemRows = std::vector<SYSTEM_RESOURCE_DESC>;

SystemRows MachineRows(const CSystemInfo& info);
SystemRows MemoryRows();
// No rows for an index beyond the list.
SystemRows ProcessorRows(const CSystemInfo& info, int index);
SystemRows DiskRows(const std::string& mountPoint);
// The drive rows of a queried space (false: the query failed).
SystemRows DiskRowsOf(bool ok, const DiskSpace& space);
// The architecture text of a Windows architecture code ("PROCESSOR_ARCHITECTURE_INTEL(0)").
std::string ArchitectureText(unsigned code);
// The Windows architecture code of a machine name ("x86_64" is 9).
unsigned ArchitectureCode(const std::string& machine);

} // namespace tn::queue
