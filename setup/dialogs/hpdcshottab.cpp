#include "setup/dialogs/hpdcshottab.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/modeless.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

namespace tn::setup {
namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using T = CHPDCShotTab;

const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Low Speed :", 10, 12, 80, 8},
    {Ctl::Edit, T::IDC_LOW_SPEED, "", 95, 10, 60, 12},
    {Ctl::Static, T::IDC_LOW_SPEED_UNIT, "m/sec", 160, 12, 40, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "High Speed :", 10, 30, 80, 8},
    {Ctl::Edit, T::IDC_HIGH_SPEED, "", 95, 28, 60, 12},
    {Ctl::Static, T::IDC_HIGH_SPEED_UNIT, "m/sec", 160, 30, 40, 8},
    {Ctl::Button, T::IDC_REFERENCE, "&Reference...", 200, 28, 60, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "Low Speed Length :", 10, 48, 80, 8},
    {Ctl::Edit, T::IDC_LOW_SPEED_LENGTH, "", 95, 46, 60, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 160, 48, 30, 8},
    {Ctl::Button, T::IDC_OPTIMIZING, "&Optimizing...", 200, 46, 60, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "High Speed Length :", 10, 66, 80, 8},
    {Ctl::Edit, T::IDC_HIGH_SPEED_LENGTH, "", 95, 64, 60, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 160, 66, 30, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "Transition Factor :", 10, 84, 80, 8},
    {Ctl::Edit, T::IDC_TRANSITION_FACTOR, "", 95, 82, 60, 12},
    {Ctl::Check, T::IDC_MULTI_STEP, "Multi-Step Injection", 10, 106, 100, 10},
    {Ctl::Button, T::IDC_MULTI_STEP_SETTING, "Setting...", 120, 104, 60, 14},
};

CPrepData* ActivePrepData() {
    CTQGeomDoc* doc = ActiveProject();
    return doc ? &doc->prepData() : nullptr;
}

} // namespace

CHPDCShotTab::CHPDCShotTab(QWidget* parent) : CBaseTntabs(kTemplateId, "Shot", 270, 125, kItems, parent) {}

bool CHPDCShotTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    SetUnitLabels();
    LoadFromModel();
    UpdateData(false);
    EnableMultiStep(multiStep);
    return true;
}

void CHPDCShotTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_UnitFloat(dx, IDC_LOW_SPEED, lowSpeed, kHpdcVelocityQuantity);
    DDX_UnitFloat(dx, IDC_HIGH_SPEED, highSpeed, kHpdcVelocityQuantity);
    tn::ui::DDX_Text(dx, IDC_LOW_SPEED_LENGTH, lowSpeedLength);
    tn::ui::DDX_Text(dx, IDC_HIGH_SPEED_LENGTH, highSpeedLength);
    tn::ui::DDX_Text(dx, IDC_TRANSITION_FACTOR, transitionFactor);
    tn::ui::DDX_Check(dx, IDC_MULTI_STEP, multiStep);
}

void CHPDCShotTab::LoadFromModel() {
    CPrepData* prep = ActivePrepData();
    if (!prep || !prep->hpdc) return;
    const CHPDC& h = *prep->hpdc;
    h.shot->getTwoStageProfile(lowSpeed, highSpeed, lowSpeedLength, transitionFactor);
    h.getShotSpeedPoints(multiStep, multiStepPoints);
    const CInput& active = h.shot->activeProfile();
    const float first = h.shot->twoStageProfile.points.empty() || active.points.empty()
                            ? 0.0f
                            : active.points.front().x * 1000.0f;
    highSpeedLength = h.sleeve->length - first - h.sleeve->biscuitLength;
}

void CHPDCShotTab::StoreToModel() {
    CPrepData* prep = ActivePrepData();
    if (!prep || !prep->hpdc) return;
    CHPDC& h = *prep->hpdc;
    h.shot->setTwoStageProfile(lowSpeed, highSpeed, lowSpeedLength, transitionFactor);
    std::vector<std::pair<float, float>> points = multiStepPoints;
    h.setShotSpeedPoints(multiStep, points);
}

int CHPDCShotTab::Apply() {
    StoreToModel();
    CTQGeomDoc* doc = ActiveProject();
    if (doc && doc->prepData().hpdc) {
        int planes = 0;
        for (int32_t on : doc->meshData().liveDomain.planeSet)
            planes += on != 0;
        ShotCalcContext context;
        if (doc->mesh()) context.slicedVolume = MeshSlicedVolume(*doc->mesh(), doc->entityPool());
        context.showMessage = [](int32_t, const std::string& text) {
            tn::ui::AfxMessageBox(QString::fromStdString(text));
        };
        doc->prepData().hpdc->calculateShot(context, planes);
    }
    LoadFromModel();
    if (GetDlgItem(IDC_LOW_SPEED)) UpdateData(false);
    return 0;
}

void CHPDCShotTab::EnableMultiStep(int flag) {
    for (int id : {IDC_HIGH_SPEED, IDC_LOW_SPEED, IDC_TRANSITION_FACTOR, IDC_LOW_SPEED_LENGTH, IDC_HIGH_SPEED_LENGTH,
                   IDC_REFERENCE, IDC_OPTIMIZING})
        if (GetDlgItem(id)) EnableDlgItem(id, flag != 1);
    if (GetDlgItem(IDC_MULTI_STEP_SETTING)) EnableDlgItem(IDC_MULTI_STEP_SETTING, flag == 1);
}

void CHPDCShotTab::SetUnitLabels() {
    const QString label = QString::fromStdString(DisplayUnit().getUnitLabel(kHpdcVelocityQuantity));
    SetDlgItemText(IDC_LOW_SPEED_UNIT, label);
    SetDlgItemText(IDC_HIGH_SPEED_UNIT, label);
}

} // namespace tn::setup
