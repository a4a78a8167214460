#include "thermo/equilibrium/constitution.h"

#include "thermo/db/testtext.h"
#include "thermo/db/thermodb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace tn::thermo;
using tn::thermo::testkit::ints;

namespace {

// Elements Al, Fe, C. FCC_A1 (Al%, Fe, AlFe)1 (C, Va%)1 with the compound AlFe; CEM
// (Fe)3 (C)1; LIQUID (Al, Fe, C).
const std::string kDatabase = "3 3 1 0 0 0\n AlFeC \n"
                              "FCC_A1 2 0 0 0 0 0 1\n   3  0     1.0\nAl%" +
                              ints({1, 0, 0}) + "\nFe" + ints({0, 1, 0}) + "\nAlFe" + ints({1, 1, 0}) +
                              "\n   2  0     1.0\nC" + ints({0, 0, 1}) + "\nVa%" + ints({}) +
                              "\nCEM 2 0 0 0 0 0 0\n   1  0     3.0\nFe" + ints({0, 1, 0}) + "\n   1  0     1.0\nC" +
                              ints({0, 0, 1}) + "\nLIQUID 1 0 0 0 0 0 1\n   3  0     1.0\nAl" + ints({1, 0, 0}) +
                              "\nFe" + ints({0, 1, 0}) + "\nC" + ints({0, 0, 1}) + "\n";

class Constitution : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = kDatabase;
        DatabaseError error;
        std::string console;
        ASSERT_TRUE(parseThermoDatabase(text.data(), text.size(), "/d/x.db", thermoTables, error, console))
            << error.message;
    }
    // Components by database element, every phase selected, status 0.
    void setUpFor(std::initializer_list<int> elements) {
        EquilibriumState& st = equilibriumState;
        st.componentCount = 0;
        for (int e : elements)
            st.componentElement[++st.componentCount] = e;
        st.phaseCount = 3;
        for (int p = 1; p <= 3; ++p) {
            st.phaseIndex[p] = p;
            st.phaseStatus[p] = statusAbsent;
        }
        setupPhaseConstitution();
    }
};

} // namespace

TEST_F(Constitution, SelectedConstituentsAndTheirPlaces) {
    setUpFor({1, 2}); // Al, Fe
    const PhaseConstitution& pc = phaseConstitution;
    // FCC_A1: Al (major), Fe; the compound AlFe and C are left out; Va (major) kept.
    EXPECT_EQ(pc.selectedConstituentCount[1], 3);
    EXPECT_EQ(databaseConstituentTotal(1), 5);
    EXPECT_EQ(pc.constituentPosition[1][1], 1);
    EXPECT_EQ(pc.constituentPosition[1][2], 2);
    EXPECT_EQ(pc.constituentPosition[1][3], 5);
    EXPECT_EQ(pc.MAJARR[1][1], -1);
    EXPECT_EQ(pc.MAJARR[1][2], 2);
    EXPECT_EQ(pc.MAJARR[1][3], -vacancyMarker);
    EXPECT_EQ(pc.sublatticeStart[1][2], 2);
    EXPECT_EQ(pc.sublatticeSize[1][2], 1);
    EXPECT_EQ(pc.elementOccurrence[1][1], 1);
    EXPECT_EQ(pc.elementOccurrence[1][2], 1);
    EXPECT_EQ(equilibriumState.phaseStatus[1], statusAbsent);
    // CEM's carbon sublattice keeps nothing: it cannot form, and its tables are still laid out.
    EXPECT_EQ(equilibriumState.phaseStatus[2], statusCannotForm);
    EXPECT_EQ(pc.phaseSublatticeCount[2], 2);
    EXPECT_EQ(pc.sublatticeSize[2][1], 1);
    EXPECT_EQ(pc.sublatticeStart[2][2], 1);
    EXPECT_EQ(pc.sublatticeSites[2][1], 3.0);
    EXPECT_EQ(databaseConstituentTotal(2), 2);
    EXPECT_EQ(pc.selectedConstituentCount[3], 2);
    EXPECT_EQ(equilibriumState.calcPhaseCount, 3);

    // With carbon the carbide can form.
    setUpFor({2, 3});
    EXPECT_EQ(equilibriumState.phaseStatus[2], statusAbsent);
    EXPECT_EQ(pc.selectedConstituentCount[1], 3); // Fe; C and Va
    EXPECT_EQ(pc.MAJARR[1][2], 2);
}

