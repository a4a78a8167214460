// The system information rows: what the system gives, and "n/a" for what it does not.
#include "queue/core/queuetest.h"
#include "queue/core/systemrows.h"

#include "platform/base/sysinfo.h"

namespace tn::queue::test {
namespace {

std::string Text(const SystemRows& rows) {
    std::string out;
    for (const SYSTEM_RESOURCE_DESC& r : rows)
        out += r.element + "=" + r.value + "\n";
    return out;
}

TEST(SystemRows, DrivesCountWholeMegabytesAndAFailedQueryReadsNa) {
    const std::string na = "Total Diskspace=n/a\nFree Diskspace=n/a\n";
    EXPECT_EQ(Text(DiskRowsOf(false, {})), na);
    EXPECT_EQ(Text(DiskRows("/no/such/mount/point")), na);
    // Blocks / 1024 first, in 64-bit arithmetic: 3 TiB of 4 KiB blocks, 1023 blocks count none.
    EXPECT_EQ(Text(DiskRowsOf(true, {4096, 805306368, 1023})),
              "Total Diskspace=3145728 MByte(s)\nFree Diskspace=0 MByte(s)\n");
    EXPECT_NE(Text(DiskRows("/")), na);
}

TEST(SystemRows, ProcessorValuesTheSystemDoesNotGiveReadNa) {
    TempFolder dir;
    std::ofstream(dir.path / "cpuinfo")
        << "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
           "model name\t: Some CPU\nstepping\t: 7\ncpu MHz\t\t: 2100.004\n\n"
           "processor\t: 1\nflags\t\t: fpu\n";
    CSystemInfo info;
    info.Refresh((dir.path / "cpuinfo").string());
    ASSERT_EQ(info.GetProcessorRecordCount(), 2);
    const std::string first = Text(ProcessorRows(info, 0));
    EXPECT_NE(
        first.find(
            " Family 6 Model 85 Stepping 7\nName=Some CPU\nClock Speed(MHz)=2100\nVendor=GenuineIntel\n"),
        std::string::npos)
        << first;
    EXPECT_EQ(Text(ProcessorRows(info, 1)), "Identifier=n/a\nName=n/a\nClock Speed(MHz)=n/a\nVendor=n/a\n");
    EXPECT_TRUE(ProcessorRows(info, 2).empty());
    // Without processor records the machine's level and revision are not known.
    CSystemInfo none;
    const SystemRows machine = MachineRows(none);
    ASSERT_GE(machine.size(), 4u);
    EXPECT_EQ(Text({machine[0], machine[1], machine[3]}),
              "Processor Level=n/a\nProcessor Revision=n/a\nNumber of Processors=0\n");
    EXPECT_EQ(Text({MachineRows(info)[0], MachineRows(info)[1]}),
              "Processor Level=6\nProcessor Revision=21767\n");
}

} // namespace
} // namespace tn::queue::test
