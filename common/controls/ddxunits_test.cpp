#include "common/controls/ddxunits.h"

#include "common/controls/numedit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/fonts.h"
#include "common/units/unit.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace tn::ui;

namespace {

enum { IDC_VALUE = 1001, IDC_RANGE, IDC_TRIPLE, IDC_PAIR, IDC_LENGTH, IDC_FLOW };

const DlgItem kItems[] = {
    {Ctl::Edit, IDC_VALUE, "", 7, 7, 90, 12},     {Ctl::Custom, IDC_RANGE, "", 7, 22, 90, 12},
    {Ctl::Edit, IDC_TRIPLE, "", 7, 37, 90, 12},   {Ctl::Edit, IDC_PAIR, "", 7, 52, 90, 12},
    {Ctl::Edit, IDC_LENGTH, "", 7, 67, 90, 12},   {Ctl::Edit, IDC_FLOW, "", 7, 82, 90, 12},
    {Ctl::DefButton, IDOK, "OK", 7, 100, 50, 14},
};

class UnitDlg : public Dialog {
public:
    UnitDlg() : Dialog("Units", 120, 120, kItems) { UseControl(IDC_RANGE, new CFloatEdit); }
    int quantity = QTY_VELOCITY;
    float value = 2.5f;
    float pressure = 6e7f;
    float xyz[3] = {1, 2, 3};
    float pair[2] = {5, 5};
    float length = 25.4f;
    float flow = 0.001f;

protected:
    void DoDataExchange(DataExchange& dx) override {
        DDX_UnitFloat(dx, IDC_VALUE, value, quantity);
        DDX_UnitFloatRange(dx, IDC_RANGE, pressure, QTY_PRESSURE, 1e8f, 0.0f);
        DDX_FloatTriple(dx, IDC_TRIPLE, xyz);
        DDX_FloatPair(dx, IDC_PAIR, pair);
        DDX_LengthInch(dx, IDC_LENGTH, length, 13);
        DDX_FlowPerMinute(dx, IDC_FLOW, flow);
    }
};

class DdxUnitsTest : public testing::Test {
protected:
    void SetUp() override { SetDisplayUnit(&unit); }
    void TearDown() override { SetDisplayUnit(nullptr); }
    void Open() { dlg.Create(); }
    void Type(int id, const QString& text) {
        auto* e = dlg.GetDlgItemAs<QLineEdit>(id);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    CUnit unit;
    MessageRecorder rec;
    ScopedMessageService scope{&rec};
    UnitDlg dlg;
};

TEST_F(DdxUnitsTest, ValuesShownAndReadInEachUnitSystem) {
    struct Case {
        int system, quantity;
        float model;
        const char* shown;
        const char* typed;
        float saved;
    };
    const Case cases[] = {
        {CUnit::SYSTEM_SI, QTY_VELOCITY, 2.5f, "2.50000", "4", 4.0f},
        {CUnit::SYSTEM_CGS, QTY_VELOCITY, 2.5f, "250.00000", "400", 4.0f},
        {CUnit::SYSTEM_ENGLISH, QTY_VELOCITY, 2.5f, "8.20210", "3.28084", 1.0f},
        {CUnit::SYSTEM_ENGLISH, QTY_TEMPERATURE, 100.0f, "212.00000", "32", 0.0f},
        {CUnit::SYSTEM_CGS, QTY_TEMPERATURE, 100.0f, "100.00000", "50", 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        unit.setUnitSystem(c.system);
        dlg.quantity = c.quantity;
        dlg.value = c.model;
        ASSERT_TRUE(dlg.UpdateData(false));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_VALUE), c.shown);
        Type(IDC_VALUE, c.typed);
        ASSERT_TRUE(dlg.UpdateData(true));
        EXPECT_NEAR(dlg.value, c.saved, 1e-4);
    }
}

TEST_F(DdxUnitsTest, SmallValuesKeepTheirDigitsAndSurviveAnUneditedSave) {
    const float smalls[] = {1e-12f, 2.5e-5f, 1.2345678e-7f, 3.3333333f};
    for (int system : {0, 1, 2}) {
        unit.setUnitSystem(system);
        for (float v : smalls) {
            dlg.quantity = QTY_DIFFUSIVITY;
            dlg.value = v;
            ASSERT_TRUE(dlg.UpdateData(false));
            QString shown = dlg.GetDlgItemText(IDC_VALUE);
            float back = 0;
            ASSERT_TRUE(tn::ParseFloat(shown.toStdString(), back)) << shown.toStdString();
            float expected = unit.fromSI(QTY_DIFFUSIVITY, v);
            EXPECT_NEAR(back, expected, 1e-6 * std::fabs(expected)) << shown.toStdString();
            ASSERT_TRUE(dlg.UpdateData(true));
            EXPECT_EQ(dlg.value, v) << "system " << system; // exactly the old value, not 0
        }
    }
    unit.setUnitSystem(CUnit::SYSTEM_SI);
    dlg.value = 1e-12f;
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_VALUE), "1e-12");
}

TEST_F(DdxUnitsTest, JunkFailsTheExchangeAndKeepsTheDialogOpen) {
    unit.setUnitSystem(CUnit::SYSTEM_SI);
    Open();
    for (const char* junk : {"abc", "", "1.5.2", "12x"}) {
        rec.records.clear();
        Type(IDC_VALUE, junk);
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible()) << junk;
        EXPECT_FLOAT_EQ(dlg.value, 2.5f) << junk;
        ASSERT_EQ(rec.records.size(), 1u) << junk;
        EXPECT_EQ(rec.records[0].text, "Please enter a number.");
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_VALUE));
    }
}

