#include "mailer/app/mailerdlgs.h"

#include "mailer/app/controls.h"
#include "mailer/app/strings.h"
#include "mailer/app/transferdlgs.h"
#include "mailer/core/package.h"
#include "mailer/core/sysreport.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolTip>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tn::mailer {

namespace fs = std::filesystem;
using tn::ui::Ctl;
using tn::ui::IDC_STATIC;

namespace {

enum : int { kAboutCommand = 16 };

// Template 102.
const tn::ui::DlgItem kListItems[] = {
    {Ctl::Custom, 1002, "", 7, 70, 270, 108},
    {Ctl::Group, IDC_STATIC, "Description", 7, 181, 270, 62},
    {Ctl::Static, 1006, "", 14, 193, 256, 46},
    {Ctl::Custom, 1010, "", 0, 0, 284, 65},
    {Ctl::Custom, 1003, "", 7, 300, 64, 30},
    {Ctl::Custom, 1005, "", 76, 300, 64, 30},
    {Ctl::Static, IDC_STATIC, "(Option)", 7, 279, 30, 10},
    {Ctl::Check, 1014, "Agree to send system information.", 7, 249, 190, 10},
    {Ctl::Edit, 1015, "", 40, 277, 160, 12},
    {Ctl::Check, 1018, "Including E-Mail in this report", 7, 263, 190, 10},
    {Ctl::Custom, 1004, "", 213, 249, 30, 22},
    {Ctl::Custom, 1007, "", 247, 249, 30, 22},
    {Ctl::Custom, 1026, "", 145, 300, 64, 30},
    {Ctl::Button, 1027, "Help", 227, 308, 50, 14},
};

// Template 143.
constexpr const char* kPrompt = "Please describe what you were doing when the problem happened.";

const tn::ui::DlgItem kDescItems[] = {
    {Ctl::MultiEdit, 1000, "", 7, 153, 270, 80},
    {Ctl::Static, 1009, kPrompt, 7, 140, 270, 11},
    {Ctl::Static, IDC_STATIC, "(Option)", 7, 264, 30, 10},
    {Ctl::Check, 1014, "Agree to send system information.", 7, 237, 190, 10},
    {Ctl::Edit, 1015, "", 40, 262, 160, 12},
    {Ctl::Custom, 1016, "", 7, 278, 64, 28},
    {Ctl::Custom, 1017, "", 76, 278, 64, 28},
    {Ctl::Check, 1018, "Including E-Mail in this report", 7, 250, 190, 10},
    {Ctl::Custom, 1019, "", 0, 0, 284, 137},
    {Ctl::Custom, 1025, "", 145, 278, 64, 28},
};

// Template 162: the description keeps its line breaks, so its edit has several lines.
const tn::ui::DlgItem kEditItems[] = {
    {Ctl::MultiEdit, 1022, "", 7, 7, 302, 114},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 205, 132, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 259, 132, 50, 14},
};

// Template 100.
const tn::ui::DlgItem kAboutItems[] = {
    {Ctl::Static, 1030, "tnmailer, Version 1.0", 40, 10, 119, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 113, 41, 50, 14},
};

// A picture control: the banner, with the about command on its context menu.
class Banner : public QLabel {
public:
    Banner(int image, std::function<void()> about) : image_(image), about_(std::move(about)) {
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }

protected:
    void resizeEvent(QResizeEvent*) override { setPixmap(MailerBitmap(image_, size())); }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!about_) return;
        QMenu menu(this);
        menu.addAction(tn::ui::LoadString(IDS_ABOUTBOX), about_);
        menu.exec(event->globalPos());
    }

private:
    int image_;
    std::function<void()> about_;
};

CImageButton* ImageButton(int normal, int pressed, const char* tip = nullptr) {
    auto* b = new CImageButton;
    b->SetImages(normal, pressed);
    if (tip) b->setToolTip(tip);
    return b;
}

// A fresh temporary file (0600) for one send, "<prefix>XXXXXX<suffix>"; empty when none could be made.
fs::path TemporaryFile(std::string_view prefix, std::string_view suffix) {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    return ec ? fs::path() : tn::MakeUniqueFile(folder, prefix, suffix);
}

std::string ModificationTime(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    std::tm utc{};
    gmtime_r(&st.st_mtime, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%.2d-%.2d     %.2d:%.2d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min);
    return text;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void ShowError(QWidget* parent, const QString& text) {
    tn::ui::MessageBox(parent, text, QString(), tn::ui::MB_OK | tn::ui::MB_ICONERROR);
}

} // namespace

