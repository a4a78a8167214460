#include "common/gl/capture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/base/fileio.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class CaptureTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_capture_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Decodes a JPEG with libjpeg-turbo's djpeg, a separate program, into RGB rows top first.
bool Djpeg(const fs::path& jpeg, int& w, int& h, std::vector<uint8_t>& rgb) {
    const fs::path ppm = jpeg.string() + ".ppm";
    const std::string cmd = "djpeg -pnm -outfile '" + ppm.string() + "' '" + jpeg.string() + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    std::FILE* f = std::fopen(ppm.c_str(), "rb");
    if (!f) return false;
    int maxval = 0;
    const bool header = std::fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && std::fgetc(f) != EOF;
    rgb.resize(size_t(w) * h * 3);
    const bool ok = header && std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    std::fclose(f);
    return ok;
}

// A 32 x 32 picture of four 16 x 16 quadrants (whole JPEG blocks, so colours survive
// chroma subsampling): red top-left, green top-right, blue bottom-left, white bottom-right.
const Rgb kQuadrant[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};

Dib QuadrantDib24() {
    Dib dib = MakeDib(32, 32, 24);
    uint8_t* bits = dib.data() + 40;
    for (int row = 0; row < 32; ++row) { // stored bottom-up
        const int y = 31 - row;          // picture row from the top
        for (int x = 0; x < 32; ++x) {
            const Rgb c = kQuadrant[y / 16][x / 16];
            uint8_t* p = bits + row * 96 + x * 3;
            p[0] = uint8_t(c.b);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.r);
        }
    }
    return dib;
}

void ExpectQuadrants(const std::vector<uint8_t>& rgb, int w, int tolerance) {
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const int x = qx * 16 + 8, y = qy * 16 + 8;
            const uint8_t* p = rgb.data() + (size_t(y) * w + x) * 3;
            const Rgb c = kQuadrant[qy][qx];
            EXPECT_NEAR(p[0], c.r, tolerance) << "quadrant " << qx << "," << qy;
            EXPECT_NEAR(p[1], c.g, tolerance) << "quadrant " << qx << "," << qy;
            EXPECT_NEAR(p[2], c.b, tolerance) << "quadrant " << qx << "," << qy;
        }
}

TEST_F(CaptureTest, BmpHeaderOfSmallCapture) {
    Dib dib = MakeDib(4, 2, 24);
    for (size_t i = 40; i < dib.size(); ++i)
        dib[i] = uint8_t(i);
    const Dib before = dib;
    std::string error;
    ASSERT_EQ(CTQImageConv().SaveDIBFile(dib, dir_ / "a.bmp", &error), 1) << error;
    const std::vector<uint8_t> f = FileBytes(dir_ / "a.bmp");
    ASSERT_EQ(f.size(), 78u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(f[2] | f[3] << 8 | f[4] << 16 | f[5] << 24, 78);     // bfSize
    EXPECT_EQ(f[10] | f[11] << 8 | f[12] << 16 | f[13] << 24, 54); // bfOffBits
    EXPECT_EQ(f[34] | f[35] << 8, 24);                             // biSizeImage
    EXPECT_TRUE(std::equal(dib.begin() + 40, dib.end(), f.begin() + 54));
    EXPECT_EQ(dib, before);
}

TEST_F(CaptureTest, BmpAndJpegDecodeWithTopLeftPixelInPlace) {
    const Dib dib = QuadrantDib24();
    const Dib before = dib;
    CTQImageConv conv;
    std::string error;
    ASSERT_EQ(conv.SaveDIBFile(dib, dir_ / "q.bmp", &error), 1) << error;
    ASSERT_EQ(conv.SaveDibAsJpeg(dib, dir_ / "q.jpg", &error), 1) << error;
    EXPECT_EQ(dib, before) << "saving must not change the caller's picture";

    QImage bmp(QString::fromStdString((dir_ / "q.bmp").string()), "BMP");
    ASSERT_FALSE(bmp.isNull());
    bmp = bmp.convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(bmp.width(), 32);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 32; ++y)
        rgb.insert(rgb.end(), bmp.constScanLine(y), bmp.constScanLine(y) + 96);
    ExpectQuadrants(rgb, 32, 0);

    int w = 0, h = 0;
    ASSERT_TRUE(Djpeg(dir_ / "q.jpg", w, h, rgb));
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 32);
    ExpectQuadrants(rgb, 32, 6);
}

