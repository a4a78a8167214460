// The sensor window over a real run: makedemo --sensors through tncompute (the fixture of
// ViewSensorFileRun), read, plotted, exported and copied. Runs when TN_SENSOR_RUN names the
// run's folder (the ViewSensorDialogRun test sets it).
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/sensordlg.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tn::view;
namespace fs = std::filesystem;

namespace {

class SensorDialogRun : public testing::Test {
protected:
    void SetUp() override {
        const char* run = std::getenv("TN_SENSOR_RUN");
        if (!run) GTEST_SKIP() << "TN_SENSOR_RUN not set";
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject((fs::path(run) / "demo_Res" / "demo.rltx").string()), 1);
        ASSERT_EQ(theResultProject->sensors.size(), 3u);
    }
    void TearDown() override { CloseResultProject(); }
    // Waits until the reader's reports have been handled.
    static void WaitRead(CSensorDlg& dlg, int rows) {
        for (int n = 0; n < 500 && dlg.List()->GetItemCount() < rows; ++n)
            QTest::qWait(10);
    }
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService useDialogs{&dialogs};
};

TEST_F(SensorDialogRun, PlotsExportsAndCopiesTheCurves) {
    CSensorDlg dlg;
    dlg.resize(900, 800);
    dlg.Show();
    WaitRead(dlg, 3);
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);
    EXPECT_EQ(dlg.List()->GetItemText(0, 0), "1");
    EXPECT_FALSE(dlg.GetDlgItem(CSensorDlg::IDC_EXPORT)->isEnabled());
    auto* types = dlg.GetDlgItemAs<QComboBox>(CSensorDlg::IDC_VALUE_TYPE);
    auto* xs = dlg.GetDlgItemAs<QComboBox>(CSensorDlg::IDC_X_KIND);
    // All six components are recorded: the seven sensor types are offered.
    ASSERT_EQ(types->count(), 7);
    EXPECT_EQ(xs->count(), 3);
    EXPECT_EQ(xs->currentIndex(), -1);
    const int temperature = types->findData(1);
    ASSERT_GE(temperature, 0);
    types->setCurrentIndex(temperature);
    dlg.SendNotify(CSensorDlg::IDC_VALUE_TYPE, tn::ui::Notify::SelChange);
    xs->setCurrentIndex(0);
    dlg.SendNotify(CSensorDlg::IDC_X_KIND, tn::ui::Notify::SelChange);
    EXPECT_TRUE(dlg.GetDlgItem(CSensorDlg::IDC_EXPORT)->isEnabled());
    dlg.SetRowChecked(0, true);
    dlg.SetRowChecked(2, true);
    ASSERT_EQ(dlg.Graph()->series.size(), 2);
    const CDataPointArray* first = dlg.Graph()->series[0];
    EXPECT_EQ(first->color, 0x000080u);
    EXPECT_EQ(dlg.Graph()->series[1]->color, CSensorDlg::SeriesColor(2));
    EXPECT_EQ(CSensorDlg::SeriesColor(10), 0x000080u);
    EXPECT_EQ(size_t(first->count), dlg.Reader()->timeSeries.size());
    EXPECT_EQ(dlg.Graph()->xTitle, "Time(sec)");
    EXPECT_TRUE(dlg.Graph()->yTitle.startsWith("Temperature"));

    // The chart picture (the widget's grab): dark red of the first curve at one of its points.
    QApplication::processEvents();
    const QImage shot = dlg.Graph()->grab().toImage();
    auto* g = dlg.Graph();
    int hits = 0;
    for (int p = 1; p < first->count; ++p) {
        const QPoint at(g->X(first->points[size_t(p)].x), g->Y(first->points[size_t(p)].y));
        if (!g->plotRect.adjusted(3, 3, -3, -3).contains(at)) continue;
        for (int d = -1; d <= 1; ++d)
            hits += shot.pixelColor(at + QPoint(0, d)) == QColor(128, 0, 0);
    }
    EXPECT_GT(hits, 0);

    // "X Range Max" beyond the data is cut to the data's maximum.
    dlg.SetDlgItemText(CSensorDlg::IDC_RANGE_MAX, "1e9");
    float xmax, xmin;
    dlg.GetXRange(xmax, xmin);
    EXPECT_EQ(xmax, g->dataXMax);

    // Export: Python's csv reads the names and one row per sample in range.
    const fs::path csv = fs::temp_directory_path() / ("tn_sensordlg_" + std::to_string(::getpid()) + ".csv");
    dialogs.ScriptFile(QString::fromStdString(csv.string()));
    dlg.OnExport();
    ASSERT_TRUE(fs::exists(csv));
    const fs::path py = csv.string() + ".py";
    std::ofstream(py) << "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                         "assert rows[0][0].startswith('Temperature'),rows[0]\n"
                         "assert rows[1][0]=='Time' and len(rows[1])==3,rows[1]\n"
                         "assert len(rows)-2==int(sys.argv[2]),(len(rows),sys.argv[2])\n"
                         "assert all(len(r)==4 and r[3].strip()=='' for r in rows[2:])\n";
    EXPECT_EQ(std::system(("python3 " + py.string() + " " + csv.string() + " " + std::to_string(first->count)).c_str()),
              0);
    fs::remove(csv);
    fs::remove(py);

    // No checked sensor: the message, no file.
    dlg.SendNotify(CSensorDlg::IDC_UNSELECT_ALL, tn::ui::Notify::Clicked);
    dlg.OnExport();
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records.back().text, "Please check one or more sensors");

    // Copy to clipboard, read back in the same process; its width is a multiple of 4.
    dlg.SetRowChecked(1, true);
    dlg.OnGraphCommand(CSensorDlg::ID_COPY_CLIPBOARD);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.width() % 4, 0);
    EXPECT_EQ(copied.height(), g->height());

    // Auto-Report: the picture the pool names is a JPEG that djpeg decodes at the captured size,
    // with the checked curve's colour in it.
    const fs::path report = fs::path(std::getenv("TN_SENSOR_RUN")) / "demo_Res" / "report";
    std::set<fs::path> before;
    if (fs::exists(report))
        for (const auto& e : fs::directory_iterator(report)) before.insert(e.path());
    dlg.OnGraphCommand(CSensorDlg::ID_AUTO_REPORT);
    std::vector<fs::path> added;
    if (fs::exists(report))
        for (const auto& e : fs::directory_iterator(report))
            if (e.path().extension() == ".jpg" && !before.count(e.path())) added.push_back(e.path());
    ASSERT_EQ(added.size(), 1u);
    if (std::system("command -v djpeg >/dev/null 2>&1") == 0) {
        std::FILE* pipe = ::popen(("djpeg -pnm '" + added[0].string() + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string ppm;
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            ppm.append(buf, n);
        ASSERT_EQ(::pclose(pipe), 0);
        int w = 0, h = 0, maxval = 0, header = 0;
        ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &header), 3);
        EXPECT_EQ(w, g->width() & ~3);
        EXPECT_EQ(h, g->height());
        ASSERT_EQ(ppm.size(), std::size_t(header + 1) + std::size_t(w) * std::size_t(h) * 3);
        // The one checked curve's colour (dark green): its thin line keeps its hue through the
        // JPEG's loss, green standing clear above red and blue where nothing else is green.
        ASSERT_EQ(CSensorDlg::SeriesColor(1), 0x008000u);
        int green = 0;
        for (std::size_t p = std::size_t(header + 1); p + 2 < ppm.size(); p += 3) {
            const int r = std::uint8_t(ppm[p]), gr = std::uint8_t(ppm[p + 1]), b = std::uint8_t(ppm[p + 2]);
            green += gr - std::max(r, b) >= 30;
        }
        EXPECT_GT(green, 100);
    }
    fs::remove(added[0]);

    // Reload empties the lists until the file is read again.
    dlg.SendNotify(CSensorDlg::IDC_RELOAD, tn::ui::Notify::Clicked);
    EXPECT_EQ(types->count(), 0);
    WaitRead(dlg, 3);
    EXPECT_EQ(dlg.List()->GetItemCount(), 3);
    EXPECT_EQ(types->count(), 7);
}

TEST_F(SensorDialogRun, ExitAndReloadWhileReadingStopTheReader) {
    for (int n = 0; n < 3; ++n) {
        auto dlg = std::make_unique<CSensorDlg>();
        dlg->Show();
        dlg->SendNotify(CSensorDlg::IDC_RELOAD, tn::ui::Notify::Clicked);
        dlg->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        dlg.reset(); // the worker is joined before the dialog goes
        QApplication::processEvents();
    }
    // A reload's stale end report never closes the window.
    CSensorDlg dlg;
    dlg.Show();
    dlg.LoadSensorFile(1);
    WaitRead(dlg, 3);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.List()->GetItemCount(), 3);
}

TEST(SensorDialog, NoSensorFileClosesTheWindow) {
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService use(&messages);
    CloseResultProject();
    CSensorDlg dlg;
    dlg.Show();
    QApplication::processEvents();
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records[0].text, "There is no sensor file.");
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
