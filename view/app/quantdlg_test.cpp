// The quantitative analysis window over a generated project, by control ids: a backwards,
// oversized index box swapped and clamped in the edits, the statistics of a known field, the
// thresholds and "Filled Cell Only", the clipboard text, the CSV export and an STL shape.
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/quantdlg.h"
#include "view/document/postdoccore.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tn::view;
namespace fs = std::filesystem;
using D = CPartialMonitorDlg;

namespace {

class QuantDialog : public testing::Test {
protected:
    void SetUp() override {
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject(std::string(TN_GENERATED_DIR) + "/v2/cast_Res/cast.rltx"), 1);
        doc = std::make_unique<CPostDocCore>();
        ASSERT_EQ(doc->SetCurrentResult(0, 1, 0, -1), 1);
        ASSERT_TRUE(doc->m_pValue && doc->m_pVOF);
        m = theResultProject->mesh.get();
        // A known field: v = i + 10 j + 100 k, every cell full.
        for (int i = 0; i < m->nx; ++i)
            for (int j = 0; j < m->ny; ++j)
                for (int k = 0; k < m->nz; ++k) {
                    doc->m_pValue[i][j][k].f = float(i + 10 * j + 100 * k);
                    doc->m_pVOF[i][j][k].f = 1.0f;
                    if (doc->m_pDisplayFraction) doc->m_pDisplayFraction[i][j][k].f = 1.0f;
                }
        dir = fs::temp_directory_path() / ("tn_quantdlg_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        doc.reset();
        CloseResultProject();
        fs::remove_all(dir);
    }
    void Click(D& dlg, int id) { QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(id), Qt::LeftButton); }
    std::map<QString, QString> Rows(D& dlg) {
        std::map<QString, QString> r;
        for (int row = 0; row < dlg.Results()->GetItemCount(); ++row)
            r[dlg.Results()->GetItemText(row, 0)] = dlg.Results()->GetItemText(row, 1);
        return r;
    }
    std::unique_ptr<CPostDocCore> doc;
    const CMesh* m = nullptr;
    fs::path dir;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService useDialogs{&dialogs};
};

} // namespace

TEST_F(QuantDialog, IndexBoxStatisticsClipboardAndExport) {
    ASSERT_GE(m->nx, 2);
    D dlg(nullptr);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    // Initialisation runs Apply over the whole grid.
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_END_I), QString::number(m->nx - 1));
    EXPECT_EQ(dlg.Results()->GetItemCount(), 5);
    EXPECT_TRUE(dlg.GetDlgItemAs<QLineEdit>(D::IDC_START_X)->isReadOnly());
    EXPECT_FALSE(dlg.GetDlgItemAs<QLineEdit>(D::IDC_START_I)->isReadOnly());

    // Backwards in i, beyond the grid in k: swapped and clamped; box i 0..1, j 0..0, k 0..last.
    const int last = m->nz - 1;
    dlg.SetDlgItemText(D::IDC_START_I, "1");
    dlg.SetDlgItemText(D::IDC_END_I, "0");
    dlg.SetDlgItemText(D::IDC_START_J, "0");
    dlg.SetDlgItemText(D::IDC_END_J, "0");
    dlg.SetDlgItemText(D::IDC_START_K, "0");
    dlg.SetDlgItemText(D::IDC_END_K, "999");
    Click(dlg, D::IDC_APPLY);
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START_I), "0");
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_END_I), "1");
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_END_K), QString::number(last));
    ASSERT_EQ(dlg.Cells().size(), size_t(2 * (last + 1)));
    const float* dz = m->SizeArray(2);
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_END_Z).toFloat(), m->NodeArray(2)[last] + dz[last]);
    auto rows = Rows(dlg);
    // Values i + 100 k over i 0..1, k 0..last: average 0.5 + 50 last.
    EXPECT_NEAR(rows["Average"].toDouble(), 0.5 + 50.0 * last, 1e-3 * (1 + 50.0 * last));
    EXPECT_EQ(rows["Min"], "0");
    EXPECT_EQ(rows["Max"], QString::number(1 + 100 * last));
    double var = 0;
    const double mean = 0.5 + 50.0 * last;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k <= last; ++k)
            var += std::pow(i + 100.0 * k - mean, 2);
    EXPECT_NEAR(rows["Std.Deviation"].toDouble(), std::sqrt(var / (2 * (last + 1))), 1e-2);
    EXPECT_EQ(dlg.Results()->GetItemText(0, 0), "Volume");

    // To Clipboard: five lines, "Volume" padded to 15.
    Click(dlg, D::IDC_CLIPBOARD);
    const QString clip = QApplication::clipboard()->text();
    EXPECT_EQ(clip.count('\n'), 5);
    EXPECT_TRUE(clip.startsWith("Volume         : ")) << clip.toStdString();

    // A minimum above every value: only "Volume" 0; the export still lists nothing then.
    QTest::mouseClick(dlg.GetDlgItemAs<QCheckBox>(D::IDC_USE_MIN), Qt::LeftButton);
    EXPECT_FALSE(dlg.GetDlgItemAs<QLineEdit>(D::IDC_MIN)->isReadOnly());
    dlg.SetDlgItemText(D::IDC_MIN, "1");
    Click(dlg, D::IDC_APPLY);
    rows = Rows(dlg);
    EXPECT_EQ(rows["Min"], "1");
    EXPECT_EQ(dlg.Results()->GetItemCount(), 5);
    // Export: the cells with v >= 1, header and an empty line first.
    const fs::path csv = dir / "box.csv";
    dialogs.ScriptFile(QString::fromStdString(csv.string()));
    Click(dlg, D::IDC_EXPORT);
    std::ifstream in(csv);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), size_t(2 + 2 * (last + 1) - 1));
    EXPECT_EQ(lines[0], "   i,    j,    k,   ID,       Volume,        Value,");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 18), "   0,    0,    1, ");
    // A link planted at the chosen name is refused with a message, never written through.
    const fs::path victim = dir / "private.txt", planted = dir / "planted.csv";
    std::ofstream(victim) << "private";
    fs::create_symlink(victim, planted);
    dialogs.ScriptFile(QString::fromStdString(planted.string()));
    const size_t before = messages.records.size();
    Click(dlg, D::IDC_EXPORT);
    ASSERT_EQ(messages.records.size(), before + 1);
    EXPECT_TRUE(messages.records.back().text.contains("symbolic link")) << messages.records.back().text.toStdString();
    std::ifstream back(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "private");
}

