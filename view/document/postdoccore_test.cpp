// The result document over the generated three-cycle project (grid 2 x 3 x 4, graded along
// every axis; entities 1 and 3 cast, 2 mould): choosing results, the notifications, the
// entity ranges and the contour entry in the legend, queries.
#include "view/document/anicon.h"
#include "view/document/doctest_util.h"
#include "view/document/preference.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tn::view::test {
namespace {

using DocResult = ProjectFixture;

// Filling time of cast cell q after the cycle shift: 7.5 + 0.25 q.
float FillingTime(int q) {
    return 7.5f + 0.25f * float(q);
}

TEST_F(DocResult, AFinalResultIsLoadedRangedAndAnnounced) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 0, -1, -1), 1);
    EXPECT_EQ(d.m_nMainType, 0);
    EXPECT_EQ(d.m_nResultType, 0);
    ASSERT_NE(d.m_pVOF, nullptr);
    EXPECT_EQ(d.m_pValue, nullptr);
    EXPECT_EQ(d.Title(), GetAppName() + " - Filling Time");
    EXPECT_EQ(d.m_bBusy, 0);

    // Entity 1 holds cast cells 0..11, entity 3 cast cell 12; the mould has no range.
    EXPECT_FLOAT_EQ(d.m_pEntityMax[1], FillingTime(11));
    EXPECT_FLOAT_EQ(d.m_pEntityMin[1], FillingTime(0));
    EXPECT_FLOAT_EQ(d.m_pEntityMax[3], FillingTime(12));
    EXPECT_FLOAT_EQ(d.m_pEntityMin[3], FillingTime(12));
    EXPECT_EQ(d.m_pEntityMax[2], -3.4028235e38f);
    // The legend shows the visible entities' range; a final result's critical value is the top.
    EXPECT_FLOAT_EQ(d.m_legend.m_fMaximum, FillingTime(12));
    EXPECT_FLOAT_EQ(d.m_legend.m_fMinimum, FillingTime(0));
    EXPECT_EQ(d.m_legend.m_nTexels, 1024);
    EXPECT_FLOAT_EQ(d.m_fCriticalValue, FillingTime(12));
    // Filling time colours every entity.
    for (int e = 1; e <= 3; ++e)
        EXPECT_EQ(d.m_pEntityDisplay[size_t(e)], 2) << e;

    // Main frame: kind changed (5), selected (6), loaded (8); views: kind (3), loaded (5). The
    // critical value starts at the top, so the controller is at its last step already.
    EXPECT_EQ(d.codes, (std::vector<int>{5, 6, 8}));
    EXPECT_NE(std::find(d.hints.begin(), d.hints.end(), 3u), d.hints.end());
    EXPECT_EQ(d.hints.back(), 5u);
    // The controller of a final result stands at its last step.
    ASSERT_NE(dynamic_cast<CContCon*>(d.m_pAniController.get()), nullptr);
    EXPECT_EQ(d.m_pAniController->GetCurrent(), d.m_pAniController->GetCount() - 1);

    // The same final result again: nothing is read or announced.
    GridArray before = d.m_pVOF;
    d.Forget();
    EXPECT_EQ(d.SetCurrentResult(0, 0, -1, -1), 1);
    EXPECT_EQ(d.m_pVOF, before);
    EXPECT_TRUE(d.codes.empty());
}

TEST_F(DocResult, OtherFinalTypesColourOnlyCastEntities) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1); // solidification time
    EXPECT_EQ(d.m_pEntityDisplay[1], 2);
    EXPECT_EQ(d.m_pEntityDisplay[2], 1);
    EXPECT_EQ(d.m_pEntityDisplay[3], 2);
    EXPECT_EQ(dynamic_cast<CDiscCon*>(d.m_pAniController.get()), nullptr);
}

