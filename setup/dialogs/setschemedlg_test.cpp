#include "setup/dialogs/setschemedlg.h"

#include "platform/ui/messagebox.h"
#include "setup/dialogs/meshdlgtestkit.h"
#include "setup/model/values/preference.h"

#include <QSlider>
#include <gtest/gtest.h>

using tn::setup::CSetSchemeDlg;
using D = CSetSchemeDlg;

namespace {

struct SchemeRun {
    meshdlgkit::Project p;
    tn::ui::MessageRecorder rec;
    tn::ui::ScopedMessageService scope{&rec};
    CSetSchemeDlg dlg{[this] { return &p.doc; }};
    explicit SchemeRun(float lx = 100, float ly = 50, float lz = 25) : p(lx, ly, lz) {}
    void Open() { dlg.Create(); }
    void Choose(int radio) {
        dlg.CheckRadioButton(D::IDC_BY_TOTAL, D::IDC_BY_SIZE, radio);
        dlg.SendNotify(radio, tn::ui::Notify::Clicked);
    }
    void Click(int id) { dlg.SendNotify(id, tn::ui::Notify::Clicked); }
    std::vector<QString> Messages() const {
        std::vector<QString> out;
        for (const auto& r : rec.records)
            out.push_back(r.text);
        return out;
    }
    const MeshSizeRecord& Stored() { return p.doc.meshData().sizes; }
};

} // namespace

// Each scheme's input, Apply, and what is stored: the four descriptions agree afterwards.
TEST(SetSchemeDlg, EachSchemeStoresConsistentCountsAndSpacings) {
    struct Case {
        int radio;
        std::vector<std::pair<int, const char*>> typed;
        int32_t counts[3];
        float spacing[3];
        int32_t total;
        int slider;
    };
    const Case cases[] = {
        {D::IDC_BY_TOTAL, {{D::IDC_TOTAL, "1000"}}, {20, 10, 5}, {5, 5, 5}, 1000, 1000000},
        // The slider takes the typed total; the counts give the total shown.
        {D::IDC_BY_TOTAL, {{D::IDC_TOTAL, "1500"}}, {23, 11, 6}, {100.0f / 23, 50.0f / 11, 25.0f / 6}, 1518, 999500},
        // A count of 0 counts 1, and is then the 1 the spacing gives.
        {D::IDC_BY_AXIS,
         {{D::IDC_NX, "10"}, {D::IDC_NY, "0"}, {D::IDC_NZ, "5"}},
         {10, 1, 5},
         {10, 50, 5},
         50,
         1000000}, // the slider's end: 1001000 - 50 lies beyond it
        // A unit cell of 3 divides the domain exactly: 100/33, not 3.
        {D::IDC_BY_UNIT, {{D::IDC_UNIT, "3"}}, {33, 17, 8}, {100.0f / 33, 50.0f / 17, 25.0f / 8}, 33 * 17 * 8, 1001000 - 4488},
        {D::IDC_BY_SIZE,
         {{D::IDC_DX, "4"}, {D::IDC_DY, "5"}, {D::IDC_DZ, "6.25"}},
         {25, 10, 4},
         {4, 5, 6.25f},
         1000,
         1000000},
    };
    for (const Case& c : cases) {
        SchemeRun r;
        r.Open();
        r.Choose(c.radio);
        for (const auto& [id, text] : c.typed)
            r.dlg.SetDlgItemText(id, text);
        r.Click(D::IDC_APPLY);
        EXPECT_TRUE(r.Messages().empty()) << c.radio;
        const MeshSizeRecord& s = r.Stored();
        const int scheme = c.radio - D::IDC_BY_TOTAL;
        EXPECT_EQ(s.scheme, scheme);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(s.counts[a], c.counts[a]) << scheme << " axis " << a;
            EXPECT_NEAR(s.uniformSize[a], c.spacing[a], 1e-5f) << scheme << " axis " << a;
        }
        EXPECT_EQ(s.totalCells, c.total) << scheme;
        EXPECT_EQ(r.dlg.GetDlgItemAs<QSlider>(D::IDC_SLIDER)->value(), c.slider) << scheme;
        EXPECT_TRUE(r.p.doc.IsModified());
    }
}

