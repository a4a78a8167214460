#include "platform/base/pathhelp.h"
#include "platform/base/sysinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tn {
namespace {

struct PathCase {
    const char* a;
    const char* b;
    const char* expected; // empty: fails
};

TEST(PathHelpers, RelativePathsAlwaysStartWithADot) {
    const PathCase cases[] = {
        {"/Cast/Run1/state.jpg", "/Cast/Run1", "./state.jpg"},
        {"/Cast/Run1/state.jpg", "/Cast/Run1/", "./state.jpg"},
        {"/Cast/Run1/img/a.jpg", "/Cast/Run1", "./img/a.jpg"},
        {"/Cast/Other/a.jpg", "/Cast/Run1", "../Other/a.jpg"},
        {"/x/a.jpg", "/Cast/Run1", "../../x/a.jpg"},
        {"\\Cast\\Run1\\state.jpg", "/Cast/Run1", "./state.jpg"}, // written on Windows
        {"state.jpg", "/Cast/Run1", ""},
        {"/Cast/Run1/state.jpg", "Run1", ""},
        {"", "/Cast", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(MakeRelativePath(c.a, c.b), c.expected) << c.a << " from " << c.b;
        EXPECT_EQ(MakeRelativePath(c.a, c.b, nullptr, 0), *c.expected ? std::strlen(c.expected) + 1 : 0u);
    }
}

TEST(PathHelpers, AbsolutePathsKeepTheirCase) {
    const PathCase cases[] = {
        {"image.jpg", "/Cast/Run1/state.sta", "/Cast/Run1/image.jpg"},
        {"./image.jpg", "/Cast/Run1/state.sta", "/Cast/Run1/image.jpg"},
        {"../r/a.rltx", "/p/q/s.sta", "/p/r/a.rltx"},
        {"..\\r\\a.rltx", "/p/q/s.sta", "/p/r/a.rltx"},
        {"IMAGE.JPG", "/CAST/RUN1/STATE.STA", "/CAST/RUN1/IMAGE.JPG"}, // never lower-cased
        {"image.jpg", "Run1/state.sta", ""},
        {"/abs/image.jpg", "/Cast/Run1/state.sta", ""},
        {"", "/Cast/Run1/state.sta", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(MakeAbsolutePath(c.a, c.b), c.expected) << c.a << " against " << c.b;
}

TEST(PathHelpers, SizedFormsWriteOnlyIntoABufferLargeEnough) {
    EXPECT_EQ(MakeAbsolutePath("image.jpg", "/Cast/Run1/state.sta", nullptr, 0), 21u);
    char small[20] = "untouched";
    EXPECT_EQ(MakeAbsolutePath("image.jpg", "/Cast/Run1/state.sta", small, sizeof small), 21u);
    EXPECT_STREQ(small, "untouched");
    char exact[21];
    EXPECT_EQ(MakeAbsolutePath("image.jpg", "/Cast/Run1/state.sta", exact, sizeof exact), 21u);
    EXPECT_STREQ(exact, "/Cast/Run1/image.jpg");
    char rel[12];
    EXPECT_EQ(MakeRelativePath("/Cast/Run1/state.jpg", "/Cast/Run1", rel, sizeof rel), 12u);
    EXPECT_STREQ(rel, "./state.jpg");
}

TEST(PathHelpers, RelativeTestAndFolderOf) {
    EXPECT_EQ(IsRelativePath(""), 2);
    EXPECT_EQ(IsRelativePath("image.jpg"), 1);
    EXPECT_EQ(IsRelativePath("/image.jpg"), 0);
    EXPECT_EQ(FolderOf("/a/b/s.sta"), "/a/b/");
    EXPECT_EQ(FolderOf("s.sta"), "");
    EXPECT_EQ(GetProgramFolder().back(), '/');
}

TEST(PathHelpers, FileExistsTakesWildcardsInTheLastComponent) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tn_pathhelp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "run.sta") << "x";
    EXPECT_EQ(FileExists((dir / "run.sta").string()), 1);
    EXPECT_EQ(FileExists(dir.string()), 1);
    EXPECT_EQ(FileExists((dir / "*.sta").string()), 1);
    EXPECT_EQ(FileExists((dir / "r?n.sta").string()), 1);
    EXPECT_EQ(FileExists((dir / "*.psta").string()), 0);
    EXPECT_EQ(FileExists((dir / "RUN.STA").string()), 0);
    EXPECT_EQ(FileExists(""), 0);
    fs::remove_all(dir);
}

// A state's folder with a link another user planted in it: what lies inside by its name but
// leads out is outside.
TEST(PathHelpers, ResolvesInsideFollowsDotsAndLinks) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tn_inside_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "states" / "deep");
    fs::create_directories(root / "statesx");
    fs::create_directories(root / "home");
    fs::create_symlink(root / "home", root / "states" / "linked");
    fs::create_symlink(root / "home" / "secret.jpg", root / "states" / "pic.jpg");
    const std::string states = (root / "states").string();
    struct Case {
        std::string path;
        int inside;
    } cases[] = {
        {states + "/a.jpg", 1},
        {states + "/deep/../b.avi", 1},
        {states + "/deep/not_yet/c.jpg", 1},
        {states + "/../home/secret.jpg", 0},
        {states + "/pic.jpg", 0},
        {states + "/linked/secret.jpg", 0},
        {(root / "statesx" / "a.jpg").string(), 0},
        {states, 0},
        {states + "/", 0},
        {"states/a.jpg", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvesInside(c.path, states), c.inside) << c.path;
        EXPECT_EQ(ResolvesInside(c.path, states + "/"), c.inside) << c.path;
    }
    EXPECT_EQ(ResolvesInside(states + "/a.jpg", "states"), 0); // a relative folder is no folder
    fs::remove_all(root);
}