TEST_F(DocResult, AProgressFrameIsAlwaysReadAgain) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_FALSE(p->cycleFrames.empty());
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1); // temperature
    ASSERT_NE(d.m_pValue, nullptr);
    ASSERT_NE(dynamic_cast<CDiscCon*>(d.m_pAniController.get()), nullptr);
    // The project's temperature entry is user-defined: liquidus / pouring over solidus.
    EXPECT_FLOAT_EQ(d.m_legend.m_fMaximum, 700.0f);
    EXPECT_FLOAT_EQ(d.m_legend.m_fMinimum, 555.0f);
    EXPECT_FLOAT_EQ(d.m_fCriticalValue, p->contour.progressEntries[0].vof);
    // Every cast cell is full (fill 1 >= 0.5): the cast entities range over their cells' values.
    float mx = -3.4e38f, mn = 3.4e38f;
    ForCells([&](int i, int j, int k) {
        if (p->mesh->EntityAt(i, j, k) != 1) return;
        mx = std::max(mx, d.m_pValue[i][j][k].f);
        mn = std::min(mn, d.m_pValue[i][j][k].f);
    });
    EXPECT_EQ(d.m_pEntityMax[1], mx);
    EXPECT_EQ(d.m_pEntityMin[1], mn);
    d.Forget();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    EXPECT_EQ(d.codes.back(), 8) << "read and announced again";
}

TEST_F(DocResult, NoCastCellAtTheDisplayFractionTakesTheUnreachedCells) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    // Above every fill the cast entities take the range of their (unreached) cells and the
    // mould, not a cast entity, keeps nothing.
    d.m_fCriticalValue = 2.0f;
    d.ComputeEntityRanges();
    float mx = -3.4e38f;
    ForCells([&](int i, int j, int k) {
        if (p->mesh->EntityAt(i, j, k) == 1) mx = std::max(mx, d.m_pValue[i][j][k].f);
    });
    EXPECT_EQ(d.m_pEntityMax[1], mx);
    EXPECT_EQ(d.m_pEntityMax[2], -1e20f);
    EXPECT_EQ(d.m_pEntityMin[2], 1e20f);
}

TEST_F(DocResult, OnlyNegativeFinalValuesLeaveTheStartValues) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
    ForCells([&](int i, int j, int k) { d.m_pVOF[i][j][k].f = -1.0f; });
    d.ComputeEntityRanges();
    for (size_t e = 0; e < d.m_pEntityMax.size(); ++e) {
        EXPECT_EQ(d.m_pEntityMax[e], -3.4028235e38f);
        EXPECT_EQ(d.m_pEntityMin[e], 3.4028235e38f);
    }
    float mx = 0, mn = 0;
    for (int source : {0, 1, 2}) {
        d.GetEntityValueRange(source, &mx, &mn);
        EXPECT_EQ(mx, -1e20f) << source;
        EXPECT_EQ(mn, 1e20f) << source;
    }
}

// The generated project copied to a fresh folder, its files of one extension made unreadable
// (each replaced by a folder of the same name).
std::filesystem::path CopyProjectBreaking(const std::string& tag, const std::string& extension) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tn_doc_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(Generated("v2"), dir, fs::copy_options::recursive);
    std::vector<fs::path> hit;
    for (const auto& f : fs::directory_iterator(dir / "cast_Res"))
        if (f.path().extension() == extension) hit.push_back(f.path());
    for (const fs::path& f : hit) {
        fs::remove(f);
        fs::create_directory(f);
    }
    return dir;
}

