#include "compute/app/dialog/savedlg.h"

#include "platform/ui/ddx.h"

namespace tn::compute {
namespace {
using tn::ui::Ctl;
const tn::ui::DlgItem kSaveItems[] = {
    {Ctl::Check, CSaveDlg::IDC_HISTORY, "History Result File", 12, 10, 110, 10},
    {Ctl::Check, CSaveDlg::IDC_PROGRESS, "Progress Result File", 12, 24, 110, 10},
    {Ctl::Check, CSaveDlg::IDC_RESTART, "Restart File", 12, 38, 110, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 20, 56, 45, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 72, 56, 45, 14},
};
} // namespace

CSaveDlg::CSaveDlg(QWidget* parent) : Dialog("Save Option", 140, 78, kSaveItems, parent) {}

void CSaveDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_HISTORY, history);
    tn::ui::DDX_Check(dx, IDC_PROGRESS, progress);
    tn::ui::DDX_Check(dx, IDC_RESTART, restart);
}

} // namespace tn::compute
