// The flow tracking window over a real flow-tracing run (ViewFlowTrackingFixture): every
// progress frame shown in turn, its rows against the volumes summed by the independent
// reader, the wet total against the solver's FlowTracing.dat, the colours from the legend,
// and the list emptied and disabled for another result. Runs when TN_FLOW_RUN names the run.
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/flowtrackdlg.h"
#include "view/document/postdoccore.h"
#include "view/results/resfile.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace tn::view;
namespace fs = std::filesystem;

TEST(FlowTrackingRun, VolumesPerIdMatchTheReaderAndTheSolver) {
    const char* run = std::getenv("TN_FLOW_RUN");
    if (!run) GTEST_SKIP() << "TN_FLOW_RUN not set";
    QFile file(QString::fromStdString((fs::path(run) / "expected.json").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    CResultTypeHelper::GetInstance().Initialize();
    ASSERT_EQ(CResultProject::OpenProject((fs::path(run) / "demo_Res" / "demo.rltx").string()), 1);
    {
        CPostDocCore doc;
        CFlowTrackingDlg dlg;
        dlg.activeDocument = [&doc] { return &doc; };
        dlg.Show();
        CFlowColorListCtrl* list = dlg.List();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(list->isEnabled());

        const auto& frames = theResultProject->cycleFrames;
        ASSERT_FALSE(frames.empty());
        int withRows = 0, withSolver = 0;
        for (int f = 0; f < int(frames.size()); ++f) {
            const QString name =
                QString::fromStdString(fs::path(frames[size_t(f)]->path).filename().string());
            ASSERT_TRUE(expected.contains(name)) << name.toStdString();
            const QJsonObject e = expected[name].toObject();
            ASSERT_EQ(doc.SetCurrentResult(5, 1, f, -1), 1) << name.toStdString();
            doc.m_fCriticalValue = float(e["iso"].toDouble());
            dlg.UpdateFlowTracking();
            // The table holds every ID the reader found; the rows those that are not 0.
            const QJsonArray volumes = e["volumes"].toArray();
            ASSERT_EQ(dlg.Volumes().size(), size_t(volumes.size())) << name.toStdString();
            int row = 0;
            for (const QJsonValue& v : volumes) {
                const float id = float(v.toArray()[0].toDouble());
                const double volume = v.toArray()[1].toDouble();
                ASSERT_TRUE(dlg.Volumes().count(id)) << id;
                EXPECT_NEAR(dlg.Volumes().at(id), volume, 1e-4 * volume + 1e-3)
                    << name.toStdString() << " ID " << id;
                if (int(id) == 0) continue;
                ASSERT_LT(row, list->GetItemCount());
                EXPECT_EQ(list->GetItemText(row, 0).toInt(), int(id));
                EXPECT_NEAR(list->GetItemText(row, 2).toDouble(), volume, 1e-5 * volume + 1e-3);
                EXPECT_EQ(list->GetItemData(row), int(id));
                ++row;
            }
            EXPECT_EQ(list->GetItemCount(), row);
            EXPECT_EQ(list->isEnabled(), row > 0);
            withRows += row > 0;
            // Every wet cast cell: the solver's own melt total of the step. The frame that ends
            // the filling shows the cavity topped up by the filling-end criterion, after the
            // step's flow-tracing line: compared while the cavity is still filling.
            if (!e["solver_total"].isNull() && e["filled"].toDouble() < 1.0) {
                doc.m_fCriticalValue = 1e-4f;
                dlg.UpdateFlowTracking();
                double sum = 0;
                for (const auto& [id, volume] : dlg.Volumes())
                    sum += volume;
                const double solver = e["solver_total"].toDouble();
                EXPECT_NEAR(sum, e["wet_total"].toDouble(), 1e-4 * sum + 1e-3) << name.toStdString();
                EXPECT_NEAR(sum, solver, 2e-3 * solver + 20.0) << name.toStdString();
                ++withSolver;
            }
        }
        EXPECT_GT(withRows, 0);
        EXPECT_GT(withSolver, 0);

        // The swatch is the legend's colour of the ID; outside its range the boundary colours.
        doc.m_fCriticalValue = 0.5f;
        ASSERT_EQ(doc.SetCurrentResult(5, 1, int(frames.size()) - 1, -1), 1);
        dlg.UpdateFlowTracking();
        ASSERT_GT(list->GetItemCount(), 0);
        doc.m_legend.m_fMinimum = -10;
        doc.m_legend.m_fMaximum = 10;
        const COLORREF inside = doc.m_legend.ColorOfValue(float(list->GetItemData(0)));
        EXPECT_EQ(list->GetItemColor(0),
                  QColor(int(inside & 0xFF), int((inside >> 8) & 0xFF), int((inside >> 16) & 0xFF)));
        doc.m_legend.m_fMaximum = doc.m_legend.m_fMinimum = -5;
        const COLORREF above = doc.m_legend.m_colAbove;
        EXPECT_EQ(list->GetItemColor(0),
                  QColor(int(above & 0xFF), int((above >> 8) & 0xFF), int((above >> 16) & 0xFF)));

        // Another result empties and disables the list; the flow-tracking frame refills it.
        ASSERT_EQ(doc.SetCurrentResult(0, 1, int(frames.size()) - 1, -1), 1);
        dlg.UpdateFlowTracking();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(list->isEnabled());
        ASSERT_EQ(doc.SetCurrentResult(5, 1, int(frames.size()) - 1, -1), 1);
        dlg.UpdateFlowTracking();
        EXPECT_GT(list->GetItemCount(), 0);
    }
    CloseResultProject();
}
