// The progress dialog tnqueue runs its add jobs under. A job hands its task to the queue, which
// changes the task list and the list view: so every job runs on the user-interface thread, with
// the dialog brought up to date between jobs. An unattended load (modal 0) and a program with
// no window shown run the jobs without a dialog.
#pragma once

namespace tn::queue {

// Makes TNJOBLOG_OpenProgressDialog use this dialog.
void InstallQueueJobDialog();

} // namespace tn::queue
