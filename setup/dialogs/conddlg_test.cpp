#include <gtest/gtest.h>
TEST(CondDlg, Placeholder) {}
