// The mailer's two main dialogs and their helpers.
//
// CTnmailerDlg (template 102, "Error Report"): every dump waiting in the dump folder with a
// check box and its modification time (UTC); the selected dump's description, editable with
// CEditDescDlg; the checked dumps packed into "dump-Y-M-D HHMMSS.zip" and sent by FTP (1003)
// or mail (1005). CDumpInfoDlg (template 143, "Error Report"): right after a crash, asks what
// the user was doing, writes it beside the dump, packs dump and description into
// "<dump title>.zip" and sends it (1016 FTP, 1017 mail).
//
// What a send packs, and only for this send: "sysinfo.nfo", freshly written, when 1014
// ("Agree to send system information.") is ticked; the e-mail address (the list dialog's
// "UserEMail.txt", the describe dialog's addition to the description) when 1018 ("Including
// E-Mail in this report") is ticked and the field is not empty. The fresh files are deleted
// once packed. A package that cannot be written stops the send with its message.
//
// After a transfer the user confirmed: Yes deletes the package and the sent dumps with their
// descriptions, No the package only, and the dialog closes. After any other outcome the
// package stays beside the dumps and the dialog stays open.
#pragma once

#include "mailer/core/settings.h"
#include "platform/ui/dialog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tn::ui {
class ListCtrl;
}

namespace tn::mailer {

// Reads a description file (UTF-8); empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// The send dialogs' shared steps.
class CSendDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    CSendDialog(const QString& caption, int cx, int cy, std::span<const tn::ui::DlgItem> items, QWidget* parent);
    void SetSettings(const MailerSettings& settings) { settings_ = settings; }

protected:
    void OnEMailCheck(int checkId, int editId);
    // Writes a fresh system report into a temporary file when `agreed`; empty when not.
    std::filesystem::path FreshSystemInfo(bool agreed);
    // Uploads or mails `package`; IDOK only after a transfer the user confirmed.
    int Transfer(bool byFtp, const std::filesystem::path& package);
    // Asks whether to delete what was sent; true for Yes.
    bool AskDeleteSent();
    void ShowAbout();
    void OpenHelpFile();

    MailerSettings settings_;
    std::vector<std::filesystem::path> temporaries_; // removed once packed
    void RemoveTemporaries();
};

class CTnmailerDlg : public CSendDialog {
    Q_OBJECT
public:
    explicit CTnmailerDlg(QWidget* parent = nullptr);
    ~CTnmailerDlg() override;

    void FillDumpList();
    tn::ui::ListCtrl* DumpList();
    // The checked rows' file names, top to bottom.
    std::vector<std::string> CheckedDumps();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnDumpSelected();
    void OnEditDescription();
    void OnBrowseFolder();
    void SendChecked(bool byFtp);
    void DeleteSentDumps(const std::filesystem::path& package);
    std::filesystem::path DescriptionOf(int row);

    QString description_;
    QString eMail_;
};

class CDumpInfoDlg : public CSendDialog {
    Q_OBJECT
public:
    explicit CDumpInfoDlg(QWidget* parent = nullptr);
    std::filesystem::path dumpFile;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Send(bool byFtp);
    // Writes the description (and the ticked e-mail address); false after its message.
    bool WriteDescription(const std::filesystem::path& descPath);

    QString description_;
    QString eMail_;
};

class CEditDescDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CEditDescDlg(QWidget* parent = nullptr);
    QString text;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

} // namespace tn::mailer
