#include "materials/app/namedlgs.h"

#include "common/db/ownerpwd.h"
#include "materials/app/global.h"
#include "materials/app/listctrls.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/query.h"
#include "materials/core/session.h"
#include "platform/base/debuglog.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/ownermsg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace tnmat {

using namespace tn::ui;

namespace {

// Every installation deciphers its databases with the one key it ships: a password checks who
// opens a database in this program and nothing more.
constexpr const char* kPasswordNote =
    "The password does not encipher the database file.";

const DlgItem kNameItems[] = {
    {Ctl::Custom, IDC_NAME_LIST, "", 0, 0, 170, 90},
};

const DlgItem kNewDbItems[] = {
    {Ctl::Custom, IDC_DB_TAB, "", 5, 5, 260, 170},
    {Ctl::Group, IDC_DB_SETTINGS, "Settings", 12, 22, 246, 145},
    {Ctl::Static, IDC_STATIC, "Database File Name", 20, 36, 90, 8},
    {Ctl::Edit, IDC_DB_FILE, "", 20, 46, 205, 12, DS_READONLY},
    {Ctl::Button, IDC_DB_BROWSE, "...", 230, 46, 20, 12},
    {Ctl::Static, IDC_STATIC, "Password", 20, 64, 90, 8},
    {Ctl::Edit, IDC_DB_PASSWORD, "", 20, 74, 110, 12, DS_PASSWORD},
    {Ctl::Static, IDC_STATIC, "Confirm Password", 140, 64, 90, 8},
    {Ctl::Edit, IDC_DB_CONFIRM, "", 140, 74, 110, 12, DS_PASSWORD},
    {Ctl::Check, IDC_DB_NO_PASSWORD, "No Password", 20, 90, 100, 10},
    {Ctl::Static, IDC_DB_PASSWORD_NOTE, kPasswordNote, 122, 88, 130, 16},
    {Ctl::Static, IDC_STATIC, "Description", 20, 104, 90, 8},
    {Ctl::MultiEdit, IDC_DB_DESCRIPTION, "", 20, 114, 230, 46},
    {Ctl::DefButton, IDOK, "OK", 160, 180, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 215, 180, 50, 14},
};

const DlgItem kPasswordItems[] = {
    {Ctl::Static, IDC_STATIC, "Database", 7, 9, 60, 8},
    {Ctl::Edit, IDC_DB_NAME, "", 70, 7, 150, 12, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "User", 7, 25, 60, 8},
    {Ctl::Edit, IDC_DB_USER, "", 70, 23, 150, 12, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Last Updated", 7, 41, 60, 8},
    {Ctl::Edit, IDC_DB_DATE, "", 70, 39, 150, 12, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Description", 7, 57, 60, 8},
    {Ctl::MultiEdit, IDC_DB_DESCRIPTION, "", 70, 55, 150, 36, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Password", 7, 99, 60, 8},
    {Ctl::Edit, IDC_DB_PASSWORD, "", 70, 97, 150, 12, DS_PASSWORD},
    {Ctl::Static, IDC_DB_PASSWORD_NOTE, kPasswordNote, 7, 115, 216, 12},
    {Ctl::DefButton, IDOK, "OK", 115, 131, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 170, 131, 50, 14},
};

const DlgItem kSearchItems[] = {
    {Ctl::Static, IDC_STATIC, "Search Word", 7, 9, 50, 8},
    {Ctl::Edit, IDC_SEARCH_WORD, "", 60, 7, 160, 12},
    {Ctl::Static, IDC_STATIC, "Usable Special Characters", 60, 22, 100, 8},
    {Ctl::Static, IDC_STATIC, "( *, ? )", 165, 22, 50, 8},
    {Ctl::Radio, IDC_SEARCH_ALL_SPECS, "Search in All Name Spec.", 7, 38, 120, 10, DS_GROUP},
    {Ctl::Radio, IDC_SEARCH_CURRENT_SPEC, "Search in Current Name Spec.", 7, 50, 120, 10},
    {Ctl::Radio, IDC_SEARCH_ALL_CATEGORIES, "Search All Category", 130, 38, 100, 10, DS_GROUP},
    {Ctl::Radio, IDC_SEARCH_CURRENT_CATEGORY, "Search Current Category", 130, 50, 100, 10},
    {Ctl::DefButton, IDOK, "OK", 115, 68, 50, 14, DS_GROUP},
    {Ctl::Button, IDCANCEL, "Cancel", 170, 68, 50, 14},
};

} // namespace

// ---- CMNameDlg ---------------------------------------------------------------------------

CMNameDlg::CMNameDlg(CMaterialSession* doc, IMNameDlgOwner* owner, int matId, const QPoint& position,
                     QWidget* parent)
    : Dialog("Name", 170, 90, kNameItems, parent), doc_(doc), owner_(owner), list_(new CTnNameList),
      matId_(matId), position_(position) {
    // A thin-bordered window of its own that goes as soon as the user works elsewhere.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    UseControl(IDC_NAME_LIST, list_);
    setFont(Global().GetNormalFont());
    OnMessage(MSG_CELL_EDITED, [this](intptr_t row, intptr_t column) {
        if (row == -1 || column != 1) return intptr_t(0);
        const int nmId = int(list_->GetItemData(int(row)));
        const std::string text = list_->GetItemText(int(row), 1).toStdString();
        if (!RunEdit(doc_ ? doc_->Connection() : nullptr, 53, nmId, text.c_str())) {
            MessageBox(this, ChangeFailedText(doc_), Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
            FillNames();
        }
        return intptr_t(0);
    });
}

bool CMNameDlg::OnInitDialog() {
    list_->SetReportStyles();
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    EnsureNames();
    list_->InsertColumn(0, "Name Spec.", 120);
    list_->InsertColumn(1, "Name", 120);
    FillNames();
    if (position_ != QPoint(-1, -1)) move(position_);
    list_->columnKinds = {0, 1};
    list_->userDatabase = [this] { return doc_ && doc_->IsUserDatabase(); };
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        list_->setFocus();
    });
    return Dialog::OnInitDialog();
}

void CMNameDlg::EnsureNames() {
    std::vector<int> missing;
    if (!ReadRows(
            doc_ ? doc_->Connection() : nullptr,
            [&](CArchiveRecordSet& r) {
                if (r.GetNmId() == 0) missing.push_back(r.GetNmsId());
            },
            32, matId_)) {
        tn::DebugOut("Get Matrial Name Recordset Failure!\n");
        return;
    }
    for (int nms : missing)
        RunEdit(doc_->Connection(), 54, matId_, nms);
}

void CMNameDlg::FillNames() {
    struct Row {
        int nmId;
        QString spec, name;
    };
    std::vector<Row> rows;
    if (!ReadRows(
            doc_ ? doc_->Connection() : nullptr,
            [&](CArchiveRecordSet& r) {
                rows.push_back({r.GetNmId(), QString::fromStdString(r.GetNmsName()),
                                QString::fromStdString(r.GetNmName())});
            },
            27, matId_)) {
        tn::DebugOut("Get Matrial Name Recordset Failure!\n");
        return;
    }
    list_->DeleteAllItems();
    for (const Row& r : rows) {
        const int row = list_->InsertItem(list_->GetItemCount(), r.spec);
        list_->SetItemText(row, 1, r.name);
        list_->SetItemData(row, r.nmId);
    }
}

QString CMNameDlg::GetName(int nmsId) const {
    QString name;
    if (!ReadRows(
            doc_ ? doc_->Connection() : nullptr,
            [&](CArchiveRecordSet& r) {
                if (r.GetNmsId() == nmsId) name = QString::fromStdString(r.GetNmName());
            },
            27, matId_))
        tn::DebugOut("Get Matrial Name Recordset Failure!\n");
    return name;
}

void CMNameDlg::CloseOnce() {
    if (closing_) return;
    closing_ = true;
    IMNameDlgOwner* owner = owner_;
    owner_ = nullptr;
    if (owner) owner->OnNameDlgClosed();
    hide();
    deleteLater();
}

bool CMNameDlg::event(QEvent* event) {
    // Clicking anywhere else (the property dialog among them) ends the name dialog.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        CloseOnce();
        return true;
    }
    return Dialog::event(event);
}

void CMNameDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return CloseOnce();
    Dialog::keyPressEvent(event);
}

