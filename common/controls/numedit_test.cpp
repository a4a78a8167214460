#include "common/controls/numedit.h"

#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FloatEdit, AcceptsOnlyWholeDecimalNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},     {"1e5", true},   {".5", true},    {"-2.", true},  {"+3E-4", true},
        {" 7", true},   {"-", false},    {"1e", false},   {"1,5", false}, {".", false},
        {"inf", false}, {"0x10", false}, {"1e5 ", false}, {"nan", false},
    };
    for (auto [text, ok] : cases)
        EXPECT_EQ(CFloatEdit::IsAcceptable(text), ok) << text;
}

TEST(FloatEdit, RefusedKeystrokeLeavesTextAndCaret) {
    CFloatEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "-");
    EXPECT_EQ(edit.text(), ""); // "-" alone is refused
    QTest::keyClicks(&edit, "1e");
    EXPECT_EQ(edit.text(), "1");
    EXPECT_EQ(edit.cursorPosition(), 1);
    QTest::keyClicks(&edit, "5");
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "e");
    EXPECT_EQ(edit.text(), "1e5");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "-");
    EXPECT_EQ(edit.text(), "-1e5");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "-1e5");
    QApplication::clipboard()->setText("12abc");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "-1e5"); // a paste that breaks the number is refused too
}

class DecimalEditTest : public testing::Test {
protected:
    void SetUp() override { edit.show(); }
    void Type(const char* keys) { QTest::keyClicks(&edit, keys); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&edit, key, mods); }
    tn::ui::MessageRecorder rec;
    tn::ui::ScopedMessageService scope{&rec};
    CDecimalEdit edit;
};

TEST_F(DecimalEditTest, TypingGroupsDigitsAndWindowTextHasNoSeparators) {
    const char* shown[] = {"1", "12", "123", "1,234", "12,345", "123,456", "1,234,567"};
    const char digits[] = "1234567";
    for (int i = 0; i < 7; ++i) {
        Type(QString(digits[i]).toUtf8().constData());
        EXPECT_EQ(edit.text(), shown[i]);
        EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    }
    EXPECT_EQ(edit.GetWindowText(), "1234567");
    Type("a.#"); // letters and the swallowed characters change nothing
    EXPECT_EQ(edit.text(), "1,234,567");
}

TEST_F(DecimalEditTest, DeletingAllLeavesZeroWithCaretBeforeIt) {
    edit.SetWindowText("1234");
    edit.selectAll();
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.cursorPosition(), 0);
    Type("5");
    EXPECT_EQ(edit.text(), "50");

    edit.SetWindowText("0");
    Key(Qt::Key_End);
    Type("5");
    EXPECT_EQ(edit.text(), "5");
}

TEST_F(DecimalEditTest, TypingOverASelectionOfEverythingGivesTheDigit) {
    edit.SetWindowText("1234");
    edit.selectAll();
    Type("7");
    EXPECT_EQ(edit.text(), "7");
}

TEST_F(DecimalEditTest, LeadingZeroIsRefusedWithABeep) {
    edit.SetWindowText("123");
    Key(Qt::Key_Home);
    Type("0");
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(rec.beeps, 1);
    edit.SetWindowText("0");
    Key(Qt::Key_End);
    Type("0");
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(rec.beeps, 2);
}

TEST_F(DecimalEditTest, BackspaceAndDeleteStepOverSeparators) {
    edit.SetWindowText("1234"); // 1,234
    edit.setCursorPosition(2);  // after the separator
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "134");
    EXPECT_EQ(edit.cursorPosition(), 1);

    edit.SetWindowText("1234");
    edit.setCursorPosition(1); // before the separator
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "134");
    EXPECT_EQ(edit.cursorPosition(), 1);

    edit.SetWindowText("1234567"); // 1,234,567
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "123,456");

    edit.SetWindowText("5");
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace); // at the very start: a beep
    EXPECT_EQ(rec.beeps, 1);
    EXPECT_EQ(edit.text(), "5");
}

TEST_F(DecimalEditTest, CopyCutAndPasteWorkWithoutSeparators) {
    edit.SetWindowText("1234");
    edit.selectAll();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1234");
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "0");
    QApplication::clipboard()->setText("98a765");
    edit.selectAll();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "98,765");
}

TEST_F(DecimalEditTest, TwoUndosReturnToTheTextBeforeTheFirst) {
    edit.SetWindowText("12");
    Key(Qt::Key_End);
    Type("345");
    EXPECT_EQ(edit.text(), "12,345");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12"); // the whole run of typing goes
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12,345");
    EXPECT_EQ(edit.modified, 1);
}

TEST_F(DecimalEditTest, SpaceDeletesSelectedDigitsAndInsertOverwrites) {
    edit.SetWindowText("1234");
    edit.setSelection(2, 2); // "23"
    Key(Qt::Key_Space);
    EXPECT_EQ(edit.text(), "14");

    edit.SetWindowText("1234");
    edit.setCursorPosition(0);
    Key(Qt::Key_Insert);
    EXPECT_EQ(edit.overwrite, 1);
    Type("9");
    EXPECT_EQ(edit.text(), "9,234");
    Type("8");
    EXPECT_EQ(edit.text(), "9,834");
}

TEST_F(DecimalEditTest, InactiveControlIsAPlainEdit) {
    edit.active = 0;
    Type("1234 x");
    EXPECT_EQ(edit.text(), "1234 x");
    EXPECT_EQ(edit.GetWindowText(), "1234 x");
}

} // namespace

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"

namespace {

enum { IDC_CELLS = 1100 };
const tn::ui::DlgItem kCountDlg[] = {
    {tn::ui::Ctl::Custom, IDC_CELLS, "", 7, 7, 80, 12},
};

class CountDlg : public tn::ui::Dialog {
public:
    CountDlg() : Dialog("Mesh", 100, 30, kCountDlg) { UseControl(IDC_CELLS, new CDecimalEdit); }
    int cells = 1234567;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override { tn::ui::DDX_Text(dx, IDC_CELLS, cells); }
};

TEST(DecimalEditInDialog, ExchangesTheNumberWithoutSeparators) {
    CountDlg dlg;
    dlg.Create();
    auto* edit = dlg.GetDlgItemAs<CDecimalEdit>(IDC_CELLS);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "1,234,567");
    edit->setFocus();
    edit->setCursorPosition(edit->text().size());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12,345");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.cells, 12345);
}

} // namespace
