#include "view/app/pindlgs.h"

#include "platform/gl/glapi.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/ejectpins/ejectpins.h"
#include "view/render/postviewcore.h"
#include "view/results/resultproject.h"

#include <QComboBox>
#include <QScreen>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kPropertyItems[] = {
    {Ctl::Static, IDC_STATIC, "Name :", 7, 9, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_NAME, "", 75, 7, 100, 12},
    {Ctl::Static, IDC_STATIC, "Position :", 7, 27, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_X, "", 75, 25, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_Y, "", 125, 25, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_Z, "", 175, 25, 45, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Length :", 7, 45, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_LENGTH, "", 75, 43, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "mm", 140, 45, 20, 8},
    {Ctl::Static, IDC_STATIC, "Diameter :", 7, 63, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_DIAMETER, "", 75, 61, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "mm", 140, 63, 20, 8},
    {Ctl::DefButton, IDOK, "OK", 115, 82, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 170, 82, 50, 14},
};

const DlgItem kConfigItems[] = {
    {Ctl::Static, IDC_STATIC, "Ejecting Force :", 7, 9, 80, 8},
    {Ctl::Edit, CEjectingConfigDlg::IDC_FORCE, "", 90, 7, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "kg", 155, 9, 20, 8},
    {Ctl::Static, IDC_STATIC, "Ejecting Direction :", 7, 27, 80, 8},
    {Ctl::DropList, CEjectingConfigDlg::IDC_DIRECTION, "", 90, 25, 60, 80},
    {Ctl::Static, IDC_STATIC, "Center of Cylinder :", 7, 45, 80, 8},
    {Ctl::Edit, CEjectingConfigDlg::IDC_X, "", 90, 43, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectingConfigDlg::IDC_Y, "", 140, 43, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectingConfigDlg::IDC_Z, "", 190, 43, 45, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 130, 64, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 185, 64, 50, 14},
};

const DlgItem kContactItems[] = {
    {Ctl::Static, IDC_STATIC, "Entity 1 :", 7, 9, 60, 8},
    {Ctl::DropList, CEjectPinContactAreaDlg::IDC_ENTITY1, "", 75, 7, 120, 80},
    {Ctl::Static, IDC_STATIC, "Entity 2 :", 7, 27, 60, 8},
    {Ctl::DropList, CEjectPinContactAreaDlg::IDC_ENTITY2, "", 75, 25, 120, 80},
    {Ctl::Static, IDC_STATIC, "Temperature :", 7, 45, 60, 8},
    {Ctl::Edit, CEjectPinContactAreaDlg::IDC_TEMPERATURE, "", 75, 43, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Contact Area :", 7, 63, 60, 8},
    {Ctl::Edit, CEjectPinContactAreaDlg::IDC_AREA, "", 75, 61, 60, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Button, CEjectPinContactAreaDlg::IDC_CALCULATE, "Calculate", 145, 60, 50, 14},
    {Ctl::DefButton, IDOK, "OK", 90, 82, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 145, 82, 50, 14},
};

const DlgItem kInstallItems[] = {
    {Ctl::Static, IDC_STATIC, "Name :", 7, 9, 70, 8},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_NAME, "", 80, 7, 100, 12, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Position :", 7, 27, 70, 8},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_X, "", 80, 25, 45, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_Y, "", 130, 25, 45, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_Z, "", 180, 25, 45, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Default Length :", 7, 45, 70, 8},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_LENGTH, "", 80, 43, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "mm", 145, 45, 20, 8},
    {Ctl::Static, IDC_STATIC, "Default Diameter :", 7, 63, 70, 8},
    {Ctl::Edit, CEjectPinInstallDlg::IDC_DIAMETER, "", 80, 61, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "mm", 145, 63, 20, 8},
    {Ctl::Button, CEjectPinInstallDlg::IDC_CREATE_BY_COORD, "Create By Coord", 7, 82, 70, 14},
    {Ctl::Button, IDCANCEL, "Close", 175, 82, 50, 14},
};

const char* const kDirections[] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};

std::string PinName(std::size_t number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EjectPin%02zu", number);
    return buf;
}

} // namespace

bool RunPinChangeStep(CResultProject* project) {
    if (!project || !project->ejectPins) return false;
    project->ejectPins->DistributeForce();
    project->ejectPins->modified = true;
    return true;
}

