// The long report and export runs behind the job runner's progress dialog (tnjoblog): a run is
// one job, which the runner starts on its worker thread while the dialog shows the progress
// and offers Cancel (without a shown window it runs on the calling thread, no dialog). What
// the job must do in the windows (a picture of the view, the view's state) it hands to the
// user-interface thread and waits for.
#pragma once

#include <functional>
#include <string>

namespace tn::view {

// Runs `work` as the progress dialog's only job; returns what `work` returned (-1 when it was
// cancelled before it started). `work` reports through ReportJobProgress.
int RunProgressJob(const std::function<int()>& work);
// Shows `done` of `total` and the step's text; false once the user asked to stop.
bool ReportJobProgress(int done, int total, const std::string& step);
// Runs `call` on the user-interface thread and waits for it (at once when already there).
void CallOnUiThread(const std::function<void()>& call);

} // namespace tn::view