TEST_F(QuantDialog, CheckedEntitiesCountTheirCellsOnce) {
    D dlg(nullptr);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    auto* type = dlg.GetDlgItemAs<QComboBox>(D::IDC_SELECT_TYPE);
    type->setCurrentIndex(D::kByEntity);
    dlg.OnSelectType();
    tn::ui::ListCtrl* list = dlg.Entities();
    ASSERT_GE(list->GetItemCount(), 2);
    EXPECT_TRUE(list->isVisible());
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->topLevelItem(row)->setCheckState(0, row < 2 ? Qt::Checked : Qt::Unchecked);
    Click(dlg, D::IDC_APPLY);
    size_t expected = 0;
    for (int row = 0; row < 2; ++row) {
        const int e = int(list->GetItemData(row));
        for (int i = 0; i < m->nx; ++i)
            for (int j = 0; j < m->ny; ++j)
                for (int k = 0; k < m->nz; ++k)
                    expected += m->EntityAt(i, j, k) == e;
    }
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(dlg.Cells().size(), expected);
}

TEST_F(QuantDialog, CoordinatesBelowTheMeshAndShapes) {
    D dlg(nullptr);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    auto* type = dlg.GetDlgItemAs<QComboBox>(D::IDC_SELECT_TYPE);
    type->setCurrentIndex(D::kByCoordinate);
    dlg.OnSelectType();
    EXPECT_TRUE(dlg.GetDlgItemAs<QLineEdit>(D::IDC_START_I)->isReadOnly());
    const float y0 = m->NodeArray(1)[0];
    dlg.SetDlgItemText(D::IDC_START_Y, QString::number(y0 - 50));
    dlg.SetDlgItemText(D::IDC_END_Y, QString::number(y0 - 10));
    Click(dlg, D::IDC_APPLY);
    EXPECT_TRUE(dlg.Cells().empty());
    EXPECT_EQ(dlg.Results()->GetItemCount(), 0);

    // By Shape: unchecked rows select nothing; a box over the first cell selects it.
    type->setCurrentIndex(D::kByShape);
    dlg.OnSelectType();
    EXPECT_TRUE(dlg.GetDlgItem(D::IDC_SHAPES)->isVisible());
    EXPECT_FALSE(dlg.GetDlgItem(D::IDC_ENTITIES)->isVisible());
    // Two files chosen at once: a row each, both checked; a cube over cell (0, 0, 0) and one
    // over cell (1, 0, 0), read into one set of shapes.
    ASSERT_GE(m->nx, 2);
    const float* n[3] = {m->NodeArray(0), m->NodeArray(1), m->NodeArray(2)};
    auto cube = [&](int i, const fs::path& path, bool insideOut = false) {
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const int c = a == 0 ? i : 0;
            const float s = n[a][c + 1] - n[a][c];
            lo[a] = n[a][c] + 0.01f * s;
            hi[a] = n[a][c + 1] - 0.01f * s;
        }
        auto v = [&](int c) {
            return std::to_string(c & 1 ? hi[0] : lo[0]) + " " + std::to_string(c & 2 ? hi[1] : lo[1]) + " " +
                   std::to_string(c & 4 ? hi[2] : lo[2]);
        };
        const int tri[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        std::string stl = "solid cube\n";
        for (const auto& t : tri)
            stl += "facet normal 0 0 0\nouter loop\nvertex " + v(t[0]) + "\nvertex " +
                   v(t[insideOut ? 2 : 1]) + "\nvertex " + v(t[insideOut ? 1 : 2]) + "\nendloop\nendfacet\n";
        stl += "endsolid cube\n";
        std::ofstream(path) << stl;
        return QString::fromStdString(path.string());
    };
    // The second is inside out: turned by the reader, which the user is told, naming the file.
    dialogs.ScriptFiles({cube(0, dir / "first.stl"), cube(1, dir / "second.stl", true)});
    Click(dlg, D::IDC_ADD);
    ASSERT_EQ(dlg.Shapes()->GetItemCount(), 2);
    EXPECT_EQ(dlg.Shapes()->GetItemText(0, 1), "first");
    EXPECT_EQ(dlg.Shapes()->GetItemText(1, 1), "second");
    EXPECT_EQ(dlg.Shapes()->topLevelItem(1)->checkState(0), Qt::Checked);
    messages.records.clear();
    Click(dlg, D::IDC_APPLY);
    EXPECT_EQ(dlg.Cells(), (std::vector<QuantCell>{{0, 0, 0}, {1, 0, 0}}));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text.toStdString(),
              (dir / "second.stl").string() + ": The solid was inside out and has been turned.");
    dlg.Shapes()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    Click(dlg, D::IDC_APPLY);
    EXPECT_EQ(dlg.Cells(), (std::vector<QuantCell>{{1, 0, 0}}));
    // Cancel adds nothing; with every row unchecked nothing is selected.
    Click(dlg, D::IDC_ADD);
    EXPECT_EQ(dlg.Shapes()->GetItemCount(), 2);
    dlg.Shapes()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    Click(dlg, D::IDC_APPLY);
    EXPECT_TRUE(dlg.Cells().empty());
}