// ---- CNSComboBox --------------------------------------------------------------------------

CNSComboBox::CNSComboBox(QWidget* parent) : QComboBox(parent) {
    setFont(Global().GetNormalFont());
}

int CNSComboBox::Fill(CMaterialSession* doc) {
    if (!doc || !doc->Connection()) return 0;
    std::vector<std::pair<int, QString>> specs;
    if (!ReadRows(
            doc->Connection(),
            [&](CArchiveRecordSet& r) {
                specs.emplace_back(r.GetNmsId(), QString::fromStdString(r.GetNmsName()));
            },
            9))
        return 0;
    clear();
    for (const auto& [id, name] : specs)
        addItem(name, id);
    const int current = FindItem(CurrentNameSpec());
    setCurrentIndex(current >= 0 ? current : (count() > 0 ? 0 : -1));
    return 1;
}

int CNSComboBox::FindItem(int nmsId) const {
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == nmsId) return i;
    return -1;
}

int CNSComboBox::SelectedNameSpec() const {
    return currentIndex() < 0 ? -1 : itemData(currentIndex()).toInt();
}

// ---- CNewDBDlg ----------------------------------------------------------------------------

CNewDBDlg::CNewDBDlg(QWidget* parent) : Dialog("Create User Database", 270, 200, kNewDbItems, parent) {
    auto* tab = new QTabBar;
    tab->addTab("Properties");
    UseControl(IDC_DB_TAB, tab);
    setFont(Global().GetNormalFont());
    On(Notify::Clicked, IDC_DB_BROWSE, [this] { OnBrowse(); });
    On(Notify::Clicked, IDC_DB_NO_PASSWORD, [this] { OnNoPassword(); });
}

