/*
 * Takes one small file through CFile: write, reopen, read from the end, then the failures, which
 * arrive as exceptions or as a false return.
 */
#include "common/io/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(FileTest, PlainFileRoundTripAndErrors) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tn_file_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path p = dir / "plain.bin";
    {
        CFile f;
        ASSERT_TRUE(f.Open(p, CFile::modeCreate | CFile::modeWrite));
        f.Write("0123456789", 10);
        EXPECT_EQ(f.GetLength(), 10u);
        EXPECT_EQ(f.GetFileName(), "plain.bin");
        EXPECT_THROW(f.Write(nullptr, 1), CInvalidArgException);
    } // closed on delete
    CFile f;
    ASSERT_TRUE(f.Open(p, CFile::modeRead));
    char buf[16] = {};
    // 10 - 4 = 6, so the 16-byte read that follows comes back short with 4 bytes, and the one
    // after it returns 0 rather than throwing.
    EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    try {
        f.Seek(-100, CFile::begin);
        FAIL() << "a seek before the start must fail";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    CFileException err;
    EXPECT_FALSE(f.Open(dir / "missing", CFile::modeRead, &err));
    EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
    std::string msg;
    EXPECT_TRUE(err.GetErrorMessage(msg));
    EXPECT_NE(msg.find("missing"), std::string::npos) << msg;
    // The file at p exists, so only the non-null third argument can account for the refusal.
    EXPECT_FALSE(f.Open(p, CFile::modeRead, reinterpret_cast<void*>(1), &err)) << "no transacted open";
    fs::remove_all(dir);
}