// ---- CEjectPinPropertyDlg -------------------------------------------------------------------

CEjectPinPropertyDlg::CEjectPinPropertyDlg(QWidget* parent)
    : Dialog("Eject-Pin", 227, 103, kPropertyItems, parent) {}

bool CEjectPinPropertyDlg::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CEjectPinPropertyDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_X, m_position[0]);
    DDX_Text(dx, IDC_Y, m_position[1]);
    DDX_Text(dx, IDC_Z, m_position[2]);
    DDX_Text(dx, IDC_LENGTH, m_fLength);
    DDV_MinMaxFloat(dx, m_fLength, 0.0f, 3000.0f);
    DDX_Text(dx, IDC_DIAMETER, m_fDiameter);
    DDV_MinMaxFloat(dx, m_fDiameter, 0.0f, 100.0f);
}

bool ImportEjectPins(CResultProject* project, QWidget* parent) {
    if (!project || !project->ejectPins) return false;
    const QString path = GetOpenFileName(parent, "*.csv", "CSV File (*.csv)|*.csv");
    if (path.isEmpty()) return false;
    if (!project->ejectPins->ReplaceWithCsv(path.toStdString())) {
        AfxMessageBox("Failed to import, Please check your *.csv file format.");
        return false;
    }
    AfxMessageBox(QString::asprintf("%d Eject-Pin(s) are sucessfully imported.",
                                    static_cast<int>(project->ejectPins->Pins().size())));
    return RunPinChangeStep(project);
}

bool EditSelectedPinProperties(CResultProject* project,
                               const std::function<int(CEjectPinPropertyDlg&)>& runDialog, QWidget* parent) {
    if (!project || !project->ejectPins) return false;
    CEjectPin* pin = nullptr;
    for (const auto& p : project->ejectPins->Pins())
        if (!pin && p->m_selected) pin = p.get();
    if (!pin) return false;
    CEjectPinPropertyDlg dlg(parent);
    dlg.m_strName = pin->m_name;
    std::copy(pin->m_position, pin->m_position + 3, dlg.m_position);
    dlg.m_fLength = pin->m_length;
    dlg.m_fDiameter = 2.0f * pin->m_radius;
    if ((runDialog ? runDialog(dlg) : dlg.DoModal()) != IDOK) return false;
    pin->m_name = dlg.m_strName;
    std::copy(dlg.m_position, dlg.m_position + 3, pin->m_position);
    pin->m_length = dlg.m_fLength;
    pin->m_radius = dlg.m_fDiameter * 0.5f;
    return RunPinChangeStep(project);
}

// ---- CEjectingConfigDlg ---------------------------------------------------------------------

CEjectingConfigDlg::CEjectingConfigDlg(QWidget* parent)
    : Dialog("Die Casting Machine", 242, 85, kConfigItems, parent) {}

bool CEjectingConfigDlg::OnInitDialog() {
    auto* box = GetDlgItemAs<QComboBox>(IDC_DIRECTION);
    for (const char* d : kDirections)
        box->addItem(d);
    UpdateData(false);
    return true;
}

void CEjectingConfigDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FORCE, m_fForce);
    DDV_MinMaxFloat(dx, m_fForce, 0.0f, 500000.0f);
    auto* box = GetDlgItemAs<QComboBox>(IDC_DIRECTION);
    if (dx.m_bSaveAndValidate)
        m_nDirection = box->currentIndex();
    else
        box->setCurrentIndex(m_nDirection >= 0 && m_nDirection < 6 ? m_nDirection : -1);
    DDX_Text(dx, IDC_X, m_center[0]);
    DDX_Text(dx, IDC_Y, m_center[1]);
    DDX_Text(dx, IDC_Z, m_center[2]);
}

bool EditEjectingConfig(CResultProject* project, QWidget* parent) {
    if (!project || !project->ejectPins) return false;
    CEjectPinSet& set = *project->ejectPins;
    CEjectingConfigDlg dlg(parent);
    dlg.m_fForce = set.m_ejectForce;
    dlg.m_nDirection = set.m_ejectDirection;
    std::copy(set.m_ejectCenter, set.m_ejectCenter + 3, dlg.m_center);
    if (dlg.DoModal() != IDOK) return false;
    set.m_ejectForce = dlg.m_fForce;
    set.m_ejectDirection = dlg.m_nDirection;
    std::copy(dlg.m_center, dlg.m_center + 3, set.m_ejectCenter);
    return RunPinChangeStep(project);
}

