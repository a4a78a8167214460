// The record dialog by control id.
#include "view/app/apptest.h"

#include "view/app/recorddlg.h"

#include <QComboBox>

namespace tn::view::test {
namespace {

using RecordDialog = AppFixture;

// Create() returns without waiting for an answer, so the test can press OK repeatedly on one
// dialog and read the messages the fixture collects.
TEST_F(RecordDialog, ListsCodecsAndChecksItsFieldsInOrder) {
    // Three bytes a pixel, 921600 in all. The dialog keeps just a pointer, so format is declared
    // first and outlives dlg.
    const FrameFormat format{640, 480, 640 * 480 * 3};
    CMotionCaptureDlg dlg;
    dlg.m_pFormat = &format;
    dlg.m_nMin = 2;
    dlg.m_nMax = 9;
    dlg.Create();
    auto* combo = dlg.GetDlgItemAs<QComboBox>(CMotionCaptureDlg::IDC_COMPRESSOR);
    ASSERT_GT(combo->count(), 0);
    EXPECT_EQ(combo->count(), int(dlg.m_codecs.size()));
    EXPECT_EQ(dlg.m_chosen.handler, "mpeg4");
    EXPECT_FALSE(dlg.GetDlgItem(CMotionCaptureDlg::IDC_INFO)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(CMotionCaptureDlg::IDC_FPS_LABEL), "Frames per Second (1-50)");
    EXPECT_EQ(dlg.GetDlgItemText(CMotionCaptureDlg::IDC_FIRST), "2");
    EXPECT_EQ(dlg.GetDlgItemText(CMotionCaptureDlg::IDC_LAST), "9");

    // Each row breaks one rule against the range 2 to 9 set above: 1 is below it, 10 is above it,
    // and 5 to 5 leaves the last frame no bigger than the first. The rates 51 and 0 lie just
    // outside 1 to 50.
    struct Case {
        const char *first, *last, *path, *fps, *message;
    } cases[] = {
        {"1", "9", "x.avi", "5", "Please enter the correct start-frame number."},
        {"2", "10", "x.avi", "5", "Please enter the correct end-frame number."},
        {"5", "5", "x.avi", "5", "The end-frame number must be bigger than the start-frame number."},
        {"2", "9", "", "5", "Please enter the file name."},
        {"2", "9", "x.avi", "51", "Please enter the frame-per-second."},
        {"2", "9", "x.avi", "0", "Please enter the frame-per-second."},
    };
    for (const Case& c : cases) {
        // Cleared on each turn, so the count of 1 below belongs to this press of OK alone.
        messages.records.clear();
        dlg.SetDlgItemText(CMotionCaptureDlg::IDC_FIRST, c.first);
        dlg.SetDlgItemText(CMotionCaptureDlg::IDC_LAST, c.last);
        dlg.SetDlgItemText(CMotionCaptureDlg::IDC_PATH, c.path);
        dlg.SetDlgItemText(CMotionCaptureDlg::IDC_FPS, c.fps);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        ASSERT_EQ(messages.records.size(), 1u) << c.message;
        EXPECT_EQ(messages.records[0].text, c.message);
        EXPECT_TRUE(dlg.isVisible());
    }

    // "Reset to Default" brings back 5 frames per second and the whole range.
    dlg.SendNotify(CMotionCaptureDlg::IDC_RESET, tn::ui::Notify::Clicked);
    // The last case left 0 in this field, so the 5 comes from the reset.
    EXPECT_EQ(dlg.GetDlgItemText(CMotionCaptureDlg::IDC_FPS), "5");
    EXPECT_EQ(dlg.GetDlgItemText(CMotionCaptureDlg::IDC_FIRST), "2");

    messages.records.clear();
    // The upper-case extension must come back unchanged in m_strPath.
    const std::string movie = (dir / "Take.AVI").string();
    dlg.SetDlgItemText(CMotionCaptureDlg::IDC_FIRST, "3");
    dlg.SetDlgItemText(CMotionCaptureDlg::IDC_PATH, QString::fromStdString(movie));
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(messages.records.empty());
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    // 3 was typed and 9 still stands, so the allowed range 2 to 9 becomes the chosen range 3 to 9.
    EXPECT_EQ(dlg.m_nMin, 3);
    EXPECT_EQ(dlg.m_nMax, 9);
    EXPECT_EQ(dlg.m_strPath, movie);
    EXPECT_FALSE(fs::exists(movie)); // the check creates nothing
}

TEST_F(RecordDialog, NoFrameFormatMeansNoCodecToChoose) {
    CMotionCaptureDlg dlg;
    dlg.m_nMin = 1;
    dlg.m_nMax = 4;
    dlg.Create();
    ASSERT_GE(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "There is no available codec.");
    messages.records.clear();
    // With a path, the default rate and the range 1 to 4 in place, the codec is what OK has left
    // to complain about.
    dlg.SetDlgItemText(CMotionCaptureDlg::IDC_PATH, QString::fromStdString((dir / "m.avi").string()));
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Please select a codec.");
}

} // namespace
} // namespace tn::view::test