TEST(SystemInfo, OneRecordPerProcessorBlockAndNeverACountOfZero) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("tn_cpuinfo_" + std::to_string(::getpid()));
    std::ofstream(file)
        << "processor\t: 0\nmodel name\t: Test CPU\n\nprocessor\t: 1\nmodel name\t: Test CPU\n"
        << "processor\t: 2\nmodel name\t: Other\n\n\n";
    CSystemInfo info;
    info.Refresh(file.string());
    ASSERT_EQ(info.GetProcessorRecordCount(), 3);
    EXPECT_EQ(info.GetProcessor(2).Value("model name"), "Other");
    EXPECT_EQ(info.ProcessorCount(), 3);
    info.Refresh((file.string() + ".missing"));
    EXPECT_EQ(info.GetProcessorRecordCount(), 0);
    EXPECT_GE(info.ProcessorCount(), 1);
    fs::remove(file);
}

TEST(SystemInfo, MountedFileSystemsAreThoseUsersKeepFilesOn) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("tn_mounts_" + std::to_string(::getpid()));
    std::ofstream(file) << "/dev/vda / ext4 rw 0 0\n"
                           "proc /proc proc rw 0 0\n"
                           "tmpfs /dev/shm tmpfs rw 0 0\n"
                           "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                           "server:/export /mnt/my\\040data nfs4 rw 0 0\n"
                           "overlay /var/lib/x overlay rw 0 0\n"
                           "tmpfs /scratch tmpfs rw 0 0\n"
                           "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                           "/dev/sdb1 /run/media/u/stick vfat rw 0 0\n"
                           "short line\n";
    std::vector<std::string> points;
    for (const MountedFileSystem& m : ReadFileSystems(file.string())) points.push_back(m.mountPoint);
    EXPECT_EQ(points, (std::vector<std::string>{"/", "/mnt/my data", "/var/lib/x", "/scratch", "/run/media/u/stick"}));
    EXPECT_TRUE(ReadFileSystems(file.string() + ".missing").empty());
    fs::remove(file);
    DiskSpace space;
    ASSERT_TRUE(ReadDiskSpace("/", space));
    EXPECT_GT(space.totalBlocks, 0u);
    EXPECT_LE(space.freeBlocks, space.totalBlocks);
    EXPECT_FALSE(ReadDiskSpace("/no/such/folder", space));
    MemoryStatus m;
    ASSERT_TRUE(ReadMemoryStatus(m));
    EXPECT_GT(m.totalPhysical, m.freePhysical);
    EXPECT_LE(m.loadPercent, 100u);
    EXPECT_GT(m.totalVirtual, m.freeVirtual);
    EXPECT_GT(AvailablePhysicalKiB(), 0u);
}

} // namespace
} // namespace tn
