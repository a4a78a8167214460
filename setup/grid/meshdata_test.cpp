/*
 * Exercises the mesh settings through their public members, mostly by handing over an entity box,
 * applying or previewing a mould record, and checking the resulting boxes with small round
 * numbers. Several cases depend on the order of steps, since a first apply takes the whole mould
 * box and later ones start from the domain left behind. The record is checked both in memory and
 * through a temporary file, and the summary by searching its text for expected lines.
 */
#include "setup/grid/meshdata.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Gives cast plus mould with equal walls and no gate faces. The shell thickness is non-zero so
// that a test can see it being cleared.
MouldRecord Box(float wall) {
    MouldRecord r;
    r.domainType = 1;
    r.mouldType = 0;
    for (float& w : r.wallThickness)
        w = wall;
    r.shellThickness = 3.0f;
    return r;
}
} // namespace

TEST(MeshData, NewSettingsHaveNoMouldAndFullFractions) {
    CMeshData m;
    EXPECT_EQ(m.moldDefined, 0);
    EXPECT_EQ(m.moldMax.x, 0.0f);
    EXPECT_EQ(m.domainMin.z, 0.0f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(m.liveDomain.fraction[2 * a], 0.0f);
        EXPECT_EQ(m.liveDomain.fraction[2 * a + 1], 1.0f);
    }
}

TEST(MeshData, MouldBoxFollowsTheEntityBoxUntilAMouldIsDefined) {
    CMeshData m;
    // Writing the records directly skips setMouldRecord, so moldDefined stays 0 and setModelBox
    // still computes both boxes. Different walls tell them apart: 30 + 2 = 32 live, 30 + 1 = 31
    // preview.
    m.liveMould = Box(2.0f);
    m.previewMould = Box(1.0f);
    m.setModelBox(Float3(0, 0, 0), Float3(10, 20, 30));
    EXPECT_EQ(m.moldMin.x, -2.0f);
    EXPECT_EQ(m.moldMax.z, 32.0f);
    EXPECT_EQ(m.appliedMax.z, 31.0f);
    m.moldDefined = 1;
    m.setModelBox(Float3(0, 0, 0), Float3(100, 100, 100));
    EXPECT_EQ(m.modelMax.x, 100.0f);
    // Still 10 + 2 from the first entity box; recomputing from the second would give 102.
    EXPECT_EQ(m.moldMax.x, 12.0f);
}

