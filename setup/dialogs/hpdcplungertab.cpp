/*
 * Carries the plunger choice, its direction, the sleeve's starting state and the holding time
 * between the dialog controls, the members and the active CHPDC model. load() goes from model to
 * members to controls, UpdateValues(true) from controls to members, and Apply() from members to
 * model, so Apply() relies on an UpdateValues(true) that succeeded before it. The chosen entity
 * has no member: load() and Apply() work on the combo box itself. hasSleeve_, set once in
 * OnInitDialog(), decides whether the model is read or written.
 */
#include "setup/dialogs/hpdcplungertab.h"

#include "common/controls/spinctrl.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

#include <QComboBox>
#include <QLineEdit>

const char* const kHpdcSelectPlunger = "Please select an Entity as Plunger";

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using T = CHPDCPlungerTab;

constexpr float kMaxHoldTime = 300.0f;

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Check, T::IDC_ENABLE, "Enable Plunger-Moving", 10, 8, 120, 10},
    {Ctl::Static, IDC_STATIC, "Plunger :", 10, 26, 80, 9},
    {Ctl::DropList, T::IDC_PLUNGER, "", 95, 24, 115, 80},
    {Ctl::Static, IDC_STATIC, "Moving Direction :", 10, 44, 80, 9},
    {Ctl::DropList, T::IDC_DIRECTION, "", 95, 42, 50, 80},
    {Ctl::Group, IDC_STATIC, "Initial State of the Sleeve", 7, 60, 206, 40},
    {Ctl::Radio, T::IDC_FILLED, "Filled with Certain Amount of Melt", 14, 72, 190, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, T::IDC_EMPTY, "Empty (Melt is supplied from a pouring-hole)", 14, 85, 190, 10},
    {Ctl::Static, IDC_STATIC, "Holding Time : ", 10, 110, 80, 9},
    {Ctl::Edit, T::IDC_HOLD_TIME, "", 95, 108, 50, 13},
    {Ctl::Custom, T::IDC_HOLD_SPIN, "", 146, 108, 10, 13},
    {Ctl::Static, IDC_STATIC, "sec", 160, 110, 20, 9},
};
// clang-format on

CHPDC* Model() {
    // Looked up afresh on each call and null when no preparation data is active or it holds no
    // hpdc part, so callers test the result.
    CPrepData* prep = tn::setup::GetActivePrepData();
    return prep ? prep->hpdc.get() : nullptr;
}

} // namespace

CHPDCPlungerTab::CHPDCPlungerTab(QWidget* parent)
    : CBaseTntabs(kTemplateId, "Plunger", 220, 130, kItems, parent) {
    UseControl(IDC_HOLD_SPIN, new CTnSpinButtonCtrl());
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { enableControls(); });
}

bool CHPDCPlungerTab::hasUniqueGate() const {
    CPrepData* prep = tn::setup::GetActivePrepData();
    return prep && prep->getUniqueGate() != nullptr;
}

bool CHPDCPlungerTab::OnInitDialog() {
    auto* directions = GetDlgItemAs<QComboBox>(IDC_DIRECTION);
    // The row index is itself the value kept in movingDirection, so the rows must be added in code
    // order, 0 to 5.
    for (int i = 0; i < 6; ++i)
        directions->addItem(QString::fromLatin1(PlungerDirectionText(i)));
    directions->setCurrentIndex(direction);
    auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_HOLD_SPIN);
    spin->SetRange(0, int(kMaxHoldTime));
    spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_HOLD_TIME));

    CPrepData* prep = tn::setup::GetActivePrepData();
    hasSleeve_ = prep && prep->findPrepEntity(ENTITY_CAST, PART_SLEEVE) != nullptr;
    if (hasSleeve_) {
        auto* plunger = GetDlgItemAs<QComboBox>(IDC_PLUNGER);
        // The prompt takes row 0 with item data -1. Apply() reads row 0 or below as "nothing
        // chosen", and load() starts its search at row 1 for the same reason.
        plunger->addItem(QString::fromLatin1(kHpdcSelectPlunger), -1);
        for (const auto& e : prep->simEntityPool->entities)
            if (e->kind == ENTITY_INSERTED || e->kind == ENTITY_ATTACHED)
                plunger->addItem(QString::fromStdString(e->entity ? e->entity->name : e->name), e->number);
        plunger->setCurrentIndex(0);
        load();
    } else {
        // With no sleeve the members still hold their defaults, so the box is shown unchecked and
        // the enableControls() call below greys the rest.
        UpdateData(false);
        EnableDlgItem(IDC_ENABLE, false);
    }
    enableControls();
    return true;
}