TEST_F(CaptureTest, PaletteAndTopDownDibsConvertForJpeg) {
    // 8-bit picture with a 4-entry table, written top-down (negative height).
    Dib dib = MakeDib(32, -32, 8, 4);
    const uint8_t table[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::copy(table, table + 16, dib.begin() + 40);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            dib[56 + y * 32 + x] = uint8_t((y / 16) * 2 + x / 16);
    std::string error;
    ASSERT_EQ(CTQImageConv().SaveDibAsJpeg(dib, dir_ / "p.jpg", &error), 1) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(Djpeg(dir_ / "p.jpg", w, h, rgb));
    ExpectQuadrants(rgb, w, 6);
}

TEST_F(CaptureTest, RenderedCaptureKeepsTopLeftPixel) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(34, 32, &error)) << error; // width rounds down to 32
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 34, 32, 0, -1, 1); // y downwards, as the picture is read
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const Rgb c = kQuadrant[qy][qx];
            glColor3ub(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
            glRecti(qx * 16, qy * 16, qx * 16 + 16 + (qx ? 2 : 0), qy * 16 + 16);
        }
    glFinish();
    const Dib dib = CaptureGLPixels(ctx.width(), ctx.height());
    ASSERT_EQ(dib.size(), 40u + 32u * 32u * 3u);
    EXPECT_EQ(dib[4] | dib[5] << 8, 32);
    ASSERT_EQ(CTQImageConv().SaveDibAsJpeg(dib, dir_ / "r.jpg", &error), 1) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(Djpeg(dir_ / "r.jpg", w, h, rgb));
    ExpectQuadrants(rgb, w, 6);
    EXPECT_TRUE(CaptureGLPixels(3, 10).empty());
}

TEST_F(CaptureTest, BadPicturesAndPathsFailWithoutWriting) {
    CTQImageConv conv;
    std::string error;
    Dib core = MakeDib(4, 2, 24);
    core[0] = 12; // a 12-byte core header is not saved
    EXPECT_EQ(conv.SaveDIBFile(core, dir_ / "c.bmp", &error), 0);
    EXPECT_FALSE(fs::exists(dir_ / "c.bmp"));
    Dib shortDib = MakeDib(4, 2, 24);
    shortDib.resize(50);
    EXPECT_EQ(conv.SaveDIBFile(shortDib, dir_ / "s.bmp", &error), 0);
    EXPECT_EQ(conv.SaveDibAsJpeg(shortDib, dir_ / "s.jpg", &error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(conv.SaveDIBFile(MakeDib(4, 2, 24), dir_ / "missing" / "x.bmp", &error), 0);
    EXPECT_EQ(conv.SaveDibAsJpeg(MakeDib(4, 2, 24), dir_ / "missing" / "x.jpg", &error), 0);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CaptureTest, LibjpegErrorReturnsInsteadOfExiting) {
    // Wider than libjpeg's limit of 65500 pixels: libjpeg raises a fatal error.
    std::vector<uint8_t> row(70000 * 3, 128);
    std::string error;
    EXPECT_FALSE(WriteJPEGFile(dir_ / "wide.jpg", row.data(), 70000, 1, &error));
    EXPECT_NE(error.find("65500"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "wide.jpg"));
}

TEST(CaptureHelpers, PaletteSizeByHeaderKind) {
    Dib dib = MakeDib(4, 2, 8);
    EXPECT_EQ(CTQImageConv::PaletteSize(dib.data(), dib.size()), 1024u);
    dib[32] = 3; // biClrUsed
    EXPECT_EQ(CTQImageConv::PaletteSize(dib.data(), dib.size()), 12u);
    EXPECT_EQ(CTQImageConv::PaletteSize(MakeDib(4, 2, 24).data(), 40), 0u);
    const uint8_t core4[12] = {12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 4, 0};
    EXPECT_EQ(CTQImageConv::PaletteSize(core4, 12), 48u);
    EXPECT_EQ(CTQImageConv::PaletteSize(core4, 4), 0u);

    uint8_t px[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    SwapRedBlue(px, 2);
    EXPECT_EQ(px[0], 3);
    EXPECT_EQ(px[5], 4);
    FlipImageRows(px, 4, 3);
    EXPECT_EQ(px[0], 9);
    EXPECT_EQ(px[8], 3);
}

} // namespace