std::string ReadTextFile(const fs::path& path) {
    std::vector<uint8_t> bytes;
    if (!tn::ReadFileBytes(path, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// --- shared -----------------------------------------------------------------------------

CSendDialog::CSendDialog(const QString& caption, int cx, int cy, std::span<const tn::ui::DlgItem> items, QWidget* parent)
    : tn::ui::Dialog(caption, cx, cy, items, parent) {
    setWindowIcon(QIcon(MailerBitmap(128, QSize(32, 32))));
}

void CSendDialog::OnEMailCheck(int checkId, int editId) {
    EnableDlgItem(editId, IsDlgButtonChecked(checkId) == 1);
}

fs::path CSendDialog::FreshSystemInfo(bool agreed) {
    if (!agreed) return {};
    fs::path file = TemporaryFile("tnmailer-sysinfo-", ".nfo");
    std::string why;
    if (file.empty() || !ExportSystemInfo(file, &why)) {
        DebugOutF("tnmailer: no system information: %s\n", why.c_str());
        if (!file.empty()) fs::remove(file);
        return {};
    }
    temporaries_.push_back(file);
    return file;
}

void CSendDialog::RemoveTemporaries() {
    std::error_code ec;
    for (const fs::path& p : temporaries_)
        fs::remove(p, ec);
    temporaries_.clear();
}

int CSendDialog::Transfer(bool byFtp, const fs::path& package) {
    if (byFtp) {
        CFTPTransferDlg dlg(this);
        dlg.localFile = package.string();
        dlg.remoteFile = settings_.ftpRemotePath + package.filename().string();
        dlg.userName = settings_.ftpAccount;
        dlg.password = settings_.ftpPassword;
        dlg.server = settings_.ftpServer;
        dlg.port = settings_.ftpPort;
        dlg.binary = true; // the package is a ZIP archive: an ASCII transfer would damage it
        dlg.passive = true;
        dlg.rateLimit = 200000000;
        dlg.connectTimeout = 15000;
        dlg.bufferSize = 1024;
        return dlg.DoModal();
    }
    std::unique_ptr<CMailSenderDlg> dlg;
    try {
        dlg = std::make_unique<CMailSenderDlg>(this);
        dlg->serverHost = settings_.mailServer;
        dlg->port = settings_.mailPort;
        dlg->login = settings_.mailAccount;
        dlg->password = settings_.mailPassword;
        dlg->senderName = "tnmailer";
        dlg->senderAddress = settings_.mailSender;
        dlg->replyTo = settings_.mailSender;
        dlg->subject = "The tnmailer send dump(s).";
        dlg->priority = 3;
        dlg->AddRecipient(settings_.mailRecipient.c_str());
        dlg->bodyLines = {"tnmailer Sending dump(s)", ""};
        dlg->AddAttachment(package.string());
    } catch (const ECSmtp& e) {
        ShowError(this, Q(SmtpErrorText(e.GetErrorNum())));
        return tn::ui::IDCANCEL;
    }
    return dlg->DoModal();
}

bool CSendDialog::AskDeleteSent() {
    return tn::ui::AfxMessageBox(IDS_DELETE_SENT, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) == tn::ui::IDYES;
}

void CSendDialog::ShowAbout() {
    tn::ui::Dialog about("About tnmailer", 170, 62, kAboutItems, this);
    about.DoModal();
}

void CSendDialog::OpenHelpFile() {
    const bool korean = QLocale::system().language() == QLocale::Korean;
    const fs::path help = tn::ProgramDir() / ".." / "help" / (korean ? "kor" : "eng") / "tnmailer.pdf";
    std::error_code ec;
    if (!fs::exists(help, ec)) {
        tn::ui::AfxMessageBox(IDS_NO_HELP);
        return;
    }
    if (!tn::OpenWithDesktop(help.lexically_normal().string())) tn::ui::AfxMessageBox(IDS_NO_PDF_READER);
}

// --- the dump list ----------------------------------------------------------------------

CTnmailerDlg::CTnmailerDlg(QWidget* parent) : CSendDialog("Error Report", 284, 343, kListItems, parent) {
    UseControl(1002, new tn::ui::ListCtrl);
    UseControl(1010, new Banner(161, [this] { ShowAbout(); }));
    UseControl(1003, ImageButton(155, 156));
    UseControl(1005, ImageButton(157, 158));
    UseControl(1026, ImageButton(167, 168));
    UseControl(1004, ImageButton(163, 0, "Browse Folder"));
    UseControl(1007, ImageButton(165, 0, "Edit Description"));
    On(tn::ui::Notify::Clicked, 1003, [this] { SendChecked(true); });
    On(tn::ui::Notify::Clicked, 1005, [this] { SendChecked(false); });
    On(tn::ui::Notify::Clicked, 1004, [this] { OnBrowseFolder(); });
    On(tn::ui::Notify::Clicked, 1007, [this] { OnEditDescription(); });
    On(tn::ui::Notify::Clicked, 1018, [this] { OnEMailCheck(1018, 1015); });
    On(tn::ui::Notify::Clicked, 1026, [this] { close(); });
    On(tn::ui::Notify::Clicked, 1027, [this] { OpenHelpFile(); });
    On(tn::ui::Notify::Clicked, kAboutCommand, [this] { ShowAbout(); });
}

CTnmailerDlg::~CTnmailerDlg() {
    RemoveTemporaries();
}

tn::ui::ListCtrl* CTnmailerDlg::DumpList() {
    return GetDlgItemAs<tn::ui::ListCtrl>(1002);
}

bool CTnmailerDlg::OnInitDialog() {
    CSendDialog::OnInitDialog();
    CheckDlgButton(1014, 1);
    CheckDlgButton(1018, 1);
    tn::ui::ListCtrl* list = DumpList();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    list->InsertColumn(0, "Name", 200);
    list->InsertColumn(1, "Create Time", 190);
    FillDumpList();
    // A name longer than its column is shown whole: the column grows (the list scrolls).
    list->resizeColumnToContents(0);
    if (list->columnWidth(0) < 200) list->setColumnWidth(0, 200);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnDumpSelected(); });
    connect(list, &QTreeWidget::itemChanged, this, [this] { OnDumpSelected(); });
    return true;
}

void CTnmailerDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, 1015, eMail_);
}

void CTnmailerDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OpenHelpFile();
        return;
    }
    CSendDialog::keyPressEvent(event);
}

void CTnmailerDlg::FillDumpList() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(settings_.dumpFolder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file(ec) && ext.size() == 4 && ::strcasecmp(ext.c_str(), ".dmp") == 0)
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    tn::ui::ListCtrl* list = DumpList();
    const QIcon icon(MailerBitmap(148, QSize(16, 16)));
    // Each found file goes on top, as the list always showed them.
    for (const std::string& name : names) {
        list->InsertItem(0, Q(name));
        list->SetItemText(0, 1, Q(ModificationTime(fs::path(settings_.dumpFolder) / name)));
        QTreeWidgetItem* item = list->topLevelItem(0);
        item->setIcon(0, icon);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

std::vector<std::string> CTnmailerDlg::CheckedDumps() {
    std::vector<std::string> names;
    tn::ui::ListCtrl* list = DumpList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->topLevelItem(row)->checkState(0) == Qt::Checked) names.push_back(list->GetItemText(row, 0).toStdString());
    return names;
}

fs::path CTnmailerDlg::DescriptionOf(int row) {
    return WithExtension(fs::path(settings_.dumpFolder) / DumpList()->GetItemText(row, 0).toStdString(), ".txt");
}

void CTnmailerDlg::OnDumpSelected() {
    const int row = DumpList()->GetSelectedRow();
    if (row < 0) return;
    // What a save of this description that was killed left beside it.
    tn::RemoveStaleTemporaries(DescriptionOf(row));
    description_ = Q(ReadTextFile(DescriptionOf(row)));
    SetDlgItemText(1006, description_);
}

void CTnmailerDlg::OnEditDescription() {
    const int row = DumpList()->GetSelectedRow();
    if (row < 0) {
        tn::ui::AfxMessageBox(kNoSelectedItem);
        return;
    }
    CEditDescDlg dlg(this);
    dlg.text = description_;
    if (dlg.DoModal() != tn::ui::IDOK) return;
    description_ = dlg.text;
    SetDlgItemText(1006, description_);
    const std::string text = description_.toStdString();
    std::string why;
    if (!WritePrivateFile(DescriptionOf(row), text.data(), text.size(), &why)) ShowError(this, "Error :" + Q(why));
}

void CTnmailerDlg::OnBrowseFolder() {
    std::string why;
    if (!tn::OpenWithDesktop(settings_.dumpFolder, &why)) DebugOutF("tnmailer: folder not shown: %s\n", why.c_str());
}

