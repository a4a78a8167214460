#include "view/render/moviewriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

// A 24-bit frame whose top half is red and bottom half blue, with a bar at column `bar`.
Dib Frame(int width, int height, int bar) {
    Dib dib = MakeDib(width, height, 24);
    const std::size_t stride = ((24 * std::size_t(width) + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) { // DIB row 0 is the bottom
        uint8_t* p = dib.data() + 40 + stride * row;
        for (int x = 0; x < width; ++x, p += 3) {
            const bool top = row >= height / 2;
            p[0] = top ? 0 : 255; // blue
            p[1] = x == bar ? 255 : 0;
            p[2] = top ? 255 : 0; // red
        }
    }
    return dib;
}

class MovieWriter : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tnmovie_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int FilesIn() const { return int(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
    // Records `frames` frames of 64 x 48 (or the size given) and returns the path.
    std::string Record(const std::string& name, const std::string& codec, int frames, int fps = 5,
                       int width = 64, int height = 48) {
        CMakeVideoInfo movie(1);
        movie.SetTarget((dir_ / name).string(), false, false);
        movie.m_nFps = fps;
        std::string message, detail;
        EXPECT_EQ(movie.Open({width, height, uint32_t(width * height * 3)}, codec, &message, &detail), 1)
            << message << ": " << detail;
        for (int i = 0; i < frames; ++i)
            EXPECT_EQ(movie.WriteFrame(Frame(width, height, i % width), i, &detail), 1) << detail;
        EXPECT_EQ(movie.Close(&detail), 1) << detail;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST(MovieTarget, PathsAndFlagsKeepTheUsersCase) {
    struct Case {
        const char* path;
        bool jpeg;
        const char* folder;
        const char* base;
        bool mpeg;
    } cases[] = {
        {"/out/Movie.MPG", false, "/out/", "", true},
        {"/out/Movie.avi", true, "/out/", "Movie", false},
        {"C:\\out\\Run.v2.mpg", true, "C:\\out\\", "Run.v2", true},
        {"plain", true, "", "plain", false},
    };
    for (const Case& c : cases) {
        CMakeVideoInfo movie;
        movie.SetTarget(c.path, c.jpeg, true);
        EXPECT_EQ(movie.m_strTarget, c.path);
        EXPECT_EQ(movie.m_strFolder, c.folder) << c.path;
        EXPECT_EQ(movie.m_strBase, c.base) << c.path;
        EXPECT_EQ(movie.m_bMpeg, c.mpeg) << c.path;
        EXPECT_TRUE(movie.m_bCurrentToFirst);
    }
}

TEST_F(MovieWriter, AviProbesWithEveryFrameAndDecodes) {
    const std::string path = Record("Run.AVI", "mpeg4", 10);
    EXPECT_EQ(FilesIn(), 1); // the temporary file became the target
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(int(fs::status(path).permissions() & fs::perms::all), int(0666 & ~mask)); // not private
    const std::string probe =
        Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
              "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=format_name "
              "-of default=nw=1 '" +
              path + "'");
    EXPECT_NE(probe.find("codec_name=mpeg4"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=64"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=48"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=5/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=10"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=avi"), std::string::npos) << probe;
    EXPECT_EQ(Shell("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
}

TEST_F(MovieWriter, FramesComeBackUprightWithTheirColours) {
    const std::string path = Record("lossless.avi", "ffv1", 3);
    // The first frame decoded by ffmpeg as raw RGB rows, top row first.
    const std::string rgb =
        Shell("ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.size(), 64u * 48 * 3);
    auto px = [&](int x, int y, int c) { return uint8_t(rgb[(std::size_t(y) * 64 + x) * 3 + c]); };
    EXPECT_GT(px(10, 2, 0), 200); // top: red
    EXPECT_LT(px(10, 2, 2), 50);
    EXPECT_LT(px(10, 45, 0), 50); // bottom: blue
    EXPECT_GT(px(10, 45, 2), 200);
    EXPECT_GT(px(0, 2, 1), 200); // the first frame's bar is at the left
    EXPECT_LT(px(10, 2, 1), 50);
}

// A window of odd size (645 x 477): the 4:2:0 encoders take it a column and a row short.
TEST_F(MovieWriter, OddFrameSizesAreRecordedByTheSubsamplingEncoders) {
    std::set<std::string> even, odd;
    for (const VideoCodecInfo& c : ListVideoCodecs(640, 480))
        even.insert(c.handler);
    for (const VideoCodecInfo& c : ListVideoCodecs(645, 477))
        odd.insert(c.handler);
    for (const char* common : {"mpeg4", "libx264", "libxvid", "mjpeg", "mpeg2video"})
        if (even.count(common)) {
            EXPECT_EQ(odd.count(common), 1u) << common;
        }
    const std::string path = Record("odd.avi", "mpeg4", 4, 5, 65, 47);
    const std::string probe = Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                    "stream=width,height,nb_read_frames -of default=nw=1 '" +
                                    path + "'");
    EXPECT_EQ(probe, "width=64\nheight=46\nnb_read_frames=4\n");
    EXPECT_EQ(Shell("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
}

TEST_F(MovieWriter, MpgTargetIsAnMpegProgramStream) {
    const std::string path = Record("Clip.mpg", "mpeg4", 8);
    const std::string probe = Shell("ffprobe -v error -count_frames -show_entries "
                                    "stream=codec_name,nb_read_frames:format=format_name -of default=nw=1 '" +
                                    path + "'");
    EXPECT_NE(probe.find("format_name=mpeg"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=mpeg2video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=8"), std::string::npos) << probe;
    EXPECT_EQ(Shell("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
}

TEST_F(MovieWriter, FailuresLeaveNothingOnDisk) {
    std::string message, detail;
    {
        CMakeVideoInfo movie;
        movie.SetTarget((dir_ / "missing" / "m.avi").string(), false, false);
        EXPECT_EQ(movie.Open({64, 48, 0}, "mpeg4", &message, &detail), 0);
        EXPECT_EQ(message, "Error while Video for Windows initializing");
        EXPECT_FALSE(movie.IsOpen());
    }
    {
        CMakeVideoInfo movie;
        movie.SetTarget((dir_ / "m.avi").string(), false, false);
        EXPECT_EQ(movie.Open({64, 48, 0}, "no-such-encoder", &message, &detail), 0);
        EXPECT_EQ(message, "Error from Codec. Select another one");
        EXPECT_EQ(movie.Close(), 0); // safe after a failed open
    }
    {
        // Opened and closed without a frame (a range that names none): no empty movie.
        CMakeVideoInfo movie(1);
        movie.SetTarget((dir_ / "empty.avi").string(), false, false);
        ASSERT_EQ(movie.Open({64, 48, 64 * 48 * 3}, "mpeg4", &message, &detail), 1) << detail;
        EXPECT_EQ(movie.Close(&detail), 0);
        EXPECT_EQ(detail, "no frame was written");
    }
    EXPECT_EQ(FilesIn(), 0);
    {
        // A writer dropped while open removes its temporary file and keeps the old target.
        std::ofstream(dir_ / "keep.avi") << "old";
        CMakeVideoInfo movie;
        movie.SetTarget((dir_ / "keep.avi").string(), false, false);
        ASSERT_EQ(movie.Open({64, 48, 0}, "mpeg4", &message, &detail), 1) << detail;
        EXPECT_EQ(movie.WriteFrame(Frame(64, 48, 1), 0), 1);
        EXPECT_EQ(movie.WriteFrame(Frame(64, 48, 1), 0), 0);        // the position must grow
        EXPECT_EQ(movie.WriteFrame(Frame(32, 48, 1), 1), 0);        // another size
        EXPECT_EQ(movie.WriteFrame(MakeDib(64, 48, 8, 256), 1), 0); // not 24-bit
    }
    EXPECT_EQ(FilesIn(), 1);
    std::ifstream in(dir_ / "keep.avi");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

TEST(MovieCodecs, ListedOnceEachWithTheCommonEncoderFirst) {
    const std::vector<VideoCodecInfo> list = ListVideoCodecs(640, 480);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().handler, "mpeg4");
    EXPECT_LE(list.size(), 50u);
    std::set<std::string> descriptions;
    for (const VideoCodecInfo& c : list) {
        EXPECT_TRUE(descriptions.insert(c.description).second) << c.description;
        EXPECT_FALSE(c.configurable);
    }
    EXPECT_EQ(ListVideoCodecs(640, 480, 2).size(), 2u);
    EXPECT_TRUE(ListVideoCodecs(0, 480).empty());
}

} // namespace
