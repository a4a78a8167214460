#include "setup/app/prefsheet.h"

#include "common/controls/spinctrl.h"
#include "common/db/ownerpwd.h"
#include "platform/base/process.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/stringtable.h"
#include "setup/app/strings.h"
#include "setup/dialogs/queryuserdbdlg.h"
#include "setup/model/values/preference.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cctype>

namespace tn::setup {

using namespace tn::ui;

namespace {

const DlgItem kColorItems[] = {
    {Ctl::Group, IDC_STATIC, "Background", 7, 7, 226, 50},
    {Ctl::Check, CPrefColorDlg::IDC_GRADIENT, "Gradient Background", 14, 19, 120, 10},
    {Ctl::Static, IDC_STATIC, "Choose background color", 14, 36, 130, 10},
    {Ctl::Custom, CPrefColorDlg::IDC_BACKGROUND, "", 170, 34, 50, 14},
    {Ctl::Group, IDC_STATIC, "Highlight", 7, 62, 226, 32},
    {Ctl::Static, IDC_STATIC, "Choose color for the highlighted ENTITY", 14, 76, 150, 10},
    {Ctl::Custom, CPrefColorDlg::IDC_HIGHLIGHT, "", 170, 74, 50, 14},
    {Ctl::Check, CPrefColorDlg::IDC_BOUNDING_BOX, "Show Bounding Box", 14, 102, 120, 10},
};

const DlgItem kEntityColorItems[] = {
    {Ctl::Group, IDC_STATIC, "Type Color", 7, 7, 226, 112},
    {Ctl::Check, CPrefEntityColorDlg::IDC_ENABLE, "Enable", 14, 19, 80, 10},
    {Ctl::Static, IDC_STATIC, "Cavity", 14, 38, 60, 10},
    {Ctl::Custom, CPrefEntityColorDlg::IDC_CAVITY, "", 80, 36, 50, 14},
    {Ctl::Static, IDC_STATIC, "Runner", 14, 58, 60, 10},
    {Ctl::Custom, CPrefEntityColorDlg::IDC_RUNNER, "", 80, 56, 50, 14},
    {Ctl::Static, IDC_STATIC, "Overflow", 14, 78, 60, 10},
    {Ctl::Custom, CPrefEntityColorDlg::IDC_OVERFLOW, "", 80, 76, 50, 14},
    {Ctl::Button, CPrefEntityColorDlg::IDC_DEFAULT, "Default Entity Color", 14, 98, 90, 14},
};

const DlgItem kUnitItems[] = {
    {Ctl::Group, IDC_STATIC, "Unit", 7, 7, 226, 70},
    {Ctl::Static, IDC_STATIC, "Unit System", 14, 21, 80, 10},
    {Ctl::DropList, CPrefUnitDlg::IDC_SYSTEM, "", 110, 19, 80, 60},
    {Ctl::Static, IDC_STATIC, "Measurement Unit", 14, 39, 80, 10},
    {Ctl::DropList, CPrefUnitDlg::IDC_MEASURE, "", 110, 37, 80, 60},
    {Ctl::Static, IDC_STATIC, "Importer Unit", 14, 57, 80, 10},
    {Ctl::DropList, CPrefUnitDlg::IDC_IMPORTER, "", 110, 55, 80, 60},
};

const DlgItem kDatabaseItems[] = {
    {Ctl::Group, IDC_STATIC, "User Database", 7, 7, 226, 46},
    {Ctl::Static, IDC_STATIC, "Choose *.tdb file for the User-Database", 14, 19, 200, 10},
    {Ctl::Edit, CPrefDBDlg::IDC_PATH, "", 14, 33, 184, 12, DS_READONLY},
    {Ctl::Button, CPrefDBDlg::IDC_BROWSE, "...", 202, 32, 24, 14},
    {Ctl::Group, IDC_STATIC, "Default Material Spec.", 7, 58, 226, 56},
    {Ctl::Static, IDC_STATIC, "Choose the default material spec. name\nwhen 'Set Material' dialogue show up.", 14, 70,
     210, 20},
    {Ctl::DropList, CPrefDBDlg::IDC_SPEC, "", 14, 94, 120, 120},
};

const DlgItem kMiscItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 7, 226, 28},
    {Ctl::Check, CPrefMiscDlg::IDC_MESH_REPORT, "Show the report after building mesh", 14, 19, 200, 10},
    {Ctl::Group, IDC_STATIC, "Graphic", 7, 40, 226, 70},
    {Ctl::Check, CPrefMiscDlg::IDC_ANIMATE, "Enable Animation When Switching Viewpoint", 14, 52, 200, 10},
    {Ctl::Static, IDC_STATIC, "Sensor Size Factor :", 14, 71, 80, 10},
    {Ctl::Edit, CPrefMiscDlg::IDC_SENSOR_SIZE, "", 100, 69, 36, 12, DS_NUMBER},
    {Ctl::Custom, CPrefMiscDlg::IDC_SENSOR_SPIN, "", 137, 69, 10, 12},
    {Ctl::Static, IDC_STATIC, "(1~10)", 152, 71, 40, 10},
    {Ctl::Static, IDC_STATIC, "Section Line Size :", 14, 91, 80, 10},
    {Ctl::Edit, CPrefMiscDlg::IDC_LINE_SIZE, "", 100, 89, 36, 12, DS_NUMBER},
    {Ctl::Custom, CPrefMiscDlg::IDC_LINE_SPIN, "", 137, 89, 10, 12},
    {Ctl::Static, IDC_STATIC, "(1~5)", 152, 91, 40, 10},
};