TEST_F(DocResult, UnavailableResultChangesNothingAndAFailedLoadResetsTheKind) {
    Open();
    RecordingDoc& d = Doc();
    EXPECT_EQ(d.SetCurrentResult(1, 1, 9999, -1), 0);
    EXPECT_EQ(d.m_nMainType, -1);
    EXPECT_TRUE(messages.records().empty());
    doc.reset();
    CloseResultProject();

    // A result the project lists but the loader cannot read (the air entrapment sequence
    // whose fill-front file cannot be read): "Data loading is failed." in the title; a box
    // for a fresh choice.
    const std::filesystem::path dir = CopyProjectBreaking("badtvf", ".tvf");
    ASSERT_EQ(CResultProject::OpenProject((dir / "cast_Res" / "cast.rltx").string()), 1);
    p = theResultProject;
    RecordingDoc& e = Doc();
    ASSERT_EQ(p->IsResultAvailable(36, 0, 0), 1);
    EXPECT_EQ(e.SetCurrentResult(36, 0, -1, -1), 0);
    EXPECT_EQ(e.m_nMainType, -1);
    EXPECT_EQ(e.m_nResultType, -1);
    EXPECT_EQ(e.m_pAniController, nullptr);
    EXPECT_EQ(e.Title(), "Data loading is failed.");
    EXPECT_EQ(messages.ids(), std::vector<unsigned>{59395});
    EXPECT_EQ(e.m_pVOF, nullptr);
    EXPECT_EQ(e.m_bBusy, 0);

    // While a controller drives the display, a failure only changes the title.
    ASSERT_EQ(e.SetCurrentResult(0, 0, -1, -1), 1);
    EXPECT_EQ(e.SetCurrentResult(36, 0, -1, -1), 0);
    EXPECT_EQ(messages.ids().size(), 1u);
    EXPECT_EQ(e.m_pVOF, nullptr) << "the old arrays are already released";
    doc.reset();
    CloseResultProject();
    std::filesystem::remove_all(dir);
}

TEST_F(DocResult, TheAirEntrapmentSequenceReplaysTheFillingFront) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(29, 0, -1, -1), 1);
    const int events = d.EventCount();
    ASSERT_GT(events, 0);
    std::vector<float> mx(d.m_pEntityMax), mn(d.m_pEntityMin);
    std::vector<float> fill;
    ForCells([&](int i, int j, int k) { fill.push_back(d.m_pVOF[i][j][k].f); });
    ASSERT_EQ(d.SetCurrentResult(36, 0, -1, -1), 1);
    EXPECT_EQ(d.m_nResultType, 36);
    EXPECT_EQ(d.EventCount(), events);
    EXPECT_EQ(d.m_pEntityMax, mx);
    EXPECT_EQ(d.m_pEntityMin, mn);
    std::size_t q = 0;
    ForCells([&](int i, int j, int k) { EXPECT_EQ(d.m_pVOF[i][j][k].f, fill.at(q++)); });
}

TEST_F(DocResult, ASequenceWithoutEventsIsEmptyWithTheRangeZeroToZero) {
    // The project copied with its solidification sequences holding the tag alone.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tn_doc_noevents_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(Generated("v2"), dir, fs::copy_options::recursive);
    for (const auto& f : fs::directory_iterator(dir / "cast_Res"))
        if (f.path().extension() == ".tcs") std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << "010002";
    ASSERT_EQ(CResultProject::OpenProject((dir / "cast_Res" / "cast.rltx").string()), 1);
    p = theResultProject;
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(30, 0, -1, -1), 1);
    EXPECT_EQ(d.EventCount(), 0);
    for (size_t e = 1; e < d.m_pEntityMax.size(); ++e) {
        EXPECT_EQ(d.m_pEntityMax[e], 0.0f) << e;
        EXPECT_EQ(d.m_pEntityMin[e], 0.0f) << e;
    }
    ForCells([&](int i, int j, int k) { EXPECT_EQ(d.m_pVOF[i][j][k].f, 0.0f); });
    // The filling sequence of the same project still has its events.
    ASSERT_EQ(d.SetCurrentResult(29, 0, -1, -1), 1);
    EXPECT_GT(d.EventCount(), 0);
    doc.reset();
    CloseResultProject();
    fs::remove_all(dir);
}

TEST_F(DocResult, ReloadKeepsOrClearsTheResult) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    EXPECT_EQ(d.ReloadResult(), 1);
    EXPECT_EQ(d.m_nMainType, 1);
    // A frame the running simulation no longer has: the document shows nothing.
    d.m_nFrame = 999;
    EXPECT_EQ(d.ReloadResult(), 0);
    EXPECT_EQ(d.m_nMainType, -1);
    EXPECT_EQ(d.m_nFrame, -1);
    EXPECT_EQ(d.m_pAniController, nullptr);
    // Nothing loaded any more? The arrays of the last load stay, so a forced reload reads.
    d.FreeFieldArrays();
    EXPECT_EQ(d.ReloadIfLoaded(), 1);
}