// The spacings shown "%g" read back exactly as computed, not as their text.
TEST(SetSchemeDlg, SpacingsKeepFullPrecisionThroughTheirText) {
    SchemeRun r;
    r.Open();
    r.Choose(D::IDC_BY_UNIT);
    r.dlg.SetDlgItemText(D::IDC_UNIT, "3");
    r.Click(D::IDC_APPLY);
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_DX), "3.0303");
    const float length[3] = {100, 50, 25};
    const int32_t counts[3] = {33, 17, 8};
    float h[3];
    tn::setup::uniformscheme::SpacingsOfCounts(length, counts, h);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(r.Stored().uniformSize[a], h[a]) << a;
}

// The stored unit cell size shows as itself: 2.5, not the 2 of "%d".
TEST(SetSchemeDlg, UnitCellSizeShowsAndStoresItsFraction) {
    SchemeRun r;
    r.p.doc.meshData().sizes.unitCellSize = 2.5f;
    r.p.doc.meshData().sizes.scheme = 2;
    r.Open();
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_UNIT), "2.5");
    r.Click(D::IDC_APPLY);
    EXPECT_EQ(r.Stored().unitCellSize, 2.5f);
    EXPECT_EQ(r.Stored().counts[0], 40);
    EXPECT_EQ(r.Stored().uniformSize[0], 2.5f);
}

// Values OK would refuse are never stored, by Apply or by OK.
TEST(SetSchemeDlg, RefusedValuesAreNotStored) {
    struct Case {
        const char* what;
        int radio;
        int id;
        const char* text;
        bool viaOk;
        const char* message; // null: the range message of the sub-division
    };
    const Case cases[] = {
        {"unit cell 0", D::IDC_BY_UNIT, D::IDC_UNIT, "0", false, "Wrong parameters exist."},
        {"negative unit cell", D::IDC_BY_UNIT, D::IDC_UNIT, "-2", true, "Wrong parameters exist."},
        {"sub-division 0", D::IDC_BY_TOTAL, D::IDC_SUBDIVISION, "0", false, nullptr},
        {"sub-division 101", D::IDC_BY_TOTAL, D::IDC_SUBDIVISION, "101", true, nullptr},
    };
    for (const Case& c : cases) {
        SchemeRun r;
        r.p.doc.meshData().sizes.uniformSize[0] = 7.0f;
        r.Open();
        r.Choose(c.radio);
        r.dlg.SetDlgItemText(c.id, c.text);
        r.Click(c.viaOk ? int(tn::ui::IDOK) : int(D::IDC_APPLY));
        ASSERT_EQ(r.Messages().size(), 1u) << c.what;
        if (c.message) {
            EXPECT_EQ(r.Messages()[0], c.message) << c.what;
        }
        EXPECT_EQ(r.Stored().uniformSize[0], 7.0f) << c.what;
        EXPECT_EQ(r.Stored().scheme, 0) << c.what;
        EXPECT_FALSE(r.p.doc.IsModified()) << c.what;
        EXPECT_TRUE(r.dlg.isVisible()) << c.what;
    }
}

// OK: an untyped entity (59507) or No to the mesh question keeps the dialog open; Yes ends it.
TEST(SetSchemeDlg, OkChecksTypesAndReplacesAMeshWithoutAsking) {
    {
        SchemeRun r;
        r.p.cast->type = ENTITY_NOTYPE;
        r.Open();
        r.dlg.SetDlgItemText(D::IDC_TOTAL, "1000");
        EXPECT_EQ(r.dlg.CheckBeforeOK(), 1);
        r.Click(tn::ui::IDOK);
        EXPECT_EQ(r.Messages().back(), "Before setting a mold, all entities must have their 'Type'.\n");
        EXPECT_TRUE(r.dlg.isVisible());
    }
    {
        // A new mesh keeps the gates and contacts: OK asks nothing first.
        SchemeRun r;
        r.p.doc.meshData().sizes.uniformSize[0] = r.p.doc.meshData().sizes.uniformSize[1] =
            r.p.doc.meshData().sizes.uniformSize[2] = 10.0f;
        ASSERT_NE(r.p.doc.generateMesh(0, 0, 0, 0.0f, 1), 0);
        r.Open();
        EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_SUBDIVISION), "1"); // the mesh's
        EXPECT_EQ(r.dlg.CheckBeforeOK(), 0);
        r.Click(tn::ui::IDOK);
        EXPECT_TRUE(r.Messages().empty());
        EXPECT_FALSE(r.dlg.isVisible());
        EXPECT_EQ(r.dlg.result(), tn::ui::IDOK);
    }
}

