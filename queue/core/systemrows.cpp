#include "queue/core/systemrows.h"
#include "platform/base/numfmt.h"

#include "platform/base/sysinfo.h"
#include "queue/core/detaillines.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tn::queue {
namespace {

const char* const kNa = "n/a";

std::string Machine() {
    utsname u{};
    return ::uname(&u) == 0 ? u.machine : "";
}

bool Number(const std::string& text, unsigned long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 10);
    return end && *end == '\0';
}

std::string MByte(uint64_t bytes) {
    return FormatC("%d MByte(s)", static_cast<int>(bytes >> 20));
}

} // namespace

unsigned ArchitectureCode(const std::string& m) {
    if (m == "x86_64" || m == "amd64") return 9;
    if (m.size() == 4 && m[0] == 'i' && m.compare(2, 2, "86") == 0) return 0;
    if (m == "aarch64" || m == "arm64") return 12;
    if (m.rfind("arm", 0) == 0) return 5;
    if (m.rfind("mips", 0) == 0) return 1;
    if (m.rfind("alpha", 0) == 0) return 2;
    if (m.rfind("ppc", 0) == 0 || m.rfind("powerpc", 0) == 0) return 3;
    return 0xFFFF;
}

std::string ArchitectureText(unsigned code) {
    const char* name = "PROCESSOR_ARCHITECTURE_UNKNOWN";
    switch (code) {
    case 0: name = "PROCESSOR_ARCHITECTURE_INTEL"; break;
    case 1: name = "PROCESSOR_ARCHITECTURE_MIPS"; break;
    case 2: name = "PROCESSOR_ARCHITECTURE_ALPHA"; break;
    case 3: name = "PROCESSOR_ARCHITECTURE_PPC"; break;
    default: break;
    }
    return FormatC("%s(%u)", name, code);
}

SystemRows MachineRows(const CSystemInfo& info) {
    SystemRows rows;
    const CProcessorInfo* first = info.GetProcessorRecordCount() > 0 ? &info.GetProcessor(0) : nullptr;
    unsigned long family = 0, model = 0, stepping = 0;
    const bool hasFamily = first && Number(first->Value("cpu family"), family);
    const bool hasRevision = first && Number(first->Value("model"), model) && Number(first->Value("stepping"), stepping);
    rows.push_back({"Processor Level", hasFamily ? FormatC("%u", unsigned(family)) : kNa});
    rows.push_back({"Processor Revision", hasRevision ? FormatC("%u", unsigned((model << 8) | stepping)) : kNa});
    const std::string machine = Machine();
    rows.push_back({"Processor Architecture", machine.empty() ? kNa : ArchitectureText(ArchitectureCode(machine))});
    rows.push_back({"Number of Processors", FormatC("%u", unsigned(info.GetProcessorRecordCount()))});
    const long page = ::sysconf(_SC_PAGESIZE);
    rows.push_back({"Page size", page > 0 ? FormatC("%u", unsigned(page)) : kNa});
    std::string type = kNa;
    const unsigned code = ArchitectureCode(machine);
    if (code == 9) type = "8664";
    else if (code == 0) type = machine == "i386" ? "386" : machine == "i486" ? "486" : "586";
    rows.push_back({"Processor Type", type});
    unsigned long minAddress = 0;
    std::ifstream mmapMin("/proc/sys/vm/mmap_min_addr");
    rows.push_back({"Minimum app address", mmapMin >> minAddress ? FormatC("%lx", minAddress) : kNa});
    rows.push_back({"Maximum app address",
                    page > 0 ? FormatC("%lx", static_cast<unsigned long>(UserAddressSpace(uint64_t(page)) - 1)) : kNa});
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string mask = kNa;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        unsigned bits = 0;
        for (int i = 0; i < 32; ++i)
            if (CPU_ISSET(i, &set)) bits |= 1u << i;
        mask = FormatC("%u", bits);
    }
    rows.push_back({"Active processor mask", mask});
    return rows;
}

SystemRows MemoryRows() {
    MemoryStatus m;
    const bool ok = ReadMemoryStatus(m);
    auto value = [&](uint64_t bytes) { return ok ? MByte(bytes) : std::string(kNa); };
    return {
        {"Memory In Use", ok ? FormatC("%d%%", int(m.loadPercent)) : kNa},
        {"Total Physical Memory", value(m.totalPhysical)},
        {"Free Physical Memory", value(m.freePhysical)},
        {"Total Paging File", value(m.totalSwap)},
        {"Free Paging File", value(m.freeSwap)},
        {"Total Virtual Memory", value(m.totalVirtual)},
        {"Free Virtual Memory", value(m.freeVirtual)},
    };
}

SystemRows ProcessorRows(const CSystemInfo& info, int index) {
    if (index < 0 || index >= info.GetProcessorRecordCount()) return {};
    const CProcessorInfo& p = info.GetProcessor(index);
    auto text = [](const std::string& v) { return v.empty() ? std::string(kNa) : v; };
    std::string identifier = kNa;
    const std::string vendor = p.Value("vendor_id");
    if (!p.Value("cpu family").empty() && !p.Value("model").empty() && !p.Value("stepping").empty()) {
        const std::string arch = vendor == "AuthenticAMD" ? "AMD64" : ArchitectureCode(Machine()) == 9 ? "Intel64" : "x86";
        identifier = arch + " Family " + p.Value("cpu family") + " Model " + p.Value("model") + " Stepping " +
                     p.Value("stepping");
    }
    const std::string mhz = p.Value("cpu MHz");
    return {
        {"Identifier", identifier},
        {"Name", text(p.Value("model name"))},
        {"Clock Speed(MHz)", mhz.empty() ? kNa : FormatC("%d", std::atoi(mhz.c_str()))},
        {"Vendor", text(vendor)},
    };
}

SystemRows DiskRowsOf(bool ok, const DiskSpace& s) {
    if (!ok) return {{"Total Diskspace", kNa}, {"Free Diskspace", kNa}};
    auto mb = [&](uint64_t blocks) { return FormatC("%d MByte(s)", static_cast<int>(s.blockSize * (blocks / 1024) / 1024)); };
    return {{"Total Diskspace", mb(s.totalBlocks)}, {"Free Diskspace", mb(s.freeBlocks)}};
}

SystemRows DiskRows(const std::string& mountPoint) {
    DiskSpace space;
    const bool ok = ReadDiskSpace(mountPoint, space);
    return DiskRowsOf(ok, space);
}

} // namespace tn::queue