CColorPicker* Picker(Dialog* page, int id) {
    return page->GetDlgItemAs<CColorPicker>(id);
}

// A colour picker of `page` whose changes mark it modified.
void UsePicker(CPrpPageBase* page, int id) {
    auto* picker = new CColorPicker;
    page->UseControl(id, picker);
    QObject::connect(picker, &CColorPicker::colorChanged, page, [page](uint32_t) { page->MarkModified(); });
}

void DDX_Color(DataExchange& dx, Dialog* page, int id, uint32_t& color) {
    CColorPicker* picker = Picker(page, id);
    if (!picker) return;
    if (dx.m_bSaveAndValidate)
        color = picker->GetColor();
    else
        picker->SetColor(color);
}

// The combo's selection changed to an entry other than the page's value.
void MarkOnNewSelection(CPrpPageBase* page, int id, const int& current) {
    page->On(Notify::SelChange, id, [page, id, &current] {
        auto* combo = page->GetDlgItemAs<QComboBox>(id);
        if (combo && combo->currentIndex() != current) page->MarkModified();
    });
}

void FillCombo(Dialog* page, int id, unsigned firstString, unsigned lastString) {
    auto* combo = page->GetDlgItemAs<QComboBox>(id);
    combo->clear();
    for (unsigned s = firstString; s <= lastString; ++s)
        combo->addItem(LoadString(s));
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

// ---- Color ------------------------------------------------------------------------------------

CPrefColorDlg::CPrefColorDlg() : CPrpPageBase("Color", 240, 120, kColorItems) {
    UsePicker(this, IDC_BACKGROUND);
    UsePicker(this, IDC_HIGHLIGHT);
    for (int id : {int(IDC_GRADIENT), int(IDC_BOUNDING_BOX)})
        On(Notify::Clicked, id, [this] { MarkModified(); });
}

bool CPrefColorDlg::OnInitDialog() {
    // The background's default is black, the highlight's the colour it has now.
    Picker(this, IDC_BACKGROUND)->SetDefaultColor(0x000000);
    Picker(this, IDC_HIGHLIGHT)->SetDefaultColor(CPreference::Instance().highlightColor);
    return CPrpPageBase::OnInitDialog();
}

void CPrefColorDlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_GRADIENT, gradient);
    DDX_Color(dx, this, IDC_BACKGROUND, background);
    DDX_Color(dx, this, IDC_HIGHLIGHT, highlight);
    DDX_Check(dx, IDC_BOUNDING_BOX, boundingBox);
}

int CPrefColorDlg::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    if (save) {
        p.backgroundColor = background;
        p.gradientBackground = gradient;
        p.showBoundingBox = boundingBox;
        p.highlightColor = highlight;
        if (saved) saved();
    } else {
        background = p.backgroundColor;
        gradient = p.gradientBackground;
        boundingBox = p.showBoundingBox;
        highlight = p.highlightColor;
    }
    return 1;
}

// ---- Entity Color -----------------------------------------------------------------------------

CPrefEntityColorDlg::CPrefEntityColorDlg() : CPrpPageBase("Entity Color", 240, 126, kEntityColorItems) {
    for (int id : {int(IDC_CAVITY), int(IDC_RUNNER), int(IDC_OVERFLOW)})
        UsePicker(this, id);
    On(Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        OnEnable();
    });
    On(Notify::Clicked, IDC_DEFAULT, [this] { OnDefaultColors(); });
}