// Two phases in the equilibrium with an absent one between them: the second block is read
// from right after the first.
TEST_F(Constitution, UnpackAndCopySiteFractions) {
    setUpFor({1, 2, 3});
    EquilibriumState& st = equilibriumState;
    PhaseConstitution& pc = phaseConstitution;
    st.phaseStatus[1] = statusPresent;
    st.phaseStatus[2] = statusAbsent;
    st.phaseStatus[3] = statusPresent;
    st.phaseCount = 2;
    const double packed[] = {0, 0.2, 0.7, 0.0, 0.6, 0.4, 0.1, 0.3, 0.6};
    std::memcpy(st.siteFraction, packed, sizeof packed);
    pc.phaseSiteFraction[2][1] = -5.0;
    unpackSiteFractions();
    EXPECT_EQ(pc.phaseSiteFraction[1][1], 0.2);
    EXPECT_EQ(pc.phaseSiteFraction[1][3], 0.6); // C, the fifth entry of the block
    EXPECT_EQ(pc.phaseSiteFraction[1][4], 0.4);
    EXPECT_EQ(pc.phaseSiteFraction[2][1], -5.0);
    EXPECT_EQ(pc.phaseSiteFraction[3][1], 0.1);
    EXPECT_EQ(pc.phaseSiteFraction[3][3], 0.6);

    // One listed phase packed with status -1 takes part too.
    st.phaseStatus[1] = statusSinglePacked;
    st.phaseStatus[3] = statusAbsent;
    st.phaseCount = 1;
    st.siteFraction[1] = 0.9;
    unpackSiteFractions();
    EXPECT_EQ(pc.phaseSiteFraction[1][1], 0.9);

    std::unique_ptr<double[][maxSelected + 1]> saved(new double[NPD + 1][maxSelected + 1]());
    copySiteFractions(saved.get(), 0);
    const double before = pc.phaseSiteFraction[3][2];
    pc.phaseSiteFraction[3][2] = 42.0;
    copySiteFractions(saved.get(), 2);
    EXPECT_EQ(pc.phaseSiteFraction[3][2], 42.0);
    EXPECT_EQ(saved[3][2], before);
    copySiteFractions(saved.get(), 1);
    EXPECT_EQ(pc.phaseSiteFraction[3][2], before);
}

TEST_F(Constitution, MoleFractionsFromSiteFractions) {
    setUpFor({1, 2});
    PhaseConstitution& pc = phaseConstitution;
    pc.phaseSiteFraction[1][1] = 0.3;
    pc.phaseSiteFraction[1][2] = 0.7;
    pc.phaseSiteFraction[1][3] = 1.0;
    double x[4] = {};
    UPDATX(x, 1);
    EXPECT_DOUBLE_EQ(x[1], 0.3);
    EXPECT_DOUBLE_EQ(x[2], 0.7);
    // Components narrowed to iron alone keep MAJARR's numbering of the full list.
    equilibriumState.componentCount = 1;
    equilibriumState.componentElement[1] = 2;
    UPDATX(x, 1);
    EXPECT_DOUBLE_EQ(x[1], 0.7);
    // No atoms at all (the metal sublattice without sites, the other all vacancies): the
    // fractions stay 0 rather than 0 / 0.
    equilibriumState.componentCount = 2;
    equilibriumState.componentElement[1] = 1;
    pc.sublatticeSites[1][1] = 0.0;
    UPDATX(x, 1);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
}