// A text that is no number stops Apply and Export.. at that edit with the framework's message:
// the selection, the results and the edits' other values stay, and no file is asked for.
TEST_F(QuantDialog, BadNumbersAreRefusedWithTheFrameworkMessage) {
    D dlg(nullptr);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    const size_t all = dlg.Cells().size();
    ASSERT_GT(all, 1u);
    QTest::mouseClick(dlg.GetDlgItemAs<QCheckBox>(D::IDC_USE_MAX), Qt::LeftButton);
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {D::IDC_START_I, "", "Please enter a positive integer."},
        {D::IDC_END_K, "-1", "Please enter a positive integer."},
        {D::IDC_END_J, "2x", "Please enter a positive integer."},
        {D::IDC_START_X, "abc", "Please enter a number."},
        {D::IDC_END_Z, "1,5", "Please enter a number."},
        {D::IDC_MAX, "", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dlg.SetDlgItemText(D::IDC_END_I, "0"); // would shrink the box if it were read
        const QString kept = dlg.GetDlgItemText(c.id);
        dlg.SetDlgItemText(c.id, c.text);
        const size_t before = messages.records.size();
        Click(dlg, D::IDC_APPLY);
        ASSERT_EQ(messages.records.size(), before + 1);
        EXPECT_EQ(messages.records.back().text, c.message);
        EXPECT_EQ(dlg.Cells().size(), all);
        EXPECT_EQ(dlg.Results()->GetItemCount(), 5);
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.id));
        Click(dlg, D::IDC_EXPORT);
        EXPECT_EQ(messages.records.size(), before + 2);
        EXPECT_TRUE(dialogs.fileRequests.empty());
        dlg.SetDlgItemText(c.id, kept);
        dlg.SetDlgItemText(D::IDC_END_I, QString::number(m->nx - 1));
    }
}