void CTnmailerDlg::SendChecked(bool byFtp) {
    UpdateData(true);
    const std::vector<std::string> dumps = CheckedDumps();
    if (dumps.empty()) {
        tn::ui::AfxMessageBox(kNoCheckedItem);
        return;
    }
    PackageExtras extras;
    extras.systemInfo = FreshSystemInfo(IsDlgButtonChecked(1014) == 1);
    if (IsDlgButtonChecked(1018) == 1 && !eMail_.isEmpty()) {
        const std::string mail = eMail_.toStdString();
        fs::path file = TemporaryFile("tnmailer-email-", ".txt");
        if (!file.empty() && WritePrivateFile(file, mail.data(), mail.size())) {
            temporaries_.push_back(file);
            extras.userEMail = file;
        }
    }
    fs::path package;
    std::string why;
    const bool packed = BuildListPackage(settings_.dumpFolder, dumps, extras, std::time(nullptr), package, &why);
    RemoveTemporaries();
    if (!packed) {
        DebugOutF("tnmailer: package %s not written: %s\n", package.c_str(), why.c_str());
        tn::ui::AfxMessageBox(IDS_FAIL_ZIP);
        return;
    }
    if (Transfer(byFtp, package) != tn::ui::IDOK) return;
    if (AskDeleteSent())
        DeleteSentDumps(package);
    else
        fs::remove(package);
    close();
}

void CTnmailerDlg::DeleteSentDumps(const fs::path& package) {
    std::error_code ec;
    fs::remove(package, ec);
    tn::ui::ListCtrl* list = DumpList();
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        if (list->topLevelItem(row)->checkState(0) != Qt::Checked) continue;
        fs::remove(fs::path(settings_.dumpFolder) / list->GetItemText(row, 0).toStdString(), ec);
        fs::remove(DescriptionOf(row), ec);
        list->DeleteItem(row);
    }
}

// --- the describe dialog ----------------------------------------------------------------

CDumpInfoDlg::CDumpInfoDlg(QWidget* parent) : CSendDialog("Error Report", 284, 310, kDescItems, parent) {
    UseControl(1019, new Banner(160, nullptr));
    auto* prompt = new CFitLabel;
    prompt->setText(kPrompt);
    UseControl(1009, prompt);
    UseControl(1016, ImageButton(155, 156));
    UseControl(1017, ImageButton(157, 158));
    UseControl(1025, ImageButton(167, 168));
    On(tn::ui::Notify::Clicked, 1016, [this] { Send(true); });
    On(tn::ui::Notify::Clicked, 1017, [this] { Send(false); });
    On(tn::ui::Notify::Clicked, 1018, [this] { OnEMailCheck(1018, 1015); });
    On(tn::ui::Notify::Clicked, 1025, [this] { close(); });
}

bool CDumpInfoDlg::OnInitDialog() {
    GotoDlgCtrl(1000);
    QFont prompt("Courier New");
    prompt.setPixelSize(15);
    prompt.setWeight(QFont::DemiBold);
    GetDlgItem(1009)->setFont(prompt);
    CheckDlgButton(1014, 1);
    CheckDlgButton(1018, 1);
    EnableDlgItem(1015, true);
    UpdateData(false);
    return true; // the focus stays in 1000
}

void CDumpInfoDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, 1000, description_);
    tn::ui::DDX_Text(dx, 1015, eMail_);
}

void CDumpInfoDlg::keyPressEvent(QKeyEvent* event) {
    // Neither key presses a button or closes the dialog: the description takes Enter itself.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    CSendDialog::keyPressEvent(event);
}

bool CDumpInfoDlg::WriteDescription(const fs::path& descPath) {
    UpdateData(true);
    const bool withMail = IsDlgButtonChecked(1018) == 1 && !eMail_.isEmpty();
    if (description_.isEmpty() && !withMail) return true;
    std::string text = description_.toStdString();
    if (withMail) text += eMail_.toStdString();
    std::string why;
    if (!WritePrivateFile(descPath, text.data(), text.size(), &why)) {
        ShowError(this, "Error :" + Q(why));
        return false;
    }
    return true;
}

void CDumpInfoDlg::Send(bool byFtp) {
    const fs::path descPath = WithExtension(dumpFile, ".txt");
    const fs::path package = WithExtension(dumpFile, ".zip");
    const fs::path info = FreshSystemInfo(IsDlgButtonChecked(1014) == 1);
    WriteDescription(descPath);
    std::string why;
    const bool packed = BuildDumpPackage(package, descPath, dumpFile, info, &why);
    RemoveTemporaries();
    if (!packed) {
        DebugOutF("tnmailer: package %s not written: %s\n", package.c_str(), why.c_str());
        tn::ui::AfxMessageBox(IDS_FAIL_ZIP);
        return;
    }
    if (Transfer(byFtp, package) != tn::ui::IDOK) return;
    std::error_code ec;
    fs::remove(package, ec);
    if (AskDeleteSent()) {
        fs::remove(dumpFile, ec);
        fs::remove(descPath, ec);
    }
    close();
}

// --- the description editor -------------------------------------------------------------

CEditDescDlg::CEditDescDlg(QWidget* parent) : tn::ui::Dialog("Edit Description", 316, 155, kEditItems, parent) {}

void CEditDescDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, 1022, text);
}

} // namespace tn::mailer
