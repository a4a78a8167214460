// The developer's built-in test runner: the registry of named test items and its window.
//
// CTestItemFactory: one per process (created on first use). Ten lists of items, by group 0..9;
// the runner shows groups 0, 1 and 2 as its tabs "General", "CAD" and "GUI". An item is a name
// (at most 255 characters), the function that runs it on a parameter text, and its default
// parameter text (at most 1023 characters); longer texts are cut there. The accessors return
// copies, and an empty text for a group or position out of range.
//
// CTestDlg "Test Dialog" (dialog 420, 212 x 197): tab control 2114, one list box per tab (2110,
// 2111, 2112, item data = the item's position), the "Param" edit 2113, "OK" (1) and "Cancel"
// (2). Choosing an item puts its default parameters into "Param"; "OK" (or a double click)
// runs the current tab's chosen item on the text of "Param" and leaves the dialog open;
// "Cancel" hides it. A test that refuses its parameters (std::invalid_argument) has its
// reason shown in a message box. Opens 22 pixels left of its owner's right edge and 20 above
// its bottom.
#pragma once

#include "setup/dialogs/modeless.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace tn::setup {

class CTestItemFactory {
public:
    using Action = std::function<void(QString parameters)>;
    static constexpr int kGroups = 10;
    static constexpr int kNameLength = 255;
    static constexpr int kParamLength = 1023;

    static CTestItemFactory& Instance();
    virtual ~CTestItemFactory() = default;

    // Appends an item to group 0; 1.
    int addItem(const QString& name, Action action, const QString& parameters);
    int GetItemCount(int group) const;
    QString GetItemName(int group, int position) const;
    QString GetItemParam(int group, int position) const;
    // Runs the item on `parameters`; false when there is no such item (or it has no action).
    bool Run(int group, int position, const QString& parameters) const;

private:
    struct Item {
        QString name;
        Action action;
        QString parameters;
    };
    const Item* find(int group, int position) const;
    std::array<std::vector<Item>, kGroups> lists_;
};

// The fields of `text` between commas, tabs and blanks (empty ones skipped), appended in order.
void SplitTestArguments(const QString& text, QStringList& fields);

class CTestDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 420;
    enum { IDC_LIST0 = 2110, IDC_LIST1 = 2111, IDC_LIST2 = 2112, IDC_PARAM = 2113, IDC_TABS = 2114 };

    // The process's one runner window, made on first use (with `owner` as its parent).
    static CTestDlg& Instance(QWidget* owner = nullptr);
    static CTestDlg* Existing();
    explicit CTestDlg(QWidget* owner = nullptr);
    ~CTestDlg() override;

    QString param;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void showTab(int tab);
    void onSelChange(int list);
};

} // namespace tn::setup
