#include "view/app/exportresultcmd.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/export/exportresult.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/reportprogress.h"
#include "view/app/statefiles.h"
#include "view/document/helpers.h"
#include "view/document/savedresult.h"
#include "view/results/eventfile.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tn::view {

namespace {

// The shown field as a saved-result record: the fill array and the values (whichever
// exist), the critical value and the range of the cells that have a value (-1: none).
bool SaveCurrentResult(const CPostDocCore& doc, const std::string& name, const std::string& path) {
    if (!doc.m_pValue && !doc.m_pVOF) return false;
    CSavedResult record;
    record.SetName(QString::fromStdString(name).toStdU16String());
    record.nx = doc.Nx();
    record.ny = doc.Ny();
    record.nz = doc.Nz();
    record.borrowed = 1;
    record.threshold = doc.m_fCriticalValue;
    record.array1 = doc.m_pVOF && doc.m_pValue ? doc.m_pVOF : (doc.m_pValue ? doc.m_pValue : doc.m_pVOF);
    record.array2 = doc.m_pVOF && doc.m_pValue ? doc.m_pValue : nullptr;
    record.flags = record.array2 ? (1 | 16) : 1;
    const GridArray values = doc.m_pValue ? doc.m_pValue : doc.m_pVOF;
    bool any = false;
    for (int i = 0; i < record.nx; ++i)
        for (int j = 0; j < record.ny; ++j)
            for (int k = 0; k < record.nz; ++k) {
                const float v = values[i][j][k].f;
                if (v == -1.0f || std::isnan(v)) continue;
                record.lower = any ? std::min(record.lower, v) : v;
                record.upper = any ? std::max(record.upper, v) : v;
                any = true;
            }
    const int ok = record.Save(path);
    record.array1 = record.array2 = nullptr;
    return ok == 1;
}

} // namespace

bool CanExportResult(const CTQPostView* view) {
    const CTQPostDoc* doc = view ? view->GetDocument() : nullptr;
    return doc && theResultProject &&
           (doc->m_nMainType == MainType::kFinal || doc->m_nMainType == MainType::kProgress);
}

int ExportResultTo(CTQPostView& view, const std::string& path, QString* error) {
    CTQPostDoc* doc = view.GetDocument();
    if (!CanExportResult(&view)) return EXPORT_NOTHING;
    CResultProject& project = *theResultProject;
    ExportResultSource source;
    FillExportSourceFromProject(project, source);
    source.mainType = doc->m_nMainType;
    source.resultType = doc->m_nResultType;
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    source.resultTypeName = source.mainType == MainType::kFinal
                                ? types.GetFinalResultName(source.resultType)
                                : types.GetProgressResultName(source.resultType);
    source.version = GetFileVersionText();
    source.eventDataLoaded = !doc->events.empty();
    source.particleData = !doc->particles.records.empty();

    source.writeSnapshot = [&view](const std::string& p) {
        view.PaintFrame();
        const QImage picture = view.Picture();
        return tn::ui::SaveImageFile(picture, p, "JPG");
    };
    source.writeState = [&view, doc](const std::string& p) {
        StateAnimation animation;
        const int frame = doc->m_nFrame;
        animation.frameTotal = frame;
        animation.framePerSecond = std::max(1, int(theResultProject->animationStep));
        animation.frameBegin = 1;
        animation.frameEnd = frame;
        return SaveStateWithImage(view, p, &animation);
    };
    // A RealShape never built has no file to give; one built must reach the archive.
    if (project.realShape.geometry)
        source.writeRealShape = [&project](const std::string& p) { return project.realShape.SaveFile(p, 1) == 1; };
    source.writeResult = [doc, &source](const std::string& p) {
        return SaveCurrentResult(*doc, source.resultTypeName, p);
    };
    source.writeEvents = [doc](const std::string& p) {
        return CEventFile(0, 0.0f, 1).Write(doc->events.data(), doc->events.size(), p) == 1;
    };
    const float now = doc->m_fCriticalValue;
    source.setFillStateAtEnd = [doc, now](bool end) {
        if (doc->events.empty()) return;
        doc->ChangeEventPos(end ? doc->events.back().time : now, nullptr);
    };

    // The export runs as the progress dialog's job; whatever reads the view or the document
    // is done on the user-interface thread, the copies and the packing on the job's.
    auto onUi = [](std::function<bool(const std::string&)>& writer) {
        if (!writer) return;
        writer = [inner = writer](const std::string& p) {
            bool ok = false;
            CallOnUiThread([&] { ok = inner(p); });
            return ok;
        };
    };
    onUi(source.writeSnapshot);
    onUi(source.writeState);
    onUi(source.writeRealShape);
    onUi(source.writeResult);
    onUi(source.writeEvents);
    source.setFillStateAtEnd = [inner = source.setFillStateAtEnd](bool end) {
        CallOnUiThread([&] { inner(end); });
    };
    std::string text;
    auto progress = [](int done, int total, const std::string& member) {
        return ReportJobProgress(done, total, "Exporting " + member);
    };
    int status = RunProgressJob([&] { return ExportResultArchive(source, path, progress, &text); });
    if (status < 0) status = EXPORT_CANCELLED, text = "The export was cancelled.";
    // The fill state and picture go back to what the view showed.
    doc->UpdateAllViews(nullptr, tn::ui::MakeHint(kHintRedraw));
    if (error) *error = QString::fromStdString(text);
    return status;
}

void ExportResult(CTQPostView& view) {
    UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
    if (!CanExportResult(&view)) return;
    const QString path =
        tn::ui::GetSaveFileName(&view, "tqres", "Tarnovalis Result Archive (*.tqres)|*.tqres||",
                                tn::ui::OFN_HIDEREADONLY | tn::ui::OFN_OVERWRITEPROMPT);
    if (path.isEmpty()) return;
    QString error;
    const int status = ExportResultTo(view, path.toStdString(), &error);
    if (status == EXPORT_FAILED) tn::ui::AfxMessageBox(error, tn::ui::MB_OK | tn::ui::MB_ICONERROR);
    // Nothing was written: the old archive, if any, is as it was.
    if (status == EXPORT_CANCELLED)
        tn::ui::AfxMessageBox(QStringLiteral("The export was cancelled: no archive was written."),
                              tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
}

} // namespace tn::view
