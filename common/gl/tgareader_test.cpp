#include "common/gl/tgareader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/fileio.h"

namespace {

// Fixtures made by ImageMagick (testdata/make_tga.sh): a 3 x 2 picture whose first stored
// row is red, half-transparent green and transparent blue, the second (10,20,30,40),
// (200,150,100,255) and white.
std::vector<uint8_t> Fixture(const char* name) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tn::ReadFileBytes(std::string(TN_TESTDATA_DIR) + "/" + name, bytes, &error)) << error;
    return bytes;
}

const std::vector<uint8_t> kRgba = {255, 0,  0,  255, 0,   255, 0,   128, 0,   0,   255, 0,
                                    10,  20, 30, 40,  200, 150, 100, 255, 255, 255, 255, 255};

struct Case {
    const char* file;
    int32_t status;
    int type;
    int depth;
    std::vector<uint8_t> pixels; // expected when decoded
    bool readTga;                // ReadTGA accepts it
};

class TgaFixture : public testing::TestWithParam<Case> {};

TEST_P(TgaFixture, DecodesOrRejectsByType) {
    const Case& c = GetParam();
    const std::vector<uint8_t> data = Fixture(c.file);
    ASSERT_FALSE(data.empty());
    TGAImage* image = TGA_Load(data.data(), data.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->status, c.status);
    EXPECT_EQ(image->imageType, c.type);
    EXPECT_EQ(image->bitsPerPixel, c.depth);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, c.pixels);
    TGA_Free(image);

    int w = -1, h = -1;
    std::vector<uint8_t> px;
    EXPECT_EQ(ReadTGA(data.data(), data.size(), &w, &h, &px), c.readTga);
    if (c.readTga) {
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(px, kRgba);
    } else {
        EXPECT_EQ(w, -1);
        EXPECT_TRUE(px.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TgaFixture,
    testing::Values(Case{"rgba32.tga", TGA_OK, 2, 32, kRgba, true},
                    // An ID field between header and pixels is skipped, not read as pixels.
                    Case{"rgba32_id.tga", TGA_OK, 2, 32, kRgba, true},
                    Case{"rgb24.tga",
                         TGA_OK,
                         2,
                         24,
                         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 150, 100, 255, 255, 255},
                         false},
                    // Grey scale keeps its one byte per pixel (ImageMagick's luma of the picture).
                    Case{"grey8.tga", TGA_OK, 3, 8, {0x36, 0xb6, 0x12, 0x13, 0x9d, 0xff}, false},
                    Case{"rle32.tga", TGA_UNSUPPORTED, 10, 32, {}, false},
                    Case{"palette.tga", TGA_COLOR_MAPPED, 1, 8, {}, false}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST(TgaReader, TruncatedPixelsAreRejectedNotReadPastTheBlock) {
    std::vector<uint8_t> data = Fixture("rgba32.tga");
    for (size_t cut : {size_t(0), size_t(17), data.size() - 1}) {
        TGAImage* image = TGA_Load(data.data(), cut);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->status, TGA_UNSUPPORTED) << cut;
        EXPECT_TRUE(image->pixels.empty());
        TGA_Free(image);
    }
    int w, h;
    std::vector<uint8_t> px;
    EXPECT_FALSE(ReadTGA(data.data(), data.size() - 1, &w, &h, &px));
}

TEST(TgaReader, ReadTgaNeedsEveryArgument) {
    const std::vector<uint8_t> data = Fixture("rgba32.tga");
    int w, h;
    std::vector<uint8_t> px;
    EXPECT_FALSE(ReadTGA(nullptr, data.size(), &w, &h, &px));
    EXPECT_FALSE(ReadTGA(data.data(), 0, &w, &h, &px));
    EXPECT_FALSE(ReadTGA(data.data(), data.size(), nullptr, &h, &px));
    EXPECT_FALSE(ReadTGA(data.data(), data.size(), &w, nullptr, &px));
    EXPECT_FALSE(ReadTGA(data.data(), data.size(), &w, &h, nullptr));
    TGA_Free(nullptr);
}

} // namespace