// ---- CEjectPinContactAreaDlg ----------------------------------------------------------------

CEjectPinContactAreaDlg::CEjectPinContactAreaDlg(QWidget* parent)
    : Dialog("Contact Area with Temperature", 202, 103, kContactItems, parent) {
    On(Notify::Clicked, IDC_CALCULATE, [this] { OnCalculate(); });
}

CEjectPinContactAreaDlg::Remembered& CEjectPinContactAreaDlg::Kept() {
    static Remembered kept;
    return kept;
}

bool CEjectPinContactAreaDlg::OnInitDialog() {
    auto* one = GetDlgItemAs<QComboBox>(IDC_ENTITY1);
    auto* two = GetDlgItemAs<QComboBox>(IDC_ENTITY2);
    one->addItem("Select first entity");
    two->addItem("Select second entity");
    const CResultProject* p = theResultProject;
    if (p && p->entitySet)
        for (int32_t e = 1; e <= p->entitySet->GetCount(); ++e) {
            const QString name = QString::fromStdString(p->entitySet->Get(e)->name);
            one->addItem(name);
            two->addItem(name);
        }
    UpdateData(false);
    return true;
}

void CEjectPinContactAreaDlg::DoDataExchange(DataExchange& dx) {
    auto* one = GetDlgItemAs<QComboBox>(IDC_ENTITY1);
    auto* two = GetDlgItemAs<QComboBox>(IDC_ENTITY2);
    if (dx.m_bSaveAndValidate) {
        m_nEntity1 = one->currentIndex();
        m_nEntity2 = two->currentIndex();
    } else {
        one->setCurrentIndex(m_nEntity1 < one->count() ? m_nEntity1 : 0);
        two->setCurrentIndex(m_nEntity2 < two->count() ? m_nEntity2 : 0);
    }
    DDX_Text(dx, IDC_TEMPERATURE, m_fTemperature);
    DDX_Text(dx, IDC_AREA, m_fArea);
}

void CEjectPinContactAreaDlg::OnCalculate() {
    const float shownArea = m_fArea;
    if (!UpdateData(true)) return;
    m_fArea = shownArea; // the read-only field is an output
    if (m_nEntity1 == m_nEntity2 || m_nEntity1 < 1 || m_nEntity2 < 1 || m_fTemperature < 0.0f) {
        AfxMessageBox("There is invalid input. Please check your input.", MB_OK);
        return;
    }
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh || !p->entitySet || !m_values) return;
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    m_fArea = ComputeContactArea(grid, m_values, m_fTemperature, m_nEntity1, m_nEntity2);
    UpdateData(false);
}

bool ShowContactArea(GridArray temperature, QWidget* parent) {
    CEjectPinContactAreaDlg dlg(parent);
    auto& kept = CEjectPinContactAreaDlg::Kept();
    dlg.m_nEntity1 = kept.entity1;
    dlg.m_nEntity2 = kept.entity2;
    dlg.m_fTemperature = kept.temperature;
    dlg.m_fArea = kept.area;
    dlg.m_values = temperature;
    if (dlg.DoModal() != IDOK) return false;
    kept = {dlg.m_nEntity1, dlg.m_nEntity2, dlg.m_fTemperature, dlg.m_fArea};
    return true;
}

// ---- CEjectPinInstallDlg --------------------------------------------------------------------

int CEjectPinInstallDlg::COperationEjectPin::Draw(GLUquadric* quadric, float size, int, unsigned) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glColor3ub(0, 255, 0);
    gluSphere(quadric, size, 6, 6);
    glEnable(GL_DEPTH_TEST);
    return 1;
}

int CEjectPinInstallDlg::COperationEjectPin::PickPoint(int code, const float point[3]) {
    if (code != 1 || !m_dialog) return 0;
    return m_dialog->AddPinAt(point) ? 1 : 0;
}

CEjectPinInstallDlg::CEjectPinInstallDlg(QWidget* parent)
    : Dialog("Install Eject-Pin", 232, 103, kInstallItems, parent),
      m_operation(std::make_unique<COperationEjectPin>(this)) {
    On(Notify::Clicked, IDC_CREATE_BY_COORD, [this] { OnCreateByCoord(); });
}

