#include "thermo/api/settings.h"
#include "thermo/props/rewrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tn::thermo {
namespace {

namespace fs = std::filesystem;

class PropertyInputRewriting : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_rewrite_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(setResultPath((dir_.string() + "/").c_str()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string run(const std::string& scheil) {
        std::ofstream(dir_ / "scheil.out") << scheil;
        EXPECT_EQ(writePropertyInput("scheil.out", "modscheil.out", 1), 0);
        return read("modscheil.out");
    }
    std::string read(const char* name) {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The lines of block n (0-based) of a text.
    static std::vector<std::string> block(const std::string& text, int n) {
        std::istringstream in(text);
        std::vector<std::string> out;
        int index = -1;
        for (std::string line; std::getline(in, line);) {
            if (line == "[START]") ++index;
            if (index == n) out.push_back(line);
            if (index == n && line == "[END]") break;
        }
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static double value(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& l : lines)
            if (l.rfind(key, 0) == 0) return std::strtod(l.c_str() + l.find('=') + 1, nullptr);
        ADD_FAILURE() << key << " not found";
        return 0;
    }
    fs::path dir_;
};

// Solidification that ends without liquid (last liquid 0: no rescaling).
const char* const kToSolid = R"(#I Scheil result
[Alloy composition - BEGIN]
X[AL] = 0.9
X[FE] = 0.1
[Alloy composition - END]
[START]
T   = 900.00000
MFL = 1.0
MP[LIQUID      ] = 1.0
WP[LIQUID      ] = 1.0
Y[LIQUID      :AL:1] = 0.9
X[LIQUID      :AL] = 0.9
W[LIQUID      :AL] = 0.8
HM[LIQUID      ] = -100
HM  = -100
CpM = 30
HW  = -3
CpW = 1
[END]
[START]
T   = 890.00000
MFL = 0.8
MP[LIQUID      ] = 0.8
MP[FCC_A1      ] = 0.2
WP[LIQUID      ] = 0.8
WP[FCC_A1      ] = 0.2
Y[FCC_A1      :AL:1] = 0.9
X[FCC_A1      :AL] = 0.9
W[FCC_A1      :AL] = 0.85
Y[LIQUID      :AL:1] = 0.88
X[LIQUID      :AL] = 0.88
W[LIQUID      :AL] = 0.78
HM[FCC_A1      ] = -200
HM[LIQUID      ] = -100
HM  = -120
CpM = 40
HW  = -4
CpW = 1.5
[END]
[START]
T   = 880.00000
MFL = 0.7
MP[LIQUID      ] = 0.7
MP[FCC_A1      ] = 0.3
WP[LIQUID      ] = 0.7
WP[FCC_A1      ] = 0.3
Y[FCC_A1      :AL:1] = 0.6
X[FCC_A1      :AL] = 0.6
W[FCC_A1      :AL] = 0.5
Y[LIQUID      :AL:1] = 0.86
X[LIQUID      :AL] = 0.86
W[LIQUID      :AL] = 0.76
HM[FCC_A1      ] = -210
HM[LIQUID      ] = -110
HM  = -140
CpM = 40
HW  = -5
CpW = 1.5
[END]
[START]
T   = 870.00000
MFL = 0.0
MP[AL3FE       ] = 0.7
WP[AL3FE       ] = 0.7
Y[AL3FE       :FE:1] = 0.25
X[AL3FE       :FE] = 0.25
W[AL3FE       :FE] = 0.4
HM[FCC_A1      ] = -220
HM[AL3FE       ] = -300
HM  = -250
CpM = 50
HW  = -6
CpW = 1.8
[END]
[START]
T   = 865.00000
MFL = 0.0
MP[AL3FE       ] = 0.7
WP[AL3FE       ] = 0.7
Y[AL3FE       :FE:1] = 0.25
X[AL3FE       :FE] = 0.25
W[AL3FE       :FE] = 0.4
HM  = -260
HW  = -6.1
[END]
[START]
T$  = 850.00000
MFL = 0.0
HM  = -280
CpM = 30
HW  = -7
CpW = 1
[END]
)";

TEST_F(PropertyInputRewriting, CarriesPhasesForwardAndAveragesDepositedCompositions) {
    const std::string out = run(kToSolid);
    // Pass 1: the block that lost its liquid lists the earlier solid, and zero liquid lines
    // once for the whole file.
    const std::string pass1 = read("modscheil.out1");
    const auto b3 = block(pass1, 3), b4 = block(pass1, 4);
    EXPECT_TRUE(has(b3, "MP[FCC_A1      ] = 0.3"));
    EXPECT_TRUE(has(b3, "MP[LIQUID      ] = 0.000e+00"));
    EXPECT_TRUE(has(b3, "WP[LIQUID      ] = 0.000e+00"));
    EXPECT_FALSE(has(b4, "MP[LIQUID      ] = 0.000e+00"));
    EXPECT_TRUE(has(b4, "MP[FCC_A1      ] = 0.3"));

    // Pass 3: the solid's site fraction is averaged by deposit: (0.2 x 0.9 + 0.1 x 0.6) / 0.3.
    const auto o2 = block(out, 2), o3 = block(out, 3);
    EXPECT_DOUBLE_EQ(value(o2, "Y[FCC_A1      :AL:1]"), 0.8);
    EXPECT_NEAR(value(o2, "W[FCC_A1      :AL]"), (0.2 * 0.85 + 0.1 * 0.5) / 0.3, 1e-8); // 9 digits written
    // The liquid's composition is not averaged; the new fraction lines come from its amount.
    EXPECT_DOUBLE_EQ(value(o2, "Y[LIQUID      :AL:1]"), 0.86);
    EXPECT_TRUE(has(o2, "MFL = 0.70000000"));
    EXPECT_TRUE(has(o2, "MFS = 0.30000000"));
    EXPECT_TRUE(has(o2, "WFS = 0.30000000"));
    // The block without FCC_A1 lines gets its last averaged composition.
    EXPECT_DOUBLE_EQ(value(o3, "Y[FCC_A1      :AL:1]"), 0.8);
    EXPECT_DOUBLE_EQ(value(o3, "X[FCC_A1      :AL]"), (0.2 * 0.9 + 0.1 * 0.6) / 0.3);
    EXPECT_TRUE(has(o3, "MFL = 0.00000000"));
    // Below the end of solidification lines are copied, but the old fraction lines go.
    const auto last = block(out, 5);
    EXPECT_TRUE(has(last, "T$  = 850.00000"));
    EXPECT_FALSE(has(last, "MFL = 0.0"));
    EXPECT_TRUE(has(last, "CpM = 30"));
    // The header is unchanged.
    EXPECT_EQ(out.substr(0, 80), std::string(kToSolid).substr(0, 80));
}

TEST_F(PropertyInputRewriting, RescalesAmountsSoThatTheLastPointIsSolid) {
    const std::string out = run(R"([START]
T   = 900.00000
MP[LIQUID      ] = 1.0
MP[GAS         ] = 0.01
MP[FCC_A1      ] = 0.2
WP[LIQUID      ] = 1.0
[END]
[START]
T   = 890.00000
MP[LIQUID      ] = 0.55
MP[FCC_A1      ] = 0.45
WP[LIQUID      ] = 0.55
WP[FCC_A1      ] = 0.45
[END]
[START]
T   = 880.00000
MP[LIQUID      ] = 0.1
MP[FCC_A1      ] = 0.9
WP[LIQUID      ] = 0.1
WP[FCC_A1      ] = 0.9
[END]
)");
    // The Scheil result lists the liquid first. A fully liquid block keeps its liquid and only a gas phase beside it.
    const auto b0 = block(out, 0), b1 = block(out, 1), b2 = block(out, 2);
    EXPECT_TRUE(has(b0, "MP[LIQUID      ] =1.00000000e+00"));
    EXPECT_TRUE(has(b0, "MP[GAS         ] =1.00000000e-02"));
    EXPECT_TRUE(has(b0, "MP[FCC_A1      ] =0.00000000e+00"));
    // liquid 0.55 with a last liquid of 0.1: 1 - 0.45 / (1 - 0.1 (0.45 / 0.9)^3)
    const double liquid = 1 - 0.45 / (1 - 0.1 * 0.125);
    EXPECT_NEAR(value(b1, "MP[LIQUID"), 0.54430, 5e-6);
    EXPECT_NEAR(value(b1, "MP[LIQUID"), liquid, 1e-8);
    EXPECT_NEAR(value(b1, "MP[FCC_A1"), 0.45 * (1 - liquid) / 0.45, 1e-8);
    EXPECT_NEAR(value(b1, "WP[LIQUID"), liquid, 1e-8);
    EXPECT_NEAR(value(b2, "MP[LIQUID"), 0.0, 1e-12);
    EXPECT_NEAR(value(b2, "MP[FCC_A1"), 1.0, 1e-8);
}

TEST_F(PropertyInputRewriting, MissingInputWritesNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(writePropertyInput("scheil.out", "zidoduzu.in", 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't open zidoduzu.in\n");
    EXPECT_TRUE(fs::is_empty(dir_));
}

} // namespace
} // namespace tn::thermo
