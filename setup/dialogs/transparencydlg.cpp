/*
 * Shows a frameless slider pop-up that writes its position, 0 to 100, into the opacity of the
 * selected entities. OnInitDialog loads the starting position before it connects the slider, so
 * only later moves reach onUserMove. Losing activation closes the pop-up, and ShowTransparencyDlg
 * creates or reuses the one held in the caller's slot.
 */
#include "setup/dialogs/transparencydlg.h"

#include "setup/model/entity/entity.h"
#include "setup/model/entity/entityselect.h"

#include <QEvent>
#include <QSlider>

namespace tn::setup {

namespace {

using tn::ui::Ctl;

const tn::ui::DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "0", 3, 5, 8, 8},
    {Ctl::Custom, CTransparencyDlg::kSlider, "", 12, 3, 100, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "100", 114, 5, 14, 8},
};

} // namespace

CTransparencyDlg::CTransparencyDlg()
    : CModelessDialog(IDD, tn::ui::ModelessKind::Beside, QString(), 130, 20, kItems) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto* s = new QSlider(Qt::Horizontal);
    s->setTickPosition(QSlider::NoTicks);
    UseControl(kSlider, s);
}

QSlider* CTransparencyDlg::slider() {
    return GetDlgItemAs<QSlider>(kSlider);
}

bool CTransparencyDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    QSlider* s = slider();
    // The range comes first: a QSlider ends at 99 by default and would clamp a starting value of
    // 100.
    s->setRange(0, 100);
    const auto& selection = CEntitySelection::Instance().items();
    // Only a single selected entity gives its own opacity, cut to a whole number (40.7 loads as
    // 40); several or none start at 100.
    s->setValue(selection.size() == 1 && selection.front() ? int(selection.front()->opacity) : 100);
    // From here on a change of the position is the user's.
    connect(s, &QSlider::valueChanged, this, [this](int position) { onUserMove(position); });
    loading_ = false;
    return true;
}

void CTransparencyDlg::onUserMove(int position) {
    if (loading_) return;
    const auto& selection = CEntitySelection::Instance().items();
    // With nothing selected the document must not be marked as modified.
    if (selection.empty()) return;
    for (CEntity* e : selection)
        if (e) e->opacity = float(position);
    MarkActiveDocumentModified();
    RedrawActiveViews();
}

void CTransparencyDlg::changeEvent(QEvent* event) {
    CModelessDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        closeOnDeactivate = 1;
    } else if (closeOnDeactivate == 1 && isVisible()) {
        // Cleared before Close, so a further activation change during closing does not close
        // again; becoming active sets it back to 1.
        closeOnDeactivate = 0;
        Close();
    }
}

void ShowTransparencyDlg(tn::ui::IModelessDialog** slot, const QPoint& at) {
    if (!*slot) {
        auto* dlg = new CTransparencyDlg;
        *slot = dlg;
        dlg->setOwnerSlot(slot);
    }
    (*slot)->Show();
    // Done on every call, so a reused pop-up also moves to the new place.
    if (QWidget* w = (*slot)->GetWindow()) w->move(at);
}

} // namespace tn::setup
