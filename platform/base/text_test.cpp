#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Text, Utf8Utf16RoundTripIncludingSurrogatePairs) {
    const std::string samples[] = {"", "plain",
                                   "Gie\xC3\x9F"
                                   "form",
                                   "\xEC\xA3\xBC\xEC\xA1\xB0", "clef \xF0\x9D\x84\x9E end"};
    for (const std::string& s : samples)
        EXPECT_EQ(tn::Utf16ToUtf8(tn::Utf8ToUtf16(s)), s) << s;
    EXPECT_EQ(tn::Utf8ToUtf16("\xF0\x9D\x84\x9E"), (std::u16string{0xD834, 0xDD1E}));
}

TEST(Text, InvalidSequencesBecomeReplacementCharacter) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                           // byte that never starts a sequence
        {"a\xC3", u"a\uFFFD"},                   // truncated at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xE2\x82"
         "x",
         u"\uFFFD\uFFFDx"}, // cut short by an ASCII byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(tn::Utf8ToUtf16(c.in), c.out);
    // A lone surrogate in UTF-16 input.
    EXPECT_EQ(tn::Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD"
                                                                   "b");
    EXPECT_EQ(tn::Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Text, PrefixNeverSplitsACharacter) {
    const std::string s = "ab\xC3\xA9\xE2\x82\xAC"; // a b é €
    EXPECT_EQ(tn::Utf8Prefix(s, 100), s);
    EXPECT_EQ(tn::Utf8Prefix(s, 2), "ab");
    EXPECT_EQ(tn::Utf8Prefix(s, 3), "ab");
    EXPECT_EQ(tn::Utf8Prefix(s, 4), "ab\xC3\xA9");
    EXPECT_EQ(tn::Utf8Prefix(s, 5), "ab\xC3\xA9");
    EXPECT_EQ(tn::Utf8Prefix(s, 6), "ab\xC3\xA9");
    EXPECT_EQ(tn::Utf8Prefix(s, 0), "");
}

TEST(Text, NameFieldIsCutAtBoundaryAndZeroPadded) {
    char field[260];
    std::memset(field, 'x', sizeof field);
    // 258 ASCII bytes then a two-byte character: at most 259 bytes fit, the é must go.
    const std::string text = std::string(258, 'a') + "\xC3\xA9";
    tn::WriteNameField(text, field, sizeof field);
    EXPECT_EQ(tn::ReadNameField(field, sizeof field), std::string(258, 'a'));
    EXPECT_EQ(field[258], '\0');
    EXPECT_EQ(field[259], '\0');

    tn::WriteNameField("short", field, 256);
    for (int i = 5; i < 256; ++i)
        ASSERT_EQ(field[i], '\0') << i;
    EXPECT_EQ(tn::ReadNameField(field, 256), "short");

    // A field without a NUL (written by someone else) reads as all its bytes.
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(tn::ReadNameField(full, 4), "abcd");
}

TEST(Text, CaseBlindAsciiOnly) {
    EXPECT_TRUE(tn::EqualsNoCase("Model.XML", "model.xml"));
    EXPECT_FALSE(tn::EqualsNoCase("model.xm", "model.xml"));
    EXPECT_FALSE(tn::EqualsNoCase("\xC3\xA9", "\xC3\x89")); // é / É stay distinct
    EXPECT_EQ(tn::ToLowerAscii("/CMD:Run"), "/cmd:run");
}

} // namespace

TEST(Text, ValidityCodePageAndXmlSafety) {
    const struct {
        std::string in;
        bool valid;
        std::string cp1252, xml;
    } cases[] = {
        {"plain", true, "plain", "plain"},
        {"caf\xc3\xa9", true, "caf\xc3\x83\xc2\xa9", "caf\xc3\xa9"},
        {"caf\xe9", false, "caf\xc3\xa9", "caf\xef\xbf\xbd"},
        {"\x80\x81\x9f", false, "\xe2\x82\xac\xc2\x81\xc5\xb8", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xef\xbf\xbd", true, "\xc3\xaf\xc2\xbf\xc2\xbd", "\xef\xbf\xbd"},
        {"t\tl\nc\r\x01\x1f\x7f", true, "t\tl\nc\r\x01\x1f\x7f", "t\tl\nc\r\x7f"},
        {"\xed\xa0\x80", false, "\xc3\xad\xc2\xa0\xe2\x82\xac", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xef\xbf\xbe|\xef\xbf\xbf", true, "\xc3\xaf\xc2\xbf\xc2\xbe|\xc3\xaf\xc2\xbf\xc2\xbf", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(tn::IsValidUtf8(c.in), c.valid);
        EXPECT_EQ(tn::Windows1252ToUtf8(c.in), c.cp1252);
        EXPECT_TRUE(tn::IsValidUtf8(tn::Windows1252ToUtf8(c.in)));
        EXPECT_EQ(tn::XmlSafeText(c.in), c.xml);
    }
}