bool CPrefEntityColorDlg::OnInitDialog() {
    // Each picker's default is the colour the preference holds.
    const CPreference& p = CPreference::Instance();
    Picker(this, IDC_CAVITY)->SetDefaultColor(p.cavityColor);
    Picker(this, IDC_RUNNER)->SetDefaultColor(p.runnerColor);
    Picker(this, IDC_OVERFLOW)->SetDefaultColor(p.overflowColor);
    CPrpPageBase::OnInitDialog();
    OnEnable();
    return true;
}

void CPrefEntityColorDlg::OnEnable() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) == 1;
    for (int id : {int(IDC_CAVITY), int(IDC_RUNNER), int(IDC_OVERFLOW), int(IDC_DEFAULT)})
        EnableDlgItem(id, on);
}

void CPrefEntityColorDlg::OnDefaultColors() {
    CColorPicker* c = Picker(this, IDC_CAVITY);
    CColorPicker* r = Picker(this, IDC_RUNNER);
    CColorPicker* o = Picker(this, IDC_OVERFLOW);
    if (c->GetColor() == kDefaultCavity && r->GetColor() == kDefaultRunner && o->GetColor() == kDefaultOverflow) return;
    c->SetColor(kDefaultCavity);
    r->SetColor(kDefaultRunner);
    o->SetColor(kDefaultOverflow);
    MarkModified();
}

void CPrefEntityColorDlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_ENABLE, enable);
    DDX_Color(dx, this, IDC_CAVITY, cavity);
    DDX_Color(dx, this, IDC_RUNNER, runner);
    DDX_Color(dx, this, IDC_OVERFLOW, overflow);
}

int CPrefEntityColorDlg::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    if (save) {
        p.cavityColor = cavity;
        p.runnerColor = runner;
        p.overflowColor = overflow;
        p.entityColorByPart = enable;
        if (saved) saved();
    } else {
        cavity = p.cavityColor;
        runner = p.runnerColor;
        overflow = p.overflowColor;
        enable = p.entityColorByPart;
    }
    return 1;
}

// ---- Unit -------------------------------------------------------------------------------------

CPrefUnitDlg::CPrefUnitDlg() : CPrpPageBase("Unit", 240, 84, kUnitItems) {
    MarkOnNewSelection(this, IDC_SYSTEM, system);
    MarkOnNewSelection(this, IDC_MEASURE, measure);
    MarkOnNewSelection(this, IDC_IMPORTER, importer);
}

bool CPrefUnitDlg::OnInitDialog() {
    FillCombo(this, IDC_SYSTEM, IDS_UNIT_MKS, IDS_UNIT_BTU);
    FillCombo(this, IDC_MEASURE, IDS_UNIT_MM, IDS_UNIT_INCH);
    FillCombo(this, IDC_IMPORTER, IDS_UNIT_MM, IDS_UNIT_INCH);
    return CPrpPageBase::OnInitDialog();
}

void CPrefUnitDlg::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, IDC_SYSTEM, system);
    DDX_CBIndex(dx, IDC_MEASURE, measure);
    DDX_CBIndex(dx, IDC_IMPORTER, importer);
}

int CPrefUnitDlg::exchange(bool save) {
    CUnit& unit = CPreference::Instance().unit();
    if (!save) {
        system = unit.getUnitSystem();
        measure = unit.getMeasureUnit();
        importer = unit.getImporterUnit();
        return 1;
    }
    unit.setUnitSystem(system);
    unit.setMeasureUnit(measure);
    unit.setImporterUnit(importer);
    if (saved) saved();
    return 1;
}

// ---- Database ---------------------------------------------------------------------------------

CPrefDBDlg::CPrefDBDlg() : CPrpPageBase("Database", 240, 120, kDatabaseItems) {
    On(Notify::Clicked, IDC_BROWSE, [this] { OnBrowse(); });
    MarkOnNewSelection(this, IDC_SPEC, spec);
}

bool CPrefDBDlg::OnInitDialog() {
    FillCombo(this, IDC_SPEC, IDS_SPEC_FIRST, IDS_SPEC_LAST);
    return CPrpPageBase::OnInitDialog();
}

void CPrefDBDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PATH, path);
    DDX_CBIndex(dx, IDC_SPEC, spec);
}

bool CPrefDBDlg::IsDeliveredDatabase(const std::filesystem::path& chosen, const std::filesystem::path& programDir) {
    namespace fs = std::filesystem;
    for (const char* name : {"tqmat2.tdb", "STDB.tdb"}) {
        if (Lower(chosen.filename().string()) == Lower(name)) return true;
        const fs::path delivered = programDir / name;
        std::error_code ec;
        if (fs::equivalent(chosen, delivered, ec)) return true;
        const fs::path a = fs::weakly_canonical(chosen, ec);
        if (ec) continue;
        const fs::path b = fs::weakly_canonical(delivered, ec);
        if (!ec && a == b) return true;
    }
    return false;
}

