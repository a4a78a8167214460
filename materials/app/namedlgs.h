// The database and name dialogs of tnmaterials.
//
//   CMNameDlg    (141)  modeless: the material's names under every naming standard,
//                       edited in place (list 1019); closes on Enter, Escape or deactivation
//   CNSComboBox         the drop-down list of naming standards (item data NMS_ID)
//   CNewDBDlg    (154)  "Create User Database": 1054 path (1055 "..."), 1042 password,
//                       1043 confirmation, 1050 "No Password", 1053 description
//   CPassWdDlg   (151)  "Authorization": 1043 database, 1044 user, 1046 last updated,
//                       1053 description, 1042 the password typed
//   CSearchDlg   (153)  "Search Material": 1046 word, 1056/1057 naming standards,
//                       1058/1059 categories
#pragma once

#include "platform/ui/dialog.h"

#include <QComboBox>
#include <QPointer>

namespace tnmat {

class CMaterialSession;
class CTnNameList;

// The property dialog, told when the name dialog closes.
class IMNameDlgOwner {
public:
    virtual void OnNameDlgClosed() = 0;

protected:
    ~IMNameDlgOwner() = default;
};

class CMNameDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    // A name dialog whose top-left corner goes to `position` (screen; (-1, -1): anywhere).
    CMNameDlg(CMaterialSession* doc, IMNameDlgOwner* owner, int matId, const QPoint& position,
              QWidget* parent = nullptr);
    // The material's name under `nmsId`; empty when it has none.
    QString GetName(int nmsId) const;
    CTnNameList* Names() const { return list_; }
    // Closes the dialog once: the owner is told, the window goes, the object deletes itself.
    void CloseOnce();

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { CloseOnce(); }
    void accept() override { CloseOnce(); }

private:
    void EnsureNames();
    void FillNames();
    CMaterialSession* doc_;
    IMNameDlgOwner* owner_;
    CTnNameList* list_;
    int matId_;
    QPoint position_;
    bool closing_ = false;
};

class CNSComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CNSComboBox(QWidget* parent = nullptr);
    // Fills the list from the document's naming standards and selects the current one (the
    // first entry when it is missing); 0 without a document or without a record set.
    int Fill(CMaterialSession* doc);
    int FindItem(int nmsId) const;
    // The NMS_ID of the selection; -1 when nothing is selected.
    int SelectedNameSpec() const;
};

class CNewDBDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CNewDBDlg(QWidget* parent = nullptr);
    QString filePath;
    QString password; // "_KXVA_" after OK with "No Password"
    QString confirm;
    int noPassword = 0;
    QString description;
    QString GetFileTitle() const { return fileTitle_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnBrowse();
    void OnNoPassword();
    QString fileTitle_;
};

class CPassWdDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CPassWdDlg(QWidget* parent = nullptr);
    QString databaseName, userName, lastUpdated, description;
    QString password;
    int noPassword = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CSearchDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CSearchDlg(QWidget* parent = nullptr);
    QString word;
    int nameSpecChoice = 1; // 0 all, 1 current
    int categoryChoice = 0; // 0 all, 1 current
    QString place;          // shown in the title

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

} // namespace tnmat