TEST_F(DdxUnitsTest, RangeFailureClampsShowsBoundsInDisplayUnitsAndKeepsDialogOpen) {
    unit.setUnitSystem(CUnit::SYSTEM_CGS); // pressure shown x10
    Open();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_RANGE), "600000000.00000");
    Type(IDC_RANGE, "3000000000"); // typed as digits: the float edit refuses a half-typed "3e"
    QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FLOAT_EQ(dlg.pressure, 1e8f);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_RANGE), "1000000000.00000");
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].text, "Please enter a number between 0 and 1e+09.");
    EXPECT_TRUE(rec.records[0].type & MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_RANGE));
    // The clamped value now stands: OK closes.
    QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
}

TEST_F(DdxUnitsTest, TripleAndPairFormats) {
    Open();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TRIPLE), "1,2,3");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PAIR), ""); // equal ends show nothing
    struct Case {
        int id;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {IDC_TRIPLE, "4,5.5,-6", true}, {IDC_TRIPLE, "1,2", false},   {IDC_TRIPLE, "1,2,3,4", false},
        {IDC_TRIPLE, "1,a,3", false},   {IDC_TRIPLE, "", true},       {IDC_PAIR, "10-20", true},
        {IDC_PAIR, "20-10", false},     {IDC_PAIR, "-5-10", false},   {IDC_PAIR, "10-", false},
        {IDC_PAIR, "1e-3-2", false},    {IDC_PAIR, "1.2.3-4", false}, {IDC_PAIR, "", true},
    };
    for (const Case& c : cases) {
        rec.records.clear();
        dlg.UpdateData(false);
        Type(c.id, c.text);
        EXPECT_EQ(dlg.UpdateData(true), c.ok) << c.text;
        if (!c.ok) {
            ASSERT_EQ(rec.records.size(), 1u) << c.text;
            EXPECT_EQ(rec.records[0].text,
                      c.id == IDC_TRIPLE
                          ? "Input format is 'X,Y,Z'"
                          : "The input value is not valid or have no hypoon(-) to set the range.");
        }
    }
    EXPECT_FLOAT_EQ(dlg.xyz[1], 5.5f); // the accepted triple; "" kept it
    EXPECT_FLOAT_EQ(dlg.pair[0], 10);
    EXPECT_FLOAT_EQ(dlg.pair[1], 20);
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PAIR), "10-20");
}

TEST_F(DdxUnitsTest, LengthInInchesAndFlowInLitresPerMinute) {
    unit.setMeasureUnit(CUnit::MEASURE_INCH);
    Open();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LENGTH), "1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_FLOW), "60");
    Type(IDC_LENGTH, "2");
    Type(IDC_FLOW, "120");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_FLOAT_EQ(dlg.length, 50.8f);
    EXPECT_FLOAT_EQ(dlg.flow, 0.002f);
    unit.setMeasureUnit(CUnit::MEASURE_MM);
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LENGTH), "50.8");
}

TEST(Wildcard, MatchTable) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"MOLD_1", "MOLD*", true}, {"ab", "a?", true},
        {"abc", "*c", true},       {"", "*", true},
        {"ab", "a", false},        {"mold_1", "MOLD*", false},
        {"abcbc", "a*bc", true},   {"abcbd", "a*bc", false},
        {"a", "a**", true},        {"", "", true},
        {"x", "", false},          {"é", "?", true},
    };
    for (auto [text, pattern, match] : cases)
        EXPECT_EQ(WildcardMatch(text, pattern), match) << text << " " << pattern;
}

TEST(GeneralDatabase, FoundBesideTheProgramElseMessage) {
    const std::filesystem::path file = ProgramFolder() / "tqmat2.tdb";
    // The build delivers the real database here: set it aside and put it back afterwards.
    const std::filesystem::path aside = ProgramFolder() / "tqmat2.tdb.aside";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    struct Restore {
        std::filesystem::path from, to;
        ~Restore() {
            std::error_code e;
            if (std::filesystem::exists(from, e)) std::filesystem::rename(from, to, e);
        }
    } restore{aside, file};
    std::filesystem::remove(file);
    std::filesystem::path found = "untouched";
    EXPECT_EQ(FindGeneralDatabase(found), 1);
    EXPECT_EQ(found, "untouched");
    MessageRecorder rec;
    ScopedMessageService scope(&rec);
    EXPECT_TRUE(GetMaterialDatabasePath().empty());
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].text,
              "General Database file could not be found.\nPlease choose the file named tqmat2.tdb.");
    std::ofstream(file) << "x";
    EXPECT_EQ(FindGeneralDatabase(found), 0);
    EXPECT_EQ(found, file);
    EXPECT_EQ(GetMaterialDatabasePath(), file);
    std::filesystem::remove(file);
}

TEST(SharedFonts, TahomaOrNearestSansAtCharacterHeight12) {
    QFont normal = CreateSharedFonts();
    EXPECT_EQ(normal.pixelSize(), 12);
    EXPECT_EQ(SharedFont(1).weight(), QFont::Bold);
    EXPECT_EQ(QFontMetrics(SharedFont(2)).height(), 100);
    QString family = QFontInfo(normal).family();
    if (IsFontInstalled("Tahoma"))
        EXPECT_EQ(family, "Tahoma");
    else
        EXPECT_FALSE(family.isEmpty());
    DeleteSharedFonts();
}

} // namespace