TEST_F(DocResult, ReloadIfLoadedReadsTheSameFinalResultAgain) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 0, -1, 2), 1);
    d.Forget();
    EXPECT_EQ(d.ReloadIfLoaded(), 1);
    EXPECT_EQ(d.m_nResultType, 0);
    EXPECT_EQ(d.m_nCycle, 2);
    EXPECT_EQ(d.codes.back(), 8) << "a real reload";
}

TEST_F(DocResult, DataPointAtACellAndOutsideTheMesh) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    const CMesh& m = *p->mesh;
    // The centre of cell (1, 2, 3).
    const float in[3] = {m.GetCellCenter(1, 0), m.GetCellCenter(2, 1), m.GetCellCenter(3, 2)};
    tagDATAPOINT dp;
    d.GetDataPoint(in, &dp);
    EXPECT_EQ(dp.i, 1);
    EXPECT_EQ(dp.j, 2);
    EXPECT_EQ(dp.k, 3);
    EXPECT_EQ(dp.x, in[0]);
    EXPECT_EQ(dp.value, d.m_pValue[1][2][3].f);
    EXPECT_EQ(dp.fill, d.m_pVOF[1][2][3].f);
    const float out[3] = {m.bounds.upper[0] + 1.0f, in[1], in[2]};
    d.GetDataPoint(out, &dp);
    EXPECT_EQ(dp.i, -1);
    EXPECT_EQ(dp.j, -1);
    EXPECT_EQ(dp.k, -1);
    EXPECT_EQ(dp.value, 0.0f);
    EXPECT_EQ(dp.x, 0.0f);
}

TEST_F(DocResult, ContourEntryFillsTheLegend) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
    tagCONTOURINFO e{};
    d.ExchangeContourEntry(0, &e);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.type, 1);
    e.maxValType = e.minValType = 2;
    e.maxUser = 150.0f;
    e.minUser = 90.0f;
    e.countContour = 7;
    e.spectrumType = 2;
    e.defaultBoundaryColor = 0;
    e.upperColor = 0x0000FF;
    e.lowerColor = 0xFF0000;
    e.decimalAuto = 0;
    e.decimalCount = 3;
    d.ExchangeContourEntry(1, &e);
    EXPECT_EQ(p->contour.finalEntries[1].countContour, 7) << "stored in the project";
    EXPECT_EQ(d.m_legend.m_fMaximum, 150.0f);
    EXPECT_EQ(d.m_legend.m_fMinimum, 90.0f);
    EXPECT_EQ(d.m_legend.m_nDivisions, 7);
    EXPECT_EQ(d.m_legend.m_nColorMap, 2);
    EXPECT_EQ(d.m_legend.TexelColor(1023), 0x0000FFu);
    EXPECT_EQ(d.m_legend.TexelColor(0), 0xFF0000u);
    EXPECT_EQ(d.m_legend.m_bDecimalAuto, 0);
    EXPECT_EQ(d.m_legend.m_nDecimalCount, 3);
    // Default boundary colours win over the entry's.
    e.defaultBoundaryColor = 1;
    d.ExchangeContourEntry(1, &e);
    EXPECT_EQ(d.m_legend.m_colAbove, 0xFFFFFFu);
    EXPECT_EQ(d.m_legend.m_colBelow, 0x646464u);
    // "Total Entity" includes the hidden ones.
    d.m_pEntityVisible[3] = 0;
    float visible = 0, total = 0, unused = 0;
    d.GetEntityValueRange(0, &visible, &unused);
    d.GetEntityValueRange(1, &total, &unused);
    EXPECT_EQ(total, std::max(d.m_pEntityMax[1], d.m_pEntityMax[3]));
    EXPECT_EQ(visible, d.m_pEntityMax[1]);
}

