// The result view's state commands: "Save State..." (32976, G) with its snapshot, saving a
// preset (32992), loading a preset or ordinary state (32994, and 32993 keeping the camera),
// and running a saved auto report file (32995) as an overview report of this project.
//
// Update rules: 32976 and 32992 are enabled when a result is shown or the document has an
// animation controller; 32993, 32994 and 32995 always.
#pragma once

#include "view/app/statebatch.h"
#include "platform/ui/dialog.h"
#include "view/app/statefiles.h"

#include <string>

namespace tn::view {

class CTQPostView;

// The commands' bodies (the menu handlers and tests call them).
void SaveStateDialog(CTQPostView& view);
void SavePresetStateDialog(CTQPostView& view);
// The preset file and its snapshot for `path` without asking.
bool SavePresetState(CTQPostView& view, const std::string& path, const StateAnimation& animation);
// Asks for a preset or state file and applies it; keepCamera 1 for 32993.
void LoadStateDialog(CTQPostView& view, int keepCamera);
// Loads and applies `path`; false (the view unchanged) when the file does not read.
bool LoadAndApplyState(CTQPostView& view, const std::string& path, int keepCamera);
void RunAutoReportDialog(CTQPostView& view);
// Whether 32976 and 32992 are enabled.
bool CanSaveState(const CTQPostView& view);

// The main frame's "Load State..." (32977, H): a state of the open project (else "The
// result file path is invalid" and nothing applied), or with no project open the state's
// own, applied to the active result view. LoadStateIntoFrame: the same for `path`; true
// when the state was applied.
class CMainFrame;
void LoadStateCommand(CMainFrame& frame);
bool LoadStateIntoFrame(CMainFrame& frame, const std::string& path);

// Registers 32976, 32992, 32993, 32994 and 32995 with the view.
void RegisterStateCommands(CTQPostView& view);

} // namespace tn::view