bool CNewDBDlg::OnInitDialog() {
    static_cast<QLabel*>(GetDlgItem(IDC_DB_PASSWORD_NOTE))->setWordWrap(true);
    auto* tab = static_cast<QTabBar*>(GetDlgItem(IDC_DB_TAB));
    tab->setCurrentIndex(0);
    tab->setEnabled(false);
    tab->lower();
    return Dialog::OnInitDialog();
}

void CNewDBDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_DB_FILE, filePath);
    DDX_Text(dx, IDC_DB_PASSWORD, password);
    DDX_Text(dx, IDC_DB_CONFIRM, confirm);
    DDX_Check(dx, IDC_DB_NO_PASSWORD, noPassword);
    DDX_Text(dx, IDC_DB_DESCRIPTION, description);
}

void CNewDBDlg::OnBrowse() {
    UpdateData(true);
    const QString path = GetSaveFileName(this, "*.tdb", "Tarnovalis Database File(*.tdb)|*.tdb||", 0);
    if (path.isEmpty()) return;
    filePath = path;
    fileTitle_ = QFileInfo(path).completeBaseName();
    UpdateData(false);
}

void CNewDBDlg::OnNoPassword() {
    noPassword = IsDlgButtonChecked(IDC_DB_NO_PASSWORD) ? 1 : 0;
    EnableDlgItem(IDC_DB_PASSWORD, !noPassword);
    EnableDlgItem(IDC_DB_CONFIRM, !noPassword);
}

void CNewDBDlg::OnOK() {
    if (!UpdateData(true)) return;
    const QString caption = Text(IDS_APP_TITLE);
    if (password != confirm) {
        MessageBox(this, "Confirm Password Again!", caption);
        return;
    }
    if (filePath.isEmpty()) {
        MessageBox(this, "Set Database File Path!", caption);
        return;
    }
    if (!noPassword && password.isEmpty()) {
        MessageBox(this, "Set Password or Check No Password!", caption);
        return;
    }
    // The stored text of "no password" cannot also be a password: that database would open
    // for anybody.
    if (!noPassword && password == tn::db::kNoOwnerPassword) {
        MessageBox(this, Text(IDS_RESERVED_PASSWORD), caption);
        return;
    }
    if (QFileInfo::exists(filePath) &&
        MessageBox(this, "Target .tdb file is already exist.\nClean and overwrite it?", caption, MB_YESNO) !=
            IDYES)
        return;
    if (fileTitle_.isEmpty()) fileTitle_ = QFileInfo(filePath).completeBaseName();
    if (noPassword) password = tn::db::kNoOwnerPassword;
    UpdateData(false);
    EndDialog(IDOK);
}

// ---- CPassWdDlg ---------------------------------------------------------------------------

CPassWdDlg::CPassWdDlg(QWidget* parent) : Dialog("Authorization", 230, 152, kPasswordItems, parent) {
    setFont(Global().GetNormalFont());
}

bool CPassWdDlg::OnInitDialog() {
    static_cast<QLabel*>(GetDlgItem(IDC_DB_PASSWORD_NOTE))->setWordWrap(true);
    if (noPassword) {
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(IDC_DB_PASSWORD));
        edit->setEchoMode(QLineEdit::Normal);
        edit->setText("NO PASSWORD");
        edit->setEnabled(false);
    }
    SetDlgItemText(IDC_DB_NAME, databaseName);
    SetDlgItemText(IDC_DB_USER, userName);
    SetDlgItemText(IDC_DB_DATE, lastUpdated);
    SetDlgItemText(IDC_DB_DESCRIPTION, description);
    return true;
}

void CPassWdDlg::DoDataExchange(DataExchange& dx) {
    if (!noPassword) DDX_Text(dx, IDC_DB_PASSWORD, password);
}

// ---- CSearchDlg ---------------------------------------------------------------------------

CSearchDlg::CSearchDlg(QWidget* parent) : Dialog("Search Material", 230, 90, kSearchItems, parent) {
    setFont(Global().GetNormalFont());
}

bool CSearchDlg::OnInitDialog() {
    if (MainWindow()) setWindowTitle(QString("Search materials in [%1]").arg(place));
    return Dialog::OnInitDialog();
}

void CSearchDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_SEARCH_WORD, word);
    DDX_Radio(dx, IDC_SEARCH_ALL_SPECS, nameSpecChoice);
    DDX_Radio(dx, IDC_SEARCH_ALL_CATEGORIES, categoryChoice);
}

void CSearchDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (word.isEmpty()) {
        MessageBox(this, "Enter Search Word", Text(IDS_APP_TITLE));
        return;
    }
    EndDialog(IDOK);
}

} // namespace tnmat
