#include "view/app/cavitycmds.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/criteria/fillfront.h"
#include "view/analysis/grid.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/setupdlgs.h"
#include "view/results/progress.h"
#include "view/results/resultproject.h"

#include <cctype>
#include <filesystem>

namespace tn::view {

using namespace tn::ui;

namespace {

// The main frame's wait cursor for the life of the object.
class WaitCursor {
public:
    explicit WaitCursor(CMainFrame& frame) : frame_(frame) { frame_.BeginWaitCursor(); }
    ~WaitCursor() { frame_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CMainFrame& frame_;
};

// The project's fill-front file (the first "<name>*.tvf"); empty, after telling the user,
// when there is none.
std::string FillFrontFile(const CResultProject& p) {
    const std::string path = p.FindSideFile("tvf");
    if (path.empty())
        AfxMessageBox("No fill-front file (" + QString::fromStdString(p.GetName()) +
                          "*.tvf) was found beside the result: it is written while the mold fills.",
                      MB_OK | MB_ICONWARNING);
    return path;
}

// The cycle a per-cycle side file belongs to: the four digits after the project name; 1 when
// there are none (results of one cycle, or older versions).
int CycleOf(const CResultProject& p, const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    const std::size_t at = p.GetName().size();
    if (p.VersionNumber() < 10002 || file.size() < at + 4) return 1;
    int cycle = 0;
    for (std::size_t n = at; n < at + 4; ++n) {
        if (!std::isdigit(static_cast<unsigned char>(file[n]))) return 1;
        cycle = cycle * 10 + (file[n] - '0');
    }
    return cycle > 0 ? cycle : 1;
}

// The filling times (final slot 0) of the fill-front file's cycle, within that cycle: the
// records replayed and the critical time entered belong to that cycle, whichever cycle the
// views show. Null when the result holds none.
std::unique_ptr<CMeshBasedData> FillingTimes(const CResultProject& p, int cycle) {
    std::unique_ptr<CMeshBasedData> data;
    if (cycle == p.currentCycle) {
        data = p.GetMeshBasedData(0, 0, 0);
    } else if (p.mesh) {
        const std::string path =
            tn::FindFileNoCase(p.GetDirectory() + p.GetName() + tn::FormatC("%04d", cycle) +
                               (p.IsPacked() ? ".tqfx" : ".tqf"))
                .string();
        CResFile file;
        int count = p.finalSlotListCount;
        if (!path.empty() &&
            file.Open(path, p.finalDefaultFlags, count, static_cast<int64_t>(p.mesh->castCells.size()),
                      p.mesh->nx, p.mesh->ny, p.mesh->nz))
            data = p.GetMeshBasedDataOf(0, &file);
    }
    // Stored times count on through the cycles.
    const float start = float(cycle - 1) * (p.properties ? p.properties->FloatOr("CYCLE_TIME", 0.0f) : 0.0f);
    if (data && start > 0.0f)
        for (float& t : data->values)
            if (t > 0.0f) t -= start;
    return data;
}

// After a side file was written: the project sees it, the result panes list its results and
// documents that show one of `types` read it again.
void ShowNewSideFile(CMainFrame& frame, int firstType, int lastType) {
    CResultProject* p = theResultProject;
    p->ScanSideFiles();
    for (CTQPostDoc* doc : OpenPostDocuments())
        if (doc->m_nMainType == MainType::kFinal && doc->m_nResultType >= firstType &&
            doc->m_nResultType <= lastType) {
            doc->ReloadIfLoaded();
            doc->UpdateAllViews(kHintRedraw);
        }
    frame.RefreshResultPanes(frame.ActivePostDoc());
}

int Failed(const std::string& what, const std::string& why) {
    AfxMessageBox(QString::fromStdString(what + " failed: " + why), MB_OK | MB_ICONERROR);
    return 0;
}

} // namespace

int CalcRetainedCavityModules(CMainFrame& frame) {
    CResultProject* p = theResultProject;
    if (!p || !p->mesh || !p->entitySet) return 0;
    const std::string tvf = FillFrontFile(*p);
    if (tvf.empty()) return 0;
    UpdateAllPostDocuments(kHintStopTimers);
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    CSetRCMDlg dlg(&frame);
    dlg.m_fReference = TotalCastVolume(grid) / 1000.0f;
    dlg.m_fCritical = 0.0f;
    if (dlg.DoModal() != IDOK) return 0;
    const std::string out = FillFrontSidePath(tvf, ".rcm");
    std::string error;
    int ok;
    {
        WaitCursor wait(frame);
        ProgressScope bar("Retained Cavity Modules...", 100);
        ok = CalculateRetainedCavity(grid, tvf, dlg.m_fCritical, out, &error,
                                     [&bar](std::size_t done, std::size_t total) {
                                         bar.SetPos(total ? static_cast<int64_t>(done * 100 / total) : 0);
                                     });
    }
    if (!ok) return Failed("The retained cavity calculation", error);
    ShowNewSideFile(frame, 25, 27);
    return 1;
}

int CalcSurfaceFolding(CMainFrame& frame) {
    CResultProject* p = theResultProject;
    if (!p || !p->mesh || !p->entitySet) return 0;
    const std::string tvf = FillFrontFile(*p);
    if (tvf.empty()) return 0;
    std::unique_ptr<CMeshBasedData> filling;
    {
        WaitCursor wait(frame);
        filling = FillingTimes(*p, CycleOf(*p, tvf));
    }
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    if (!filling || filling->values.size() < grid.CellCount())
        return Failed("The surface folding calculation", "the result holds no filling time");
    UpdateAllPostDocuments(kHintStopTimers);
    CSetSFRDlg dlg(&frame);
    dlg.m_fReference = p->properties ? p->properties->FloatOr("FILLING_END_TIME", 0.0f) : 0.0f;
    dlg.m_fCritical = 0.0f;
    if (dlg.DoModal() != IDOK) return 0;
    const std::string out = FillFrontSidePath(tvf, ".sfr");
    std::string error;
    int ok;
    {
        WaitCursor wait(frame);
        ProgressScope bar("Surface Folding...", 100);
        ok = CalculateSurfaceFolding(grid, tvf, filling->values, dlg.m_fCritical, out, &error,
                                     [&bar](std::size_t done, std::size_t total) {
                                         bar.SetPos(total ? static_cast<int64_t>(done * 100 / total) : 0);
                                     });
    }
    filling.reset();
    if (!ok) return Failed("The surface folding calculation", error);
    ShowNewSideFile(frame, 28, 28);
    return 1;
}

void RegisterCavityCommands(CMainFrame& frame) {
    frame.OnCommand(32855, [&frame] { CalcRetainedCavityModules(frame); });
    frame.OnUpdate(32855, [](CCmdUI& ui) { ui.Enable(theResultProject != nullptr); });
    frame.OnCommand(32854, [&frame] { CalcSurfaceFolding(frame); });
    frame.OnUpdate(32854, [](CCmdUI& ui) {
        const CResultProject* p = theResultProject;
        ui.Enable(p && p->IsResultAvailable(FinalType::kFillingSequence, MainType::kFinal, 0));
    });
}

} // namespace tn::view
