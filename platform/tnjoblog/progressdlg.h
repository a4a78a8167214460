// The progress dialog of the job runner (Qt): the jobs run on a worker thread while a
// modal progress dialog shows the running job's text and the whole run's percentage; Cancel
// asks the jobs to stop. Where the program has no window (no widget application, or none of
// its windows shown) the jobs run on the calling thread with no dialog.
#pragma once

// Makes TNJOBLOG_OpenProgressDialog use the dialog.
void TNJOBLOG_InstallQtDialog();