void CPrefDBDlg::OnBrowse() {
    const QString chosen = GetOpenFileName(this, "*.tdb", "Tarnovalis Database File(*.tdb)|*.tdb||");
    if (chosen.isEmpty()) return;
    const std::filesystem::path file(chosen.toStdString());
    if (IsDeliveredDatabase(file, tn::ProgramDir())) {
        AfxMessageBox(LoadString(IDS_NOT_USER_DATABASE).replace("%s", chosen), MB_OK | MB_ICONERROR);
        return;
    }
    const std::optional<std::string> stored = CQueryUserDBDlg::ReadOwnerValue(file);
    if (!stored) {
        AfxMessageBox(LoadString(IDS_BAD_DATABASE), MB_OK | MB_ICONERROR);
        return;
    }
    bool take = *stored == tn::db::kNoOwnerPassword;
    if (!take) {
        CQueryUserDBDlg ask(this);
        ask.m_strDBPath = file;
        take = ask.DoModal() == IDOK;
    }
    if (take) {
        path = file.string();
        SetDlgItemText(IDC_PATH, chosen);
    }
    MarkModified();
}

int CPrefDBDlg::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    if (save) {
        p.userDatabasePath = path;
        p.defaultMaterialSpec = spec;
    } else {
        path = p.userDatabasePath;
        spec = p.defaultMaterialSpec;
    }
    return 1;
}

// ---- Misc. ------------------------------------------------------------------------------------

CPrefMiscDlg::CPrefMiscDlg() : CPrpPageBase("Misc.", 240, 118, kMiscItems) {
    UseControl(IDC_SENSOR_SPIN, new CTnSpinButtonCtrl);
    UseControl(IDC_LINE_SPIN, new CTnSpinButtonCtrl);
    for (int id : {int(IDC_MESH_REPORT), int(IDC_ANIMATE)})
        On(Notify::Clicked, id, [this] { MarkModified(); });
    for (int id : {int(IDC_SENSOR_SIZE), int(IDC_LINE_SIZE)})
        On(Notify::EditChange, id, [this] { MarkModified(); });
}

bool CPrefMiscDlg::OnInitDialog() {
    const struct {
        int spin, edit, upper;
    } spins[] = {{IDC_SENSOR_SPIN, IDC_SENSOR_SIZE, 10}, {IDC_LINE_SPIN, IDC_LINE_SIZE, 5}};
    // The spins start at the loaded values (still loading: no change).
    exchange(false);
    for (const auto& s : spins) {
        auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(s.spin);
        spin->SetRange(1, s.upper);
        spin->SetBuddy(GetDlgItemAs<QLineEdit>(s.edit));
        spin->SetPos(int(s.spin == IDC_SENSOR_SPIN ? sensorSize : lineSize));
    }
    return CPrpPageBase::OnInitDialog();
}

void CPrefMiscDlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_MESH_REPORT, meshReport);
    DDX_Check(dx, IDC_ANIMATE, animate);
    DDX_Text(dx, IDC_SENSOR_SIZE, sensorSize);
    DDV_MinMaxUInt(dx, sensorSize, 1, 10);
    DDX_Text(dx, IDC_LINE_SIZE, lineSize);
    DDV_MinMaxUInt(dx, lineSize, 1, 5);
}

int CPrefMiscDlg::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    if (save) {
        p.showMeshReport = meshReport;
        p.animateViewpointSwitch = animate;
        p.sensorSizeFactor = float(sensorSize);
        p.sectionLineWidth = int(lineSize);
    } else {
        meshReport = p.showMeshReport;
        animate = p.animateViewpointSwitch;
        sensorSize = unsigned(std::max(0.0f, p.sensorSizeFactor));
        lineSize = unsigned(std::max(0, p.sectionLineWidth));
    }
    return 1;
}

// ---- the sheet --------------------------------------------------------------------------------

CPreferenceSheet::CPreferenceSheet(QWidget* parent, const PreferenceHooks& hooks)
    : CPrpSheetBase(LoadString(IDS_PREFERENCE), true, parent) {
    colorPage.saved = hooks.redrawActiveView;
    entityColorPage.saved = hooks.redrawActiveView;
    unitPage.saved = hooks.unitsChanged;
    AddPage(&colorPage);
    AddPage(&entityColorPage);
    AddPage(&unitPage);
    AddPage(&databasePage);
    AddPage(&miscPage);
}

} // namespace tn::setup
