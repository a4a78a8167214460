// "Export Result..." (command 61638 of the result view): the result on screen packed into
// one ".tqres" archive (view/analysis/export/exportresult.h) with the view's own members,
// the snapshot, the state, the RealShape file, the shown field and its filling events.
#pragma once

#include <QString>

#include <string>

namespace tn::view {

class CTQPostView;

// The command: stops the views' timers, asks for the archive path and exports with a
// cancellable progress dialog; a failure is shown in a message box.
void ExportResult(CTQPostView& view);
// The export into `path` without asking (tests, the command's body). An ExportStatus.
int ExportResultTo(CTQPostView& view, const std::string& path, QString* error = nullptr);
// Whether the command is enabled: a result is shown in the view.
bool CanExportResult(const CTQPostView* view);

} // namespace tn::view
