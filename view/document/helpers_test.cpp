#include "view/document/helpers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tn::view {
namespace {

TEST(VersionText, FileVersionBecomesTheInterfaceVersion) {
    EXPECT_EQ(UIVersionFromFileVersion("1, 2, 3, 4"), "1.2.3.4");
    EXPECT_EQ(UIVersionFromFileVersion(""), "");
    EXPECT_FALSE(GetUIVersionString().empty());
    EXPECT_EQ(GetUIVersionString().find(' '), std::string::npos);
}

} // namespace
} // namespace tn::view
