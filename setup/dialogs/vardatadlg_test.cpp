/*
 * These tests drive the curve editor as a user would: they hand it a curve, finish cell edits,
 * click buttons, then check both the controls and the curve the caller gets back. In the list form
 * the editor works on the caller's own vector, so a test reads the result there after OK. Public
 * settings such as the limits and the read-only flag are filled in between setData and Create.
 * Message boxes go to a recorder shared through the fixture, so a refusal can be checked by its
 * text.
 */
#include "setup/dialogs/vardatadlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// Two separate numberings meet here: density and temperature are property kinds, by-temperature
// and time are dependency kinds, so the two zeros are unrelated. setData takes the dependency
// first, and swapped int arguments would still compile.
constexpr int kDensity = 0, kTemperature = 25, kByTemperature = 3, kTime = 0;

class CurveEditorTest : public testing::Test {
protected:
    // The editor keeps only a reference to the unit, so it has to outlive every dialog; as a
    // fixture member it does.
    CUnit unit;
    tn::ui::MessageRecorder recorder;
    // Declared after the recorder it points to: members are destroyed in reverse order, so the
    // service goes first, while the recorder still exists.
    tn::ui::ScopedMessageService service{&recorder};
};

// Exact float comparison, in order and without tolerance, because untouched values must come back
// bit for bit. The size test comes first so that b[i] cannot run past the end.
bool Same(const std::vector<Float2>& a, const std::vector<Float2>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

QString Cell(CVarDataEditor& dlg, int row, int column) {
    return dlg.List()->GetItemText(row, column);
}

// What the user's finished cell edit does (the list re-sorts and tells the dialog).
void Type(CVarDataEditor& dlg, int row, int column, const QString& text) {
    // The edit may re-sort the rows, so a row index used before this call can mean another row
    // after it.
    dlg.List()->OnEndLabelEdit(row, column, &text);
}

TEST_F(CurveEditorTest, EnglishTemperaturesShownAndTheUnsetValueKept) {
    unit.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    std::vector<Float2> curve = {Float2(100.0f, 1e10f), Float2(200.0f, 5.0f)};
    CVarDataEditor dlg(false, unit);
    dlg.setData(kByTemperature, kTemperature, &curve);
    dlg.Create();
    ASSERT_EQ(dlg.List()->GetItemCount(), 3); // the two pairs and the empty row to type into
    // 100 * 1.8 + 32 = 212, and 200 gives 392 in the same way. The Y of 1e10 stands for "unset"
    // and is shown as it is; converted like the others it would read about 1.8e+10.
    EXPECT_EQ(Cell(dlg, 0, 0), "212");
    EXPECT_EQ(Cell(dlg, 0, 1), "1e+10");
    EXPECT_EQ(Cell(dlg, 1, 0), "392");
    EXPECT_EQ(Cell(dlg, 2, 0), "");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_VARDATA_DEPENDENCY), "Temperature");
    EXPECT_EQ(dlg.Graph()->xTitle, "Temperature (F)");
    // The mode box belongs to value mode only; this editor was built with valueMode false.
    EXPECT_FALSE(dlg.GetDlgItem(IDC_VARDATA_MODE)->isVisible());
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), IDOK);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0].y, 1e10f); // never converted
    // Untouched cells give back the stored values, not 100.00001 through 212 F.
    EXPECT_EQ(curve[0].x, 100.0f);
    EXPECT_EQ(curve[1].y, 5.0f);
    EXPECT_FALSE(dlg.isModified());
}