CEjectPinInstallDlg::~CEjectPinInstallDlg() {
    DetachView();
}

QPoint CEjectPinInstallDlg::Placement(const QRect& frame, const QRect& desktop, const QSize& size) {
    const int left = frame.left(), right = frame.left() + frame.width();
    const int top = frame.top(), bottom = frame.top() + frame.height();
    int x = (left + right) / 2 + (right - left) / 4;
    if (x + size.width() > desktop.left() + desktop.width())
        x = desktop.left() + desktop.width() - size.width() - 10;
    const int y = (top + bottom) / 2 - size.height() / 3;
    return {x, y};
}

QWidget* CEjectPinInstallDlg::CreateWindow() {
    Create();
    UpdateData(false);
    if (QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr) {
        const QScreen* screen = frame->screen();
        move(Placement(frame->frameGeometry(), screen ? screen->availableGeometry() : frame->frameGeometry(),
                       size()));
    }
    return this;
}

void CEjectPinInstallDlg::OnOK() {
    Close();
}

void CEjectPinInstallDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_LENGTH, m_fLength);
    DDV_MinMaxFloat(dx, m_fLength, 0.0f, 3000.0f);
    DDX_Text(dx, IDC_X, m_position[0]);
    DDX_Text(dx, IDC_Y, m_position[1]);
    DDX_Text(dx, IDC_Z, m_position[2]);
    DDX_Text(dx, IDC_DIAMETER, m_fDiameter);
    DDV_MinMaxFloat(dx, m_fDiameter, 0.0f, 100.0f);
}

void CEjectPinInstallDlg::AttachView(CPostViewCore* view, ModeSetter setMode) {
    m_view = view;
    m_setMode = std::move(setMode);
    if (m_view) m_view->SetOperation(m_operation.get());
    if (m_setMode) m_setMode(7);
}

void CEjectPinInstallDlg::DetachView() {
    if (!m_view && !m_setMode) return;
    if (m_view && m_view->GetOperation() == m_operation.get()) m_view->ClearOperation();
    if (m_setMode) m_setMode(1);
    m_view = nullptr;
    m_setMode = nullptr;
}

void CEjectPinInstallDlg::Close() {
    DetachView();
    hide();
}

void CEjectPinInstallDlg::OnCancel() {
    Close();
}

bool CEjectPinInstallDlg::AddPinAt(const float point[3]) {
    if (!UpdateData(true)) return false;
    CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return false;
    CEjectPin* pin = p->ejectPins->AddPin();
    pin->m_name = PinName(p->ejectPins->Pins().size());
    std::copy(point, point + 3, pin->m_position);
    pin->m_length = m_fLength;
    pin->m_radius = m_fDiameter * 0.5f;
    RunPinChangeStep(p);
    std::copy(point, point + 3, m_position);
    m_strName = pin->m_name;
    UpdateData(false);
    if (onPinsChanged) onPinsChanged();
    return true;
}

bool CEjectPinInstallDlg::OnCreateByCoord(const std::function<int(CEjectPinPropertyDlg&)>& runDialog) {
    CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return false;
    UpdateData(true);
    CEjectPinPropertyDlg dlg(this);
    dlg.m_strName = PinName(p->ejectPins->Pins().size() + 1);
    dlg.m_fLength = m_fLength;
    dlg.m_fDiameter = m_fDiameter;
    if ((runDialog ? runDialog(dlg) : dlg.DoModal()) != IDOK) return false;
    CEjectPin* pin = p->ejectPins->AddPin();
    pin->m_name = dlg.m_strName;
    std::copy(dlg.m_position, dlg.m_position + 3, pin->m_position);
    pin->m_length = dlg.m_fLength;
    pin->m_radius = dlg.m_fDiameter * 0.5f;
    RunPinChangeStep(p);
    std::copy(dlg.m_position, dlg.m_position + 3, m_position);
    m_strName = dlg.m_strName;
    m_fLength = dlg.m_fLength;
    m_fDiameter = dlg.m_fDiameter;
    UpdateData(false);
    if (onPinsChanged) onPinsChanged();
    return true;
}

} // namespace tn::view