TEST_F(DocResult, RangeFractionsMoveOnlyTheBoundsTheyName) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 0, -1, -1), 1);
    d.ApplyRangeFractions(1.0f, 0.0f);
    tagCONTOURINFO e{};
    d.ExchangeContourEntry(0, &e);
    EXPECT_EQ(e.maxValType, 0);
    EXPECT_EQ(e.minValType, 0);
    d.ApplyRangeFractions(0.75f, 0.25f);
    d.ExchangeContourEntry(0, &e);
    const float lo = FillingTime(0), hi = FillingTime(12);
    EXPECT_EQ(e.maxValType, 2);
    EXPECT_FLOAT_EQ(e.maxUser, (hi - lo) * 0.75f + lo);
    EXPECT_EQ(e.minValType, 2);
    EXPECT_FLOAT_EQ(e.minUser, (hi - lo) * 0.25f + lo);
    EXPECT_FLOAT_EQ(d.m_legend.m_fMaximum, e.maxUser);
    EXPECT_FLOAT_EQ(d.m_fCriticalValue, hi);
}

TEST_F(DocResult, ContourDialogAndCurveApplyPaths) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 0, -1, -1), 1);
    tagCONTOURINFO e = d.DialogContourEntry();
    EXPECT_EQ(e.style & 4, 4) << "segmentation on";
    e.countContour = 12;
    e.spectrumType = 4;
    const int oldDivisions = CPreference::Instance().m_nDivisionNumber;
    d.ApplyContourSettings(e, 1);
    EXPECT_EQ(d.reapplied, 1) << "a final result re-applies the percent field";
    for (const tagCONTOURINFO& x : p->contour.progressEntries) {
        EXPECT_EQ(x.countContour, 12);
        EXPECT_EQ(x.spectrumType, 4);
    }
    EXPECT_EQ(p->contour.finalEntries[65].countContour, 12);
    EXPECT_EQ(CPreference::Instance().m_nDivisionNumber, 12);
    EXPECT_EQ(CIContour().finalEntries[3].countContour, 12) << "new projects take the preference";
    EXPECT_EQ(d.hints.back(), 0u);
    CPreference::Instance().m_nDivisionNumber = oldDivisions;
    CIContour::SetPreferredDefaults(10, 0);

    d.ApplyContourCurve(CreateFormula(2, 1.0f), 2, 1.0f);
    EXPECT_EQ(d.m_legend.GetFormula()->GetType(), 2);
    EXPECT_EQ(d.m_legend.m_nCurveType, 2);
    EXPECT_EQ(d.m_legend.m_fCurveParam, 1.0f);
}

TEST_F(DocResult, CycleChooserMovesTheProjectNotTheShownResult) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 0, -1, -1), 1);
    GridArray shown = d.m_pVOF;
    const int other = p->currentCycle == 1 ? 2 : 1;
    d.Forget();
    d.SetCycle(other);
    EXPECT_EQ(p->currentCycle, other);
    EXPECT_EQ(d.m_pVOF, shown);
    EXPECT_EQ(d.hints, std::vector<uint32_t>{5});
    EXPECT_EQ(d.codes, std::vector<int>{5});
}

TEST_F(DocResult, PhaseRatioIsTheVolumeWeightedMeanOverShownCastEntities) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
    // 0.25 in entity 1's cells, 1 in the ingate (entity 3, one cell of 20 x 5 x 8 mm).
    ForCells(
        [&](int i, int j, int k) { d.m_pVOF[i][j][k].f = p->mesh->EntityAt(i, j, k) == 3 ? 1.0f : 0.25f; });
    d.ComputePhaseRatio(0, 1);
    EXPECT_EQ(d.m_fPhaseRatio, 0.0f) << "only graphite, carbide, ferrite and pearlite";
    d.ComputePhaseRatio(0, 55);
    const float v1 = p->mesh->GetEntityVolumeSum(1, 1, nullptr, nullptr);
    const float v3 = p->mesh->GetEntityVolumeSum(3, 1, nullptr, nullptr);
    EXPECT_NEAR(d.m_fPhaseRatio, (0.25f * v1 + v3) / (v1 + v3), 1e-6f);
    d.m_pEntityVisible[3] = 0;
    d.ComputePhaseRatio(0, 57);
    EXPECT_NEAR(d.m_fPhaseRatio, 0.25f, 1e-6f) << "hidden entities do not count";
}

