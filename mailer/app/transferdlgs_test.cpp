// The progress texts of both transfer dialogs.
#include "mailer/app/strings.h"
#include "mailer/app/transferdlgs.h"

#include <gtest/gtest.h>

namespace tn::mailer {
namespace {

TEST(ProgressTexts, RatesTimesAndSizes) {
    InstallMailerStrings();
    struct Rate {
        double perMs;
        const char* text;
    } rates[] = {{0.5, "512 Bytes/Sec"}, {5.25, "5.25 KB/Sec"}, {15.4, "15 KB/Sec"}, {0, "0 Bytes/Sec"}};
    for (const Rate& r : rates)
        EXPECT_EQ(FormatRate(r.perMs).toStdString(), r.text) << r.perMs;
    EXPECT_EQ(FormatTimeLeft(75, 1536, 3 * 1048576).toStdString(), "1 min 15 sec (1.5 KB of 3.00 MB copied)");
    EXPECT_EQ(FormatTimeLeft(120, 1023, 1024).toStdString(), "2 min (1023 Bytes of 1.0 KB copied)");
    EXPECT_EQ(FormatTimeLeft(42, 0, 5ull << 32).toStdString(), "42 sec (0 Bytes of 20480.00 MB copied)");
}

TEST(ProgressClock, PercentOnChangeOnlyAndClampedForMail) {
    ProgressClock clock;
    EXPECT_EQ(clock.Report(10, 1000, false).percent, 1);
    EXPECT_EQ(clock.Report(11, 1000, false).percent, -1); // still 1 %: nothing to show
    EXPECT_EQ(clock.Report(1500, 1000, true).percent, 100);
    ProgressClock ftp;
    EXPECT_EQ(ftp.Report(1500, 1000, false).percent, 150);
    // The rate and the time left wait for more than a second since the last ones.
    EXPECT_FALSE(ftp.Report(1600, 1000, false).timed);
}

} // namespace
} // namespace tn::mailer

// --- the dialogs on a loopback server -------------------------------------------------------

#include "mailer/app/controls.h"
#include "mailer/tests/loopback.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace tn::mailer {
namespace {

namespace fs = std::filesystem;

struct TransferDialogs : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_mailerdlg_" + std::to_string(::getpid()));
    tn::ui::MessageRecorder messages;
    std::unique_ptr<tn::ui::ScopedMessageService> use;
    void SetUp() override {
        InstallMailerStrings();
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "upload");
        std::ofstream(dir / "dump.zip", std::ios::binary) << std::string(200000, 'z');
        use = std::make_unique<tn::ui::ScopedMessageService>(&messages);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Point(CFTPTransferDlg& dlg, uint16_t port) {
        dlg.server = "127.0.0.1";
        dlg.port = port;
        dlg.localFile = (dir / "dump.zip").string();
        dlg.remoteFile = "upload/dump.zip";
        dlg.connectTimeout = 15000;
    }
    // Shows the dialog and runs the event loop until it has ended; its result.
    static int RunUntilEnded(tn::ui::Dialog& dlg, std::function<void()> during = {}) {
        dlg.Create();
        for (int i = 0; i < 1500 && dlg.isVisible(); ++i) {
            QTest::qWait(10);
            if (during) during();
        }
        return dlg.result();
    }
};

TEST_F(TransferDialogs, EscapeAbortsAnUploadWithoutBlockingTheWindow) {
    test::LoopbackServer server({"ftp", (dir / "root").string()});
    CFTPTransferDlg dlg;
    Point(dlg, server.port());
    dlg.rateLimit = 20; // ten seconds for the file
    bool pressed = false;
    QString status;
    const int result = RunUntilEnded(dlg, [&] {
        if (!pressed && dlg.windowTitle().endsWith("Completed")) {
            pressed = true;
            QTest::keyClick(&dlg, Qt::Key_Escape);
            status = dlg.GetDlgItemText(1005);
        }
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(status, "Aborting transfer");
    EXPECT_EQ(result, tn::ui::IDCANCEL);
    EXPECT_TRUE(messages.records.empty());
}

TEST_F(TransferDialogs, ACompleteUploadWaitsForTheUser) {
    test::LoopbackServer server({"ftp", (dir / "root").string()});
    CFTPTransferDlg dlg;
    Point(dlg, server.port());
    QString title;
    const int result = RunUntilEnded(dlg, [&] {
        if (title.isEmpty() && dlg.GetDlgItem(tn::ui::IDOK)->isEnabled()) {
            title = dlg.windowTitle();
            QTest::keyClick(&dlg, Qt::Key_Escape); // once finished, Escape confirms
        }
    });
    EXPECT_EQ(title, "100% of upload/dump.zip Completed");
    EXPECT_EQ(result, tn::ui::IDOK);
    EXPECT_EQ(fs::file_size(dir / "root" / "upload" / "dump.zip"), 200000u);
}

TEST_F(TransferDialogs, AMailThatCannotBeSentShowsWhyAndCancels) {
    CMailSenderDlg dlg;
    dlg.serverHost = "127.0.0.1";
    dlg.port = 9; // discard: nobody listens on loopback
    dlg.senderAddress = "a@example.org";
    dlg.AddRecipient("b@example.org");
    dlg.AddAttachment((dir / "dump.zip").string());
    EXPECT_EQ(RunUntilEnded(dlg), tn::ui::IDCANCEL);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Function connect failed");
}

TEST(ImageButton, ShowsThePressedPictureWhileHeld) {
    CImageButton button;
    button.resize(80, 40);
    button.SetImages(155, 156);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.ShownImage(), 156);
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.ShownImage(), 155);
    EXPECT_EQ(clicks, 1);
    const QImage pressed = MailerBitmap(156, QSize(80, 40)).toImage();
    EXPECT_EQ(pressed.pixelColor(40, 5), QColor(0x1B, 0x44, 0x73));
}

} // namespace
} // namespace tn::mailer