void CHPDCPlungerTab::load() {
    const CHPDC* h = Model();
    if (!h) return;
    enable = h->plunger->enable;
    // A stored direction outside 0..5, such as -1 or 6, falls back to row 0 so that the combo box
    // gets a valid index.
    direction =
        h->plunger->movingDirection >= 0 && h->plunger->movingDirection < 6 ? h->plunger->movingDirection : 0;
    initialState = h->plunger->sleeveInitialState == 1 ? 1 : 0;
    holdTime = h->shot->holdTime;
    UpdateData(false);
    if (h->plunger->entityId > 0) {
        auto* plunger = GetDlgItemAs<QComboBox>(IDC_PLUNGER);
        for (int i = 1; i < plunger->count(); ++i)
            if (plunger->itemData(i).toInt() == h->plunger->entityId) {
                plunger->setCurrentIndex(i);
                break;
            }
    }
}

void CHPDCPlungerTab::enableControls() {
    // Reads the check box and not the member, because a click arrives here before any
    // UpdateData(true) has refreshed enable.
    const bool on = IsDlgButtonChecked(IDC_ENABLE) == 1;
    for (int id :
         {int(IDC_PLUNGER), int(IDC_DIRECTION), int(IDC_FILLED), int(IDC_HOLD_TIME), int(IDC_HOLD_SPIN)})
        EnableDlgItem(id, on);
    if (hasUniqueGate()) {
        EnableDlgItem(IDC_EMPTY, on);
    } else {
        // The empty state needs the pouring hole of a single inlet.
        CheckRadioButton(IDC_FILLED, IDC_EMPTY, IDC_FILLED);
        EnableDlgItem(IDC_EMPTY, false);
    }
}

void CHPDCPlungerTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_DIRECTION, direction);
    tn::ui::DDX_Radio(dx, IDC_FILLED, initialState);
    tn::ui::DDX_Text(dx, IDC_HOLD_TIME, holdTime);
    // Must follow the DDX_Text line, since it checks the value just read into holdTime.
    tn::ui::DDV_MinMaxFloat(dx, holdTime, 0.0f, kMaxHoldTime);
}

bool CHPDCPlungerTab::UpdateValues(bool save) {
    if (!save) {
        if (hasSleeve_) load();
        enableControls();
        return true;
    }
    return UpdateData(true);
}

int CHPDCPlungerTab::Apply() {
    auto* plunger = GetDlgItemAs<QComboBox>(IDC_PLUNGER);
    // Tested before anything is written, so a refused Apply() leaves the model unchanged.
    if (enable == 1 && plunger && plunger->currentIndex() <= 0) {
        tn::ui::AfxMessageBox(kHpdcSelectPlunger, tn::ui::MB_OK);
        return 1;
    }
    CHPDC* h = Model();
    if (!h || !hasSleeve_) return 0;
    h->plunger->enable = enable;
    // When the plunger is switched off just the flag is stored; entity, direction, state and
    // holding time stay in the model and reappear when it is switched on again.
    if (enable == 1) {
        h->plunger->movingDirection = direction;
        h->plunger->entityId = plunger->currentData().toInt();
        // A radio group with no button selected gives a negative index, which is stored as 0, the
        // filled state.
        h->plunger->sleeveInitialState = initialState < 0 ? 0 : initialState;
        h->shot->holdTime = holdTime;
    }
    return 0;
}
