#include "view/app/docexports.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/export/docexports.h"
#include "view/app/postdoc.h"
#include "view/document/savedresult.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QDesktopServices>
#include <QUrl>

#include <ctime>

namespace tn::view {

namespace {

void Report(const std::string& error) {
    tn::ui::AfxMessageBox(QString::fromStdString(error), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
}

// The shown result's name in the result-type table; empty for none.
std::u16string ShownResultName(const CTQPostDoc& doc) {
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    std::string name;
    if (doc.m_nMainType == MainType::kFinal)
        name = types.GetFinalResultName(doc.m_nResultType);
    else if (doc.m_nMainType == MainType::kProgress)
        name = types.GetProgressResultName(doc.m_nResultType);
    return QString::fromStdString(name).toStdU16String();
}

} // namespace

int ExportLineData(CTQPostDoc& doc, int axis, float x, float y, float z, float length, int excel,
                   QWidget* parent) {
    UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
    // The fill state of a final result, the values of a progress result (the other when the
    // loader gave only one).
    GridArray data = doc.m_nMainType == MainType::kFinal ? (doc.m_pVOF ? doc.m_pVOF : doc.m_pValue)
                                                         : (doc.m_pValue ? doc.m_pValue : doc.m_pVOF);
    const QString path =
        excel ? tn::ui::GetSaveFileName(parent, "*.xls",
                                        "Microsoft Excel File(*.xls)|*.xls|Text Data File(*.dat)|*.dat|")
              : tn::ui::GetSaveFileName(parent, "*.dat",
                                        "Text Data File(*.dat)|*.dat|Microsoft Excel File(*.xls)|*.xls|");
    if (path.isEmpty()) return 0;
    const CResultProject* p = theResultProject;
    std::string error = "There is no result to export.";
    const std::string file = path.toStdString();
    if (p && p->mesh &&
        WriteLineData(file, *p->mesh, data, axis, x, y, z, length, LineDataIsHtml(file, excel), &error) == 1)
        return 1;
    Report(error);
    return 0;
}

int WriteDefectStatistics(CTQPostDoc& doc, QWidget*) {
    const CResultProject* p = theResultProject;
    if (!doc.m_pVOF || !p || !p->mesh || !p->entitySet) return 1;
    const DefectStatistics s = ComputeDefectStatistics(*p->mesh, *p->entitySet, doc.m_pEntityVisible,
                                                       doc.m_fCriticalValue, doc.m_pVOF);
    const std::string path = DefectStatisticsPath(p->GetPath());
    std::string error;
    if (AppendDefectStatistics(path, p->GetName(), FormatDefectStatistics(doc.m_fCriticalValue, s),
                               std::time(nullptr), &error) != 1) {
        Report(error);
        return 0;
    }
    if (tn::ui::AfxMessageBox("Do you want to read the statistics now?", tn::ui::MB_YESNO, tn::ui::IDNO) ==
        tn::ui::IDYES)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    return 0;
}

int DumpProbabilisticDefect(CTQPostDoc& doc, QWidget* parent) {
    const CResultProject* p = theResultProject;
    if (!p || doc.m_nMainType != MainType::kFinal || doc.m_nResultType != FinalType::kProbabilisticDefect)
        return 0;
    const QString path =
        tn::ui::GetSaveFileName(parent, "*.prd", "Probablistic Shrinkage Parameter Dump File(*.prd)|*.prd||");
    if (path.isEmpty()) return 0;
    std::string error;
    if (WriteProbabilisticDefectDump(path.toStdString(), p->probabilisticDefect, doc.m_pVOF, doc.Nx(),
                                     doc.Ny(), doc.Nz(), &error) == 1)
        return 1;
    Report(error);
    return 0;
}

int SaveResultAsFilter(CTQPostDoc& doc, QWidget* parent) {
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh || !p->entitySet || doc.Nx() <= 0) return 0;
    const QString path =
        tn::ui::GetSaveFileName(parent, "frx", "Filter Result File (*.frx)|*.frx|All Files(*.*)|*.*||");
    if (path.isEmpty()) return 0;
    GridArray state = Alloc3DInt(doc.Nx(), doc.Ny(), doc.Nz());
    const int inverse =
        doc.m_nResultType == FinalType::kAirEntrapmentSequence ? !doc.m_bInverse : doc.m_bInverse;
    float lower = 0, upper = 0;
    BuildFilterState(*p->mesh, *p->entitySet, doc.m_pEntityVisible, doc.m_pDisplayFraction,
                     doc.m_pDisplayValue, inverse, state, doc.Nx(), doc.Ny(), doc.Nz(), lower, upper);
    int ok = 0;
    {
        // Both arrays borrowed: the state and the shown values (flags 17).
        CSavedResult record;
        record.SetName(ShownResultName(doc));
        record.nx = doc.Nx();
        record.ny = doc.Ny();
        record.nz = doc.Nz();
        record.flags = 17;
        record.array1 = state;
        record.array2 = doc.m_pDisplayValue;
        record.borrowed = 1;
        record.lower = lower;
        record.upper = upper;
        record.threshold = doc.m_fCriticalValue;
        ok = record.Save(path.toStdString());
    }
    Free3DInt(state, doc.Nx(), doc.Ny());
    if (ok != 1) Report("Cannot write " + path.toStdString());
    return ok;
}

} // namespace tn::view