TEST_F(CurveEditorTest, TypedRowsComeOutSortedAndTidied) {
    std::vector<Float2> curve;
    CVarDataEditor dlg(false, unit);
    dlg.setData(kTime, kDensity, &curve);
    dlg.Create();
    ASSERT_EQ(dlg.List()->GetItemCount(), 1); // only the empty row
    for (const char* x : {"3", "1", "2"}) {
        // Looked up again on each pass, because filling the empty row adds a new one below it: the
        // X values go into rows 0, 1 and 2 in turn.
        const int last = dlg.List()->GetItemCount() - 1;
        Type(dlg, last, 0, x);
    }
    // Each edit sorted the rows and left one empty row at the end.
    ASSERT_EQ(dlg.List()->GetItemCount(), 4);
    EXPECT_EQ(Cell(dlg, 0, 0), "1");
    EXPECT_EQ(Cell(dlg, 1, 0), "2");
    EXPECT_EQ(Cell(dlg, 2, 0), "3");
    EXPECT_EQ(Cell(dlg, 3, 0), "");
    ASSERT_EQ(dlg.Points().count, 3);
    EXPECT_EQ(dlg.Points().points[0].x, 1.0f);
    EXPECT_EQ(dlg.Points().points[2].x, 3.0f);
    EXPECT_EQ(dlg.Points().points[1].y, 0.0f); // an untouched Y reads 0
    // A row left with both cells empty between filled ones goes at the next tidy.
    dlg.List()->InsertItem(1, QString());
    // The inserted blank makes five rows: 1, blank, 2, 3, blank. Finishing an edit in another row
    // triggers the tidy, which brings them back to four.
    Type(dlg, 0, 1, "5");
    ASSERT_EQ(dlg.List()->GetItemCount(), 4);
    EXPECT_EQ(Cell(dlg, 1, 0), "2");
    // The list's own Delete (its context menu) takes the point with the row.
    dlg.List()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    dlg.List()->OnMenuCommand(ID_LIST_DELETE);
    ASSERT_EQ(dlg.Points().count, 2);
    // The row with X 1, including the Y of 5 just typed, is gone, so X 2 moves up to index 0.
    EXPECT_EQ(dlg.Points().points[0].x, 2.0f);
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0].x, 2.0f);
    EXPECT_EQ(curve[1].x, 3.0f);
}

TEST_F(CurveEditorTest, RefusalsAndCancelWriteNothing) {
    struct Case {
        const char* name;
        std::vector<Float2> curve;
        int limitFlags;
        int button;
        const char* message; // empty: none
        // Whether the dialog is still on screen after the click: a refused OK keeps it open,
        // Cancel closes it.
        bool open;
    };
    // The second Y, -2, lies under the minimum of 0 and is what the first case trips over.
    const std::vector<Float2> two = {Float2(0.0f, 1.0f), Float2(1.0f, -2.0f)};
    const Case cases[] = {
        {"a negative Y under a minimum of 0", two, CVarDataDlg::Y_BELOW, IDOK, "Out of range.\n Y below 0", true},
        {"one pair opens an empty table", {Float2(5.0f, 7.0f)}, 0, IDOK, "Input more than 2 points.", true},
        {"Cancel", two, 0, IDCANCEL, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the fixture, so a message from the case before would spoil
        // the count below.
        recorder.records.clear();
        // A working copy, since the editor gets a pointer to it and could rewrite it; c.curve
        // stays as the reference.
        std::vector<Float2> curve = c.curve;
        CVarDataEditor dlg(false, unit);
        dlg.setData(kTime, kDensity, &curve);
        dlg.limitFlags = c.limitFlags;
        dlg.yMin = 0.0f;
        dlg.Create();
        dlg.SendNotify(c.button, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg.isVisible(), c.open);
        // In the one-pair case this matters most: the table opened empty, yet the pair (5, 7) is
        // still in the caller's list after the refusal.
        EXPECT_TRUE(Same(curve, c.curve));
        if (*c.message) {
            ASSERT_EQ(recorder.records.size(), 1u);
            EXPECT_EQ(recorder.records[0].text, c.message);
        } else {
            EXPECT_TRUE(recorder.records.empty());
        }
    }
}

TEST_F(CurveEditorTest, ValueModeConstantWritesOnePairAtZero) {
    unit.setUnitSystem(CUnit::SYSTEM_SI); // six digits come back exactly
    std::vector<Float2> curve = {Float2(5.0f, 7000.0f)};
    CVarDataEditor dlg(true, unit);
    // A single pair opens value mode as "Constant": its Y becomes the constant and its X is not
    // shown. OK then writes (0, 7000).
    dlg.setData(kByTemperature, kDensity, &curve);
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_VARDATA_MODE)->currentIndex(), 0);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_VARDATA_LIST)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_VARDATA_VALUE), "7000");
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].x, 0.0f);
    EXPECT_EQ(curve[0].y, 7000.0f);
    EXPECT_TRUE(dlg.isModified()); // x 5 became 0
}