TEST_F(DocResult, NotifyRoutesByCode) {
    Open();
    RecordingDoc& d = Doc();
    d.Notify(11, 3);
    d.Notify(1024 + 4);
    d.Notify(1024 + 12); // beyond the frame's codes
    d.Notify(5000);
    EXPECT_EQ(d.hints, std::vector<uint32_t>{(3u << 16) | 11u});
    EXPECT_EQ(d.codes, std::vector<int>{4});
}

TEST_F(DocResult, QueriesAndProcessOutputPaths) {
    Open();
    RecordingDoc& d = Doc();
    EXPECT_EQ(d.HasLoadedData(), 0);
    EXPECT_EQ(d.IsResultDrawable(), 0) << "nothing shown";
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    EXPECT_EQ(d.HasLoadedData(), 1);
    EXPECT_EQ(d.IsResultDrawable(), 1);
    EXPECT_EQ(d.HasDirectionSeries(), 1) << "the project has a tilt series; progress results follow it";
    CPreference::Instance().m_bSequenceSingleColor = true;
    EXPECT_EQ(d.IsResultDrawable(), 0);
    CPreference::Instance().m_bSequenceSingleColor = false;

    d.SetProcessOutputPath(7, "a");
    d.SetProcessOutputPath(8, "b");
    d.m_processOutputPaths.push_back({7, "old"});
    d.SetProcessOutputPath(7, "new");
    EXPECT_EQ(d.GetProcessOutputPath(7), "new");
    EXPECT_EQ(d.m_processOutputPaths[2].path, "new") << "both entries of the id";
    EXPECT_EQ(d.GetProcessOutputPath(8), "b");
    EXPECT_EQ(d.GetProcessOutputPath(9), "");
}

TEST(ContourDefaults, AFreshTableAndItsExceptions) {
    CIContour::SetPreferredDefaults(12, 3);
    const CIContour c;
    CIContour::SetPreferredDefaults(10, 0);
    for (const tagCONTOURINFO& e : c.finalEntries) {
        EXPECT_EQ(e.mode, 0);
        EXPECT_EQ(e.countContour, 12) << "the preferred contour number";
        EXPECT_EQ(e.spectrumType, 3);
        EXPECT_EQ(e.decimalAuto, 1);
        EXPECT_EQ(e.style, 1);
        EXPECT_EQ(e.vof, 0.5f);
    }
    const tagCONTOURINFO& leak = c.finalEntries[44];
    EXPECT_EQ(leak.maxValType, 2);
    EXPECT_EQ(leak.minValType, 2);
    EXPECT_EQ(leak.maxUser, 0.1f);
    EXPECT_EQ(leak.minUser, 0.0f);
    EXPECT_EQ(leak.defaultBoundaryColor, 0);
    EXPECT_EQ(leak.upperColor, 0x0000FFu) << "red above";
    EXPECT_EQ(leak.lowerColor, 0xFF0000u) << "blue below";
    for (int t : {3, 4})
        EXPECT_EQ(c.progressEntries[t].vof, 0.0001f) << t;
    EXPECT_EQ(c.progressEntries[5].vof, 0.5f);
    EXPECT_EQ(c.progressEntries[99].type, 99);
    EXPECT_EQ(c.progressEntries[99].mode, 1);
}

TEST(DocWithoutProject, HasOneElementArraysAndLoadsNothing) {
    CloseResultProject();
    RecordingDoc d;
    EXPECT_EQ(d.m_pEntityVisible.size(), 1u);
    EXPECT_EQ(d.SetCurrentResult(0, 0, -1, -1), 0);
    EXPECT_EQ(d.ComputeEntityRanges(), 1);
    float mx = 0, mn = 0;
    d.GetEntityValueRange(1, &mx, &mn);
    EXPECT_EQ(mx, -1e20f);
}

} // namespace
} // namespace tn::view::test
