#include "compute/init/cody_erf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace tn::compute;

// 10^5 points over -6..6 against Python's math.erf (a separate process), within single
// precision: a few units in the last place of a float.
TEST(CodyErf, AgreesWithPythonAtTenThousandsOfPoints) {
    const auto file = std::filesystem::temp_directory_path() / ("tn_erf_" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = "python3 -c \"import math\nfor n in range(100000):\n x=-6+12*n/99999\n print(repr(x), repr(math.erf(x)))\" > " + file.string();
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 is not available";
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    double x, ref;
    int n = 0;
    double worst = 0.0;
    while (std::fscanf(f, "%lf %lf", &x, &ref) == 2) {
        const float got = CodyErf(float(x));
        // The reference at the float argument the function actually sees.
        const double at = std::erf(double(float(x)));
        const double tol = 4.0 * std::max(std::fabs(at), 1e-30) * 1.1920929e-7 + 1e-38;
        EXPECT_LE(std::fabs(double(got) - at), tol) << "x = " << x;
        worst = std::max(worst, std::fabs(double(got) - ref));
        ++n;
    }
    std::fclose(f);
    std::filesystem::remove(file);
    EXPECT_EQ(n, 100000);
    EXPECT_LT(worst, 1e-6); // against Python at the double argument
}

TEST(CodyErf, OddAndSaturating) {
    EXPECT_EQ(CodyErf(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CodyErf(-0.3f), -CodyErf(0.3f));
    EXPECT_EQ(CodyErf(10.0f), 1.0f);
    EXPECT_EQ(CodyErf(-10.0f), -1.0f);
}