TEST_F(CurveEditorTest, GraphPointsOnThePixelsOfTheAxisMapping) {
    unit.setUnitSystem(CUnit::SYSTEM_SI);
    std::vector<Float2> curve = {Float2(0.0f, 1.0f), Float2(5.0f, 3.0f), Float2(10.0f, 2.0f)};
    CVarDataEditor dlg(false, unit);
    dlg.setData(kTime, kDensity, &curve);
    dlg.Create();
    dlg.List()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    // The selection message is delivered by hand here, so that the dialog highlights point 1 in
    // the graph before the picture is taken.
    dlg.OnOwnerMessage(MSG_LIST_SELECTION_CHANGED, 0, 0);
    EXPECT_FALSE(dlg.isModified()); // in SI, six digits come back exactly
    CGraphCtrl* graph = dlg.Graph();
    const QImage shot = graph->PrintToImage();
    const QColor series = QColor(0x80, 0, 0); // the series' dark red
    const QColor highlight = QColor(0xFF, 0xFF, 0); // the selected point's yellow
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QPoint at(graph->X(dlg.Points().points[size_t(i)].x), graph->Y(dlg.Points().points[size_t(i)].y));
        // The outermost points can fall on the border of the plot, and QRect leaves out the pixel
        // just past its right and bottom edge, hence one pixel of slack on each side.
        ASSERT_TRUE(graph->plotRect.adjusted(-1, -1, 1, 1).contains(at));
        // Inside the marker square, off its centre line.
        EXPECT_EQ(QColor(shot.pixel(at + QPoint(2, 2))), i == 1 ? highlight : series);
    }
    // Between the markers, away from the line, the plot is white.
    const QPoint midAir(graph->X(2.5f), graph->Y(2.9f));
    // At X 2.5 the line from (0, 1) to (5, 3) passes through Y 2, so Y 2.9 is well above it and
    // clear of the markers.
    EXPECT_EQ(QColor(shot.pixel(midAir)), QColor(Qt::white));

    // A point clicked in the graph selects its row; Delete removes that row and its point.
    dlg.OnOwnerMessage(MSG_GRAPH_POINT_PICKED, 2, 0);
    EXPECT_EQ(dlg.List()->GetSelectedRow(), 2);
    EXPECT_EQ(graph->selectedIndex, 2);
    dlg.SendNotify(IDC_VARDATA_DELETE, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);
    // Of the rows 0, 5, 10 and blank, row 2 is removed and the blank moves up from 3 to 2.
    EXPECT_EQ(dlg.List()->GetSelectedRow(), 2); // the nearest row: the empty one
    ASSERT_EQ(dlg.Points().count, 2);
    EXPECT_EQ(dlg.Points().points[1].x, 5.0f);
    EXPECT_TRUE(dlg.isModified());
}

// Two things keep the table shut: kinds 3 and 9 disable the mode box itself, so the editor stays
// on the constant, while read-only still lets the mode be picked but leaves the table and "Add"
// disabled.
TEST_F(CurveEditorTest, ValueModeEnablingByKindModeAndReadOnly) {
    struct Case {
        int propertyKind;
        int readOnly;
        bool comboEnabled;
        bool tableAfterPick; // the list enabled once "By Temperature" is chosen
    };
    const Case cases[] = {{0, 0, true, true}, {3, 0, false, false}, {9, 0, false, false}, {0, 1, true, false}};
    for (const Case& c : cases) {
        // Kind and flag packed into one number for the failure trace: kind 3 without read-only
        // prints 30, kind 0 with read-only prints 1.
        SCOPED_TRACE(c.propertyKind * 10 + c.readOnly);
        std::vector<Float2> curve = {Float2(0.0f, 1.0f)};
        CVarDataEditor dlg(true, unit);
        dlg.setData(kByTemperature, c.propertyKind, &curve);
        dlg.readOnly = c.readOnly;
        dlg.Create();
        auto* combo = dlg.GetDlgItemAs<QComboBox>(IDC_VARDATA_MODE);
        EXPECT_EQ(combo->isEnabled(), c.comboEnabled);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_VARDATA_VALUE)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_VARDATA_DEPENDENCY)->isVisible());
        if (combo->isEnabled()) {
            combo->setCurrentIndex(1);
            // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
            // signal is raised by hand.
            emit combo->activated(1);
        }
        EXPECT_EQ(dlg.GetDlgItem(IDC_VARDATA_LIST)->isEnabled(), c.tableAfterPick);
        EXPECT_EQ(dlg.GetDlgItem(IDC_VARDATA_ADD)->isEnabled(), c.tableAfterPick);
        // The constant's box is disabled once "By Temperature" is picked, even in the read-only
        // case; where the box could not be opened, the constant stays enabled.
        EXPECT_EQ(dlg.GetDlgItem(IDC_VARDATA_VALUE)->isEnabled(), !c.comboEnabled);
    }
}