// The enabling rule, and the lengths in the preferences' length unit.
TEST(SetSchemeDlg, SchemeEnablesItsControlsAndLengthsFollowTheUnit) {
    const int all[] = {D::IDC_TOTAL, D::IDC_SLIDER, D::IDC_NX, D::IDC_NY, D::IDC_NZ,
                       D::IDC_UNIT,  D::IDC_DX,     D::IDC_DY, D::IDC_DZ};
    const std::pair<int, std::vector<int>> cases[] = {
        {D::IDC_BY_TOTAL, {D::IDC_TOTAL, D::IDC_SLIDER}},
        {D::IDC_BY_AXIS, {D::IDC_NX, D::IDC_NY, D::IDC_NZ}},
        {D::IDC_BY_UNIT, {D::IDC_UNIT}},
        {D::IDC_BY_SIZE, {D::IDC_DX, D::IDC_DY, D::IDC_DZ}},
    };
    SchemeRun r;
    r.Open();
    for (const auto& [radio, enabled] : cases) {
        r.Choose(radio);
        for (int id : all)
            EXPECT_EQ(r.dlg.GetDlgItem(id)->isEnabled(), std::count(enabled.begin(), enabled.end(), id) == 1)
                << radio << " " << id;
    }
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_LX), "100.000000");
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_UNIT_LABEL), "(mm)");
    EXPECT_EQ(r.p.doc.meshData().displayFlags & 0xFF, 2);

    CUnit& unit = CPreference::Instance().unit();
    unit.setMeasureUnit(CUnit::MEASURE_INCH);
    SchemeRun inch(254, 50.8f, 25.4f);
    inch.Open();
    unit.setMeasureUnit(CUnit::MEASURE_MM);
    EXPECT_EQ(inch.dlg.GetDlgItemText(D::IDC_LX), "10.000000");
    EXPECT_EQ(inch.dlg.GetDlgItemText(D::IDC_LY), "2.000000");
    EXPECT_EQ(inch.dlg.GetDlgItemText(D::IDC_SIZE_LABEL), "(in)");
    EXPECT_EQ(inch.dlg.GetDlgItemText(D::IDC_LZ_UNIT), "in");
}

// Dragging the slider sets the total and the spacings it gives.
TEST(SetSchemeDlg, SliderSetsTheTotal) {
    SchemeRun r;
    r.Open();
    r.Choose(D::IDC_BY_TOTAL);
    r.dlg.GetDlgItemAs<QSlider>(D::IDC_SLIDER)->setValue(999000);
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_TOTAL), "1950"); // 25 x 13 x 6 of the 2000 asked
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_NX), "25");
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_DZ), "4.16667");
}

// A project whose mesh was never sized opens with a proposed total, not zeros; it is stored only
// by OK (or Apply), and stored sizes open as they were.
TEST(SetSchemeDlg, AProjectNeverSizedOpensWithAProposal) {
    SchemeRun r;
    r.Open();
    EXPECT_TRUE(r.dlg.IsDlgButtonChecked(D::IDC_BY_TOTAL));
    // 100 x 50 x 25 mm: about 92.8 cells along the longest side.
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_TOTAL), "98394");
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_NX), "93");
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_NY), "46");
    EXPECT_EQ(r.dlg.GetDlgItemText(D::IDC_NZ), "23");
    EXPECT_EQ(r.Stored().uniformSize[0], 0.0f);
    r.Click(D::IDC_APPLY);
    const MeshSizeRecord& s = r.Stored();
    EXPECT_EQ(s.totalCells, s.counts[0] * s.counts[1] * s.counts[2]);
    EXPECT_GT(s.totalCells, 90000);
    EXPECT_FLOAT_EQ(s.uniformSize[2] * float(s.counts[2]), 25.0f);

    SchemeRun sized;
    for (int a = 0; a < 3; ++a)
        sized.p.doc.meshData().sizes.uniformSize[a] = 5.0f;
    sized.p.doc.meshData().sizes.scheme = 3;
    sized.Open();
    EXPECT_TRUE(sized.dlg.IsDlgButtonChecked(D::IDC_BY_SIZE));
    EXPECT_EQ(sized.dlg.GetDlgItemText(D::IDC_TOTAL), "1000");
}
