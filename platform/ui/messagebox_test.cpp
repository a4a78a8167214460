#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QApplication>

#include <QStringList>

#include <gtest/gtest.h>

using namespace tn::ui;

namespace {

TEST(MessageBox, RecorderCapturesAndAnswersInScriptThenWithDefaultButton) {
    MessageRecorder rec;
    ScopedMessageService scope(&rec);
    rec.Script({IDNO});
    EXPECT_EQ(MessageBox(nullptr, "Save changes?", "tnsetup", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Again?", "tnsetup", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Done"), IDOK);
    ASSERT_EQ(rec.records.size(), 3u);
    EXPECT_EQ(rec.records[0].text, "Save changes?");
    EXPECT_EQ(rec.records[0].caption, "tnsetup");
    EXPECT_EQ(rec.records[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    MessageBeep();
    EXPECT_EQ(rec.beeps, 1);
}

TEST(MessageBox, DefaultAnswerFollowsButtonsAndDefaultFlag) {
    EXPECT_EQ(DefaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(DefaultAnswer(MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(DefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(DefaultAnswer(MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(DefaultAnswer(MB_OK | MB_DEFBUTTON3), IDOK); // no third button: the first
}

TEST(MessageBox, WithoutUserTheMessageIsLoggedAndAnsweredUnattended) {
    QStringList log;
    LogMessageService service([&](const QString& line) { log << line; });
    ScopedMessageService scope(&service);
    EXPECT_EQ(MessageBox(nullptr, "Overwrite result?", "tnsolver", MB_YESNO, IDNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Continue?", "tnsolver", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Finished", "tnsolver"), IDOK);
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].contains("Overwrite result?"));
    EXPECT_TRUE(log[0].contains("tnsolver"));
}

TEST(MessageBox, OffscreenRunWithoutServiceNeverBlocks) {
    // No service installed and no display: the log service answers.
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

const StringTable kLibrary = {{100, "library text"}, {101, "only in library"}};
const StringTable kProgram = {{100, "program text"}, {59554, "Input format is 'X,Y,Z'"}};

TEST(StringTable, ProgramTextWinsOverLibraryAndMissingIdsAreReported) {
    AddLibraryStrings(&kLibrary);
    SetProgramStrings(&kProgram);
    EXPECT_EQ(LoadString(100), "program text");
    EXPECT_EQ(LoadString(101), "only in library");
    EXPECT_EQ(LoadString(59554), "Input format is 'X,Y,Z'");
    QString text = "unchanged";
    EXPECT_FALSE(LoadString(4242, text));
    EXPECT_EQ(text, "unchanged");
    SetProgramStrings(nullptr);
    EXPECT_EQ(LoadString(100), "library text");
}

TEST(StringTable, MessageBoxByIdShowsTheTableText) {
    SetProgramStrings(&kProgram);
    MessageRecorder rec;
    ScopedMessageService scope(&rec);
    AfxMessageBox(59554u, MB_ICONEXCLAMATION);
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].text, "Input format is 'X,Y,Z'");
    SetProgramStrings(nullptr);
}

TEST(StringTable, FormatStringReplacesNumberedArguments) {
    EXPECT_EQ(FormatString("Please enter a number between %1 and %2.", {"0", "2e+08"}),
              "Please enter a number between 0 and 2e+08.");
    EXPECT_EQ(FormatString("%2-%1 %3 100%", {"a", "b"}), "b-a %3 100%");
}

} // namespace

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(MessageBox, QtServiceShowsTheBoxAndReturnsTheClickedButton) {
    QtMessageService qt;
    ScopedMessageService scope(&qt);
    QString seenText, seenTitle, defaultText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        MessageBox(nullptr, "Delete the sensor?", "tnsetup", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
        IDNO);
    EXPECT_EQ(seenText, "Delete the sensor?");
    EXPECT_EQ(seenTitle, "tnsetup");
    EXPECT_TRUE(defaultText.contains("No"));
}

} // namespace
