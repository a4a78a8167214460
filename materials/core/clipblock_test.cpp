// The copy block: its words, and who can find its source.
#include "materials/core/clipblock.h"
#include "materials/core/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tnmat {
namespace {

uint32_t WordAt(const std::vector<uint8_t>& b, size_t i) {
    return uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 | uint32_t(b[4 * i + 2]) << 16 |
           uint32_t(b[4 * i + 3]) << 24;
}

TEST(ClipBlock, FiveMaterialsMakeTheirWordsAndFindTheirSource) {
    CMaterialSession first, source;
    CClipboardForTQDBASE block;
    block.kind = kClipMaterials;
    block.source = &source;
    block.keys = {7, 3, 12, 5, 40};
    const std::vector<uint8_t> bytes = block.Encode();
    ASSERT_EQ(bytes.size(), 40u);
    const std::vector<uint32_t> words = {
        1, source.Identity(), 5, 7, 3, 12, 5, 40, uint32_t(::getpid()), ProcessToken()};
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(WordAt(bytes, i), words[i]) << "word " << i;

    CClipboardForTQDBASE read;
    EXPECT_EQ(read.ReadBlock(bytes), 1);
    EXPECT_EQ(read.source, &source);
    EXPECT_EQ(read.keys, block.keys);
    EXPECT_NE(first.Identity(), source.Identity());
}

TEST(ClipBlock, BlocksOfOtherProcessesOrClosedDocumentsNameNoSource) {
    std::vector<uint8_t> bytes;
    {
        CMaterialSession closed;
        CClipboardForTQDBASE block;
        block.kind = kClipCategory;
        block.source = &closed;
        block.category = 9;
        bytes = block.Encode();
        ASSERT_EQ(bytes.size(), 20u);
        CClipboardForTQDBASE read;
        EXPECT_EQ(read.ReadBlock(bytes), 0) << "a category block is read but is no materials block";
        EXPECT_EQ(read.category, 9);
        EXPECT_EQ(read.source, &closed);
    }
    CClipboardForTQDBASE read;
    read.ReadBlock(bytes);
    EXPECT_EQ(read.source, nullptr) << "the document closed";

    CMaterialSession open;
    CClipboardForTQDBASE block;
    block.kind = kClipMaterials;
    block.source = &open;
    block.keys = {1};
    bytes = block.Encode();
    bytes[bytes.size() - 1] ^= 1; // another process's token
    read.ReadBlock(bytes);
    EXPECT_EQ(read.source, nullptr);
}

TEST(ClipBlock, MalformedBlocksAreRefused) {
    CMaterialSession s;
    CClipboardForTQDBASE empty;
    empty.kind = kClipMaterials;
    empty.source = &s;
    EXPECT_TRUE(empty.Encode().empty()) << "no keys";
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {1, 0, 0, 0},
        std::vector<uint8_t>(21, 0),
        // kind 1 claiming 3 keys in a block of one
        {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // kind 3
        {3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(CClipboardForTQDBASE::Decode(b)) << b.size();
}

} // namespace
} // namespace tnmat