TEST(MeshData, EmptyModelGivesNoMouldBox) {
    CMeshData m;
    m.liveMould = Box(5.0f);
    // The minimum is the largest float and the maximum its negative, so the box is inverted on
    // every axis and the walls of 5 must not be added to it.
    m.setModelBox(Float3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
                  Float3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    EXPECT_FALSE(m.hasModel());
    EXPECT_EQ(m.moldMin.x, 0.0f);
}

TEST(MeshData, CastingOnlyOrMouldEntityZeroWallsShellAndGates) {
    // The pairs are domain type and mould type: casting only with a box, then cast plus mould with
    // a mould entity. Either condition alone must trigger the clearing.
    for (const auto& types : {std::pair{0, 0}, std::pair{1, 2}}) {
        CMeshData m;
        m.setModelBox(Float3(0, 0, 0), Float3(1, 2, 3));
        MouldRecord r = Box(4.0f);
        r.domainType = types.first;
        r.mouldType = types.second;
        r.gateFace[5] = 1;
        m.setMouldRecord(r, 2);
        // The checks read r itself, since setMouldRecord clears the caller's record as well as
        // what it stores.
        EXPECT_EQ(r.wallThickness[0], 0.0f);
        EXPECT_EQ(r.shellThickness, 0.0f);
        EXPECT_EQ(r.gateFace[5], 0);
        // With the walls gone the mould box equals the entity box, so the top is 3 rather than 3 +
        // 4.
        EXPECT_EQ(m.moldMax.z, 3.0f);
        EXPECT_EQ(m.moldMin.x, 0.0f);
        EXPECT_EQ(m.moldDefined, 1);
    }
}

TEST(MeshData, GateFaceKeepsTheEntityFace) {
    CMeshData m;
    m.setModelBox(Float3(0, 0, 0), Float3(10, 10, 10));
    MouldRecord r = Box(5.0f);
    r.gateFace[5] = 1;
    m.setMouldRecord(r, 1); // preview only
    EXPECT_EQ(m.appliedMax.z, 10.0f);
    EXPECT_EQ(m.appliedMin.z, -5.0f);
    EXPECT_EQ(m.moldDefined, 0);
    EXPECT_EQ(m.moldMin.z, 0.0f); // live box untouched: no walls yet
    m.setMouldRecord(r, 0);       // restore the preview from the live record
    // The live record was never applied and still has its default zero walls, so restoring
    // replaces the previewed 5 with 0.
    EXPECT_EQ(m.previewMould.wallThickness[0], 0.0f);
}

TEST(MeshData, FirstApplyTakesTheMouldBoxLaterAppliesMoveUncutFacesAndClipCutOnes) {
    CMeshData m;
    m.setModelBox(Float3(0, 0, 0), Float3(10, 10, 10));
    MouldRecord thick = Box(10.0f);
    m.setMouldRecord(thick, 2);
    // Walls of 10 around 0..10 give -10..20 on each axis, and the first apply copies that to the
    // domain and its preview.
    EXPECT_EQ(m.domainMin.x, -10.0f);
    EXPECT_EQ(m.domainMax.y, 20.0f);
    EXPECT_EQ(m.liveDomain.plane[1], 20.0f);
    EXPECT_EQ(m.previewDomainMax.z, 20.0f);

    // The user cuts the domain at x = 15, then applies thinner walls.
    DomainPlaneRecord d = m.liveDomain;
    // Plane 1 is the maximum X side; the other five keep lying on the mould box.
    d.plane[1] = 15.0f;
    m.setDomainRecord(d, 2);
    EXPECT_EQ(m.domainMax.x, 15.0f);
    ASSERT_EQ(m.corners.size(), 8u);
    // Corner 6 is the one at the maximum of all three axes, so it shows the cut in X.
    EXPECT_EQ(m.corners[6].x, 15.0f);
    EXPECT_EQ(m.corners[6].number, 6);
    EXPECT_EQ(m.facesCuttingModel(), 0); // 15 still holds the 0..10 entities

    MouldRecord thin = Box(5.0f);
    EXPECT_EQ(m.checkMouldRecord(thin), 1); // the domain would shrink
    m.setMouldRecord(thin, 2);
    EXPECT_EQ(m.domainMin.x, -5.0f);
    // The new box is -5..15. The cut at 15 is inside the old maximum of 20, so it is clipped
    // rather than moved, and happens to land on the new edge; that is why its fraction is 1 below.
    // Y was uncut and follows from 20 to 15.
    EXPECT_EQ(m.domainMax.x, 15.0f);
    EXPECT_EQ(m.domainMax.y, 15.0f);
    EXPECT_EQ(m.liveDomain.fraction[0], 0.0f);
    EXPECT_EQ(m.liveDomain.fraction[1], 1.0f);
    EXPECT_EQ(m.previewDomain.plane[0], -5.0f);

    // A cut that is not on the mould box stays; the faces on it grow with thicker walls.
    d = m.liveDomain;
    // Now 12 lies clearly inside the current box of -5..15, so the next apply must treat it as a
    // cut.
    d.plane[1] = 12.0f;
    m.setDomainRecord(d, 2);
    MouldRecord thicker = Box(20.0f);
    EXPECT_EQ(m.checkMouldRecord(thicker), 0); // encloses strictly: no question
    m.setMouldRecord(thicker, 2);
    // The box grows to -20..30. X keeps its cut at 12, while uncut faces follow outwards to -20
    // and 30.
    EXPECT_EQ(m.domainMax.x, 12.0f);
    EXPECT_EQ(m.domainMin.x, -20.0f);
    EXPECT_EQ(m.domainMax.z, 30.0f);
    // The cut is 18 short of the maximum in a box 50 wide, which makes 0.64.
    EXPECT_NEAR(m.liveDomain.fraction[1], 1.0f - 18.0f / 50.0f, 1e-6);
    EXPECT_EQ(m.liveDomain.fraction[0], 0.0f);
    EXPECT_EQ(m.corners[6].z, 30.0f);
}

// The demo's entities replaced by a taller casting: "adjust the domain to the mould" took only
// the faces that shrank, so the old top (100) cut the new riser and sprue (up to 120).
TEST(MeshData, NewEntitiesAndYesAdjustEveryFaceOfTheDomain) {
    CMeshData m;
    m.setModelBox(Float3(0, 0, 0), Float3(150, 100, 100));
    MouldRecord sand = Box(30.0f);
    // Without a wall on +Z the mould box ends at the casting top, so the first domain reaches only
    // z = 100.
    sand.gateFace[5] = 1; // open top at the casting
    m.setMouldRecord(sand, 2);
    EXPECT_EQ(m.domainMax.z, 100.0f);
    // A mould is already defined, so only the entity box changes; the mould box and domain keep
    // their old extents until the next apply.
    m.setModelBox(Float3(10, 5, 0), Float3(110, 65, 120));
    EXPECT_EQ(m.facesCuttingModel(), 1 << 5); // the old domain cuts the new top off
    // The new mould box starts at x = 10 - 30 = -20, inside the old domain's -30, so it neither
    // equals nor encloses the domain.
    EXPECT_EQ(m.checkMouldRecord(sand), 1);
    m.setMouldRecord(sand, 2);
    // All six faces lay on the old mould box and therefore move to the new one, inwards or
    // outwards: 110 + 30 = 140 and 65 + 30 = 95, while the gate face takes the entity top of 120
    // with no wall.
    EXPECT_EQ(m.domainMin.x, -20.0f);
    EXPECT_EQ(m.domainMax.x, 140.0f);
    EXPECT_EQ(m.domainMin.y, -25.0f);
    EXPECT_EQ(m.domainMax.y, 95.0f);
    EXPECT_EQ(m.domainMin.z, -30.0f);
    EXPECT_EQ(m.domainMax.z, 120.0f);
    EXPECT_EQ(m.facesCuttingModel(), 0);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(m.liveDomain.fraction[f], f % 2 ? 1.0f : 0.0f) << f;
    // A domain plane below the top cuts the entities on that face only.
    DomainPlaneRecord d = m.liveDomain;
    d.plane[5] = 90.0f;
    m.setDomainRecord(d, 2);
    EXPECT_EQ(m.facesCuttingModel(), 1 << 5);
}

TEST(MeshData, RecordOf508BytesRoundTripsUnchanged) {
    CMeshData m;
    m.setModelBox(Float3(1, 2, 3), Float3(4, 5, 6));
    MouldRecord r = Box(1.5f);
    // A shell keeps its walls and gates, so the record carries non-default values in both.
    r.mouldType = 1;
    r.gateFace[0] = 1;
    m.setMouldRecord(r, 2);
    m.displayFlags = 0x113;
    m.sizes.totalCells = 1000;
    m.sizes.counts[0] = 10;
    m.sizes.uniformSize[2] = 0.5f;
    uint8_t a[kMeshDataRecordSize];
    m.toBytes(a);
    int32_t v;
    // The mould record starts at byte 80 and mouldType is its second 4-byte field.
    std::memcpy(&v, a + 80 + 4, 4);
    EXPECT_EQ(v, 1); // mouldType inside the mould record
    float f;
    // Byte 436 is where the vectors begin, with the X of the domain maximum first.
    std::memcpy(&f, a + 436, 4);
    EXPECT_EQ(f, m.domainMax.x);

    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    const fs::path p = fs::temp_directory_path() / ("tn_meshdata_" + std::to_string(::getpid()));
    ZIF_FILE* out = ZifOpen(p, 2, 1, 0);
    ASSERT_EQ(m.save(out), 1);
    ZifClose(out);
    CMeshData back;
    ZIF_FILE* in = ZifOpen(p, 1, 0, 0);
    EXPECT_EQ(back.load(in), 508);
    // Nothing may follow the record: either the end is already reported or reading one more byte
    // yields none.
    EXPECT_EQ(ZifEof(in) || ZifRead(&v, 1, 1, in) == 0, true);
    ZifClose(in);
    fs::remove(p);
    uint8_t b[kMeshDataRecordSize];
    back.toBytes(b);
    // Comparing the serialised bytes covers every stored field at once, including reserved ones.
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
    // Corners are not stored, so finding eight shows that load rebuilt them from the domain box.
    ASSERT_EQ(back.corners.size(), 8u);
    EXPECT_EQ(back.corners[0].x, back.domainMin.x);
    EXPECT_EQ(back.corners[6].z, back.domainMax.z);
}

TEST(MeshData, SummaryUsesTheKnownLabels) {
    CMeshData m;
    // These members are set directly, with no mould applied and the domain type left at casting
    // only. Forward is TRUE through planeSet alone, and the gate line names West regardless of the
    // domain type.
    m.liveMould.gateFace[0] = 1;
    m.liveDomain.planeSet[5] = 1;
    // Different values on faces 4 and 5 would reveal a mix-up of Backward and Forward, which the
    // summary lists in reverse index order.
    m.liveDomain.plane[4] = -2.0f;
    m.liveDomain.plane[5] = 9.0f;
    CElem root("Root");
    m.writeSummary(&root);
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    const char* expected[] = {"Mold Defined : FALSE",
                              "Domain Plane Forward : TRUE",
                              "Domain Plane Backward : FALSE",
                              "Domain Forward coordinate : 9",
                              "Domain Backward coordinate : -2",
                              "Gate Installed Plane : West(-x)",
                              "Mould Type : Box",
                              "Domain Type : Casting Only",
                              "Entity Min : 0, 0, 0"};
    for (const char* e : expected)
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
    EXPECT_LT(text.find("Domain Plane Forward"), text.find("Domain Plane Backward"));
}

// A sand box open at the top of the casting: the summary left the gate plane empty (only West
// was looked at) and said the top was no plane.
TEST(MeshData, SummaryNamesEveryGateFaceAndTheCutTop) {
    CMeshData m;
    m.setModelBox(Float3(0, 0, 0), Float3(10, 10, 10));
    MouldRecord r = Box(5.0f);
    r.domainType = 1;
    // No plane is set and the domain lies on the mould box, so the gate face is the only reason
    // for Forward to be TRUE; West, with its wall, stays FALSE.
    r.gateFace[5] = 1;
    m.setMouldRecord(r, 2);
    CElem root("Root");
    m.writeSummary(&root);
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    for (const char* e : {"Gate Installed Plane : Forward(+z)", "Domain Plane Forward : TRUE",
                          "Domain Plane Backward : FALSE", "Domain West : FALSE"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
}