TEST_F(CurveEditorTest, PropertyAndArrayFormsGiveTheEditedPairsInModelUnits) {
    unit.setUnitSystem(CUnit::SYSTEM_SI);
    CProperty property;
    property.name = "DENSITY"; // the quantity's name in the set-up file
    property.dependency = kByTemperature;
    property.values = {boost::any(PropertyPair(600.0f, 7000.0f)), boost::any(PropertyPair(700.0f, 6900.0f))};
    CVarDataEditor dlg(property, unit);
    dlg.Create();
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_VARDATA_NAME), "Density");
    EXPECT_FALSE(dlg.getProperty().first);
    Type(dlg, 1, 1, "6950");
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    const auto [modified, edited] = dlg.getProperty();
    EXPECT_TRUE(modified);
    ASSERT_EQ(edited.values.size(), 2u);
    // any_cast by value throws on any other type, so this also checks that the edited values are
    // stored as PropertyPair again.
    EXPECT_EQ(boost::any_cast<PropertyPair>(edited.values[1]), PropertyPair(700.0f, 6950.0f));
    EXPECT_TRUE(Same(dlg.getData(), {Float2(600.0f, 7000.0f), Float2(700.0f, 6950.0f)}));
}

// Display text holds fewer digits than the model value, so converting it back could shift a number
// nobody touched. The cases check that only a cell whose text really changed is converted.
TEST_F(CurveEditorTest, UntouchedCellsKeepTheirModelValuesInEveryUnitSystem) {
    struct Case {
        const char* name;
        int system;
        std::vector<Float2> curve;
        std::function<void(CVarDataEditor&)> act;
        bool modified;
        std::vector<Float2> written; // empty: the curve as handed in
    };
    const std::vector<Float2> steel = {Float2(600.0f, 7000.0f), Float2(700.0f, 6900.5f)};
    const auto none = [](CVarDataEditor&) {};
    const Case cases[] = {
        {"SI, untouched", CUnit::SYSTEM_SI, steel, none, false, {}},
        {"CGS, untouched", CUnit::SYSTEM_CGS, steel, none, false, {}},
        {"English, untouched", CUnit::SYSTEM_ENGLISH, steel, none, false, {}},
        // One digit changed: that value converted, the other pair exactly as it was.
        {"CGS, one Y changed", CUnit::SYSTEM_CGS, steel, [](CVarDataEditor& d) { Type(d, 1, 1, "6.8"); }, true,
         {Float2(600.0f, 7000.0f), Float2(700.0f, 6.8f * 1000.0f)}},
        // Re-typing the same text is no change.
        {"English, X re-typed as shown", CUnit::SYSTEM_ENGLISH, steel,
         [](CVarDataEditor& d) { Type(d, 0, 0, d.List()->GetItemText(0, 0)); }, false, {}},
        // The table shows six digits, but an untouched seventh is not lost on OK.
        {"SI, seven digits untouched", CUnit::SYSTEM_SI, {Float2(1.0f, 1.234567f), Float2(2.0f, 3.0f)}, none,
         false, {}},
        {"SI, seven digits, the other Y changed", CUnit::SYSTEM_SI, {Float2(1.0f, 1.234567f), Float2(2.0f, 3.0f)},
         [](CVarDataEditor& d) { Type(d, 1, 1, "4"); }, true, {Float2(1.0f, 1.234567f), Float2(2.0f, 4.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.setUnitSystem(c.system);
        std::vector<Float2> curve = c.curve;
        CVarDataEditor dlg(false, unit);
        dlg.setData(kByTemperature, kDensity, &curve);
        dlg.Create();
        c.act(dlg);
        // Asked before OK, so the modified test has to work on the cells as they stand, not on the
        // list written later.
        EXPECT_EQ(dlg.isModified(), c.modified);
        EXPECT_EQ(dlg.getProperty().first, c.modified);
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        const std::vector<Float2>& expected = c.written.empty() ? c.curve : c.written;
        ASSERT_EQ(curve.size(), expected.size());
        for (size_t i = 0; i < curve.size(); ++i) {
            // Exact for each pair, since no case gives an X a new value; the English case only
            // types the shown text again.
            EXPECT_EQ(curve[i].x, expected[i].x) << i;
            // A typed Y goes through a unit conversion (6.8 * 1000), so the last bits may differ;
            // the first pair's Y is never edited and is compared exactly below.
            EXPECT_FLOAT_EQ(curve[i].y, expected[i].y) << i;
            if (i == 0) {
                EXPECT_EQ(curve[i].y, expected[i].y); // bit for bit where untouched
            }
        }
    }
    // The constant of a one-pair value-mode curve, untouched in CGS, comes back exactly too.
    unit.setUnitSystem(CUnit::SYSTEM_CGS);
    std::vector<Float2> one = {Float2(0.0f, 7000.0f)};
    CVarDataEditor dlg(true, unit);
    dlg.setData(kByTemperature, kDensity, &one);
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_VARDATA_VALUE), "7");
    // The pair already has X 0, so writing (0, constant) changes nothing; a pair at X 5 would
    // count as modified.
    EXPECT_FALSE(dlg.isModified());
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(one[0].y, 7000.0f);
}

TEST_F(CurveEditorTest, ColumnClampAndButtonPictures) {
    // Set for the whole program, not just this dialog, and cleared again on the last line. Keep to
    // EXPECT in this test: a failing ASSERT returns at once and would skip that reset.
    SetDisplayUnit(&unit);
    unit.setUnitSystem(CUnit::SYSTEM_CGS);
    std::vector<Float2> curve;
    CVarDataEditor dlg(false, unit);
    dlg.setData(kTime, kDensity, &curve);
    // Density at most 8000 kg/m^3, at least 1000 (model units): 8 and 1 g/cm^3 shown.
    dlg.List()->limits.push_back({1, kDensity, 8000.0f, 1000.0f});
    dlg.Create();
    // The X values are typed in rising order, so the sort after each edit leaves every row where
    // the next call expects it.
    Type(dlg, 0, 0, "0");
    Type(dlg, 0, 1, "9.5");
    Type(dlg, 1, 0, "1");
    Type(dlg, 1, 1, "0.2");
    Type(dlg, 2, 0, "2");
    Type(dlg, 2, 1, "7.5");
    // 9.5 means 9500 in model units, over 8000, so the cell falls back to 8; 0.2 means 200, under
    // 1000, and is raised to 1. 7.5 lies between the limits and stays.
    EXPECT_EQ(Cell(dlg, 0, 1), "8");
    EXPECT_EQ(Cell(dlg, 1, 1), "1");
    EXPECT_EQ(Cell(dlg, 2, 1), "7.5");
    for (int id : {IDC_VARDATA_ADD, IDC_VARDATA_DELETE, IDC_VARDATA_EDIT}) {
        auto* button = dlg.GetDlgItemAs<QPushButton>(id);
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_TRUE(button->text().isEmpty()) << id;
    }
    // With no text on the button, the tooltip is what still names its action.
    EXPECT_EQ(dlg.GetDlgItemAs<QPushButton>(IDC_VARDATA_DELETE)->toolTip(), "Delete");
    SetDisplayUnit(nullptr);
}

} // namespace
